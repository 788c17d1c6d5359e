// Hyphenation: where a word may be divided with a hyphen. A small rule set
// over vowels and consonants, the same for every language, overridden by one
// process-wide list of exception words that the user keeps in the
// preferences.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/text/shape.hpp"

namespace tarnolite_text::hyphen {

// Replaces the process-wide exceptions with those of the text: comma-separated
// words, each either plain (never hyphenated) or with hyphens at its break
// positions ("hy-phen-a-tion").
void set_hyphenation_exceptions(std::string_view text);
// Positions (in characters) after which the word may break, ascending.
std::vector<std::size_t> hyphen_points(std::string_view word);
// Every character replaced by its full lower-case mapping.
std::string normalize_word(std::string_view word);
// Two consonants that start a syllable together and are never divided.
bool onset_pair(char32_t first, char32_t second);

}  // namespace tarnolite_text::hyphen

namespace tarnolite_text::layout {

// Glyph indices (into a paragraph's shaped glyphs) at which the word found in
// glyphs [start, end) may be hyphenated: the line ends after glyph k − 1.
std::vector<std::size_t> hyphen_breaks(std::string_view text, std::span<const shape::SGlyph> glyphs,
                                       std::size_t start, std::size_t end);

}  // namespace tarnolite_text::layout
