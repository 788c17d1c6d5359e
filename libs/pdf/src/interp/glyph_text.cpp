#include "interp/glyph_names.hpp"

namespace tarnolite_pdf::interp {

namespace {

std::optional<char32_t> hex_scalar(std::string_view digits) {
    if (digits.empty() || digits.size() > 6) return std::nullopt;
    char32_t v = 0;
    for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<char32_t>(d);
    }
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return std::nullopt;
    return v;
}

bool component(std::string_view part, std::string& out) {
    if (part.empty()) return false;
    if (const auto c = glyph_name_unicode(part)) {
        append_utf8(out, *c);
        return true;
    }
    if (part.size() >= 7 && part.substr(0, 3) == "uni" && (part.size() - 3) % 4 == 0) {
        std::string text;
        for (std::size_t i = 3; i < part.size(); i += 4) {
            const auto c = hex_scalar(part.substr(i, 4));
            if (!c) return false;
            append_utf8(text, *c);
        }
        out += text;
        return true;
    }
    if (part.size() >= 5 && part.size() <= 7 && part[0] == 'u') {
        if (const auto c = hex_scalar(part.substr(1))) {
            append_utf8(out, *c);
            return true;
        }
    }
    return false;
}

}  // namespace

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::optional<std::string> glyph_name_text(std::string_view name) {
    const auto dot = name.find('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    std::string out;
    bool any = false;
    while (!name.empty()) {
        const auto us = name.find('_');
        const std::string_view part = name.substr(0, us);
        any = component(part, out) || any;
        if (us == std::string_view::npos) break;
        name.remove_prefix(us + 1);
    }
    if (!any) return std::nullopt;
    return out;
}

}  // namespace tarnolite_pdf::interp
