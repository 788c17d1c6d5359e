// Path and compound path objects: the `d` text of their geometry and the
// element, or the group of one element per appearance item, that paints it.
// Geometry is always written as `path` elements with transformed
// coordinates, never as rect, circle or polygon elements.
#include <cmath>

#include <fmt/format.h>

#include "export/writer.hpp"
#include "tarnolite/effects/raster.hpp"
#include "tarnolite/svg/export_services.hpp"
#include "tarnolite/svg/numbers.hpp"

namespace tarnolite_svg::exporter {

using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::Node;
using tarnolite_geom::Point;
using tarnolite_geom::path::FillRule;

namespace {

bool retracted(Point handle, Point anchor) {
    const double dx = handle.x - anchor.x, dy = handle.y - anchor.y;
    return dx * dx + dy * dy <= 1e-18;
}

bool raster_effect_in(const std::vector<tarnolite_doc::appearance::Effect>& effects) {
    for (const auto& e : effects) {
        if (e.visible && tarnolite_effects::is_raster(e.id)) return true;
    }
    return false;
}

// How one stroke item is written: at a width, and cut back to one side of
// the path when aligned inside or outside.
struct StrokePlan {
    double width = 1.0;
    tarnolite_doc::appearance::StrokeAlign align = tarnolite_doc::appearance::StrokeAlign::Center;
};

// An aligned stroke on a closed path is drawn at twice its width and cut
// back to its side. Strokes whose arrowheads, width profiles, dashes or
// gradients along or across them need an outline are written plain at their
// width until outlines of those are made.
StrokePlan plan_of(const StrokeLayer& s, bool closed) {
    using tarnolite_doc::appearance::StrokeAlign;
    using tarnolite_doc::appearance::StrokeGradientMode;
    StrokePlan plan{s.width, StrokeAlign::Center};
    if (s.align == StrokeAlign::Center || !closed) return plan;
    const bool gradient_mode = s.paint.if_gradient() && s.gradient_mode != StrokeGradientMode::Within;
    bool dashed = false;
    if (s.dash) {
        for (const double v : s.dash->pattern) dashed = dashed || v > 0.0;
    }
    if (s.start_arrow || s.end_arrow || s.profile || dashed || gradient_mode) return plan;
    plan.width = 2.0 * s.width;
    plan.align = s.align;
    return plan;
}

bool is_freeform(const tarnolite_color::Paint& paint) {
    const auto* g = paint.if_gradient();
    return g && g->gradient.kind == tarnolite_color::gradient::GradientKind::Freeform;
}

}  // namespace

void Writer::path_d_into(std::string& out, const std::vector<tarnolite_geom::path::SubPath>& subpaths) const {
    const std::uint8_t dec = opt.decimals;
    auto point = [&](Point p) {
        const Point q = xf * p;
        append_num(out, q.x, dec);
        out.push_back(' ');
        append_num(out, q.y, dec);
    };
    bool first = true;
    for (const auto& sp : subpaths) {
        const auto& a = sp.anchors;
        if (a.empty()) continue;
        if (!first) out.push_back(' ');
        first = false;
        out.push_back('M');
        point(a.front().p);
        const std::size_t n = a.size();
        const std::size_t segments = sp.closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const auto& from = a[i];
            const auto& to = a[(i + 1) % n];
            const bool straight = retracted(from.out, from.p) && retracted(to.in, to.p);
            // The closing straight segment is implied by the close.
            if (straight && sp.closed && i + 1 == n) break;
            if (straight) {
                out += " L";
                point(to.p);
            } else {
                out += " C";
                point(from.out);
                out.push_back(' ');
                point(to.in);
                out.push_back(' ');
                point(to.p);
            }
        }
        if (sp.closed) out += " Z";
    }
}

std::string Writer::path_d(const std::vector<tarnolite_geom::path::SubPath>& subpaths) const {
    std::string out;
    path_d_into(out, subpaths);
    return out;
}

void Writer::fill_props(const FillLayer& fill, bool even_odd, const std::optional<tarnolite_geom::Rect>& box,
                        Props& out) {
    out.push_back({"fill", paint(fill.paint, box)});
    if (fill.opacity < 1.0f) out.push_back({"fill-opacity", fmt_num(fill.opacity, 3)});
    if (even_odd) out.push_back({"fill-rule", "evenodd"});
}

