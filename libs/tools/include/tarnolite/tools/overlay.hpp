// What a tool asks the desktop host to draw over the canvas, and its cursor
// code. Positions are document coordinates; sizes and line widths are screen
// pixels; colours are red, green, blue bytes. The headless back end never
// asks for them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_tools {

using Rgb8 = std::array<std::uint8_t, 3>;

// 0 is the plain arrow, 3 the drawing cursor; each tool states its codes.
using Cursor = std::uint8_t;

struct Overlay {
    struct Marquee {
        tarnolite_geom::Rect rect;
    };
    struct Path {
        Rgb8 color{};
        bool dashed = false;
        float width = 1.0f;
        tarnolite_geom::BezPath path;
    };
    struct Line {
        Rgb8 color{};
        bool dashed = false;
        tarnolite_geom::Point from;
        tarnolite_geom::Point to;
    };
    struct Square {
        Rgb8 color{};
        bool filled = false;
        float size = 0.0f;
        tarnolite_geom::Point center;
    };
    struct Dot {
        Rgb8 color{};
        tarnolite_geom::Point at;
    };
    struct Label {
        Rgb8 color{};
        tarnolite_geom::Point at;
        std::string text;
    };
    struct Readout {
        tarnolite_geom::Point at;
        std::string text;
    };
    struct Quad {
        Rgb8 color{};
        std::uint8_t alpha = 255;
        std::array<tarnolite_geom::Point, 4> corners{};
    };
    struct Swatch {
        bool selected = false;
        std::array<std::uint8_t, 4> color{};
        tarnolite_geom::Point at;
    };

    std::variant<Marquee, Path, Line, Square, Dot, Label, Readout, Quad, Swatch> value;
};

}  // namespace tarnolite_tools
