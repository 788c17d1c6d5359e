// Any bytes given to the TIFF readers (import and drawing) give an image or a
// reader error: no crash, no hang, no unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tarnolite/codec/decode_image.hpp"
#include "tarnolite/codec/resolution.hpp"
#include "tarnolite/codec/tiff.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const tarnolite_codec::RasterLimits limits{.bytes = 64ULL << 20, .cmyka_pixels = 1 << 20};
    (void)tarnolite_codec::read_tiff(bytes, limits);
    (void)tarnolite_codec::decode_image(bytes, 16ULL << 20);
    (void)tarnolite_codec::ppi::tiff(bytes);
    return 0;
}