void Writer::stroke_props(const StrokeLayer& stroke, double width, const std::optional<tarnolite_geom::Rect>& box,
                          Props& out) {
    using tarnolite_doc::appearance::LineCap;
    using tarnolite_doc::appearance::LineJoin;
    out.push_back({"stroke", paint(stroke.paint, box)});
    if (stroke.opacity < 1.0f) out.push_back({"stroke-opacity", fmt_num(stroke.opacity, 3)});
    if (std::fabs(width - 1.0) > 1e-9) out.push_back({"stroke-width", num(width)});
    if (stroke.cap == LineCap::Round) out.push_back({"stroke-linecap", "round"});
    if (stroke.cap == LineCap::Square) out.push_back({"stroke-linecap", "square"});
    switch (stroke.join) {
        case LineJoin::Round: out.push_back({"stroke-linejoin", "round"}); break;
        case LineJoin::Bevel: out.push_back({"stroke-linejoin", "bevel"}); break;
        case LineJoin::Miter:
            // The model's default limit is 10 and SVG's 4: only 4 goes unsaid.
            if (std::fabs(stroke.miter_limit - 4.0) > 1e-9) out.push_back({"stroke-miterlimit", num(stroke.miter_limit)});
            break;
    }
    if (stroke.dash && !stroke.dash->pattern.empty()) {
        bool bad = false;
        bool positive = false;
        for (const double v : stroke.dash->pattern) {
            if (!std::isfinite(v) || v < 0.0) bad = true;
            if (v > 0.0) positive = true;
        }
        if (!bad && positive) {
            std::string list;
            for (const double v : stroke.dash->pattern) {
                if (!list.empty()) list.push_back(' ');
                append_num(list, v, opt.decimals);
            }
            out.push_back({"stroke-dasharray", std::move(list)});
            if (stroke.dash->offset != 0.0) out.push_back({"stroke-dashoffset", num(stroke.dash->offset)});
        }
    }
}

std::string Writer::align_attr(const StrokeLayer& stroke, double width, tarnolite_doc::appearance::StrokeAlign align,
                               const std::string& d, FillRule rule, const std::optional<tarnolite_geom::Rect>& bounds) {
    using tarnolite_doc::appearance::LineCap;
    using tarnolite_doc::appearance::LineJoin;
    using tarnolite_doc::appearance::StrokeAlign;
    const bool even_odd = rule == FillRule::EvenOdd;
    if (align == StrokeAlign::Inside) {
        const std::string id = fresh_id("clip-path");
        def(1, fmt::format("<clipPath id=\"{}\">", id));
        def(2, fmt::format("<path d=\"{}\"{}/>", d, even_odd ? " clip-rule=\"evenodd\"" : ""));
        def(1, "</clipPath>");
        return fmt::format(" clip-path=\"url(#{})\"", id);
    }
    // Outside: everything but the object's own area, over the stroke's reach.
    const double join = stroke.join == LineJoin::Miter ? std::max(stroke.miter_limit, 1.0) : 1.0;
    const double cap = stroke.cap == LineCap::Square ? std::sqrt(2.0) : 1.0;
    const double grow = width / 2.0 * std::max(join, cap);
    const tarnolite_geom::Rect reach = bounds.value_or(tarnolite_geom::Rect{}).inflate(grow, grow);
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Point p : {Point{reach.x0, reach.y0}, Point{reach.x1, reach.y0}, Point{reach.x1, reach.y1},
                          Point{reach.x0, reach.y1}}) {
        const Point q = xf * p;
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    x0 -= 1.0;
    y0 -= 1.0;
    x1 += 1.0;
    y1 += 1.0;
    if (opt.profile == Profile::Tiny12) {
        const std::string id = fresh_id("clip-path");
        def(1, fmt::format("<clipPath id=\"{}\">", id));
        def(2, fmt::format("<path d=\"M{0} {1} H{2} V{3} H{0} Z {4}\" clip-rule=\"evenodd\"/>", num(x0), num(y0), num(x1),
                           num(y1), d));
        def(1, "</clipPath>");
        return fmt::format(" clip-path=\"url(#{})\"", id);
    }
    const std::string id = fresh_id("mask");
    def(1, fmt::format("<mask id=\"{}\" maskUnits=\"userSpaceOnUse\" color-interpolation=\"sRGB\" x=\"{}\" y=\"{}\" "
                       "width=\"{}\" height=\"{}\">",
                       id, num(x0), num(y0), num(x1 - x0), num(y1 - y0)));
    def(2, fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#fff\"/>", num(x0), num(y0),
                       num(x1 - x0), num(y1 - y0)));
    def(2, fmt::format("<path d=\"{}\" fill=\"#000\"{}/>", d, even_odd ? " fill-rule=\"evenodd\"" : ""));
    def(1, "</mask>");
    return fmt::format(" mask=\"url(#{})\"", id);
}

