// Any bytes given to the PSD and PSB reader give an image or a reader error:
// no crash, no hang, no unbounded allocation. The decode runs with a lowered
// memory budget so that a small input claiming a large image is refused
// rather than allocated.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tarnolite/codec/psd.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace psd = tarnolite_codec::psd;
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto header = psd::header(bytes)) (void)psd::merged_alpha(header->layer_and_mask, header->psb);
    (void)psd::resolution(bytes);
    (void)psd::decode(bytes, tarnolite_codec::RasterLimits{.bytes = 64ULL << 20, .cmyka_pixels = 1 << 20});
    return 0;
}
