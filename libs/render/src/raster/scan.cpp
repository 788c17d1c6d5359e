#include "raster/scan.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

namespace tarnolite_render::raster::detail {

using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::Point;
using tarnolite_geom::path::FillRule;

namespace {

constexpr std::int32_t SUB_ROWS = 15;
constexpr std::int32_t X_STEPS = 256;
constexpr std::int32_t FULL = SUB_ROWS * X_STEPS;
// More flattening steps than this for one curve add nothing visible.
constexpr double MAX_STEPS = 500.0;

using tarnolite_geom::Vec2;

double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// ⌊v⌋ and ⌈v⌉ of values within ±1e15, and a vector's length, without the
// library calls these cost in the inner loops.
double floor_of(double v) {
    const double t = double(static_cast<std::int64_t>(v));
    return t > v ? t - 1.0 : t;
}
double ceil_of(double v) {
    const double t = double(static_cast<std::int64_t>(v));
    return t < v ? t + 1.0 : t;
}
double length_of(double x, double y) { return std::sqrt(x * x + y * y); }
// Whole pixels of a coordinate, limited to the 32-bit range.
std::int32_t floor_int(double v) { return static_cast<std::int32_t>(floor_of(std::clamp(v, -1e9, 1e9))); }
std::int32_t ceil_int(double v) { return static_cast<std::int32_t>(ceil_of(std::clamp(v, -1e9, 1e9))); }

// One subpath flattened: its points and whether it was closed.
using Run = FlatRun;

// Flattens `path` mapped by `xf` into runs of points, curves cut into
// segments no farther than `tolerance` from them (in the mapped space).
void flatten(const BezPath& path, const Affine& xf, double tolerance, std::vector<Point>& points,
             std::vector<Run>& runs) {
    points.clear();
    runs.clear();
    Point current{}, start{};
    bool open = false;
    const auto begin_run = [&](Point p) {
        if (open) runs.back().end = points.size();
        runs.push_back({points.size(), points.size(), false});
        points.push_back(p);
        open = true;
    };
    const auto ensure = [&] {
        if (!open) begin_run(xf * current);
    };
    for (const auto& el : path) {
        if (const auto* mv = std::get_if<tarnolite_geom::MoveTo>(&el)) {
            begin_run(xf * mv->p);
            start = current = mv->p;
        } else if (const auto* ln = std::get_if<tarnolite_geom::LineTo>(&el)) {
            ensure();
            points.push_back(xf * ln->p);
            current = ln->p;
        } else if (const auto* q = std::get_if<tarnolite_geom::QuadTo>(&el)) {
            ensure();
            const Point p0 = xf * current, p1 = xf * q->c, p2 = xf * q->p;
            const double m = length_of(p0.x - 2.0 * p1.x + p2.x, p0.y - 2.0 * p1.y + p2.y);
            const double n = std::clamp(std::ceil(std::sqrt(0.25 * m / tolerance)), 1.0, MAX_STEPS);
            for (int i = 1; i < int(n); ++i) {
                const double t = i / n, u = 1.0 - t;
                const double k0 = u * u, k1 = 2.0 * u * t, k2 = t * t;
                points.push_back({p0.x * k0 + p1.x * k1 + p2.x * k2, p0.y * k0 + p1.y * k1 + p2.y * k2});
            }
            points.push_back(p2);
            current = q->p;
        } else if (const auto* cu = std::get_if<tarnolite_geom::CurveTo>(&el)) {
            ensure();
            const Point p0 = xf * current, p1 = xf * cu->c1, p2 = xf * cu->c2, p3 = xf * cu->p;
            const double m = std::max(length_of(p0.x - 2.0 * p1.x + p2.x, p0.y - 2.0 * p1.y + p2.y),
                                      length_of(p1.x - 2.0 * p2.x + p3.x, p1.y - 2.0 * p2.y + p3.y));
            const double n = std::clamp(std::ceil(std::sqrt(0.75 * m / tolerance)), 1.0, MAX_STEPS);
            for (int i = 1; i < int(n); ++i) {
                const double t = i / n, u = 1.0 - t;
                const double k0 = u * u * u, k1 = 3.0 * u * u * t, k2 = 3.0 * u * t * t, k3 = t * t * t;
                points.push_back({p0.x * k0 + p1.x * k1 + p2.x * k2 + p3.x * k3,
                                  p0.y * k0 + p1.y * k1 + p2.y * k2 + p3.y * k3});
            }
            points.push_back(p3);
            current = cu->p;
        } else {
            if (open) {
                runs.back().end = points.size();
                runs.back().closed = true;
            }
            open = false;
            current = start;
        }
    }
    if (open) runs.back().end = points.size();
}

// The largest stretch the linear part of `xf` applies to a length.
double max_stretch(const Affine& xf) {
    const double p = xf.a * xf.a + xf.b * xf.b + xf.c * xf.c + xf.d * xf.d;
    const double det = xf.a * xf.d - xf.b * xf.c;
    return std::sqrt(std::max(0.0, (p + std::sqrt(std::max(0.0, p * p - 4.0 * det * det))) / 2.0));
}

// A coordinate in 1/256 pixel steps from `origin`, within [0, limit].
std::int64_t fixed_x(double x, double origin, std::int64_t limit) {
    const double f = std::clamp((x - origin) * X_STEPS, 0.0, double(limit));
    return static_cast<std::int64_t>(f + 0.5);
}

// Cells are marked in blocks of this many (two vectors of four): a block
// no edge touched holds zeros, so its pixels all take the sum that reached it.
constexpr std::size_t MARK_CELLS = 8;

// Adds the area right of one piece of an edge within a row, from x `xa` to
// `xb` in cell units (both within the row's cells), with signed height `d`:
// the cell holding each part of the piece gets the area right of it inside
// the cell, the next cell the rest, so that the running sum along the row
// is the coverage of each pixel.
[[gnu::always_inline]] inline void add_piece(float* row, std::uint8_t* marks, float xa, float xb, float d) {
    const float lo = std::min(xa, xb), hi = std::max(xa, xb);
    // Cells number fewer than 2³¹ (a row is at most a surface wide), and a
    // piece starts no farther left than a rounding step below cell 0.
    const auto i0 = static_cast<std::int32_t>(lo);
    const float lo_floor = float(i0);
    auto i1 = static_cast<std::int32_t>(hi);
    if (float(i1) < hi) ++i1;
    const float hi_ceil = float(i1);
    const auto first = static_cast<std::uint32_t>(i0) / MARK_CELLS;
    const auto last = static_cast<std::uint32_t>(std::max(i0 + 1, i1)) / MARK_CELLS;
    marks[first] = 1;
    marks[last] = 1;
    for (std::uint32_t m = first + 1; m < last; ++m) marks[m] = 1;
    if (i1 <= i0 + 1) {
        // Within one cell: the part right of the piece's middle.
        const float mid = 0.5f * (lo + hi) - lo_floor;
        row[i0] += d - d * mid;
        row[i0 + 1] += d * mid;
        return;
    }
    const float inv = 1.0f / (hi - lo);
    const float f0 = lo - lo_floor;
    const float a0 = 0.5f * inv * (1.0f - f0) * (1.0f - f0);
    const float f1 = hi - hi_ceil + 1.0f;
    const float am = 0.5f * inv * f1 * f1;
    row[i0] += d * a0;
    if (i1 == i0 + 2) {
        row[i0 + 1] += d * (1.0f - a0 - am);
    } else {
        const float a1 = inv * (1.5f - f0);
        row[i0 + 1] += d * (a1 - a0);
        const float step = d * inv;
        for (std::int32_t i = i0 + 2; i + 1 < i1; ++i) row[i] += step;
        const float a2 = a1 + float(i1 - i0 - 3) * inv;
        row[i1 - 1] += d * (1.0f - a2 - am);
    }
    row[i1] += d * am;
}

// A piece reaching beyond the row's cells [0, limit]: what lies left of
// cell 0 is wholly left of every pixel drawn, so its height goes to the
// row's carry; what lies right of `limit` reaches no pixel drawn and is
// dropped. The height splits in proportion to the length along x (the piece
// is straight).
void add_clipped_piece(float* row, float& carry, std::uint8_t* marks, float xa, float xb, float d, float limit) {
    const float lo = std::min(xa, xb), hi = std::max(xa, xb);
    if (!(hi > lo)) {
        if (lo < 0.0f) {
            carry += d;
        } else if (lo <= limit) {
            add_piece(row, marks, lo, lo, d);
        }
        return;
    }
    const float span = hi - lo;
    if (lo < 0.0f) carry += d * ((std::min(hi, 0.0f) - lo) / span);
    const float a = std::max(lo, 0.0f), b = std::min(hi, limit);
    if (b > a) add_piece(row, marks, a, b, d * ((b - a) / span));
}

}  // namespace

void EdgeList::clear() {
    edges.clear();
    x0 = y0 = INFINITY;
    x1 = y1 = -INFINITY;
    broken = false;
}

void EdgeList::polygon(std::span<const Point> points) {
    if (points.size() < 2) return;
    double lx = x0, ly = y0, hx = x1, hy = y1;
    bool finite = true;
    for (const Point& p : points) {
        // Infinite and NaN coordinates alike give NaN here.
        finite = finite && (p.x - p.x) == 0.0 && (p.y - p.y) == 0.0;
        lx = std::min(lx, p.x);
        hx = std::max(hx, p.x);
        ly = std::min(ly, p.y);
        hy = std::max(hy, p.y);
    }
    if (!finite) {
        broken = true;
        return;
    }
    x0 = lx;
    y0 = ly;
    x1 = hx;
    y1 = hy;
    // At most one edge a point: room is made once and what horizontal
    // sides leave unused is given back.
    const std::size_t base = edges.size();
    edges.resize(base + points.size());
    Edge* out = edges.data() + base;
    const auto add = [&](const Point& a, const Point& b) {
        if (a.y == b.y) return;
        Edge& e = *out++;
        e = a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 0.0, 1} : Edge{b.x, b.y, a.x, a.y, 0.0, -1};
        e.dxdy = (e.x1 - e.x0) / (e.y1 - e.y0);
    };
    for (std::size_t i = 1; i < points.size(); ++i) add(points[i - 1], points[i]);
    add(points.back(), points.front());
    edges.resize(static_cast<std::size_t>(out - edges.data()));
}

