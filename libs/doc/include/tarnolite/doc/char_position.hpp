// Where a run's characters sit: on the baseline, or raised or lowered with
// their own script metrics; and how characters smaller than the largest on
// their line align with it.
#pragma once

#include <cstdint>
#include <variant>

namespace tarnolite_doc::text {

// Superscript and subscript metrics: the size of the raised or lowered
// characters and their shift, both in percent of the type size.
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
};

// "romanBaseline" (the default), "emBoxTop", "emBoxCenter", "emBoxBottom",
// "icfTop", "icfBottom".
enum class CharAlign : std::uint8_t { RomanBaseline, EmBoxTop, EmBoxCenter, EmBoxBottom, IcfTop, IcfBottom };

}  // namespace tarnolite_doc::text
