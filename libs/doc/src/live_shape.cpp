#include "tarnolite/doc/live_shape.hpp"

#include <cmath>

#include "tarnolite/geom/corners.hpp"
#include "tarnolite/geom/shapes.hpp"

namespace tarnolite_doc::node {
namespace {

using tarnolite_geom::Affine;

bool linear_is_identity(const Affine& m) { return m.a == 1.0 && m.b == 0.0 && m.c == 0.0 && m.d == 1.0; }

// Rescales a polygon's or path's document-space radii with the mean scale of `m`.
bool rescale_radii(std::vector<double>& radii, const Affine& m) {
    if (linear_is_identity(m)) return false;
    bool any = false;
    for (double r : radii) any = any || r > 0.0;
    if (!any) return false;
    const double j = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    for (double& r : radii) r *= j;
    return true;
}

}  // namespace

bool all_round(const std::vector<CornerKind>& kinds) {
    for (CornerKind k : kinds) {
        if (k != CornerKind::Round) return false;
    }
    return true;
}
bool all_round(const std::array<CornerKind, 4>& kinds) {
    return all_round(std::vector<CornerKind>(kinds.begin(), kinds.end()));
}

bool LiveShape::fold_scale() {
    auto* r = std::get_if<Rectangle>(&value);
    if (!r) return false;
    Affine& x = r->xf;
    const double sx = std::hypot(x.a, x.b), sy = std::hypot(x.c, x.d);
    if (!(sx > 1e-12) || !(sy > 1e-12)) return false;
    if (!(std::fabs(x.a * x.c + x.b * x.d) <= 1e-9 * sx * sy)) return false;
    if (!x.is_finite() || !std::isfinite(r->w) || !std::isfinite(r->h)) return false;
    if (std::fabs(sx - 1.0) < 1e-12 && std::fabs(sy - 1.0) < 1e-12) return false;
    const double mean = std::sqrt(sx * sy);
    for (double& rad : r->radii) rad *= mean;
    r->w *= sx;
    r->h *= sy;
    x.a /= sx;
    x.b /= sx;
    x.c /= sy;
    x.d /= sy;
    return true;
}

bool LiveShape::transform(const Affine& m) {
    if (auto* r = std::get_if<Rectangle>(&value)) {
        r->xf = m * r->xf;
        if (linear_is_identity(m)) return false;
        return fold_scale();
    }
    if (auto* e = std::get_if<Ellipse>(&value)) {
        e->xf = m * e->xf;
        return false;
    }
    if (auto* p = std::get_if<Polygon>(&value)) {
        p->xf = m * p->xf;
        return rescale_radii(p->radii, m);
    }
    if (auto* l = std::get_if<Line>(&value)) {
        l->a = m * l->a;
        l->b = m * l->b;
        return false;
    }
    auto& path = std::get<Path>(value);
    path.base.transform(m);
    return rescale_radii(path.radii, m);
}

tarnolite_geom::path::PathData LiveShape::to_path() const {
    namespace shapes = tarnolite_geom::shapes;
    if (const auto* r = std::get_if<Rectangle>(&value)) {
        return shapes::rectangle_with_corners({0.0, 0.0, r->w, r->h}, r->radii, r->kinds).transformed(r->xf);
    }
    if (const auto* e = std::get_if<Ellipse>(&value)) {
        return shapes::ellipse_pie({0.0, 0.0, e->w, e->h}, e->pie[0], e->pie[1]).transformed(e->xf);
    }
    if (const auto* p = std::get_if<Polygon>(&value)) {
        const auto outline = shapes::polygon({0.0, 0.0}, p->radius, p->sides, 0.0).transformed(p->xf);
        return tarnolite_geom::corners::cut_corners(outline, p->radii, p->kinds).path;
    }
    if (const auto* l = std::get_if<Line>(&value)) return shapes::line(l->a, l->b);
    const auto& path = std::get<Path>(value);
    return tarnolite_geom::corners::cut_corners(path.base, path.radii, path.kinds).path;
}

std::vector<double>* LiveShape::corner_radii() {
    if (auto* p = std::get_if<Polygon>(&value)) return &p->radii;
    if (auto* p = std::get_if<Path>(&value)) return &p->radii;
    return nullptr;
}

bool LiveShape::any_radius_positive() const {
    auto any = [](const auto& list) {
        for (double r : list) {
            if (r > 0.0) return true;
        }
        return false;
    };
    if (const auto* r = std::get_if<Rectangle>(&value)) return any(r->radii);
    if (const auto* p = std::get_if<Polygon>(&value)) return any(p->radii);
    if (const auto* p = std::get_if<Path>(&value)) return any(p->radii);
    return false;
}

}  // namespace tarnolite_doc::node