void fill_edges(const BezPath& path, const Affine& xf, EdgeList& out, ScanScratch& scratch) {
    std::vector<Run>& runs = scratch.runs;
    flatten(path, xf, FLATTEN_TOLERANCE, scratch.points, runs);
    for (const Run& r : runs) {
        if (r.end - r.begin < 2) continue;
        out.polygon(std::span<const Point>(scratch.points).subspan(r.begin, r.end - r.begin));
    }
}

bool interior_spans(const BezPath& path, const Affine& xf, const Box& box, ScanScratch& s,
                    std::vector<InteriorSpan>& out) {
    out.clear();
    if (box.empty()) return false;
    // The same points fill_edges makes of the path.
    flatten(path, xf, FLATTEN_TOLERANCE, s.points, s.runs);
    const Run* only = nullptr;
    for (const Run& r : s.runs) {
        if (r.end - r.begin < 2) continue;
        if (only) return false;
        only = &r;
    }
    if (!only) return false;
    std::vector<Point>& pts = s.polygon;
    pts.clear();
    for (std::size_t i = only->begin; i < only->end; ++i) {
        const Point p = s.points[i];
        if ((p.x - p.x) != 0.0 || (p.y - p.y) != 0.0) return false;
        if (pts.empty() || p != pts.back()) pts.push_back(p);
    }
    while (pts.size() > 1 && pts.back() == pts.front()) pts.pop_back();
    const std::size_t n = pts.size();
    if (n < 3) return false;
    // The outline must go down once and up once: two sides, each crossing
    // every height of the shape once.
    int first_dy = 0, last_dy = 0, reversals = 0;
    double area = 0.0, ymin = pts[0].y, ymax = pts[0].y;
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = pts[i], b = pts[(i + 1) % n];
        if (b.y != a.y) {
            const int dy = b.y > a.y ? 1 : -1;
            if (first_dy == 0) first_dy = dy;
            if (last_dy != 0 && dy != last_dy) ++reversals;
            last_dy = dy;
        }
        area += (a.x + b.x) * (b.y - a.y);
        ymin = std::min(ymin, a.y);
        ymax = std::max(ymax, a.y);
    }
    if (last_dy != first_dy) ++reversals;
    if (reversals != 2 || area == 0.0) return false;
    // Far more than the rounding of fill_area's single-precision cells.
    constexpr double margin = 1.0 / 64.0;
    const std::int32_t ry0 = std::max(box.y0, ceil_int(ymin + margin));
    const std::int32_t ry1 = std::min(box.y1, floor_int(ymax - margin));
    if (ry0 >= ry1) return true;
    const auto rows = static_cast<std::size_t>(ry1 - ry0);
    out.reserve(rows);
    s.left.assign(rows, -INFINITY);
    s.right.assign(rows, INFINITY);
    // With a positive area the outline runs down its right side. Each row
    // [r, r + 1] lies within the outline's height, so both sides pass all
    // through it, and the inside of the row is right of the left side's
    // farthest point in it and left of the right side's nearest one. (Should
    // the sides cross, rows past the crossing find the left side's farthest
    // point beyond the right side's nearest and get no span; rows before it
    // are wound once.)
    for (std::size_t i = 0; i < n; ++i) {
        Point lo = pts[i], hi = pts[(i + 1) % n];
        if (lo.y == hi.y) continue;
        const bool down = hi.y > lo.y;
        if (!down) std::swap(lo, hi);
        const bool right = down == (area > 0.0);
        const double slope = (hi.x - lo.x) / (hi.y - lo.y);
        const std::int32_t r0 = std::max(ry0, floor_int(lo.y)), r1 = std::min(ry1, ceil_int(hi.y));
        for (std::int32_t r = r0; r < r1; ++r) {
            const double ya = std::max(lo.y, double(r)), yb = std::min(hi.y, double(r) + 1.0);
            const double xa = ya == lo.y ? lo.x : lo.x + (ya - lo.y) * slope;
            const double xb = yb == hi.y ? hi.x : lo.x + (yb - lo.y) * slope;
            const auto k = static_cast<std::size_t>(r - ry0);
            if (right) {
                s.right[k] = std::min({s.right[k], xa, xb});
            } else {
                s.left[k] = std::max({s.left[k], xa, xb});
            }
        }
    }
    for (std::size_t k = 0; k < rows; ++k) {
        const std::int32_t x0 = std::max(box.x0, ceil_int(s.left[k] + margin));
        const std::int32_t x1 = std::min(box.x1, floor_int(s.right[k] - margin));
        if (x1 > x0) out.push_back({ry0 + static_cast<std::int32_t>(k), x0, x1});
    }
    return true;
}

