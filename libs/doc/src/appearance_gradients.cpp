// Gradient placements on appearance items: placing unplaced gradients on an
// object's box, re-fitting them between boxes, carrying them through warps,
// and the equality that tolerates tiny placement differences. A stroke item
// always works with the box grown by half its width, so that its gradient
// spans the painted stroke rather than the bare path.
#include <cmath>

#include "tarnolite/doc/appearance.hpp"

namespace tarnolite_doc::appearance {

using tarnolite_color::gradient::GradientKind;
using tarnolite_color::gradient::GradientPaint;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;

namespace {

// The box a gradient on this item is placed on.
Rect item_box(const AppearanceItem& item, const Rect& box) {
    if (const auto* s = std::get_if<StrokeLayer>(&item)) return box.inflate(s->width / 2.0, s->width / 2.0);
    return box;
}

// One coordinate moved from the first extent to the second: proportionally
// when the first has an extent, else by the difference of the centres.
double rebase_coord(double v, double from0, double from1, double to0, double to1) {
    const double extent = from1 - from0;
    if (std::fabs(extent) > 1e-12) return to0 + (v - from0) / extent * (to1 - to0);
    return v + ((to0 + to1) / 2.0 - (from0 + from1) / 2.0);
}

Point rebase_point(Point p, const Rect& from, const Rect& to) {
    return {rebase_coord(p.x, from.x0, from.x1, to.x0, to.x1), rebase_coord(p.y, from.y0, from.y1, to.y0, to.y1)};
}

// Maps the geometry's points and every freeform colour point from one box
// to the other, each axis on its own; the aspect stays.
void rebase(GradientPaint& g, const Rect& from, const Rect& to) {
    if (g.geom) {
        g.geom->start = rebase_point(g.geom->start, from, to);
        g.geom->end = rebase_point(g.geom->end, from, to);
        if (g.geom->focal) g.geom->focal = rebase_point(*g.geom->focal, from, to);
    }
    if (g.freeform) {
        for (auto& point : g.freeform->points) point.at = rebase_point(point.at, from, to);
    }
}

bool is_placed(const GradientPaint& g) {
    if (!g.geom) return false;
    return g.gradient.kind != GradientKind::Freeform || (g.freeform && !g.freeform->points.empty());
}

bool within(Point a, Point b) { return a.distance(b) <= 1e-6; }

}  // namespace

bool Appearance::has_placed_gradient() const {
    for (const AppearanceItem& item : items) {
        const GradientPaint* g = item_paint(item).if_gradient();
        if (g && is_placed(*g)) return true;
    }
    return false;
}

void Appearance::pin_gradients(const Rect& box) {
    for (AppearanceItem& item : items) {
        if (GradientPaint* g = item_paint(item).if_gradient()) g->pin(item_box(item, box));
    }
}

void Appearance::rebase_gradients(const Rect& from, const Rect& to) {
    for (AppearanceItem& item : items) {
        if (GradientPaint* g = item_paint(item).if_gradient()) rebase(*g, item_box(item, from), item_box(item, to));
    }
}

void Appearance::warp_gradients(const Warp& warp) {
    for (AppearanceItem& item : items) {
        GradientPaint* g = item_paint(item).if_gradient();
        if (!g) continue;
        // The colour points follow the warp where each of them lies, not the
        // geometry's map.
        auto freeform = std::move(g->freeform);
        g->freeform.reset();
        if (g->geom) {
            const GradientKind kind = g->gradient.kind;
            const Point centre = kind == GradientKind::Radial ? g->geom->start : g->geom->start.midpoint(g->geom->end);
            g->geom->transform(warp(centre), kind);
        }
        if (freeform) {
            for (auto& point : freeform->points) point.at = warp(point.at) * point.at;
        }
        g->freeform = std::move(freeform);
    }
}

void Appearance::warp_linear_gradients(const Rect& box, const Warp& warp) {
    for (AppearanceItem& item : items) {
        GradientPaint* g = item_paint(item).if_gradient();
        if (!g || g->gradient.kind != GradientKind::Linear) continue;
        g->pin(item_box(item, box));
        if (!g->geom) continue;
        const tarnolite_geom::Affine m = warp(g->geom->start.midpoint(g->geom->end));
        g->geom->transform(m, GradientKind::Linear);
        if (g->freeform) {
            for (auto& point : g->freeform->points) point.at = m * point.at;
        }
    }
}

bool Appearance::approx_eq(const Appearance& other) const {
    if (*this == other) return true;
    Appearance copy = *this;
    std::vector<GradientPaint*> mine;
    std::vector<const GradientPaint*> theirs;
    for (AppearanceItem& item : copy.items) {
        if (GradientPaint* g = item_paint(item).if_gradient()) mine.push_back(g);
    }
    for (const AppearanceItem& item : other.items) {
        if (const GradientPaint* g = item_paint(item).if_gradient()) theirs.push_back(g);
    }
    const std::size_t pairs = std::min(mine.size(), theirs.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        GradientPaint& a = *mine[i];
        const GradientPaint& b = *theirs[i];
        if (a.geom && b.geom) {
            const auto& ga = *a.geom;
            const auto& gb = *b.geom;
            // A missing focal point stands at the start.
            if (within(ga.start, gb.start) && within(ga.end, gb.end) && std::fabs(ga.aspect - gb.aspect) <= 1e-6 &&
                within(ga.focal.value_or(ga.start), gb.focal.value_or(gb.start))) {
                a.geom = b.geom;
            }
        }
        if (a.freeform && b.freeform && a.freeform->points.size() == b.freeform->points.size()) {
            auto& pa = a.freeform->points;
            const auto& pb = b.freeform->points;
            bool close = true;
            for (std::size_t j = 0; j < pa.size() && close; ++j) close = within(pa[j].at, pb[j].at);
            if (close) {
                for (std::size_t j = 0; j < pa.size(); ++j) pa[j].at = pb[j].at;
            }
        }
    }
    return copy == other;
}

}  // namespace tarnolite_doc::appearance
