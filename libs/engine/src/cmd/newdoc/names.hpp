// Text helpers for the names New Document compares and trims: letter case
// folds for the ASCII letters A-Z only, every other byte must match as it is;
// trimming removes Unicode white space from UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnolite_engine::cmd::newdoc {

inline char fold_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = fold_ascii(c);
    return out;
}

// Same length in bytes and equal once A-Z are folded.
inline bool equals_ascii_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold_ascii(a[i]) != fold_ascii(b[i])) return false;
    }
    return true;
}

// The text without the Unicode white space at either end.
std::string_view trim_unicode(std::string_view text);

// The number of Unicode scalar values of a UTF-8 text.
std::size_t char_count(std::string_view text);

}  // namespace tarnolite_engine::cmd::newdoc
