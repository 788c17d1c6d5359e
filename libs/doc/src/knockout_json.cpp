#include "tarnolite/doc/knockout_json.hpp"

#include <fmt/format.h>

#include "record_json.hpp"

namespace tarnolite_doc::node {

using namespace json_detail;

namespace {

constexpr std::string_view NAMES[] = {"neutral", "off", "on"};

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the scalar starting at `i` (the text is valid UTF-8); its length in `len`.
char32_t decode_at(std::string_view s, std::size_t i, std::size_t& len) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : 4;
    if (i + len > s.size()) {
        len = 1;
        return b0;
    }
    char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    return c;
}

std::string_view trim_unicode(std::string_view s) {
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t len = 0;
        if (!is_white_space(decode_at(s, start, len))) break;
        start += len;
    }
    std::size_t end = s.size();
    while (end > start) {
        // Step back to the first byte of the last scalar.
        std::size_t b = end - 1;
        while (b > start && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80) --b;
        std::size_t len = 0;
        if (!is_white_space(decode_at(s, b, len))) break;
        end = b;
    }
    return s.substr(start, end - start);
}

bool equals_ascii_folded(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<Knockout> knockout_from_value(ValueRef v) {
    if (v.is_bool()) return v.as_bool() ? Knockout::On : Knockout::Neutral;
    if (!v.is_string()) return std::nullopt;
    const std::string_view s = trim_unicode(v.as_string());
    for (std::size_t i = 0; i < std::size(NAMES); ++i) {
        if (equals_ascii_folded(s, NAMES[i])) return static_cast<Knockout>(i);
    }
    return std::nullopt;
}

Result<Knockout> read_knockout(ValueRef v) {
    if (const auto k = knockout_from_value(v)) return *k;
    return std::unexpected(v.locate(Error::custom(fmt::format("invalid knockout {}", compact_text(v)))));
}

std::string_view knockout_name(Knockout k) { return NAMES[static_cast<std::size_t>(k)]; }

void write_knockout(Writer& w, Knockout k) { w.string(knockout_name(k)); }

}  // namespace tarnolite_doc::node
