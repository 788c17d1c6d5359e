// Any bytes given to the BMP decoder give an image or a reader error: no
// crash, no hang, no unbounded allocation. The budget is lowered so that a
// small input claiming a large image is refused rather than allocated.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tarnolite/codec/bmp.hpp"
#include "tarnolite/codec/resolution.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)tarnolite_codec::decode_bmp(bytes, tarnolite_codec::RasterLimits{.bytes = 64ULL << 20});
    (void)tarnolite_codec::ppi::resolution(bytes);
    return 0;
}
