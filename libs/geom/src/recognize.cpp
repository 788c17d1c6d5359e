#include "tarnolite/geom/recognize.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace tarnolite_geom::recognize {

namespace {

constexpr double RAD_TO_DEG = 180.0 / 3.141592653589793;
constexpr double DEG_TO_RAD = 0.017453292519943295;

constexpr double SMALLEST_EXTENT = 2.0;
constexpr std::size_t RESAMPLED_POINTS = 256;
constexpr double SIMPLIFY_TOLERANCE = 0.08;
constexpr double REVERSAL_COSINE = -0.5;
constexpr double SCRIBBLE_LENGTH = 1.5;
constexpr int SCRIBBLE_REVERSALS = 2;
constexpr double CORNER_TOLERANCE = 0.12;
constexpr double CLOSED_GAP = 0.25;
constexpr double SCRIBBLE_TRIANGLE_AREA = 0.2;
constexpr double SCRIBBLE_TRIANGLE_FIT = 0.055;
constexpr double LINE_GAP = 0.5;
constexpr double LINE_LENGTH = 1.3;
constexpr double LINE_STRAIGHTNESS = 0.08;
constexpr double RECTANGLE_FIT = 0.055;
constexpr double RECTANGLE_SHORTEST_SIDE = 0.03;
constexpr double RECTANGLE_CORNER_COSINE = 0.45;
constexpr double POLYGON_FILL_MIN = 0.6;
constexpr double POLYGON_FILL_MAX = 0.85;
constexpr double POLYGON_FIT = 0.02;
constexpr double ELLIPSE_FILL = 0.6;
constexpr double SQUARE_SNAP = 0.1;
constexpr double ROUND_AXIS = 0.1;
// Below this squared length a chord counts as a point.
constexpr double DEGENERATE_CHORD2 = 1e-12;

// Distance from `p` to the segment a → b, the projection clamped to the
// segment; to `a` when the segment is a point.
double distance_to_segment(Point p, Point a, Point b) {
    const Vec2 ab = b - a;
    const double len2 = ab.hypot2();
    if (len2 < DEGENERATE_CHORD2) return p.distance(a);
    const double t = std::clamp((p - a).dot(ab) / len2, 0.0, 1.0);
    return p.distance(a + ab * t);
}

// round(angle/45)·45 with halves away from zero, reduced into [0, 180).
double snap_to_45(double degrees) {
    double r = std::fmod(std::round(degrees / 45.0) * 45.0, 180.0);
    if (r < 0.0) r += 180.0;
    // A rotation of -0 would be written as "-0.0"; +0 is meant.
    return r + 0.0;
}

Rect bounding_box(std::span<const Point> points) {
    Rect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point p : points) box = box.union_pt(p);
    return box;
}

Rect square_snap(const Rect& box) {
    const double bw = box.width(), bh = box.height();
    if (!(SQUARE_SNAP * std::max(bw, bh) > std::fabs(bw - bh))) return box;
    const double half = (bw + bh) / 4.0;
    const Point c = box.center();
    return {c.x - half, c.y - half, c.x + half, c.y + half};
}

double mean_distance_from(std::span<const Point> corners, Point c) {
    double sum = 0.0;
    for (const Point q : corners) sum += q.distance(c);
    return sum / static_cast<double>(corners.size());
}

// The stroke resampled at equal arc-length steps; skips zero-length segments.
std::vector<Point> resample(std::span<const Point> points, const std::vector<double>& lengths,
                            double total) {
    std::vector<Point> q;
    q.reserve(RESAMPLED_POINTS);
    q.push_back(points.front());
    std::size_t last_nonzero = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i] != 0.0) last_nonzero = i;
    }
    std::size_t i = 0;
    double before = 0.0;
    const double steps = static_cast<double>(RESAMPLED_POINTS - 1);
    for (std::size_t m = 1; m + 1 < RESAMPLED_POINTS; ++m) {
        const double s = static_cast<double>(m) * total / steps;
        while (i < last_nonzero && (lengths[i] == 0.0 || s > before + lengths[i])) {
            before += lengths[i];
            ++i;
        }
        const double t = std::clamp((s - before) / lengths[i], 0.0, 1.0);
        q.push_back(points[i] + (points[i + 1] - points[i]) * t);
    }
    q.push_back(points.back());
    return q;
}

