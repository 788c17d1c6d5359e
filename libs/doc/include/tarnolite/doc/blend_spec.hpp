// The settings of a live blend: spacing, orientation, an optional replaced
// spine and the key anchors and start points of its keys.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "tarnolite/geom/path_data.hpp"

namespace tarnolite_doc::live {

struct BlendSpacing {
    struct SmoothColor {
        bool operator==(const SmoothColor&) const = default;
    };
    struct Steps {
        std::uint32_t n = 0;
        bool operator==(const Steps&) const = default;
    };
    struct Distance {
        double d = 0.0;
        bool operator==(const Distance&) const = default;
    };
    std::variant<SmoothColor, Steps, Distance> value{SmoothColor{}};
    bool operator==(const BlendSpacing&) const = default;
};

enum class BlendOrientation : std::uint8_t { AlignToPage, AlignToPath };

struct BlendSpec {
    BlendSpacing spacing;
    BlendOrientation orientation = BlendOrientation::AlignToPage;
    std::optional<tarnolite_geom::path::PathData> spine;
    std::vector<std::uint32_t> key_anchors;
    std::vector<std::optional<std::uint32_t>> starts;
    bool operator==(const BlendSpec&) const = default;
};

}  // namespace tarnolite_doc::live
