// Affine maps of the plane: (a, b, c, d, e, f) maps (x, y) to
// (a·x + c·y + e, b·x + d·y + f).
#pragma once

#include <array>
#include <cmath>
#include <optional>

#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_geom {

struct Affine {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double e = 0.0;
    double f = 0.0;

    static constexpr Affine identity() { return {}; }
    static constexpr Affine translate(Vec2 v) { return {1.0, 0.0, 0.0, 1.0, v.x, v.y}; }
    static constexpr Affine scale(double s) { return {s, 0.0, 0.0, s, 0.0, 0.0}; }
    static constexpr Affine scale_non_uniform(double sx, double sy) { return {sx, 0.0, 0.0, sy, 0.0, 0.0}; }
    // Rotation by `radians`; positive turns +x toward +y (clockwise on the page).
    static Affine rotate(double radians) {
        const double s = std::sin(radians), co = std::cos(radians);
        return {co, s, -s, co, 0.0, 0.0};
    }
    static Affine rotate_about(double radians, Point center) {
        return translate(center.to_vec2()) * rotate(radians) * translate(-center.to_vec2());
    }
    static constexpr Affine from_coeffs(const std::array<double, 6>& k) { return {k[0], k[1], k[2], k[3], k[4], k[5]}; }
    constexpr std::array<double, 6> coeffs() const { return {a, b, c, d, e, f}; }
    constexpr bool operator==(const Affine&) const = default;

    constexpr Point operator*(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // Applies the linear part only (vectors do not translate).
    constexpr Vec2 apply_vec(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Composition: (this * o) applies `o` first, then this.
    constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    constexpr double determinant() const { return a * d - b * c; }
    // The inverse map; none when the determinant's magnitude is below 1e-15.
    std::optional<Affine> inverse() const {
        const double det = determinant();
        if (!(std::fabs(det) >= 1e-15)) return std::nullopt;
        const double inv = 1.0 / det;
        return Affine{d * inv, -b * inv, -c * inv, a * inv, (c * f - d * e) * inv, (b * e - a * f) * inv};
    }
    constexpr Vec2 translation() const { return {e, f}; }
    // The bounding box of the four mapped corners.
    constexpr Rect transform_rect_bbox(const Rect& r) const {
        const Point p0 = *this * Point{r.x0, r.y0}, p1 = *this * Point{r.x1, r.y0};
        const Point p2 = *this * Point{r.x1, r.y1}, p3 = *this * Point{r.x0, r.y1};
        return Rect::from_points(p0, p1).union_pt(p2).union_pt(p3);
    }
    bool is_finite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
               std::isfinite(e) && std::isfinite(f);
    }
};

}  // namespace tarnolite_geom
