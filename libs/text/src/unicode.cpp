#include "unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace tarnolite_text::unicode {

std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t at) {
    const tarnolite_base::text::Decoded d = tarnolite_base::text::decode_utf8(s, at);
    if (d.length == 0) return {0xFFFD, 1};
    return {d.c, d.length};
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