bool stroke_edges(const BezPath& path, const Affine& xf, const StrokeStyle& style, EdgeList& out,
                  ScanScratch& scratch) {
    if (!style.dashes.empty()) return false;
    const double stretch = max_stretch(xf);
    if (!(stretch > 1e-9) || !std::isfinite(stretch)) return false;
    // The outline is built in user space, where the pen is round, and mapped
    // to device space point by point. Like the backend's stroker, each side
    // of the line is one contour: joins on the outer side of a turn, and the
    // inner side passing through the vertex, so the non-zero rule fills the
    // stroke exactly once.
    const double tolerance = FLATTEN_TOLERANCE / stretch;
    const double hw = style.width / 2.0;
    std::vector<Run>& runs = scratch.runs;
    flatten(path, Affine{}, tolerance, scratch.points, runs);
    // Arcs keep the backend pen's precision: steps of acos(1 − tolerance / r),
    // a whole even number of them to the turn.
    double step = std::numbers::pi / 2.0;
    if (hw > tolerance / 4.0) {
        double n = std::ceil(2.0 * std::numbers::pi / std::acos(std::max(-1.0, 1.0 - tolerance / hw)));
        n = std::clamp(n + std::fmod(n, 2.0), 4.0, 2000.0);
        step = 2.0 * std::numbers::pi / n;
    }
    std::vector<Point>& contour = scratch.polygon;
    const auto put = [&](Point p) { contour.push_back(xf * p); };
    // Arc points about `c` strictly between the angle `from` and `from + sweep`.
    const auto arc = [&](Point c, double from, double sweep) {
        const int n = std::clamp(int(std::ceil(std::fabs(sweep) / step)), 1, 1000);
        for (int i = 1; i < n; ++i) {
            const double t = from + sweep * i / n;
            put({c.x + hw * std::cos(t), c.y + hw * std::sin(t)});
        }
    };
    const auto close_contour = [&] {
        out.polygon(contour);
        contour.clear();
    };
    std::vector<Point>& pts = scratch.stroke_points;
    std::vector<Vec2>& units = scratch.units;
    std::vector<double>& lengths = scratch.lengths;
    for (const Run& r : runs) {
        // Consecutive duplicates carry no direction.
        pts.clear();
        for (std::size_t i = r.begin; i < r.end; ++i)
            if (pts.empty() || scratch.points[i] != pts.back()) pts.push_back(scratch.points[i]);
        bool closed = r.closed;
        if (closed && pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
        if (pts.size() < 2) {
            // A lone point: only caps could show it.
            if (style.cap != LineCap::Butt) return false;
            continue;
        }
        if (pts.size() == 2) closed = false;
        // Each segment's direction and length, for both sides.
        units.clear();
        lengths.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Vec2 d = pts[(i + 1) % pts.size()] - pts[i];
            const double len = length_of(d.x, d.y);
            units.push_back({d.x / len, d.y / len});
            lengths.push_back(len);
        }
        // The left side of the points in order, from the first segment's
        // start to the last segment's end (around every vertex when closed).
        const auto side = [&] {
            const std::size_t n = pts.size();
            const auto at = [&](std::size_t i) { return pts[i]; };
            const std::size_t segments = closed ? n : n - 1;
            const auto dir = [&](std::size_t i) { return units[i]; };
            const auto length = [&](std::size_t i) { return lengths[i]; };
            const auto left = [&](Vec2 u) { return Vec2{-u.y * hw, u.x * hw}; };
            // The join at vertex `v` between the segments before and after
            // it; the contour ends at the earlier segment's offset end. When
            // `closing`, the later segment's offset start is the contour's
            // first point already.
            const auto join = [&](std::size_t v, bool closing) {
                const std::size_t before = v == 0 ? segments - 1 : v - 1, after = v;
                const Vec2 u0 = dir(before), u1 = dir(after), o0 = left(u0), o1 = left(u1);
                const Point p = at(v);
                const double turn = cross(u0, u1);
                const double dot = u0.x * u1.x + u0.y * u1.y;
                // Where the two offset lines cross, which both the earlier
                // segment's offset end and the later one's start lie in line
                // with: it stands for both.
                const auto corner = [&](Point x) {
                    contour.back() = xf * x;
                    if (closing) contour.front() = contour.back();
                };
                if (turn > 0.0) {
                    // Inner side: where the two offset lines cross when both
                    // segments reach that far, else through the vertex (the
                    // fold is then covered twice, which non-zero allows).
                    const double reach = hw * turn / (1.0 + dot);
                    if (dot > -0.999 && reach <= length(before) && reach <= length(after)) {
                        corner(p + (o0 + o1) * (1.0 / (1.0 + dot)));
                        return;
                    }
                    put(p);
                } else if (turn < 0.0 || dot < 0.0) {
                    if (style.join == LineJoin::Round) {
                        const double from = std::atan2(o0.y, o0.x);
                        double sweep = std::atan2(o1.y, o1.x) - from;
                        while (sweep > 0.0) sweep -= 2.0 * std::numbers::pi;
                        while (sweep < -2.0 * std::numbers::pi) sweep += 2.0 * std::numbers::pi;
                        arc(p, from, sweep);
                    } else if (style.join == LineJoin::Miter &&
                               2.0 <= style.miter_limit * style.miter_limit * (1.0 + dot) && dot > -1.0) {
                        // The miter's tip: the outline runs on along both
                        // offset lines to it.
                        corner(p + (o0 + o1) * (1.0 / (1.0 + dot)));
                        return;
                    }
                }
                if (!closing) put(p + o1);
            };
            for (std::size_t i = 0; i < segments; ++i) {
                const Vec2 o1 = left(dir(i));
                if (i == 0) {
                    put(at(0) + o1);
                } else {
                    join(i, false);
                }
                put(at(i + 1 == n ? 0 : i + 1) + o1);
            }
            if (closed) {
                join(0, true);
                return;
            }
            // The cap at the end, from the left side round to the right.
            const Point e = at(n - 1);
            const Vec2 u = dir(n - 2), o = left(u), f = u * hw;
            if (style.cap == LineCap::Square) {
                put(e + o + f);
                put(e - o + f);
            } else if (style.cap == LineCap::Round) {
                arc(e, std::atan2(o.y, o.x), -std::numbers::pi);
            }
        };
        contour.clear();
        side();
        if (closed) close_contour();
        // The other side is the left side of the points in reverse: segment
        // i of the reversed line is segment n − 2 − i run backwards, and the
        // closing segment stays last.
        std::reverse(pts.begin(), pts.end());
        std::reverse(units.begin(), units.end() - 1);
        std::reverse(lengths.begin(), lengths.end() - 1);
        for (Vec2& u : units) u = -u;
        side();
        close_contour();
    }
    return !out.broken;
}

