// Markers drawn at the vertices of paths, lines, polylines and polygons.
#include <cmath>
#include <numbers>

#include "resolve/converter.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::resolve {

namespace {

using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Vec2;

struct Vertex {
    Point p;
    std::optional<Vec2> in;   // direction arriving
    std::optional<Vec2> out;  // direction leaving
};

std::optional<Vec2> dir(Vec2 v) {
    if (v.hypot2() < 1e-20) return std::nullopt;
    return v;
}

// The vertices of a path with the directions of the segments around them.
std::vector<Vertex> vertices(const tarnolite_geom::BezPath& path) {
    std::vector<Vertex> out;
    std::size_t sub_first = 0;
    Point start, current;
    auto segment = [&](std::optional<Vec2> d_start, std::optional<Vec2> d_end, Point to) {
        if (!out.empty()) out.back().out = d_start;
        out.push_back(Vertex{to, d_end, std::nullopt});
        current = to;
    };
    for (const auto& el : path) {
        if (const auto* m = std::get_if<tarnolite_geom::MoveTo>(&el)) {
            start = current = m->p;
            sub_first = out.size();
            out.push_back(Vertex{m->p, std::nullopt, std::nullopt});
        } else if (const auto* l = std::get_if<tarnolite_geom::LineTo>(&el)) {
            const auto d = dir(l->p - current);
            segment(d, d, l->p);
        } else if (const auto* q = std::get_if<tarnolite_geom::QuadTo>(&el)) {
            auto d0 = dir(q->c - current);
            auto d1 = dir(q->p - q->c);
            if (!d0) d0 = dir(q->p - current);
            if (!d1) d1 = dir(q->p - current);
            segment(d0, d1, q->p);
        } else if (const auto* c = std::get_if<tarnolite_geom::CurveTo>(&el)) {
            auto d0 = dir(c->c1 - current);
            if (!d0) d0 = dir(c->c2 - current);
            if (!d0) d0 = dir(c->p - current);
            auto d1 = dir(c->p - c->c2);
            if (!d1) d1 = dir(c->p - c->c1);
            if (!d1) d1 = dir(c->p - current);
            segment(d0, d1, c->p);
        } else {
            // Close: a segment back to the start, whose end is the start's
            // vertex again; the first vertex takes the closing direction in.
            const auto d = dir(start - current);
            segment(d, d, start);
            if (sub_first < out.size()) {
                const auto first_out = out[sub_first].out;
                out.back().out = first_out;
                out[sub_first].in = out.back().in;
            }
            current = start;
        }
    }
    return out;
}

double angle_of(const Vertex& v) {
    auto ang = [](Vec2 d) { return std::atan2(d.y, d.x); };
    if (v.in && v.out) {
        const double a = ang(*v.in), b = ang(*v.out);
        double diff = b - a;
        while (diff > std::numbers::pi) diff -= 2.0 * std::numbers::pi;
        while (diff < -std::numbers::pi) diff += 2.0 * std::numbers::pi;
        return a + diff / 2.0;
    }
    if (v.in) return ang(*v.in);
    if (v.out) return ang(*v.out);
    return 0.0;
}

}  // namespace

void Converter::markers(NodeId e, const Style& s, const State& st, const tarnolite_geom::BezPath& path,
                        const tree::Path& drawn, std::vector<tree::Node>& out) {
    (void)e;
    const std::vector<Vertex> vs = vertices(path);
    if (vs.empty()) return;
    auto ctx = std::make_shared<ContextPaints>();
    if (drawn.fill) {
        ctx->fill = drawn.fill->paint;
        ctx->fill_opacity = drawn.fill->opacity;
    }
    if (drawn.stroke) {
        ctx->stroke = drawn.stroke->paint;
        ctx->stroke_opacity = drawn.stroke->opacity;
    }
    const double stroke_width = length(s.stroke_width, Axis::Diagonal, st, s.font_size);

    auto place = [&](const std::string& ref, const Vertex& v, bool is_start) {
        if (ref.empty() || over) return;
        const NodeId m = find(ref);
        if (m == xml::NO_NODE || !doc.is_svg(m, "marker")) return;
        if (std::find(server_stack.begin(), server_stack.end(), m) != server_stack.end()) return;
        const Style ms0 = style_of(m);
        const double fs = ms0.font_size;
        const double mw = attr_length(m, "markerWidth", Axis::X, st, fs, 3.0);
        const double mh = attr_length(m, "markerHeight", Axis::Y, st, fs, 3.0);
        if (!(mw > 0.0) || !(mh > 0.0)) return;
        double scale = 1.0;
        const xml::Attr* units = doc.attr_ns(m, "", "markerUnits");
        if (units == nullptr || units->value != "userSpaceOnUse") scale = stroke_width;
        double angle = 0.0;
        if (const xml::Attr* o = doc.attr_ns(m, "", "orient")) {
            const std::string_view ov = util::trim(o->value);
            if (ov == "auto") {
                angle = angle_of(v);
            } else if (ov == "auto-start-reverse") {
                angle = angle_of(v) + (is_start ? std::numbers::pi : 0.0);
            } else {
                syntax::Stream as(ov);
                if (auto n = as.number()) {
                    double deg = *n;
                    if (as.consume("rad")) deg = deg * 180.0 / std::numbers::pi;
                    else if (as.consume("grad")) deg = deg * 0.9;
                    else if (as.consume("turn")) deg = deg * 360.0;
                    else as.consume("deg");
                    angle = deg * std::numbers::pi / 180.0;
                }
            }
        }
        Affine vbt;
        State inside = st;
        inside.vp = {mw, mh};
        const xml::Attr* vb_attr = doc.attr_ns(m, "", "viewBox");
        if (auto vb = vb_attr ? syntax::parse_view_box(vb_attr->value) : std::nullopt) {
            syntax::AspectRatio ar;
            if (const xml::Attr* par = doc.attr_ns(m, "", "preserveAspectRatio")) {
                ar = syntax::parse_aspect_ratio(par->value).value_or(syntax::AspectRatio{});
            }
            vbt = syntax::view_box_transform(*vb, ar, mw, mh);
            inside.vp = {vb->w, vb->h};
        }
        const double rx = attr_length(m, "refX", Axis::X, inside, fs, 0.0);
        const double ry = attr_length(m, "refY", Axis::Y, inside, fs, 0.0);
        const Point ref_point = vbt * Point{rx, ry};
        if (!counted(2)) return;
        tree::Group outer;
        outer.transform = tree::Transform::from(Affine::translate(v.p.to_vec2()) * Affine::rotate(angle) *
                                                Affine::scale(scale) * Affine::translate(-ref_point.to_vec2()));
        auto overflow = get(m, "overflow");
        if (!overflow || (*overflow != "visible" && *overflow != "auto")) {
            outer.clip_path = rect_clip(0.0, 0.0, mw, mh);
        }
        tree::Group content;
        content.transform = tree::Transform::from(vbt);
        Style ms = ms0;
        ms.context = ctx;
        server_stack.push_back(m);
        children(m, ms, inside, content.children);
        server_stack.pop_back();
        outer.children.push_back(tree::Node{std::move(content)});
        out.push_back(tree::Node{std::move(outer)});
    };

    place(s.marker_start, vs.front(), true);
    for (std::size_t i = 1; i + 1 < vs.size(); ++i) place(s.marker_mid, vs[i], false);
    if (vs.size() > 1) place(s.marker_end, vs.back(), false);
}

}  // namespace tarnolite_svg::resolve
