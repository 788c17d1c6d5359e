#include "tarnolite/doc/arrowhead.hpp"

namespace tarnolite_doc::appearance {

const std::array<std::string_view, ARROWHEAD_COUNT> ARROWHEAD_NAMES = {
    "Triangle", "TriangleOpen", "Circle", "CircleOpen", "Square", "SquareOpen", "Bar", "Diamond",
    "Arrow", "ArrowOpen", "Barbed", "HalfArrowLeft", "HalfArrowRight", "Concave", "DoubleBar", "Feather",
    "DotOnBar", "Chevron", "DoubleArrow", "Target", "Star", "Cross", "Plus", "Hexagon",
    "HexagonOpen", "Tag", "TagOpen", "HalfCircle", "Drop", "Slash", "DoubleSlash", "DiamondOpen",
    "TriangleReverse", "Swallowtail", "Bracket", "Fork", "Leaf", "Kite", "TriangleBar", "Oval",
};

std::string_view arrowhead_name(Arrowhead head) {
    const auto i = static_cast<std::size_t>(head);
    return i < ARROWHEAD_COUNT ? ARROWHEAD_NAMES[i] : std::string_view{};
}

std::optional<Arrowhead> arrowhead_from_name(std::string_view name) {
    for (std::size_t i = 0; i < ARROWHEAD_COUNT; ++i) {
        if (ARROWHEAD_NAMES[i] == name) return static_cast<Arrowhead>(i);
    }
    return std::nullopt;
}

}  // namespace tarnolite_doc::appearance
