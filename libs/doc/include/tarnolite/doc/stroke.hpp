// The stroke item of an appearance: its paint and width, caps, joins, miter
// limit, alignment, dashes, arrowheads, width and pressure profiles, brush and
// item transparency, and how far what it paints reaches beyond the path.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/color/paint.hpp"
#include "tarnolite/doc/effect.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::appearance {

enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };
enum class StrokeAlign : std::uint8_t { Center, Inside, Outside };
enum class ArrowAlign : std::uint8_t { Extend, Tip };
enum class StrokeGradientMode : std::uint8_t { Within, Along, Across };

struct Dash {
    // dash, gap, dash, gap, ... in points
    std::vector<double> pattern;
    double offset = 0.0;
    bool align_corners = false;

    bool operator==(const Dash&) const = default;
};

enum class Arrowhead : std::uint8_t {
    Triangle, TriangleOpen, Circle, CircleOpen, Square, SquareOpen, Bar, Diamond, Arrow, ArrowOpen,
    Barbed, HalfArrowLeft, HalfArrowRight, Concave, DoubleBar, Feather, DotOnBar, Chevron, DoubleArrow, Target,
    Star, Cross, Plus, Hexagon, HexagonOpen, Tag, TagOpen, HalfCircle, Drop, Slash,
    DoubleSlash, DiamondOpen, TriangleReverse, Swallowtail, Bracket, Fork, Leaf, Kite, TriangleBar, Oval,
};

// A width point: position t along the path (0..1) and the factors that scale
// half the width on the left and on the right.
struct WidthPoint {
    double t = 0.0;
    double left = 1.0;
    double right = 1.0;
    bool operator==(const WidthPoint&) const = default;
};

struct WidthProfile {
    std::vector<WidthPoint> points;
    // The largest side factor over the points, at least 0; 1 without points.
    double max_factor() const;
    bool operator==(const WidthProfile&) const = default;
};

struct PressurePoint {
    double t = 0.0;
    double pressure = 0.5;
    bool operator==(const PressurePoint&) const = default;
};

struct PressureProfile {
    std::vector<PressurePoint> points;
    bool operator==(const PressureProfile&) const = default;
};

struct StrokeLayer {
    tarnolite_color::Paint paint;
    double width = 1.0;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miter_limit = 10.0;
    StrokeAlign align = StrokeAlign::Center;
    std::optional<Dash> dash;
    std::optional<Arrowhead> start_arrow;
    std::optional<Arrowhead> end_arrow;
    // start and end, percent
    std::array<double, 2> arrow_scale{100.0, 100.0};
    std::optional<WidthProfile> profile;
    std::optional<std::string> brush;
    float opacity = 1.0f;
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Normal;
    bool visible = true;
    std::vector<Effect> effects;
    ArrowAlign arrow_align = ArrowAlign::Extend;
    bool overprint = false;
    StrokeGradientMode gradient_mode = StrokeGradientMode::Within;
    std::optional<PressureProfile> pressure;

    static StrokeLayer with(tarnolite_color::Paint paint, double width);

    // The distance beyond the path that the stroke can paint.
    double reach() const;
    // `geometric` united with the box of what the stroke paints along `outline`.
    tarnolite_geom::Rect bounds_on(const tarnolite_geom::BezPath& outline, const tarnolite_geom::Rect& geometric) const;

    bool operator==(const StrokeLayer&) const = default;
};

}  // namespace tarnolite_doc::appearance
