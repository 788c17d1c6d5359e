// Where a run's characters sit: on the baseline, or raised or lowered with
// their own script metrics; and how characters smaller than the largest on
// their line align with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace tarnolite_doc::text {

// Superscript and subscript metrics: the size of the raised or lowered
// characters and their shift, both in percent of the type size. The values
// here are a new document's settings for both.
struct ScriptMetrics {
    double size = 58.3;
    double position = 33.3;

    bool operator==(const ScriptMetrics&) const = default;
};

// Normal, superscript or subscript; the variants in their JSON order
// ("normal", "superscript", "subscript").
struct CharPosition {
    struct Normal {
        bool operator==(const Normal&) const = default;
    };
    struct Superscript {
        ScriptMetrics metrics;
        bool operator==(const Superscript&) const = default;
    };
    struct Subscript {
        ScriptMetrics metrics;
        bool operator==(const Subscript&) const = default;
    };
    std::variant<Normal, Superscript, Subscript> value{Normal{}};

    bool is_normal() const { return value.index() == 0; }
    bool operator==(const CharPosition&) const = default;

    // How layout sets a run of type size `size` (a negative size counts as
    // 0): a raised or lowered run's glyphs at size × metrics size / 100, and
    // size × metrics position / 100 added to its baseline shift for a
    // superscript, taken from it for a subscript (the offset is signed).
    double glyph_size(double size) const;
    double baseline_offset(double size) const;
};

// "romanBaseline" (the default), "emBoxTop", "emBoxCenter", "emBoxBottom",
// "icfTop", "icfBottom".
enum class CharAlign : std::uint8_t { RomanBaseline, EmBoxTop, EmBoxCenter, EmBoxBottom, IcfTop, IcfBottom };

// The JSON name of an alignment, and the alignment a name gives: exact,
// case-sensitive, never a number.
std::string_view char_align_name(CharAlign align);
std::optional<CharAlign> char_align_named(std::string_view name);

}  // namespace tarnolite_doc::text
