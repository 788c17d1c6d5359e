// Any bytes given to the PSD and PSB reader, and through it to the raster
// import, give a value or a message: no crash, no hang, no unbounded
// allocation. The import runs with a lowered memory budget so that a small
// input claiming a large image is refused rather than allocated.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tarnolite/engine/cmd/fileio/ppi.hpp"
#include "tarnolite/engine/cmd/fileio/psdread.hpp"
#include "tarnolite/engine/cmd/fileio/raster_import.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fileio = tarnolite_engine::cmd::fileio;
    const std::span<const std::uint8_t> bytes(data, size);
    fileio::psdread::Reader reader{bytes, 0};
    if (const auto header = fileio::psdread::header(reader)) {
        (void)fileio::psdread::merged_alpha(header->layer_and_mask, header->psb);
        (void)fileio::psdread::resolution(bytes);
    }
    (void)fileio::ppi::resolution(bytes);
    (void)fileio::load::raster_image(bytes, fileio::load::RasterLimits{.bytes = 64ULL << 20, .cmyka_pixels = 1 << 20});
    return 0;
}