namespace scan_detail {

void scan_rows(const EdgeList& list, FillRule rule, const Box& box, ScanScratch& s, void* context,
               void (*emit)(void*, std::int32_t, std::int32_t, std::int32_t, const std::uint8_t*)) {
    if (list.edges.empty() || box.empty() || list.broken) return;
    const std::int32_t ry0 = std::max(box.y0, floor_int(list.y0));
    const std::int32_t ry1 = std::min(box.y1, ceil_int(list.y1));
    const std::int32_t cx0 = std::max(box.x0, floor_int(list.x0));
    const std::int32_t cx1 = std::min(box.x1, ceil_int(list.x1));
    if (ry0 >= ry1 || cx0 >= cx1) return;
    const std::int32_t width = cx1 - cx0;
    s.cover.assign(std::size_t(width) + 2, 0);
    s.delta.assign(std::size_t(width) + 2, 0);
    s.alpha.resize(std::size_t(width));

    const auto& edges = list.edges;
    const auto grid = [](double y) {
        return static_cast<std::int64_t>(floor_of(std::clamp(y * SUB_ROWS, -1e15, 1e15)));
    };
    s.spans.resize(edges.size());
    s.order.clear();
    for (std::uint32_t i = 0; i < edges.size(); ++i) {
        s.spans[i] = {grid(edges[i].y0), grid(edges[i].y1)};
        // An edge between two sub-row centres crosses none.
        if (s.spans[i].first < s.spans[i].second) s.order.push_back(i);
    }
    std::sort(s.order.begin(), s.order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return s.spans[a].first < s.spans[b].first; });
    s.active.clear();
    std::size_t next = 0;
    const bool even_odd = rule == FillRule::EvenOdd;
    const auto inside = [even_odd](std::int32_t w) { return even_odd ? (w & 1) != 0 : w != 0; };
    const std::int64_t limit = std::int64_t{width} * X_STEPS;

