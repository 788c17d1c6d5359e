// Editing styled runs by byte offsets into the plain text, and moving by
// characters, words and paragraphs. Every offset is clamped to the text and
// moved back to the start of the character it falls into, so no edit splits a
// UTF-8 sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnolite/doc/text_object.hpp"

namespace tarnolite_text::edit {

using Runs = std::vector<tarnolite_doc::text::TextRun>;

std::size_t runs_len(const Runs& runs);
tarnolite_doc::text::CharStyle style_at(const Runs& runs, std::size_t offset);
tarnolite_doc::text::CharStyle insertion_style(const Runs& runs, std::size_t start, std::size_t end);
Runs slice_runs(const Runs& runs, std::size_t start, std::size_t end);
std::size_t split_at(Runs& runs, std::size_t offset);
void normalize(Runs& runs);
std::size_t replace_range_styled(Runs& runs, std::size_t start, std::size_t end, const Runs& inserted);
std::size_t replace_range(Runs& runs, std::size_t start, std::size_t end, std::string_view text);

std::size_t floor_char(std::string_view text, std::size_t offset);
std::size_t next_char(std::string_view text, std::size_t offset);
std::size_t prev_char(std::string_view text, std::size_t offset);
std::size_t next_word(std::string_view text, std::size_t offset);
std::size_t prev_word(std::string_view text, std::size_t offset);
std::pair<std::size_t, std::size_t> word_at(std::string_view text, std::size_t offset);
std::pair<std::size_t, std::size_t> paragraph_at(std::string_view text, std::size_t offset);

}  // namespace tarnolite_text::edit
