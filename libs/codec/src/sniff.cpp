#include "tarnolite/codec/sniff.hpp"

#include <initializer_list>

#include "tarnolite/base/bytes.hpp"

namespace tarnolite_codec {

namespace {

using Bytes = std::span<const std::uint8_t>;

using tarnolite_base::starts_with;

}  // namespace

std::optional<std::string_view> sniff_image_format(Bytes b) {
    if (starts_with(b, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return "png";
    if (starts_with(b, {0xFF, 0xD8, 0xFF})) return "jpeg";
    if (starts_with(b, "GIF87a") || starts_with(b, "GIF89a")) return "gif";
    if (b.size() >= 12 && starts_with(b, "RIFF") && starts_with(b.subspan(8), "WEBP")) {
        return "webp";
    }
    if (starts_with(b, {'I', 'I', 0x2A, 0x00}) || starts_with(b, {'M', 'M', 0x00, 0x2A}) ||
        starts_with(b, {'I', 'I', 0x2B, 0x00}) || starts_with(b, {'M', 'M', 0x00, 0x2B})) {
        return "tiff";
    }
    if (starts_with(b, "BM")) return "bmp";
    if (starts_with(b, {0x00, 0x00, 0x01, 0x00})) return "ico";
    if (starts_with(b, "qoif")) return "qoi";
    if (starts_with(b, "#?RADIANCE") || starts_with(b, "#?RGBE")) return "hdr";
    if (starts_with(b, {0x76, 0x2F, 0x31, 0x01})) return "openexr";
    if (starts_with(b, "DDS ")) return "dds";
    if (starts_with(b, "farbfeld")) return "farbfeld";
    if (b.size() >= 2 && b[0] == 'P' && b[1] >= '1' && b[1] <= '7') return "pnm";
    if (b.size() >= 12 && starts_with(b.subspan(4), "ftypavif")) return "avif";
    return std::nullopt;
}

}  // namespace tarnolite_codec
