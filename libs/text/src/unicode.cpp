#include "unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace tarnolite_text::unicode {

std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t at) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c0 = b(at);
    if (c0 < 0x80) return {c0, 1};
    std::size_t len = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (c0 >= 0xC2 && c0 <= 0xDF) len = 2, c = c0 & 0x1F, min = 0x80;
    else if (c0 >= 0xE0 && c0 <= 0xEF) len = 3, c = c0 & 0x0F, min = 0x800;
    else if (c0 >= 0xF0 && c0 <= 0xF4) len = 4, c = c0 & 0x07, min = 0x10000;
    else return {0xFFFD, 1};
    if (at + len > s.size()) return {0xFFFD, 1};
    for (std::size_t i = 1; i < len; ++i) {
        if ((b(at + i) & 0xC0) != 0x80) return {0xFFFD, 1};
        c = (c << 6) | (b(at + i) & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0xFFFD, 1};
    return {c, len};
}

std::size_t floor_char(std::string_view s, std::size_t at) {
    if (at >= s.size()) return s.size();
    while (at > 0 && !is_boundary(s, at)) --at;
    return at;
}

std::size_t prev_char(std::string_view s, std::size_t at) {
    if (at == 0) return 0;
    at = std::min(at, s.size()) - 1;
    while (at > 0 && !is_boundary(s, at)) --at;
    return at;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_ALPHABETIC); }
bool is_white_space(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_WHITE_SPACE); }
bool is_lowercase(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_LOWERCASE); }
bool is_uppercase(char32_t c) { return u_hasBinaryProperty(UChar32(c), UCHAR_UPPERCASE); }

bool is_mark(char32_t c) {
    const auto t = u_charType(UChar32(c));
    return t == U_NON_SPACING_MARK || t == U_COMBINING_SPACING_MARK || t == U_ENCLOSING_MARK;
}

bool is_numeric(char32_t c) {
    const auto t = u_charType(UChar32(c));
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

int script_of(char32_t c) {
    UErrorCode err = U_ZERO_ERROR;
    const UScriptCode s = uscript_getScript(UChar32(c), &err);
    if (U_FAILURE(err) || s == USCRIPT_COMMON || s == USCRIPT_INHERITED) return -1;
    if (s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA || s == USCRIPT_BOPOMOFO) return USCRIPT_HAN;
    return int(s);
}

namespace {

template <class F>
void map_case(char32_t c, F&& emit, bool upper) {
    UChar src[2];
    int32_t n = 0;
    UBool err_flag = false;
    U16_APPEND(src, n, 2, UChar32(c), err_flag);
    if (err_flag) {
        emit(c);
        return;
    }
    UChar dst[16];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t len = upper ? u_strToUpper(dst, 16, src, n, "", &err) : u_strToLower(dst, 16, src, n, "", &err);
    if (U_FAILURE(err) || len <= 0 || len > 16) {
        emit(c);
        return;
    }
    for (int32_t i = 0; i < len;) {
        UChar32 out;
        U16_NEXT(dst, i, len, out);
        emit(char32_t(out));
    }
}

}  // namespace

Mapped to_upper(char32_t c) {
    Mapped out;
    if (c >= U'a' && c <= U'z') {
        out.push_back(c - 32);
        return out;
    }
    if (c < 0xB5) {
        out.push_back(c);
        return out;
    }
    map_case(
        c, [&](char32_t m) { if (out.size() < out.capacity()) out.push_back(m); }, true);
    if (out.empty()) out.push_back(c);
    return out;
}

void append_lower(std::string& out, char32_t c) {
    map_case(c, [&](char32_t m) { append_utf8(out, m); }, false);
}

BidiClass bidi_class(char32_t c) {
    switch (u_charDirection(UChar32(c))) {
        case U_LEFT_TO_RIGHT: return BidiClass::L;
        case U_RIGHT_TO_LEFT: return BidiClass::R;
        case U_RIGHT_TO_LEFT_ARABIC: return BidiClass::AL;
        case U_ARABIC_NUMBER: return BidiClass::AN;
        case U_RIGHT_TO_LEFT_EMBEDDING: return BidiClass::RLE;
        case U_RIGHT_TO_LEFT_OVERRIDE: return BidiClass::RLO;
        case U_RIGHT_TO_LEFT_ISOLATE: return BidiClass::RLI;
        case U_FIRST_STRONG_ISOLATE: return BidiClass::FSI;
        case U_LEFT_TO_RIGHT_ISOLATE: return BidiClass::LRI;
        case U_POP_DIRECTIONAL_ISOLATE: return BidiClass::PDI;
        case U_WHITE_SPACE_NEUTRAL: return BidiClass::WS;
        case U_SEGMENT_SEPARATOR: return BidiClass::S;
        case U_BLOCK_SEPARATOR: return BidiClass::B;
        case U_BOUNDARY_NEUTRAL: return BidiClass::BN;
        case U_LEFT_TO_RIGHT_EMBEDDING: return BidiClass::LRE;
        case U_LEFT_TO_RIGHT_OVERRIDE: return BidiClass::LRO;
        case U_POP_DIRECTIONAL_FORMAT: return BidiClass::PDF;
        default: return BidiClass::Other;
    }
}

}  // namespace tarnolite_text::unicode
