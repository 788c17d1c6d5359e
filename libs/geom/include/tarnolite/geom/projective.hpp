// Projective maps of the plane: a 3 × 3 matrix acting on points in
// homogeneous coordinates, the mathematics of drawing in perspective.
//
// Contract: nothing here reports an error. Points on or behind the horizon
// line (w ≤ 1e-9) or with non-finite images have no image, singular matrices
// have no inverse; both answer an empty optional. Every operation returns a
// new value.
#pragma once

#include <array>
#include <optional>

#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_geom::projective {

// A point maps only where w = m6·x + m7·y + m8 exceeds this.
inline constexpr double HORIZON_EPSILON = 1e-9;
// A determinant of at most this magnitude makes the matrix singular.
inline constexpr double SINGULAR_EPSILON = 1e-15;

// The matrix rows one after another: (m0 m1 m2 / m3 m4 m5 / m6 m7 m8); maps
// (x, y) to (X/w, Y/w) with X = m0·x + m1·y + m2, Y = m3·x + m4·y + m5 and
// w = m6·x + m7·y + m8. The default value is the identity.
struct Homography {
    std::array<double, 9> m{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};

    // None when an entry is not finite or |det| ≤ 1e-15.
    static std::optional<Homography> from_array(const std::array<double, 9>& entries);

    double determinant() const;
    // The image of `p`; none when X or Y is not finite or w ≤ 1e-9.
    std::optional<Point> apply(Point p) const;
    // None when det is not finite or |det| < 1e-15.
    std::optional<Homography> inverse() const;
    // The product this·g: applies `g` first, then this map.
    Homography then_after(const Homography& g) const;
    // A·this·A⁻¹, the same map in the coordinates A carries the plane into;
    // none when A is singular.
    std::optional<Homography> conjugated(const Affine& a) const;
    // The box of the four mapped corners; none when a corner has no image.
    std::optional<Rect> map_rect_bbox(const Rect& r) const;
    // The first-order approximation at `p`, mapping p to its image; none when
    // `p` has no image.
    std::optional<Affine> affine_at(Point p) const;

    bool operator==(const Homography&) const = default;
};

}  // namespace tarnolite_geom::projective
