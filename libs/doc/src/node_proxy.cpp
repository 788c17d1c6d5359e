// The fill or stroke shown for a node with the frame it is laid out in, and
// the pinning of gradients that are not placed yet.
#include <cmath>

#include "tarnolite/doc/node.hpp"

namespace tarnolite_doc::node {

using tarnolite_color::gradient::GradientKind;
using tarnolite_geom::Affine;
using tarnolite_geom::Rect;

namespace {

bool is_identity(const Affine& m) {
    return m.a == 1.0 && m.b == 0.0 && m.c == 0.0 && m.d == 1.0 && m.e == 0.0 && m.f == 0.0;
}

bool unpinned(const tarnolite_color::gradient::GradientPaint& g) {
    if (!g.geom) return true;
    return g.gradient.kind == GradientKind::Freeform && (!g.freeform || g.freeform->points.empty());
}

// Half the larger side, a NaN side passed over.
double half_larger(double w, double h) {
    double m = 0.0;
    bool any = false;
    for (double v : {w, h}) {
        if (std::isnan(v)) continue;
        m = any ? std::max(m, v) : v;
        any = true;
    }
    return any ? m / 2.0 : std::nan("");
}

}  // namespace

std::optional<PaintProxy> Node::proxy_paint(PaintSide side, std::optional<std::size_t> item) const {
    const bool stroke = side == PaintSide::Stroke;
    auto item_proxy = [&](const appearance::AppearanceItem& it) {
        PaintProxy p;
        p.paint = &appearance::item_paint(it);
        p.rect = geometric_bounds().value_or(Rect{});
        if (const auto* s = std::get_if<appearance::StrokeLayer>(&it)) p.rect = grow(p.rect, s->width / 2.0);
        return p;
    };
    if (item && *item < appearance.items.size() && appearance::is_stroke(appearance.items[*item]) == stroke) {
        return item_proxy(appearance.items[*item]);
    }
    if (const auto* text = kind.if_text()) {
        if (text->runs.empty()) return std::nullopt;
        const auto& style = text->runs.front().style;
        PaintProxy p;
        p.paint = stroke ? &style.stroke : &style.fill;
        p.xf = text->xf;
        p.rect = text->layout_bounds ? *text->layout_bounds : text->estimate_bounds();
        if (stroke) p.rect = grow(p.rect, style.stroke_width / 2.0);
        return p;
    }
    for (std::size_t i = appearance.items.size(); i-- > 0;) {
        if (appearance::is_stroke(appearance.items[i]) == stroke) return item_proxy(appearance.items[i]);
    }
    return std::nullopt;
}

std::optional<GradientProxy> Node::proxy_gradient(PaintSide side, std::optional<std::size_t> item) const {
    const auto proxy = proxy_paint(side, item);
    if (!proxy) return std::nullopt;
    const auto* g = proxy->paint->if_gradient();
    if (!g) return std::nullopt;
    GradientProxy out;
    out.paint = g;
    if (g->geom) {
        out.geom = *g->geom;
    } else {
        const Rect& r = proxy->rect;
        const double theta = g->angle * 0.017453292519943295;
        const double cx = (r.x0 + r.x1) / 2.0, cy = (r.y0 + r.y1) / 2.0;
        const double w = r.x1 - r.x0, h = r.y1 - r.y0;
        if (g->gradient.kind == GradientKind::Radial) {
            const double rad = half_larger(w, h);
            out.geom.start = {cx, cy};
            out.geom.end = {cx + rad * std::cos(theta), cy - rad * std::sin(theta)};
        } else {
            const double len = (std::fabs(std::sin(theta)) * h + std::fabs(std::cos(theta)) * w) / 2.0;
            out.geom.start = {cx - len * std::cos(theta), cy + len * std::sin(theta)};
            out.geom.end = {cx + len * std::cos(theta), cy - len * std::sin(theta)};
        }
        out.geom.aspect = 1.0;
        out.geom.focal.reset();
    }
    if (!is_identity(proxy->xf)) out.geom.transform(proxy->xf, g->gradient.kind);
    return out;
}

std::optional<FreeformProxy> Node::proxy_freeform(PaintSide side, std::optional<std::size_t> item) const {
    const auto proxy = proxy_paint(side, item);
    if (!proxy) return std::nullopt;
    const auto* g = proxy->paint->if_gradient();
    if (!g || g->gradient.kind != GradientKind::Freeform) return std::nullopt;
    FreeformProxy out;
    out.freeform = g->freeform_on(proxy->rect);
    out.reference_length = half_larger(std::fabs(proxy->rect.x1 - proxy->rect.x0), std::fabs(proxy->rect.y1 - proxy->rect.y0));
    if (!is_identity(proxy->xf)) {
        const Affine& t = proxy->xf;
        for (auto& p : out.freeform.points) p.at = t * p.at;
        out.reference_length *= std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
    }
    return out;
}

void Node::pin_gradients() {
    bool any = false;
    for (const auto& it : appearance.items) {
        if (const auto* g = appearance::item_paint(it).if_gradient()) any = any || unpinned(*g);
    }
    if (!any) return;
    const auto bounds = geometric_bounds();
    if (!bounds) return;
    appearance.pin_gradients(*bounds);
}

}  // namespace tarnolite_doc::node
