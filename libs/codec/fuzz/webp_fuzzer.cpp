// Any bytes given to the WebP readers (the size from the header, and the
// whole decode for drawing) give a value or a reader error: no crash, no
// hang, no unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tarnolite/codec/decode_image.hpp"
#include "tarnolite/codec/image_size.hpp"
#include "tarnolite/codec/resolution.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)tarnolite_codec::webp_size(bytes);
    (void)tarnolite_codec::decode_image(bytes, 16ULL << 20);
    (void)tarnolite_codec::ppi::resolution(bytes);
    return 0;
}
