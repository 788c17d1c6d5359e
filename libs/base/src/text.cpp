#include "tarnolite/base/text.hpp"

namespace tarnolite_base::text {

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

bool iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

std::string_view trim(std::string_view text, std::string_view set) {
    const std::size_t first = text.find_first_not_of(set);
    if (first == std::string_view::npos) return text.substr(text.size());
    return text.substr(first, text.find_last_not_of(set) - first + 1);
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

// The lead byte's sequence length and the range its second byte must fall
// in (which rules out overlong forms, surrogates and values past U+10FFFF);
// length 0 for a byte that cannot lead.
struct Lead {
    std::size_t length = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
};

Lead lead(unsigned char b) {
    if (b < 0x80) return {1};
    if (b >= 0xC2 && b <= 0xDF) return {2};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {};
}

// The number of bytes at `at` that could still have begun a well-formed
// sequence (at least one).
std::size_t malformed_length(std::string_view s, std::size_t at) {
    const Lead l = lead(static_cast<unsigned char>(s[at]));
    std::size_t n = 1;
    while (n < l.length && at + n < s.size()) {
        const auto b = static_cast<unsigned char>(s[at + n]);
        const bool ok = n == 1 ? (b >= l.lo && b <= l.hi) : (b & 0xC0) == 0x80;
        if (!ok) break;
        ++n;
    }
    return n;
}

// The start of the well-formed sequence that ends at `end`, if there is one.
bool decode_before(std::string_view s, std::size_t end, std::size_t& start, Decoded& d) {
    std::size_t i = end - 1;
    for (std::size_t steps = 0; i > 0 && steps < 3 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; ++steps) --i;
    d = decode_utf8(s, i);
    if (d.length == 0 || i + d.length != end) return false;
    start = i;
    return true;
}

}  // namespace

Decoded decode_utf8(std::string_view text, std::size_t at) {
    const auto b0 = static_cast<unsigned char>(text[at]);
    const Lead l = lead(b0);
    if (l.length == 1) return {b0, 1};
    if (l.length == 0 || at + l.length > text.size()) return {};
    char32_t c = b0 & (l.length == 2 ? 0x1Fu : l.length == 3 ? 0x0Fu : 0x07u);
    for (std::size_t k = 1; k < l.length; ++k) {
        const auto b = static_cast<unsigned char>(text[at + k]);
        const bool ok = k == 1 ? (b >= l.lo && b <= l.hi) : (b & 0xC0) == 0x80;
        if (!ok) return {};
        c = (c << 6) | (b & 0x3Fu);
    }
    return {c, l.length};
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const Decoded d = decode_utf8(text, begin);
        if (d.length == 0 || !is_white_space(d.c)) break;
        begin += d.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = 0;
        Decoded d;
        if (!decode_before(text, end, start, d) || start < begin || !is_white_space(d.c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string utf8_of(char32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
}

bool valid_utf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded d = decode_utf8(bytes, at);
        if (d.length == 0) return false;
        at += d.length;
    }
    return true;
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded d = decode_utf8(bytes, at);
        if (d.length == 0) {
            out += "\xEF\xBF\xBD";
            at += malformed_length(bytes, at);
        } else {
            out.append(bytes.substr(at, d.length));
            at += d.length;
        }
    }
    return out;
}

}  // namespace tarnolite_base::text