void Writer::shape(const Node& node, const std::string& d, FillRule rule,
                   const std::optional<tarnolite_geom::Rect>& bounds, bool closed) {
    // The items that paint anything, in painting order.
    std::vector<const tarnolite_doc::appearance::AppearanceItem*> kept;
    std::size_t fills = 0;
    std::size_t strokes = 0;
    bool group = false;
    for (const auto& item : node.appearance.items) {
        if (const auto* f = std::get_if<FillLayer>(&item)) {
            if (!f->visible || f->paint.is_none()) continue;
            ++fills;
        } else {
            const auto& s = std::get<StrokeLayer>(item);
            if (!s.visible || s.paint.is_none() || !(s.width > 0.0)) continue;
            ++strokes;
        }
        kept.push_back(&item);
        if (const auto* s = std::get_if<StrokeLayer>(&item)) {
            group = group || plan_of(*s, closed).align != tarnolite_doc::appearance::StrokeAlign::Center;
        }
        const auto& paint_of = tarnolite_doc::appearance::item_paint(item);
        group = group || raster_effect_in(tarnolite_doc::appearance::item_effects(item)) || is_freeform(paint_of);
        const auto blend = std::visit([](const auto& layer) { return layer.blend; }, item);
        group = group || blend != tarnolite_color::blend::BlendMode::Normal;
    }
    group = group || fills > 1 || strokes > 1;
    const bool even_odd = rule == FillRule::EvenOdd;
    auto stroke_box = [&](const StrokeLayer& s) -> std::optional<tarnolite_geom::Rect> {
        if (!bounds) return std::nullopt;
        return bounds->inflate(s.width / 2.0, s.width / 2.0);
    };

    if (!group) {
        Props props;
        const FillLayer* fill = nullptr;
        const StrokeLayer* stroke = nullptr;
        for (const auto* item : kept) {
            if (const auto* f = std::get_if<FillLayer>(item)) fill = f;
            if (const auto* s = std::get_if<StrokeLayer>(item)) stroke = s;
        }
        if (fill) {
            fill_props(*fill, even_odd, bounds, props);
        } else {
            props.push_back({"fill", "none"});
            if (even_odd) props.push_back({"fill-rule", "evenodd"});
        }
        if (stroke) stroke_props(*stroke, stroke->width, stroke_box(*stroke), props);
        if (fills == 1 && !kept.empty() && std::holds_alternative<StrokeLayer>(*kept.front())) {
            props.push_back({"paint-order", "stroke"});
        }
        for (auto& p : transparency(node)) props.push_back(std::move(p));
        // The commonest element of all, assembled in place.
        const std::string a = attrs(props);
        if (!opt.minify) body.append(2 * static_cast<std::size_t>(depth), ' ');
        body += "<path";
        body += id_attr(node);
        body += " d=\"";
        body += d;
        body += '"';
        body += a;
        body += "/>";
        if (!opt.minify) body.push_back('\n');
        return;
    }

    line(fmt::format("<g{}{}>", id_attr(node), attrs(transparency(node))));
    ++depth;
    for (const auto* item : kept) {
        const std::uint32_t opened = open_filters(node, tarnolite_doc::appearance::item_effects(*item));
        Props props;
        bool drawn = false;
        if (const auto* f = std::get_if<FillLayer>(item); f && is_freeform(f->paint) && bounds) {
            if (f->opacity < 1.0f) props.push_back({"opacity", fmt_num(f->opacity, 3)});
            if (const auto name = blend_name(f->blend); !name.empty()) props.push_back({"mix-blend-mode", std::string(name)});
            raster_paint(*f->paint.if_gradient(), *bounds, {d}, rule, props, {});
            drawn = true;
        } else if (f) {
            fill_props(*f, even_odd, bounds, props);
            if (const auto name = blend_name(f->blend); !name.empty()) props.push_back({"mix-blend-mode", std::string(name)});
        } else {
            const auto& s = std::get<StrokeLayer>(*item);
            const StrokePlan plan = plan_of(s, closed);
            props.push_back({"fill", "none"});
            stroke_props(s, plan.width, stroke_box(s), props);
            if (const auto name = blend_name(s.blend); !name.empty()) props.push_back({"mix-blend-mode", std::string(name)});
            if (plan.align != tarnolite_doc::appearance::StrokeAlign::Center) {
                const std::string cut = align_attr(s, plan.width, plan.align, d, rule, bounds);
                line(fmt::format("<path d=\"{}\"{}{}/>", d, attrs(props), cut));
                drawn = true;
            }
        }
        if (!drawn) line(fmt::format("<path d=\"{}\"{}/>", d, attrs(props)));
        for (std::uint32_t i = 0; i < opened; ++i) {
            --depth;
            line("</g>");
        }
    }
    --depth;
    line("</g>");
}

}  // namespace tarnolite_svg::exporter
