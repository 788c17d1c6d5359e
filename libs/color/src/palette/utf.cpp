#include "palette/utf.hpp"

namespace tarnolite_color::palette_io::detail {

std::string from_utf16(const std::vector<std::uint16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

std::u32string code_points(std::string_view text) {
    // Repaired first, so every sequence left decodes.
    const std::string valid = tarnolite_base::text::lossy_utf8(text);
    std::u32string out;
    for (std::size_t at = 0; at < valid.size();) {
        const tarnolite_base::text::Decoded d = tarnolite_base::text::decode_utf8(valid, at);
        out += d.c;
        at += d.length;
    }
    return out;
}

}  // namespace tarnolite_color::palette_io::detail
