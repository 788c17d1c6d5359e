// Points and vectors of the plane, in document points (y pointing down).
#pragma once

#include <cmath>

namespace tarnolite_geom {

struct Vec2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(double s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
    // The z component of the 3D cross product: positive when `o` turns
    // clockwise on the page (y down) from this vector.
    constexpr double cross(Vec2 o) const { return x * o.y - y * o.x; }
    constexpr double hypot2() const { return x * x + y * y; }
    double hypot() const { return std::hypot(x, y); }
    // Angle from the positive x axis in radians, atan2(y, x).
    double atan2() const { return std::atan2(y, x); }
    // The unit vector in this direction; (1, 0) when the length is not above
    // 1e-12 (or is not a number), so a direction is always usable.
    Vec2 normalized() const {
        const double len = hypot();
        if (!(len > 1e-12)) return {1.0, 0.0};
        return {x / len, y / len};
    }
    // Rotated a quarter turn: +x becomes +y (clockwise on the page).
    constexpr Vec2 turn_90() const { return {-y, x}; }
    constexpr Vec2 lerp(Vec2 o, double t) const { return {x + (o.x - x) * t, y + (o.y - y) * t}; }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }
    // The vector of this length at `radians` from the positive x axis.
    static Vec2 from_angle(double radians, double length = 1.0) {
        return {length * std::cos(radians), length * std::sin(radians)};
    }
};

constexpr Vec2 operator*(double s, Vec2 v) { return v * s; }

struct Point {
    double x = 0.0;
    double y = 0.0;

    static constexpr Point origin() { return {0.0, 0.0}; }

    constexpr Point operator+(Vec2 v) const { return {x + v.x, y + v.y}; }
    constexpr Point operator-(Vec2 v) const { return {x - v.x, y - v.y}; }
    constexpr Vec2 operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point& operator+=(Vec2 v) { x += v.x; y += v.y; return *this; }
    constexpr Point& operator-=(Vec2 v) { x -= v.x; y -= v.y; return *this; }
    constexpr bool operator==(const Point&) const = default;

    constexpr Vec2 to_vec2() const { return {x, y}; }
    // Linear interpolation: this point at t = 0, `o` at t = 1.
    constexpr Point lerp(Point o, double t) const { return {x + (o.x - x) * t, y + (o.y - y) * t}; }
    constexpr Point midpoint(Point o) const { return {0.5 * (x + o.x), 0.5 * (y + o.y)}; }
    double distance(Point o) const { return (*this - o).hypot(); }
    constexpr double distance_squared(Point o) const { return (*this - o).hypot2(); }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }
};

constexpr Point to_point(Vec2 v) { return {v.x, v.y}; }

}  // namespace tarnolite_geom