int count_reversals(const std::vector<Point>& s, double min_leg) {
    int reversals = 0;
    for (std::size_t k = 1; k + 1 < s.size(); ++k) {
        const Vec2 d1 = s[k] - s[k - 1];
        const Vec2 d2 = s[k + 1] - s[k];
        const double l1 = d1.hypot(), l2 = d2.hypot();
        if (l1 > min_leg && l2 > min_leg && d1.dot(d2) / (l1 * l2) < REVERSAL_COSINE) ++reversals;
    }
    return reversals;
}

}  // namespace

std::vector<Point> simplify(std::span<const Point> points, double tolerance) {
    const std::size_t n = points.size();
    if (n <= 2) return {points.begin(), points.end()};
    std::vector<bool> keep(n, false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, n - 1}};
    while (!ranges.empty()) {
        const auto [a, b] = ranges.back();
        ranges.pop_back();
        if (b <= a + 1) continue;
        std::size_t farthest = a + 1;
        double best = -1.0;
        for (std::size_t k = a + 1; k < b; ++k) {
            const double d = distance_to_segment(points[k], points[a], points[b]);
            if (d > best) {
                best = d;
                farthest = k;
            }
        }
        if (best > tolerance) {
            keep[farthest] = true;
            // Pushed in reverse so that (a, k) is processed first.
            ranges.emplace_back(farthest, b);
            ranges.emplace_back(a, farthest);
        }
    }
    std::vector<Point> out;
    for (std::size_t k = 0; k < n; ++k) {
        if (keep[k]) out.push_back(points[k]);
    }
    return out;
}

std::vector<Point> closed_corners(std::span<const Point> points, double tolerance) {
    const std::size_t n = points.size();
    if (n < 2) return {points.begin(), points.end()};

    // Start the outline at the point farthest from the first (the last of equals).
    std::size_t s = 0;
    double far = -1.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = points[i].distance(points[0]);
        if (d >= far) {
            far = d;
            s = i;
        }
    }
    std::vector<Point> r;
    r.reserve(n + 1);
    r.insert(r.end(), points.begin() + static_cast<std::ptrdiff_t>(s), points.end());
    r.insert(r.end(), points.begin(), points.begin() + static_cast<std::ptrdiff_t>(s));

    std::size_t o = 0;
    far = -1.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = r[i].distance(r[0]);
        if (d >= far) {
            far = d;
            o = i;
        }
    }

    const std::vector<Point> first_half = simplify(std::span(r).first(o + 1), tolerance);
    std::vector<Point> second(r.begin() + static_cast<std::ptrdiff_t>(o), r.end());
    second.push_back(r[0]);
    const std::vector<Point> second_half = simplify(second, tolerance);

    std::vector<Point> corners(first_half.begin(), first_half.end() - 1);
    corners.insert(corners.end(), second_half.begin(), second_half.end() - 1);

    while (corners.size() >= 4) {
        const std::size_t m = corners.size();
        bool removed = false;
        for (std::size_t i = 0; i < m; ++i) {
            const Point prev = corners[(i + m - 1) % m];
            const Point next = corners[(i + 1) % m];
            if (distance_to_segment(corners[i], prev, next) <= tolerance) {
                corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                break;
            }
        }
        if (!removed) break;
    }
    return corners;
}

bool is_polygonal(std::span<const Point> points, std::span<const Point> polygon, double scale,
                  double factor) {
    const std::size_t m = polygon.size();
    if (m < 3) return false;
    // An empty point list fits nothing (and would divide by zero).
    if (points.empty()) return false;
    double sum = 0.0;
    for (const Point p : points) {
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < m; ++j) {
            nearest = std::min(nearest, distance_to_segment(p, polygon[j], polygon[(j + 1) % m]));
        }
        sum += nearest;
    }
    return sum / static_cast<double>(points.size()) < factor * scale;
}

