#include "text_util.hpp"

namespace tarnolite_doc::detail {

char32_t next_scalar(std::string_view text, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        c = b0 & 0x07;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + static_cast<std::size_t>(len) > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    pos += static_cast<std::size_t>(len);
    return c;
}

bool is_blank(std::string_view text) { return trim(text).empty(); }

std::size_t scalar_count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t p = 0; p < text.size(); ++n) next_scalar(text, p);
    return n;
}

std::string_view first_scalars(std::string_view text, std::size_t n) {
    std::size_t p = 0;
    for (std::size_t i = 0; i < n && p < text.size(); ++i) next_scalar(text, p);
    return text.substr(0, p);
}

}  // namespace tarnolite_doc::detail
