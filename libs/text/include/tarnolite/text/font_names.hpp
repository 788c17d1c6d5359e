// Font names: reading them out of a face's name table, the name key in which
// the font database compares them, weight and slope from a style name, and
// the keys and aliases by which a face answers to its names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnolite/base/text.hpp"

namespace tarnolite_text::sfnt {
class Face;
}

namespace tarnolite_text::fontdb {

// One decoded name record: its language as a BCP 47 tag (none when the record
// has no nameable language) and its text.
struct LocalizedName {
    std::optional<std::string> language;
    std::string text;
    bool operator==(const LocalizedName&) const = default;
};

// For each name ID in order, its best English record (en-US, else exactly
// "en", else the first without a language, else the first of the ID); the
// first non-empty text found, or nothing.
std::optional<std::string> name(const sfnt::Face& face, std::span<const std::uint16_t> ids);
std::optional<std::string> name(const sfnt::Face& face, std::initializer_list<std::uint16_t> ids);
// Every decodable record of the ID with a non-empty text, in table order.
std::vector<LocalizedName> localized(const sfnt::Face& face, std::uint16_t id);

// The name key: only the letters and numbers of the name (Unicode Alphabetic,
// or general category Nd, Nl or No), each replaced by its full lower-case
// mapping. "Source Sans 3 Semibold" and "SourceSans3-Semibold" share one key.
std::string norm(std::string_view name);

// Weight from keywords in the style name's key ("semibold" 600, "bold" 700,
// ...), 400 when none matches.
float style_weight(std::string_view style);
// Whether the style name's key contains "italic" or "oblique" or is "it".
bool style_italic(std::string_view style);

// The name keys of one face style. Each list holds no empty key and no
// duplicate and is sorted by bytes.
struct FaceKeys {
    std::vector<std::string> family_keys;
    std::vector<std::string> style_keys;
    // (legacy family key, legacy style key) of one language.
    std::vector<std::pair<std::string, std::string>> legacy_pairs;
    std::vector<std::string> postscript_keys;

    // The keys of a face's default style with family F and style S, read
    // from the face's name table.
    static FaceKeys of(std::string_view family, std::string_view style, const sfnt::Face& face);
    bool operator==(const FaceKeys&) const = default;
};

// Pairs the texts of `families` with those of `styles` of the same language
// (two records without a language match; one with a tag never matches one
// without), as name keys, leaving out pairs with an empty key.
std::vector<std::pair<std::string, std::string>> language_pairs(std::span<const LocalizedName> families,
                                                                 std::span<const LocalizedName> styles);

// Sorts a key list by bytes and drops empty and repeated keys.
void tidy_keys(std::vector<std::string>& keys);

// What one name key stands for.
struct Alias {
    std::string family;
    // Absent in a family-only alias.
    std::optional<std::string> style;
    // Present only for aliases made from legacy pairs: the alias carries its
    // style only for a request whose style has this key.
    std::optional<std::string> legacy_style;

    // The face's (key, alias) pairs: family keys first, then legacy pairs,
    // then PostScript keys.
    static std::vector<std::pair<std::string, Alias>> of(std::string_view family, std::string_view style,
                                                          const FaceKeys& keys);
    bool operator==(const Alias&) const = default;
};

// ASCII-only case folding, the way family names are compared.
inline bool ascii_iequal(std::string_view a, std::string_view b) { return tarnolite_base::text::iequals_ascii(a, b); }
using tarnolite_base::text::ascii_lower;

}  // namespace tarnolite_text::fontdb
