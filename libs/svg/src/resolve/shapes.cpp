// Basic shapes and paths into outlines, with their fill and stroke.
#include <cmath>

#include "resolve/converter.hpp"

namespace tarnolite_svg::resolve {

namespace {

using tarnolite_geom::BezPath;
using tarnolite_geom::Point;

void ellipse_path(double cx, double cy, double rx, double ry, BezPath& out) {
    out.emplace_back(tarnolite_geom::MoveTo{{cx + rx, cy}});
    syntax::arc_to_cubics({cx + rx, cy}, rx, ry, 0.0, false, true, {cx, cy + ry}, out);
    syntax::arc_to_cubics({cx, cy + ry}, rx, ry, 0.0, false, true, {cx - rx, cy}, out);
    syntax::arc_to_cubics({cx - rx, cy}, rx, ry, 0.0, false, true, {cx, cy - ry}, out);
    syntax::arc_to_cubics({cx, cy - ry}, rx, ry, 0.0, false, true, {cx + rx, cy}, out);
    out.emplace_back(tarnolite_geom::ClosePath{});
}

// Whether the path draws anything (a segment after a move).
bool draws(const BezPath& p) {
    for (const auto& el : p) {
        if (!std::holds_alternative<tarnolite_geom::MoveTo>(el) && !std::holds_alternative<tarnolite_geom::ClosePath>(el)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<BezPath> Converter::shape_outline(NodeId e, const Style& s, const State& st) const {
    const std::string_view name = doc.node(e).local;
    const double fs = s.font_size;
    BezPath p;
    if (name == "path") {
        const xml::Attr* d = doc.attr_ns(e, "", "d");
        if (d == nullptr) return std::nullopt;
        p = syntax::parse_path(d->value);
    } else if (name == "rect") {
        const double x = attr_length(e, "x", Axis::X, st, fs, 0.0);
        const double y = attr_length(e, "y", Axis::Y, st, fs, 0.0);
        const double w = attr_length(e, "width", Axis::X, st, fs, 0.0);
        const double h = attr_length(e, "height", Axis::Y, st, fs, 0.0);
        if (!(w > 0.0) || !(h > 0.0)) return std::nullopt;
        double rx = attr_length(e, "rx", Axis::X, st, fs, -1.0);
        double ry = attr_length(e, "ry", Axis::Y, st, fs, -1.0);
        if (!(rx >= 0.0) && !(ry >= 0.0)) {
            rx = ry = 0.0;
        } else if (!(rx >= 0.0)) {
            rx = ry;
        } else if (!(ry >= 0.0)) {
            ry = rx;
        }
        rx = std::min(rx, w / 2.0);
        ry = std::min(ry, h / 2.0);
        if (rx > 0.0 && ry > 0.0) {
            p.emplace_back(tarnolite_geom::MoveTo{{x + rx, y}});
            p.emplace_back(tarnolite_geom::LineTo{{x + w - rx, y}});
            syntax::arc_to_cubics({x + w - rx, y}, rx, ry, 0.0, false, true, {x + w, y + ry}, p);
            p.emplace_back(tarnolite_geom::LineTo{{x + w, y + h - ry}});
            syntax::arc_to_cubics({x + w, y + h - ry}, rx, ry, 0.0, false, true, {x + w - rx, y + h}, p);
            p.emplace_back(tarnolite_geom::LineTo{{x + rx, y + h}});
            syntax::arc_to_cubics({x + rx, y + h}, rx, ry, 0.0, false, true, {x, y + h - ry}, p);
            p.emplace_back(tarnolite_geom::LineTo{{x, y + ry}});
            syntax::arc_to_cubics({x, y + ry}, rx, ry, 0.0, false, true, {x + rx, y}, p);
            p.emplace_back(tarnolite_geom::ClosePath{});
        } else {
            p.emplace_back(tarnolite_geom::MoveTo{{x, y}});
            p.emplace_back(tarnolite_geom::LineTo{{x + w, y}});
            p.emplace_back(tarnolite_geom::LineTo{{x + w, y + h}});
            p.emplace_back(tarnolite_geom::LineTo{{x, y + h}});
            p.emplace_back(tarnolite_geom::ClosePath{});
        }
    } else if (name == "circle") {
        const double cx = attr_length(e, "cx", Axis::X, st, fs, 0.0);
        const double cy = attr_length(e, "cy", Axis::Y, st, fs, 0.0);
        const double r = attr_length(e, "r", Axis::Diagonal, st, fs, 0.0);
        if (!(r > 0.0)) return std::nullopt;
        ellipse_path(cx, cy, r, r, p);
    } else if (name == "ellipse") {
        const double cx = attr_length(e, "cx", Axis::X, st, fs, 0.0);
        const double cy = attr_length(e, "cy", Axis::Y, st, fs, 0.0);
        double rx = attr_length(e, "rx", Axis::X, st, fs, -1.0);
        double ry = attr_length(e, "ry", Axis::Y, st, fs, -1.0);
        if (!(rx >= 0.0) && ry >= 0.0) rx = ry;
        if (!(ry >= 0.0) && rx >= 0.0) ry = rx;
        if (!(rx > 0.0) || !(ry > 0.0)) return std::nullopt;
        ellipse_path(cx, cy, rx, ry, p);
    } else if (name == "line") {
        const double x1 = attr_length(e, "x1", Axis::X, st, fs, 0.0);
        const double y1 = attr_length(e, "y1", Axis::Y, st, fs, 0.0);
        const double x2 = attr_length(e, "x2", Axis::X, st, fs, 0.0);
        const double y2 = attr_length(e, "y2", Axis::Y, st, fs, 0.0);
        p.emplace_back(tarnolite_geom::MoveTo{{x1, y1}});
        p.emplace_back(tarnolite_geom::LineTo{{x2, y2}});
    } else if (name == "polyline" || name == "polygon") {
        const xml::Attr* pts = doc.attr_ns(e, "", "points");
        if (pts == nullptr) return std::nullopt;
        const std::vector<Point> points = syntax::parse_points(pts->value);
        if (points.size() < 2) return std::nullopt;
        p.emplace_back(tarnolite_geom::MoveTo{points[0]});
        for (std::size_t i = 1; i < points.size(); ++i) p.emplace_back(tarnolite_geom::LineTo{points[i]});
        if (name == "polygon") p.emplace_back(tarnolite_geom::ClosePath{});
    } else {
        return std::nullopt;
    }
    for (const auto& el : p) {
        const bool finite = std::visit(
            [](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, tarnolite_geom::ClosePath>) {
                    return true;
                } else if constexpr (std::is_same_v<T, tarnolite_geom::CurveTo>) {
                    return v.c1.is_finite() && v.c2.is_finite() && v.p.is_finite();
                } else if constexpr (std::is_same_v<T, tarnolite_geom::QuadTo>) {
                    return v.c.is_finite() && v.p.is_finite();
                } else {
                    return v.p.is_finite();
                }
            },
            el);
        if (!finite) return std::nullopt;
    }
    if (!draws(p)) return std::nullopt;
    return p;
}

std::optional<tree::Fill> Converter::fill_of(const Style& s, const State& st,
                                             const std::optional<tarnolite_geom::Rect>& bbox) {
    if (st.in_clip) return tree::Fill{tree::Paint{tree::Color{}}, 1.0f, s.clip_rule};
    auto r = paint(s.fill, s, st, bbox, false);
    if (!r) return std::nullopt;
    return tree::Fill{std::move(r->paint), s.fill_opacity * r->opacity, s.fill_rule};
}

std::optional<tree::Stroke> Converter::stroke_of(const Style& s, const State& st,
                                                 const std::optional<tarnolite_geom::Rect>& bbox) {
    if (st.in_clip) return std::nullopt;
    const double width = length(s.stroke_width, Axis::Diagonal, st, s.font_size);
    if (!(width > 0.0) || !std::isfinite(width)) return std::nullopt;
    auto r = paint(s.stroke, s, st, bbox, true);
    if (!r) return std::nullopt;
    tree::Stroke k;
    k.paint = std::move(r->paint);
    k.opacity = s.stroke_opacity * r->opacity;
    k.width = static_cast<float>(width);
    k.miter_limit = s.miter_limit;
    k.cap = s.cap;
    k.join = s.join;
    if (s.dash_array && !s.dash_array->empty()) {
        std::vector<float> dashes;
        double sum = 0.0;
        bool valid = true;
        for (const syntax::Length& l : *s.dash_array) {
            const double v = length(l, Axis::Diagonal, st, s.font_size);
            if (!(v >= 0.0) || !std::isfinite(v)) valid = false;
            sum += v;
            dashes.push_back(static_cast<float>(v));
        }
        if (valid && sum > 0.0) {
            if (dashes.size() % 2 == 1) {
                const std::size_t n = dashes.size();
                for (std::size_t i = 0; i < n; ++i) dashes.push_back(dashes[i]);
            }
            k.dash_array = std::move(dashes);
            k.dash_offset = static_cast<float>(length(s.dash_offset, Axis::Diagonal, st, s.font_size));
        }
    }
    return k;
}

void Converter::shape(NodeId e, const Style& s, const State& st, std::vector<tree::Node>& out) {
    if (st.in_clip && !s.visible) return;
    auto outline = shape_outline(e, s, st);
    if (!outline || !counted()) return;
    const tarnolite_geom::Rect box = tarnolite_geom::bounding_box(*outline);
    const std::optional<tarnolite_geom::Rect> bbox = box;
    tree::Path p;
    const xml::Attr* id = doc.attr(e, "id");
    if (id != nullptr) p.id = std::string(id->value);
    p.visible = s.visible;
    p.fill = fill_of(s, st, bbox);
    p.stroke = stroke_of(s, st, bbox);
    p.paint_order = s.stroke_first ? tree::PaintOrder::StrokeAndFill : tree::PaintOrder::FillAndStroke;
    p.data = std::make_shared<const tree::Outline>(tree::Outline::from(*outline));

    const std::string_view name = doc.node(e).local;
    const bool marked = !st.in_clip && (name == "path" || name == "line" || name == "polyline" || name == "polygon") &&
                        (!s.marker_start.empty() || !s.marker_mid.empty() || !s.marker_end.empty());
    if (!marked) {
        push_wrapped(e, s, st, tree::Node{std::move(p)}, out);
        return;
    }
    std::vector<tree::Node> marks;
    markers(e, s, st, *outline, p, marks);
    tree::Group g;
    if (s.markers_before) {
        g.children = std::move(marks);
        g.children.push_back(tree::Node{std::move(p)});
    } else {
        g.children.push_back(tree::Node{std::move(p)});
        for (auto& m : marks) g.children.push_back(std::move(m));
    }
    if (!counted() || !finish(e, s, st, g)) return;
    out.push_back(tree::Node{std::move(g)});
}

}  // namespace tarnolite_svg::resolve