    for (std::int32_t y = ry0; y < ry1; ++y) {
        std::int32_t lo = width, hi = -1;
        for (std::int32_t k = 0; k < SUB_ROWS; ++k) {
            const std::int64_t j = std::int64_t{y} * SUB_ROWS + k;
            const double ys = (double(j) + 0.5) / SUB_ROWS;
            while (next < s.order.size() && s.spans[s.order[next]].first <= j) s.active.push_back(s.order[next++]);
            s.crossings.clear();
            for (std::size_t i = 0; i < s.active.size();) {
                const Edge& e = edges[s.active[i]];
                if (s.spans[s.active[i]].second <= j) {
                    s.active[i] = s.active.back();
                    s.active.pop_back();
                    continue;
                }
                s.crossings.emplace_back(e.x0 + (ys - e.y0) * e.dxdy, e.dir);
                ++i;
            }
            if (s.crossings.size() < 2) continue;
            // Few crossings per sub-row: insertion sort.
            for (std::size_t i = 1; i < s.crossings.size(); ++i) {
                const auto c = s.crossings[i];
                std::size_t j = i;
                while (j > 0 && (s.crossings[j - 1].first > c.first ||
                                 (s.crossings[j - 1].first == c.first && s.crossings[j - 1].second > c.second))) {
                    s.crossings[j] = s.crossings[j - 1];
                    --j;
                }
                s.crossings[j] = c;
            }
            std::int32_t w = 0;
            double start = 0.0;
            for (const auto& [x, d] : s.crossings) {
                const bool was = inside(w);
                w += d;
                const bool is = inside(w);
                if (!was && is) {
                    start = x;
                } else if (was && !is) {
                    // The span [start, x) in 1/256 pixel steps from cx0.
                    const std::int64_t a = fixed_x(start, cx0, limit), b = fixed_x(x, cx0, limit);
                    if (a >= b) continue;
                    const auto ia = static_cast<std::int32_t>(a / X_STEPS), ib = static_cast<std::int32_t>(b / X_STEPS);
                    if (ia == ib) {
                        s.cover[ia] += static_cast<std::int32_t>(b - a);
                    } else {
                        s.cover[ia] += static_cast<std::int32_t>(X_STEPS - a % X_STEPS);
                        s.delta[ia + 1] += X_STEPS;
                        s.delta[ib] -= X_STEPS;
                        s.cover[ib] += static_cast<std::int32_t>(b % X_STEPS);
                    }
                    lo = std::min(lo, ia);
                    hi = std::max(hi, std::min(ib, width - 1));
                }
            }
        }
        if (hi < lo) continue;
        std::int32_t running = 0;
        for (std::int32_t x = lo; x <= hi; ++x) {
            running += s.delta[x];
            const std::int32_t total = std::clamp(s.cover[x] + running, 0, FULL);
            s.alpha[x] = static_cast<std::uint8_t>((total * 255 + FULL / 2) / FULL);
            s.cover[x] = 0;
            s.delta[x] = 0;
        }
        // What lies past `hi` (a span ending exactly on the right edge).
        s.cover[hi + 1] = s.delta[hi + 1] = 0;
        s.cover[width] = s.delta[width] = 0;
        emit(context, y, cx0 + lo, hi - lo + 1, s.alpha.data() + lo);
    }
}

}  // namespace scan_detail