bool is_rectangle(std::span<const Point> points, std::span<const Point> corners, double scale) {
    if (corners.size() != 4) return false;
    if (!is_polygonal(points, corners, scale, RECTANGLE_FIT)) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec2 side = corners[(i + 1) % 4] - corners[i];
        if (!(side.hypot() > RECTANGLE_SHORTEST_SIDE * scale)) return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec2 in = corners[i] - corners[(i + 3) % 4];
        const Vec2 out = corners[(i + 1) % 4] - corners[i];
        const double cosine = in.dot(out) / (in.hypot() * out.hypot());
        if (!(std::fabs(cosine) < RECTANGLE_CORNER_COSINE)) return false;
    }
    return true;
}

double area(std::span<const Point> points) {
    if (points.size() < 3) return 0.0;
    const Point o = points[0];
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) sum += (points[i] - o).cross(points[i + 1] - o);
    return std::fabs(sum) / 2.0;
}

Rect oriented_bounds(std::span<const Point> points, double rotation) {
    if (points.empty()) return {};
    if (rotation == 0.0) return bounding_box(points);
    const double a = rotation * DEG_TO_RAD;
    const double co = std::cos(a), si = std::sin(a);
    const Point o = points[0];
    Point qmin{0.0, 0.0}, qmax{0.0, 0.0};
    for (const Point p : points) {
        const Vec2 d = p - o;
        const double qx = d.x * co + d.y * si;
        const double qy = -d.x * si + d.y * co;
        qmin = {std::min(qmin.x, qx), std::min(qmin.y, qy)};
        qmax = {std::max(qmax.x, qx), std::max(qmax.y, qy)};
    }
    const Point qc = qmin.midpoint(qmax);
    const Point c{o.x + (qc.x * co - qc.y * si), o.y + (qc.x * si + qc.y * co)};
    const Vec2 e = (qmax - qmin) / 2.0;
    return {c.x - e.x, c.y - e.y, c.x + e.x, c.y + e.y};
}

double ellipse_rotation(std::span<const Point> points) {
    if (points.empty()) return 0.0;
    Vec2 sum;
    for (const Point p : points) sum += p.to_vec2();
    const Vec2 c = sum / static_cast<double>(points.size());
    double sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (const Point p : points) {
        const double dx = p.x - c.x, dy = p.y - c.y;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    if (std::hypot(sxx - syy, 2.0 * sxy) < ROUND_AXIS * (sxx + syy)) return 0.0;
    return snap_to_45(std::atan2(2.0 * sxy, sxx - syy) * RAD_TO_DEG / 2.0);
}

double rectangle_rotation(std::span<const Point> corners) {
    const std::size_t m = corners.size();
    if (m == 0) return 0.0;
    double s = 0.0, c = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        const Vec2 d = corners[(i + 1) % m] - corners[i];
        const double alpha = std::atan2(d.y, d.x);
        s += std::sin(4.0 * alpha);
        c += std::cos(4.0 * alpha);
    }
    return snap_to_45(std::atan2(s, c) * RAD_TO_DEG / 4.0);
}

double polygon_rotation(std::span<const Point> corners, std::uint32_t sides, double period) {
    // A side count of zero would make the angular step infinite.
    if (sides == 0 || corners.empty()) return 0.0;
    const std::size_t n = std::min<std::size_t>(sides, corners.size());
    Vec2 sum;
    for (std::size_t i = 0; i < n; ++i) sum += corners[i].to_vec2();
    const Vec2 c = sum / static_cast<double>(n);
    const double step = 360.0 / static_cast<double>(sides);

    std::vector<double> candidates;
    for (const double rho : {0.0, 90.0, 180.0, 270.0}) {
        if (std::fmod(rho, period) != 0.0) continue;
        const bool same_polygon = std::any_of(candidates.begin(), candidates.end(), [&](double kept) {
            return std::fmod(rho - kept, step) == 0.0;
        });
        if (!same_polygon) candidates.push_back(rho);
    }

    double best = 0.0;
    double best_error = std::numeric_limits<double>::infinity();
    for (const double rho : candidates) {
        double error = 0.0;
        for (const Point q : corners) {
            const double a = std::atan2(q.y - c.y, q.x - c.x) * RAD_TO_DEG + 90.0 - rho;
            double r = std::fmod(a, step);
            if (r < 0.0) r += step;
            const double delta = std::min(r, step - r);
            error += delta * delta;
        }
        if (error < best_error) {
            best_error = error;
            best = rho;
        }
    }
    return best;
}

