// Paints as attribute values: "none", a colour, or a reference to a gradient
// or pattern definition written once per distinct definition.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "export/writer.hpp"
#include "tarnolite/doc/pattern_tiling.hpp"
#include "tarnolite/svg/numbers.hpp"

namespace tarnolite_svg::exporter {

using tarnolite_color::gradient::GradientGeom;
using tarnolite_color::gradient::GradientKind;
using tarnolite_color::gradient::GradientPaint;
using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;

namespace {

constexpr std::string_view FREEFORM_AS_LINEAR = "freeform gradients on characters are written as linear gradients";
constexpr std::string_view TOO_MANY_TILES =
    "patterns that repeat more than 250,000 tiles in one file are left unpainted";

GradientGeom fitted(GradientKind kind, double angle_degrees, const Rect& box) {
    const double t = angle_degrees * std::numbers::pi / 180.0;
    const double cx = (box.x0 + box.x1) / 2.0, cy = (box.y0 + box.y1) / 2.0;
    const double w = box.x1 - box.x0, h = box.y1 - box.y0;
    GradientGeom g;
    if (kind == GradientKind::Radial) {
        const double q = (std::isnan(h) ? w : std::max(w, h)) / 2.0;
        g.start = {cx, cy};
        g.end = {cx + q * std::cos(t), cy - q * std::sin(t)};
    } else {
        const double q = (w * std::fabs(std::cos(t)) + h * std::fabs(std::sin(t))) / 2.0;
        g.start = {cx - q * std::cos(t), cy + q * std::sin(t)};
        g.end = {cx + q * std::cos(t), cy - q * std::sin(t)};
    }
    return g;
}

}  // namespace

std::string Writer::paint(const tarnolite_color::Paint& p, const std::optional<Rect>& box) {
    switch (p.kind()) {
        case tarnolite_color::PaintKind::None: return "none";
        case tarnolite_color::PaintKind::Solid: return color_hex(p.if_solid()->color);
        case tarnolite_color::PaintKind::Gradient: return gradient(*p.if_gradient(), box);
        case tarnolite_color::PaintKind::Pattern: return pattern(*p.if_pattern());
    }
    return "none";
}

std::string Writer::gradient(const GradientPaint& gp, const std::optional<Rect>& box) {
    GradientKind kind = gp.gradient.kind;
    if (kind == GradientKind::Freeform) {
        warn(FREEFORM_AS_LINEAR);
        kind = GradientKind::Linear;
    }
    GradientGeom geom = gp.geom ? *gp.geom : fitted(kind, gp.angle, box.value_or(Rect{0.0, 0.0, 1.0, 1.0}));
    geom.transform(xf, kind);

    std::string_view element;
    std::string_view prefix;
    std::string attributes;
    if (kind == GradientKind::Linear) {
        element = "linearGradient";
        prefix = "linear-gradient";
        attributes = fmt::format(" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\"", num(geom.start.x), num(geom.start.y),
                                 num(geom.end.x), num(geom.end.y));
    } else {
        element = "radialGradient";
        prefix = "radial-gradient";
        const double r = std::hypot(geom.end.x - geom.start.x, geom.end.y - geom.start.y);
        if (std::fabs(geom.aspect - 1.0) < 1e-9) {
            attributes = fmt::format(" cx=\"{}\" cy=\"{}\" r=\"{}\"", num(geom.start.x), num(geom.start.y), num(r));
            if (geom.focal) attributes += fmt::format(" fx=\"{}\" fy=\"{}\"", num(geom.focal->x), num(geom.focal->y));
        } else {
            const double phi = std::atan2(geom.end.y - geom.start.y, geom.end.x - geom.start.x);
            const Affine t{std::cos(phi),
                           std::sin(phi),
                           -geom.aspect * std::sin(phi),
                           geom.aspect * std::cos(phi),
                           geom.start.x,
                           geom.start.y};
            attributes = fmt::format(" cx=\"0\" cy=\"0\" r=\"{}\"", num(r));
            if (geom.focal) {
                if (const auto inv = t.inverse()) {
                    const Point f = *inv * *geom.focal;
                    attributes += fmt::format(" fx=\"{}\" fy=\"{}\"", num(f.x), num(f.y));
                }
            }
            attributes += fmt::format(" gradientTransform=\"{}\"", matrix(t));
        }
    }

    // Midpoints other than one half become extra stops that carry them, so
    // that a reader can fold them back.
    std::vector<std::string> stops;
    const auto& list = gp.gradient.stops;
    auto stop = [&](double offset, const tarnolite_color::Color& color, float opacity, std::optional<float> midpoint) {
        std::string s = fmt::format("<stop offset=\"{}\" stop-color=\"{}\"", fmt_num(offset, 4), color_hex(color));
        if (opacity < 1.0f) s += fmt::format(" stop-opacity=\"{}\"", fmt_num(opacity, 3));
        if (midpoint) s += fmt::format(" data-qz-midpoint=\"{}\"", fmt_num(*midpoint, 4));
        s += "/>";
        stops.push_back(std::move(s));
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& s = list[i];
        stop(s.offset, s.color, s.opacity, std::nullopt);
        if (i + 1 < list.size() && std::fabs(s.midpoint - 0.5f) > 0.001f) {
            const double at = s.offset + (static_cast<double>(list[i + 1].offset) - s.offset) * s.midpoint;
            const auto sample = gp.gradient.sample(static_cast<float>(at));
            stop(at, sample.color, sample.opacity, s.midpoint);
        }
    }

    std::string key(element);
    key += attributes;
    for (const auto& s : stops) key += s;
    if (const auto it = m_gradients.find(key); it != m_gradients.end()) return fmt::format("url(#{})", it->second);
    const std::string id = gp.swatch ? unique_id(sanitize_id(*gp.swatch)) : fresh_id(prefix);
    m_gradients.emplace(std::move(key), id);
    def(1, fmt::format("<{} id=\"{}\"{} gradientUnits=\"userSpaceOnUse\">", element, id, attributes));
    for (const auto& s : stops) def(2, s);
    def(1, fmt::format("</{}>", element));
    return fmt::format("url(#{})", id);
}

std::string Writer::pattern(const tarnolite_color::Paint::Pattern& pp) {
    const tarnolite_doc::pattern::PatternDef* found = nullptr;
    for (const auto& p : doc.patterns) {
        if (p.name == pp.pattern) {
            found = &p;
            break;
        }
    }
    if (!found) return "none";
    const Affine m = xf * pp.xf;
    std::string key = pp.pattern;
    for (const double k : m.coeffs()) key += fmt::format("|{}", k);
    if (const auto it = m_patterns.find(key); it != m_patterns.end()) return fmt::format("url(#{})", it->second);
    if (m_pattern_nesting >= 5) return "none";

    const tarnolite_geom::Vec2 cell = tarnolite_doc::pattern::cell_size(*found);
    const auto offsets = tarnolite_doc::pattern::offsets_covering(*found, Rect{0.0, 0.0, cell.x, cell.y});
    // Tiles of patterns inside patterns multiply; the whole export has one
    // budget of written tiles.
    if (m_pattern_tiles + offsets.size() > MAX_PATTERN_TILES) {
        warn(TOO_MANY_TILES);
        return "none";
    }
    m_pattern_tiles += offsets.size();

    const std::string id = fresh_id("pattern");
    m_patterns.emplace(std::move(key), id);

    const Affine saved_xf = xf;
    ++m_pattern_nesting;
    std::string content = capture(3, [&] {
        for (const auto& o : offsets) {
            xf = Affine::translate({o.x - found->tile.x0, o.y - found->tile.y0});
            for (const auto& art : found->art) {
                if (art) node(*art);
            }
        }
    });
    --m_pattern_nesting;
    xf = saved_xf;

    def(1, fmt::format("<pattern id=\"{}\" patternUnits=\"userSpaceOnUse\" width=\"{}\" height=\"{}\" "
                       "patternTransform=\"{}\">",
                       id, num(cell.x), num(cell.y), matrix(m)));
    defs += content;
    def(1, "</pattern>");
    return fmt::format("url(#{})", id);
}

}  // namespace tarnolite_svg::exporter
