// The arrowhead shapes a stroke can draw at its start or end. Having no
// arrowhead is the absence of the optional value in its holder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnolite_doc::appearance {

enum class Arrowhead : std::uint8_t {
    Triangle, TriangleOpen, Circle, CircleOpen, Square, SquareOpen, Bar, Diamond, Arrow, ArrowOpen,
    Barbed, HalfArrowLeft, HalfArrowRight, Concave, DoubleBar, Feather, DotOnBar, Chevron, DoubleArrow, Target,
    Star, Cross, Plus, Hexagon, HexagonOpen, Tag, TagOpen, HalfCircle, Drop, Slash,
    DoubleSlash, DiamondOpen, TriangleReverse, Swallowtail, Bracket, Fork, Leaf, Kite, TriangleBar, Oval,
};

inline constexpr std::size_t ARROWHEAD_COUNT = 40;

// The names in declaration order: each is also the shape's only JSON form.
extern const std::array<std::string_view, ARROWHEAD_COUNT> ARROWHEAD_NAMES;

std::string_view arrowhead_name(Arrowhead head);
// The shape named exactly `name` (case-sensitive), or none.
std::optional<Arrowhead> arrowhead_from_name(std::string_view name);

}  // namespace tarnolite_doc::appearance