namespace {

}  // namespace

void composite_solid(std::uint32_t* dst, const std::uint8_t* alpha, std::int32_t n, std::uint32_t src) {
    // An opaque source replaces what lies below without reading it.
    const bool opaque = (src >> 24) == 255;
    std::int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint32_t m4 = 0;
        std::memcpy(&m4, alpha + i, 4);
        // Uncovered: the gap inside a stroke's outline.
        if (m4 == 0) continue;
        if (m4 == 0xffffffffu && opaque) {
            std::fill_n(dst + i, 4, src);
        } else {
            lanes::over4(dst + i, m4, src);
        }
    }
    if (i < n) {
        // The last one to three pixels through a copy of four.
        const auto rest = static_cast<std::size_t>(n - i);
        std::uint32_t m4 = 0;
        std::memcpy(&m4, alpha + i, rest);
        if (m4 == 0) return;
        std::uint32_t four[4] = {};
        std::memcpy(four, dst + i, rest * 4);
        lanes::over4(four, m4, src);
        std::memcpy(dst + i, four, rest * 4);
    }
}

bool PixelTarget::holds(const Box& b) const {
    return b.empty() || (b.x0 + dx >= 0 && b.y0 + dy >= 0 && b.x1 + dx <= width && b.y1 + dy <= height);
}

