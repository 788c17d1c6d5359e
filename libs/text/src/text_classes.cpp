#include "text_classes.hpp"

#include "unicode.hpp"

namespace tarnolite_text::classes {

bool is_latin_letter_or_digit(char32_t c) {
    if (is_cjk(c)) return false;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (c >= 0xAA && unicode::is_alphabetic(c)) return true;
    return c >= 0xB2 && unicode::is_numeric(c);
}

bool is_word_letter(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    if (c == 0x2019 || c == 0x27) return true;
    return c >= 0xAA && unicode::is_alphabetic(c);
}

}  // namespace tarnolite_text::classes
