// File Info: the document's title and descriptive metadata (author, author's
// title, description, keywords, rating and copyright), reported and edited by
// `file.info`.
//
// An edit is all or nothing: every given field is checked on copies first, in
// key order, and the first bad one answers its error with nothing changed;
// the title and metadata then change together as one undo step "File Info",
// or not at all when the copies equal the document's. Every failure is an
// InvalidParams error of `file.info` whose message names the key bare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/command.hpp"

namespace tarnolite_engine::cmd::fileinfo {

// The longest text field, in characters (Unicode scalar values), after trimming.
inline constexpr std::size_t MAX_TEXT = 65536;
// The longest copyright URL, in characters.
inline constexpr std::size_t MAX_URL = 2048;
// The longest keyword, in characters, and the most keywords kept.
inline constexpr std::size_t MAX_KEYWORD = 256;
inline constexpr std::size_t MAX_KEYWORDS = 1000;
inline constexpr std::uint8_t MAX_RATING = 5;

// Whether a text field may hold tabs and line breaks.
enum class Lines : bool { Single, Multi };

// One text field: null gives the empty text; a string is trimmed of Unicode
// white space and then checked for its length and for control characters
// (tab, line feed and carriage return allowed in multi-line fields); any other
// value is refused. `key` names the field in the messages.
[[nodiscard]] ParamResult<std::string> text(std::string_view key, const nlohmann::json& value, Lines lines);

// The `keywords` value made into the stored list: null clears it, a string is
// cut at commas and semicolons, an array gives one text field per element;
// pieces are trimmed, blanks dropped and repeats (by Unicode lower case)
// dropped so that the first form of a word wins.
[[nodiscard]] ParamResult<std::vector<std::string>> keywords(const nlohmann::json& value);

// `file.info`: no parameters (null or {}) report; otherwise set the given
// fields. Answers the document's File Info as it is afterwards.
[[nodiscard]] EngineResult<nlohmann::json> file_info(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::fileinfo