namespace {

// Eight pixels through their coverage bytes `m8`, four at a time.
[[gnu::always_inline]] inline void over8(std::uint32_t* dst, std::uint64_t m8, std::uint32_t src, bool opaque) {
    for (int h = 0; h < 2; ++h) {
        const auto m4 = static_cast<std::uint32_t>(m8 >> (32 * h));
        // Uncovered: the gap inside a stroke's outline.
        if (m4 == 0) continue;
        std::uint32_t* four = dst + 4 * h;
        if (m4 != 0xffffffffu) {
            lanes::over4(four, m4, src);
        } else if (opaque) {
            std::fill_n(four, 4, src);
        } else {
            lanes::over4_full(four, src);
        }
    }
}

}  // namespace

void fill_area(const EdgeList& list, const Box& box, ScanScratch& s, const PixelTarget& target, std::uint32_t src,
               const HiddenGroups* hidden) {
    if (src == 0) return;
    if (list.edges.empty() || box.empty() || list.broken) return;
    // The pixels drawn are the shape's extent within the box: columns
    // [wx0, wx1) of rows [ry0, ry1). Cell k of a row is pixel wx0 + k; what
    // lies left of the first pixel is gathered in the row's carry, and a
    // spare cell or two on the right take what spills past the last.
    // Cells and rows are counted from places that do not depend on the band,
    // so every band adds the same numbers in the same order and the bytes
    // agree whatever the threads.
    const std::int32_t wx0 = std::max(box.x0, floor_int(list.x0));
    const std::int32_t wx1 = std::min(box.x1, ceil_int(list.x1));
    const std::int32_t sy0 = floor_int(list.y0);
    const std::int32_t ry0 = std::max(box.y0, sy0);
    const std::int32_t ry1 = std::min(box.y1, ceil_int(list.y1));
    if (ry0 >= ry1 || wx0 >= wx1) return;
    const auto n = static_cast<std::size_t>(wx1 - wx0);
    const std::size_t cells = (n + 2 + MARK_CELLS - 1) / MARK_CELLS * MARK_CELLS;
    const std::size_t marks_per_row = cells / MARK_CELLS;
    const double ox = double(wx0), oy = double(sy0);
    const float limit = float(n);
    // A whole last block may be composited when the target holds it (its
    // pixels past the shape get no coverage and keep their bytes).
    const bool whole_last = target.holds({wx0, ry0, wx0 + static_cast<std::int32_t>(cells), ry1});
    // Rows at a time: as many as keep the cells within a core's first cache.
    const auto chunk = static_cast<std::int32_t>(std::clamp<std::size_t>(16384 / cells, 1, 64));
    const bool opaque = (src >> 24) == 255;
    for (std::int32_t c0 = ry0; c0 < ry1; c0 += chunk) {
        const std::int32_t c1 = std::min(ry1, c0 + chunk);
        const auto rows = std::size_t(c1 - c0);
        // The cells are all zero between uses: each row clears the blocks it
        // marked once it has been read.
        if (s.area.size() < cells * rows) s.area.resize(cells * rows, 0.0f);
        s.marks.assign(marks_per_row * rows, 0);
        s.carry.assign(rows, 0.0f);
        // Rows the shape's extent is hidden in all along are not worked at all.
        bool some_hidden = false;
        if (hidden) {
            s.row_hidden.assign(rows, 0);
            for (std::int32_t y = c0; y < c1; ++y) {
                const std::uint32_t* h = hidden->row(y);
                if (h && hidden->covers(h, wx0, wx1)) s.row_hidden[std::size_t(y - c0)] = 1;
                some_hidden = some_hidden || h;
            }
        }
        const std::uint8_t* skip = some_hidden ? s.row_hidden.data() : nullptr;
        // With some rows hidden, a second version of the walk leaves them out.
        const auto accumulate = [&](auto skipping) {
            for (const Edge& e : list.edges) {
                const std::int32_t e0 = std::max(c0, floor_int(e.y0));
                const std::int32_t e1 = std::min(c1, ceil_int(e.y1));
                if (e0 >= e1) continue;
                const float fx0 = float(e.x0 - ox), fx1 = float(e.x1 - ox);
                const float fy0 = float(e.y0 - oy), fy1 = float(e.y1 - oy);
                const auto dxdy = float(e.dxdy), dir = float(e.dir);
                const bool inside = std::min(fx0, fx1) >= 0.0f && std::max(fx0, fx1) <= limit;
                // Where the edge enters the first row; each row then starts
                // where the one above ended (the same numbers as working each
                // row out afresh, so any band gets them).
                float ya = std::max(float(e0 - sy0), fy0);
                float xa = ya == fy0 ? fx0 : fx0 + (ya - fy0) * dxdy;
                float* row = s.area.data() + std::size_t(e0 - c0) * cells;
                std::uint8_t* marks = s.marks.data() + std::size_t(e0 - c0) * marks_per_row;
                for (std::int32_t y = e0; y < e1; ++y, row += cells, marks += marks_per_row) {
                    const float yb = std::min(float(y - sy0) + 1.0f, fy1);
                    if (!(yb > ya)) continue;
                    const float xb = yb == fy1 ? fx1 : fx0 + (yb - fy0) * dxdy;
                    const float d = (yb - ya) * dir;
                    if (decltype(skipping)::value && skip[y - c0]) {
                        // Nothing of the row is drawn.
                    } else if (inside) {
                        add_piece(row, marks, xa, xb, d);
                    } else {
                        add_clipped_piece(row, s.carry[std::size_t(y - c0)], marks, xa, xb, d, limit);
                    }
                    xa = xb;
                    ya = yb;
                }
            }
        };
        if (skip) {
            accumulate(std::true_type{});
        } else {
            accumulate(std::false_type{});
        }
        // Per row: running sums where edges wrote, and the sum that reached
        // them over the blocks between (the inside of a shape, or the gap
        // inside a stroke), composited block by block as they come.
        for (std::int32_t y = c0; y < c1; ++y) {
            if (skip && skip[y - c0]) continue;
            const std::uint32_t* hidden_row = skip ? hidden->row(y) : nullptr;
            float* row = s.area.data() + std::size_t(y - c0) * cells;
            const std::uint8_t* marks = s.marks.data() + std::size_t(y - c0) * marks_per_row;
            std::uint32_t* pixels = target.at(wx0, y);
            float acc = s.carry[std::size_t(y - c0)];
            // The coverage of the blocks no edge touched: the sum so far.
            std::uint64_t between = 0x0101010101010101ull * lanes::coverage_byte(acc);
            for (std::size_t m = 0; m < marks_per_row; ++m) {
                std::uint8_t bytes[MARK_CELLS];
                std::uint64_t m8 = between;
                if (marks[m]) {
                    acc = lanes::sum_block(row + m * MARK_CELLS, bytes, acc);
                    std::memcpy(&m8, bytes, MARK_CELLS);
                    between = 0x0101010101010101ull * lanes::coverage_byte(acc);
                }
                const std::size_t k0 = m * MARK_CELLS;
                if (m8 == 0 || k0 >= n) continue;
                if (hidden_row) {
                    // Each four pixels' coverage is dropped where they are
                    // hidden: the groups holding pixels x … x + 7, four read
                    // at once (the table has room past its last), those
                    // from the shape's last pixel on counting as hidden
                    // (nothing of them is drawn).
                    const auto x = wx0 + static_cast<std::int32_t>(k0);
                    const std::int32_t first = x >> 2;
                    const int bits =
                        lanes::hidden_groups(hidden_row + (first - hidden->g0), hidden->position, first * 4, wx1 - 1);
                    const int halves = (x & 3) == 0 ? bits : bits & (bits >> 1);
                    if (halves & 1) m8 &= ~std::uint64_t{0xffffffffu};
                    if (halves & 2) m8 &= std::uint64_t{0xffffffffu};
                    if (m8 == 0) continue;
                }
                if (k0 + MARK_CELLS <= n) {
                    over8(pixels + k0, m8, src, opaque);
                } else if (whole_last) {
                    // Past the shape's last pixel: no coverage.
                    over8(pixels + k0, m8 & (~std::uint64_t{0} >> (8 * (k0 + MARK_CELLS - n))), src, opaque);
                } else {
                    std::memcpy(bytes, &m8, MARK_CELLS);
                    composite_solid(pixels + k0, bytes, static_cast<std::int32_t>(n - k0), src);
                }
            }
        }
    }
}

std::uint32_t solid_word(double r, double g, double b, double a) {
    // Colours become 16-bit premultiplied values, of which the backend keeps
    // the high byte.
    const auto short_of = [](double v) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5) >> 8;
    };
    return (short_of(a) << 24) | (short_of(r * a) << 16) | (short_of(g * a) << 8) | short_of(b * a);
}

double whole_step(float v) {
    if (!std::isfinite(v)) return 0.0;
    // Rounded half away from zero, as std::round does, without the library
    // call: x minus its whole part is exact in this range.
    const double x = std::clamp(double(v), 0.0, 1.0) * 255.0;
    const auto whole = static_cast<int>(x);
    return double(whole + (x - double(whole) >= 0.5 ? 1 : 0)) / 255.0;
}

std::uint32_t solid_source(const SolidPaint& solid) {
    return solid_word(whole_step(solid.color.r), whole_step(solid.color.g), whole_step(solid.color.b),
                      whole_step(solid.color.a));
}

}  // namespace tarnolite_render::raster::detail
