// Character classes of line composition.
#pragma once

#include "tarnolite/text/shape.hpp"

namespace tarnolite_text::classes {

inline bool is_space_char(char32_t c) {
    return c == 0x09 || c == 0x20 || (c >= 0x2002 && c <= 0x200B) || c == 0x3000;
}
// Only white space stretches and shrinks.
inline bool is_whitespace(const shape::SGlyph& g) { return !g.is_inline() && is_space_char(g.ch); }

inline bool is_cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

inline bool is_break_after(char32_t c) {
    return c == '-' || c == '/' || c == 0x2010 || c == 0x2013 || c == 0x2014 || c == 0xAD;
}

bool is_latin_letter_or_digit(char32_t c);
bool is_word_letter(char32_t c);

inline bool is_squeeze_trigger(char32_t c) {
    switch (c) {
        case 0x3001: case 0x3002: case 0x3008: case 0x3009: case 0x300A: case 0x300B: case 0x300C: case 0x300D:
        case 0x300E: case 0x300F: case 0x3010: case 0x3011: case 0x3014: case 0x3015: case 0x3016: case 0x3017:
        case 0x3018: case 0x3019: case 0x301D: case 0x301F: case 0xFF08: case 0xFF09: case 0xFF0C: case 0xFF0E:
        case 0xFF3B: case 0xFF3D: case 0xFF5B: case 0xFF5D: case 0xFF5F: case 0xFF60:
            return true;
        default:
            return false;
    }
}

inline bool is_opening_bracket(char32_t c) {
    switch (c) {
        case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3016: case 0x3018:
        case 0x301D: case 0xFF08: case 0xFF3B: case 0xFF5B: case 0xFF5F:
            return true;
        default:
            return false;
    }
}

inline bool is_hanging(char32_t c) {
    return c == 0x3001 || c == 0x3002 || c == 0xFF0C || c == 0xFF0E || c == 0xFF61 || c == 0xFF64;
}

}  // namespace tarnolite_text::classes
