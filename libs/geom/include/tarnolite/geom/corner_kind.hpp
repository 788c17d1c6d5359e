// The way a live corner is cut: round, inverted round or chamfer, and its
// JSON form.
//
// JSON: a kind is the string of its name; a list of kinds an array of names.
// Reading takes a name (case included) or an object whose one member has the
// name as key and null as value; other strings are an unknown variant, other
// values an invalid type. A rectangle's kinds are exactly four (else an
// invalid length); a polygon's or path's list takes any length.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tarnolite/json/fwd.hpp"

namespace tarnolite_geom::shapes {

enum class CornerKind : unsigned char {
    Round,          // a convex arc tangent to both sides (a fillet)
    InvertedRound,  // a concave arc centred on the corner point
    Chamfer,        // a straight line between the two cut points
};

// The JSON names, in the order of the enumeration.
inline constexpr std::array<std::string_view, 3> CORNER_KIND_NAMES{"round", "invertedRound", "chamfer"};

constexpr std::string_view corner_kind_name(CornerKind kind) {
    return CORNER_KIND_NAMES[static_cast<std::size_t>(kind)];
}

// The kind of a JSON name, compared exactly (case included).
constexpr std::optional<CornerKind> corner_kind_from_name(std::string_view name) {
    for (std::size_t i = 0; i < CORNER_KIND_NAMES.size(); ++i) {
        if (CORNER_KIND_NAMES[i] == name) return static_cast<CornerKind>(i);
    }
    return std::nullopt;
}

[[nodiscard]] tarnolite_json::Result<CornerKind> read_corner_kind(tarnolite_json::ValueRef v);
// A rectangle's four kinds (top-left, top-right, bottom-right, bottom-left).
[[nodiscard]] tarnolite_json::Result<std::array<CornerKind, 4>> read_rect_corner_kinds(tarnolite_json::ValueRef v);
// A polygon's or path's kinds, any number.
[[nodiscard]] tarnolite_json::Result<std::vector<CornerKind>> read_corner_kinds(tarnolite_json::ValueRef v);

void write_corner_kind(tarnolite_json::Writer& w, CornerKind kind);
void write_corner_kinds(tarnolite_json::Writer& w, std::span<const CornerKind> kinds);

// The member hooks of the JSON record fields (found by argument-dependent
// lookup), so a record can hold a kind, a list of kinds or a rectangle's four.
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, CornerKind& out);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, std::array<CornerKind, 4>& out);
void write_value(tarnolite_json::Writer& w, CornerKind kind);
void write_value(tarnolite_json::Writer& w, const std::array<CornerKind, 4>& kinds);

}  // namespace tarnolite_geom::shapes