std::optional<RecognizedShape> recognize(std::span<const Point> points) {
    const std::size_t n = points.size();
    if (n < 2) return std::nullopt;
    for (const Point p : points) {
        if (!p.is_finite()) return std::nullopt;
    }

    const Rect box = bounding_box(points);
    const double w = box.width(), h = box.height();
    const double size = std::max(w, h);
    if (!(size >= SMALLEST_EXTENT) || !std::isfinite(size)) return std::nullopt;
    const Point center = box.center();

    std::vector<double> lengths(n - 1);
    double length = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        lengths[i] = points[i].distance(points[i + 1]);
        length += lengths[i];
    }
    if (!(length > 0.0) || !std::isfinite(length)) return std::nullopt;

    const std::vector<Point> q = resample(points, lengths, length);
    const double gap = points.back().distance(points.front());

    const std::vector<Point> simplified = simplify(q, SIMPLIFY_TOLERANCE * size);
    const int reversals = count_reversals(simplified, SIMPLIFY_TOLERANCE * size);
    if (length > SCRIBBLE_LENGTH * size && reversals >= SCRIBBLE_REVERSALS) {
        const std::vector<Point> k = closed_corners(q, CORNER_TOLERANCE * size);
        // A sharply drawn triangle also turns back twice; it is not a scribble.
        const bool triangle = gap <= CLOSED_GAP * size && k.size() == 3 &&
                              area(q) > SCRIBBLE_TRIANGLE_AREA * size * size &&
                              is_polygonal(q, k, size, SCRIBBLE_TRIANGLE_FIT);
        if (!triangle) return Scribble{box};
    }

    double deviation = 0.0;
    for (const Point p : q) deviation = std::max(deviation, distance_to_segment(p, q.front(), q.back()));
    if (gap > LINE_GAP * size && length < LINE_LENGTH * gap &&
        deviation < LINE_STRAIGHTNESS * std::max(gap, 1.0)) {
        return Line{points.front(), points.back()};
    }

    if (gap > CLOSED_GAP * size) return std::nullopt;

    const std::vector<Point> k = closed_corners(q, CORNER_TOLERANCE * size);
    const double fill = area(q) / std::max(w * h, 1e-9);
    if (!std::isfinite(fill)) return std::nullopt;

    if (k.size() == 3) {
        return Polygon{3, mean_distance_from(k, center), polygon_rotation(k, 3, 180.0), center};
    }
    if (k.size() == 4 && is_rectangle(q, k, size)) {
        const double theta = rectangle_rotation(k);
        return Rectangle{theta, square_snap(oriented_bounds(points, theta))};
    }
    if (k.size() >= 5 && k.size() <= 8 && fill > POLYGON_FILL_MIN && fill < POLYGON_FILL_MAX &&
        is_polygonal(q, k, size, POLYGON_FIT)) {
        const auto sides = static_cast<std::uint32_t>(k.size());
        const double rotation = sides == 6 ? polygon_rotation(k, 6, 90.0) : 0.0;
        return Polygon{sides, mean_distance_from(k, center), rotation, center};
    }
    const double theta = ellipse_rotation(q);
    const Rect b = oriented_bounds(points, theta);
    if (area(q) / std::max(b.width() * b.height(), 1e-9) > ELLIPSE_FILL) {
        return Ellipse{theta, square_snap(b)};
    }
    return std::nullopt;
}

}  // namespace tarnolite_geom::recognize
