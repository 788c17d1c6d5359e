#include "tarnolite/geom/shapes.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "tarnolite/geom/corners.hpp"

namespace tarnolite_geom::shapes {

namespace {

using path::Anchor;
using path::AnchorKind;
using path::PathData;
using path::SubPath;

constexpr double DEG_TO_RAD = 0.017453292519943295;
constexpr double PI = 3.141592653589793;
constexpr double HALF_PI = PI / 2.0;
constexpr double TWO_PI = 2.0 * PI;

// The box as min x, min y, max x, max y; fmin/fmax keep the other side's
// value when one side is NaN.
struct Box {
    double x0, y0, x1, y1;

    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    double cx() const { return (x0 + x1) / 2.0; }
    double cy() const { return (y0 + y1) / 2.0; }
};

Box normalise(const Rect& r) {
    return {std::fmin(r.x0, r.x1), std::fmin(r.y0, r.y1), std::fmax(r.x0, r.x1), std::fmax(r.y0, r.y1)};
}

PathData closed_polyline(std::vector<Anchor> anchors) {
    return PathData::single(SubPath{std::move(anchors), true});
}

Anchor smooth(Point p, Point in, Point out) { return {p, in, out, AnchorKind::Smooth}; }

}  // namespace

PathData line(Point start, Point end) {
    return PathData::single(SubPath{{Anchor::at(start), Anchor::at(end)}, false});
}

PathData rectangle(const Rect& r) {
    const Box b = normalise(r);
    return closed_polyline({Anchor::at({b.x0, b.y0}), Anchor::at({b.x1, b.y0}), Anchor::at({b.x1, b.y1}),
                            Anchor::at({b.x0, b.y1})});
}

PathData ellipse(const Rect& r) {
    const Box b = normalise(r);
    const double cx = b.cx(), cy = b.cy();
    const double hw = b.width() / 2.0, hh = b.height() / 2.0;
    const double kw = KAPPA * b.width() / 2.0, kh = KAPPA * b.height() / 2.0;
    return closed_polyline({
        smooth({cx - hw, cy}, {cx - hw, cy + kh}, {cx - hw, cy - kh}),
        smooth({cx, cy - hh}, {cx - kw, cy - hh}, {cx + kw, cy - hh}),
        smooth({cx + hw, cy}, {cx + hw, cy - kh}, {cx + hw, cy + kh}),
        smooth({cx, cy + hh}, {cx + kw, cy + hh}, {cx - kw, cy + hh}),
    });
}

PathData ellipse_pie(const Rect& r, double start_degrees, double end_degrees) {
    double sweep = std::fmod(end_degrees - start_degrees, 360.0);
    if (sweep < 0.0) sweep += 360.0;
    if (!std::isfinite(start_degrees) || !std::isfinite(end_degrees) || sweep < 1e-9 || 360.0 - sweep < 1e-9) {
        return ellipse(r);
    }
    const int segments = sweep <= 90.0 ? 1 : sweep <= 180.0 ? 2 : sweep <= 270.0 ? 3 : 4;
    const double step = sweep / segments;
    const double k = (4.0 / 3.0) * std::tan(step * DEG_TO_RAD / 4.0);

    const Box b = normalise(r);
    const double cx = b.cx(), cy = b.cy();
    const double rx = b.width() / 2.0, ry = b.height() / 2.0;

    std::vector<Anchor> anchors;
    anchors.reserve(static_cast<std::size_t>(segments) + 2);
    anchors.push_back(Anchor::at({cx, cy}));
    for (int j = 0; j <= segments; ++j) {
        const double a = (start_degrees + j * step) * DEG_TO_RAD;
        const double sa = std::sin(a), ca = std::cos(a);
        const Point p{cx + rx * ca, cy - ry * sa};
        const Vec2 u{k * (-rx * sa), k * (-ry * ca)};
        if (j == 0) {
            anchors.push_back({p, p, p + u, AnchorKind::Corner});
        } else if (j == segments) {
            anchors.push_back({p, p - u, p, AnchorKind::Corner});
        } else {
            anchors.push_back(smooth(p, p - u, p + u));
        }
    }
    return closed_polyline(std::move(anchors));
}

PathData arc(Point start, Point end, bool closed) {
    const double x0 = start.x, y0 = start.y, x1 = end.x, y1 = end.y;
    std::vector<Anchor> anchors{
        {start, start, {x0 + KAPPA * (x1 - x0), y0}, AnchorKind::Corner},
        {end, {x1, y1 + KAPPA * (y0 - y1)}, end, AnchorKind::Corner},
    };
    if (closed) anchors.push_back(Anchor::at({x0, y1}));
    return PathData::single(SubPath{std::move(anchors), closed});
}

PathData polygon(Point center, double radius, std::uint32_t sides, double rotation_degrees) {
    const std::uint64_t n = std::max<std::uint32_t>(sides, 3);
    std::vector<Anchor> anchors;
    anchors.reserve(n);
    for (std::uint64_t i = 0; i < n; ++i) {
        const double theta = rotation_degrees * DEG_TO_RAD - HALF_PI + TWO_PI * static_cast<double>(i) / static_cast<double>(n);
        anchors.push_back(Anchor::at({center.x + radius * std::cos(theta), center.y + radius * std::sin(theta)}));
    }
    return closed_polyline(std::move(anchors));
}

PathData star(Point center, double first_radius, double second_radius, std::uint32_t points,
              double rotation_degrees) {
    // Counted in 64 bits: twice the largest 32-bit count does not fit in 32.
    const std::uint64_t vertices = 2 * static_cast<std::uint64_t>(std::max<std::uint32_t>(points, 2));
    std::vector<Anchor> anchors;
    anchors.reserve(vertices);
    for (std::uint64_t i = 0; i < vertices; ++i) {
        const double theta =
            rotation_degrees * DEG_TO_RAD - HALF_PI + TWO_PI * static_cast<double>(i) / static_cast<double>(vertices);
        const double r = i % 2 == 0 ? first_radius : second_radius;
        anchors.push_back(Anchor::at({center.x + r * std::cos(theta), center.y + r * std::sin(theta)}));
    }
    return closed_polyline(std::move(anchors));
}

PathData spiral(Point center, double radius, double decay_percent, std::uint32_t segments, bool clockwise) {
    const double dir = clockwise ? 1.0 : -1.0;
    const double t = std::clamp(decay_percent / 100.0, 0.05, 0.9999);

    // Built from the outside in, then reversed so the path starts innermost.
    std::vector<Anchor> anchors;
    anchors.reserve(static_cast<std::size_t>(segments) + 1);
    double r = radius;
    for (std::uint64_t i = 0; i <= segments; ++i) {
        const double theta = static_cast<double>(i) * dir * PI / 2.0;
        const Point p{center.x + r * std::cos(theta), center.y + r * std::sin(theta)};
        const Vec2 tangent{dir * -std::sin(theta), dir * std::cos(theta)};
        const double next = r * t;
        const double previous = r / t;
        Anchor a{p, p, p, AnchorKind::Smooth};
        if (i < segments) a.out = p + tangent * (KAPPA * (r + next) / 2.0);
        if (i > 0) a.in = p - tangent * (KAPPA * (previous + r) / 2.0);
        anchors.push_back(a);
        r = next;
    }
    std::reverse(anchors.begin(), anchors.end());
    for (Anchor& a : anchors) std::swap(a.in, a.out);
    return PathData::single(SubPath{std::move(anchors), false});
}

std::vector<PathData> rectangular_grid(const Rect& r, std::uint32_t rows, std::uint32_t columns, bool frame) {
    const Box b = normalise(r);
    // rows + 1 in floating point: in 32 bits it wraps to 0 for the largest count.
    const double row_bands = static_cast<double>(rows) + 1.0;
    const double column_bands = static_cast<double>(columns) + 1.0;
    std::vector<PathData> out;
    out.reserve(static_cast<std::size_t>(rows) + columns + (frame ? 1 : 0));
    for (std::uint64_t i = 1; i <= rows; ++i) {
        const double y = b.y0 + static_cast<double>(i) * b.height() / row_bands;
        out.push_back(line({b.x0, y}, {b.x1, y}));
    }
    for (std::uint64_t j = 1; j <= columns; ++j) {
        const double x = b.x0 + static_cast<double>(j) * b.width() / column_bands;
        out.push_back(line({x, b.y0}, {x, b.y1}));
    }
    if (frame) out.push_back(rectangle({b.x0, b.y0, b.x1, b.y1}));
    return out;
}

std::vector<PathData> polar_grid(const Rect& r, std::uint32_t concentric, std::uint32_t radial) {
    const Box b = normalise(r);
    const double cx = b.cx(), cy = b.cy(), w = b.width(), h = b.height();
    const std::uint64_t rings = static_cast<std::uint64_t>(concentric) + 1;
    const std::uint64_t spokes = std::max<std::uint32_t>(radial, 1);
    std::vector<PathData> out;
    out.reserve(rings + spokes);
    for (std::uint64_t i = 1; i <= rings; ++i) {
        const double f = static_cast<double>(i) / static_cast<double>(rings);
        out.push_back(ellipse({cx - f * w / 2.0, cy - f * h / 2.0, cx + f * w / 2.0, cy + f * h / 2.0}));
    }
    for (std::uint64_t l = 0; l < spokes; ++l) {
        const double phi = TWO_PI * static_cast<double>(l) / static_cast<double>(spokes) - HALF_PI;
        out.push_back(line({cx, cy}, {cx + std::cos(phi) * w / 2.0, cy + std::sin(phi) * h / 2.0}));
    }
    return out;
}

PathData rectangle_with_corners(const Rect& r, const std::array<double, 4>& radii,
                                const std::array<CornerKind, 4>& kinds) {
    return corners::cut_corners(rectangle(r), radii, kinds).path;
}

PathData rounded_rectangle(const Rect& r, double radius) {
    return rectangle_with_corners(r, {radius, radius, radius, radius},
                                  {CornerKind::Round, CornerKind::Round, CornerKind::Round, CornerKind::Round});
}

}  // namespace tarnolite_geom::shapes
