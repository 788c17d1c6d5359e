#include "unicode_space.hpp"

#include <cstddef>
#include <cstdint>

namespace tarnolite_color::detail {
namespace {

struct Decoded {
    char32_t cp = 0;
    std::size_t length = 0;  // 0 when the bytes at the position are not valid UTF-8
};

Decoded decode_at(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) return {b0, 1};
    std::size_t n = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return {};
    }
    if (i + n > s.size()) return {};
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    return {cp, n};
}

// The start of the sequence that ends just before `end`, when that is a
// well-formed sequence; otherwise `end - 1` with length 0.
Decoded decode_before(std::string_view s, std::size_t end, std::size_t& start) {
    std::size_t i = end - 1;
    std::size_t steps = 0;
    while (i > 0 && steps < 3 && (static_cast<std::uint8_t>(s[i]) & 0xC0) == 0x80) {
        --i;
        ++steps;
    }
    const Decoded d = decode_at(s, i);
    if (d.length != 0 && i + d.length == end) {
        start = i;
        return d;
    }
    start = end - 1;
    return {};
}

}  // namespace

bool is_white_space(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Decoded d = decode_at(text, begin);
        if (d.length == 0 || !is_white_space(d.cp)) break;
        begin += d.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = 0;
        const Decoded d = decode_before(text, end, start);
        if (d.length == 0 || !is_white_space(d.cp) || start < begin) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string remove_white_space(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const Decoded d = decode_at(text, i);
        if (d.length == 0) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        if (!is_white_space(d.cp)) out.append(text.substr(i, d.length));
        i += d.length;
    }
    return out;
}

}  // namespace tarnolite_color::detail
