#include "tarnolite/color/gradient.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_color::gradient {

using tarnolite_geom::Point;
using tarnolite_geom::Vec2;

namespace {

constexpr double DEG_TO_RAD = 0.017453292519943295;

bool ascii_iequals(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<GradientKind> parse_gradient_kind(std::string_view text) {
    if (ascii_iequals(text, "linear")) return GradientKind::Linear;
    if (ascii_iequals(text, "radial")) return GradientKind::Radial;
    if (ascii_iequals(text, "freeform")) return GradientKind::Freeform;
    return std::nullopt;
}

std::string_view gradient_kind_name(GradientKind kind) {
    switch (kind) {
    case GradientKind::Linear: return "Linear";
    case GradientKind::Radial: return "Radial";
    case GradientKind::Freeform: return "Freeform";
    }
    return "Linear";
}

Gradient Gradient::standard() {
    Gradient g;
    g.kind = GradientKind::Linear;
    g.stops.push_back(GradientStop{.offset = 0.0f, .color = Color::rgb(1.0f, 1.0f, 1.0f)});
    g.stops.push_back(GradientStop{.offset = 1.0f, .color = Color::rgb(0.0f, 0.0f, 0.0f)});
    return g;
}

Gradient::Sample Gradient::sample(float at) const {
    if (stops.empty()) return {Color::rgb(0.0f, 0.0f, 0.0f), 1.0f};
    if (at <= stops.front().offset) return {stops.front().color, stops.front().opacity};
    std::size_t k = 1;
    while (k < stops.size() && !(at <= stops[k].offset)) ++k;
    if (k == stops.size()) return {stops.back().color, stops.back().opacity};

    // The first stop at or beyond `at` bounds the interval, so t stays within
    // 0..1 even when the stops are out of order.
    const GradientStop& left = stops[k - 1];
    const GradientStop& right = stops[k];
    const float t = (at - left.offset) / std::max(right.offset - left.offset, 0.000001f);
    const float m = std::clamp(left.midpoint, 0.01f, 0.99f);
    const float u = t < m ? 0.5f * t / m : 0.5f + 0.5f * (t - m) / (1.0f - m);
    const Rgb a = left.color.to_rgb();
    const Rgb b = right.color.to_rgb();
    return {Color::rgb(a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u),
            left.opacity + (right.opacity - left.opacity) * u};
}

void GradientGeom::transform(const tarnolite_geom::Affine& xf, GradientKind kind) {
    if (focal) focal = xf * *focal;
    const Vec2 w = end - start;
    const Point s = xf * start;
    const Point mapped_end = xf * end;
    start = s;
    if (w.hypot2() < 1e-18) {
        end = s;
        return;
    }
    if (kind != GradientKind::Radial) {
        // The axis carried through the cofactor of the linear part is
        // perpendicular to the transformed lines of equal offset, so every
        // point keeps its offset under shear and non-uniform scale.
        const Vec2 n{xf.d * w.x - xf.b * w.y, xf.a * w.y - xf.c * w.x};
        const double nn = n.hypot2();
        end = nn > 1e-18 ? s + n * ((mapped_end - s).dot(n) / nn) : mapped_end;
        return;
    }
    const Vec2 u = xf.apply_vec(w);
    const Vec2 v = xf.apply_vec(Vec2{-w.y, w.x} * aspect);
    const double sxx = u.x * u.x + v.x * v.x;
    const double syy = u.y * u.y + v.y * v.y;
    const double sxy = u.x * u.y + v.x * v.y;
    const double trace = sxx + syy;
    const double delta = std::sqrt((sxx - syy) * (sxx - syy) + 4.0 * sxy * sxy);
    const double sigma1 = std::sqrt(std::max((trace + delta) / 2.0, 0.0));
    const double sigma2 = std::sqrt(std::max((trace - delta) / 2.0, 0.0));
    Vec2 e;
    double length = 0.0;
    double other = 0.0;
    if (trace * 0.000000000001 >= delta) {
        e = u / std::max(u.hypot(), 1e-300);
        length = sigma1;
        other = sigma2;
    } else {
        const double phi = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
        const Vec2 e1{std::cos(phi), std::sin(phi)};
        const Vec2 e2{-std::sin(phi), std::cos(phi)};
        if (std::fabs(u.dot(e1)) >= std::fabs(u.dot(e2))) {
            e = e1;
            length = sigma1;
            other = sigma2;
        } else {
            e = e2;
            length = sigma2;
            other = sigma1;
        }
        if (u.dot(e) < 0.0) e = -e;
    }
    end = s + e * length;
    aspect = length > 1e-12 ? other / length : 1.0;
}

double GradientGeom::param_at(GradientKind kind, Point p) const {
    const Vec2 d = end - start;
    const double dd = d.hypot2();
    if (dd < 1e-18) return 0.0;
    if (kind != GradientKind::Radial) return (p - start).dot(d) / dd;
    if (!(std::fabs(aspect) * dd > 1e-18)) return 0.0;
    // Into the frame where the ellipse is the unit circle at the origin.
    const Vec2 across{-d.y, d.x};
    auto unit = [&](Point q) {
        const Vec2 u = q - start;
        return Vec2{u.dot(d) / dd, u.dot(across) / (dd * aspect)};
    };
    const Vec2 q = unit(p);
    if (!focal) return q.hypot();
    // Circles from the focal point (radius 0) to the unit circle: the
    // point lies on the one of parameter t where |q - f (1 - t)| = t.
    const Vec2 f = unit(*focal);
    const Vec2 w = q - f;
    const double a = f.dot(f) - 1.0;
    const double b = 2.0 * w.dot(f);
    const double c = w.dot(w);
    if (std::fabs(a) < 1e-12) return b != 0.0 ? -c / b : 0.0;
    const double disc = std::max(b * b - 4.0 * a * c, 0.0);
    const double t1 = (-b - std::sqrt(disc)) / (2.0 * a);
    const double t2 = (-b + std::sqrt(disc)) / (2.0 * a);
    return std::max(t1, t2);
}

GradientGeom GradientPaint::resolve(const tarnolite_geom::Rect& bounds) const {
    if (geom) return *geom;
    const double theta = angle * DEG_TO_RAD;
    const Point c = bounds.center();
    const double width = bounds.x1 - bounds.x0;
    const double height = bounds.y1 - bounds.y0;
    const Vec2 dir{std::cos(theta), -std::sin(theta)};
    GradientGeom g;
    if (gradient.kind == GradientKind::Radial) {
        // fmax ignores a side that is not a number.
        const double r = std::fmax(width, height) / 2.0;
        g.start = c;
        g.end = c + dir * r;
    } else {
        const double half = (std::fabs(std::sin(theta)) * height + std::fabs(std::cos(theta)) * width) / 2.0;
        g.start = c - dir * half;
        g.end = c + dir * half;
    }
    return g;
}

void GradientPaint::pin(const tarnolite_geom::Rect& bounds) {
    if (!geom) geom = resolve(bounds);
    if (gradient.kind == GradientKind::Freeform && (!freeform || freeform->points.empty())) {
        freeform::Freeform seeded =
            freeform::Freeform::auto_seed(bounds, gradient, [](Point) { return true; });
        seeded.mode = freeform ? freeform->mode : freeform::FreeformMode::Points;
        set_freeform(std::move(seeded));
    }
}

freeform::Freeform GradientPaint::freeform_on(const tarnolite_geom::Rect& bounds) const {
    if (freeform && !freeform->points.empty()) return *freeform;
    freeform::Freeform seeded = freeform::Freeform::auto_seed(bounds, gradient, [](Point) { return true; });
    seeded.mode = freeform ? freeform->mode : freeform::FreeformMode::Points;
    return seeded;
}

void GradientPaint::set_freeform(freeform::Freeform value) {
    gradient.stops = value.stops();
    freeform = std::move(value);
}

}  // namespace tarnolite_color::gradient
