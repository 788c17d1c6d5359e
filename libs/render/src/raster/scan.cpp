#include "raster/scan.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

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

// A pixel's coverage byte from its summed area.
std::uint8_t coverage_byte(double v) {
    const double a = std::fabs(v);
    const double cov = a < 1.0 ? a : 1.0;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(cov * 255.0 + 0.5));
}

// The running sum of `n` cells continuing from `acc`, in place; returns the
// last sum. Four cells at a time with one add on the chain from block to
// block, which the summing of one cell after the other would have on every
// cell. Blocks start at multiples of four from the row's first cell, so a
// row sums the same way whichever of its stretches are summed.
double running_sum(double* row, std::size_t n, double acc) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const double r0 = row[i], r1 = row[i + 1], r2 = row[i + 2], r3 = row[i + 3];
        const double t01 = r0 + r1, t0123 = t01 + (r2 + r3);
        const double s1 = acc + t01;
        row[i] = acc + r0;
        row[i + 1] = s1;
        row[i + 2] = s1 + r2;
        row[i + 3] = acc = acc + t0123;
    }
    for (; i < n; ++i) row[i] = acc += row[i];
    return acc;
}

// Cells are marked in blocks of this many: a block no edge touched holds
// zeros, so its pixels all take the sum that reached it.
constexpr std::size_t MARK_CELLS = 8;

}  // namespace

void EdgeList::clear() {
    edges.clear();
    x0 = y0 = INFINITY;
    x1 = y1 = -INFINITY;
    broken = false;
}

void EdgeList::line(const Point& a, const Point& b) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
        broken = true;
        return;
    }
    x0 = std::min({x0, a.x, b.x});
    x1 = std::max({x1, a.x, b.x});
    y0 = std::min({y0, a.y, b.y});
    y1 = std::max({y1, a.y, b.y});
    if (a.y == b.y) return;
    Edge e;
    if (a.y < b.y) {
        e = {a.x, a.y, b.x, b.y, 0.0, 1};
    } else {
        e = {b.x, b.y, a.x, a.y, 0.0, -1};
    }
    const auto grid = [](double y) {
        return static_cast<std::int64_t>(floor_of(std::clamp(y * SUB_ROWS, -1e15, 1e15)));
    };
    e.j0 = grid(e.y0);
    e.j1 = grid(e.y1);
    if (e.j0 >= e.j1) return;
    e.dxdy = (e.x1 - e.x0) / (e.y1 - e.y0);
    edges.push_back(e);
}

void EdgeList::positive_polygon(std::span<const Point> points) {
    const std::size_t n = points.size();
    if (n < 3) return;
    double area = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = points[i], b = points[(i + 1) % n];
        area += a.x * b.y - a.y * b.x;
    }
    if (area >= 0.0) {
        for (std::size_t i = 0; i < n; ++i) line(points[i], points[(i + 1) % n]);
    } else {
        for (std::size_t i = n; i-- > 0;) line(points[(i + 1) % n], points[i]);
    }
}

void fill_edges(const BezPath& path, const Affine& xf, EdgeList& out, ScanScratch& scratch) {
    std::vector<Run>& runs = scratch.runs;
    flatten(path, xf, FLATTEN_TOLERANCE, scratch.points, runs);
    for (const Run& r : runs) {
        if (r.end - r.begin < 2) continue;
        for (std::size_t i = r.begin + 1; i < r.end; ++i) out.line(scratch.points[i - 1], scratch.points[i]);
        out.line(scratch.points[r.end - 1], scratch.points[r.begin]);
    }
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
        for (std::size_t i = 0; i + 1 < contour.size(); ++i) out.line(contour[i], contour[i + 1]);
        if (contour.size() > 1) out.line(contour.back(), contour.front());
        contour.clear();
    };
    std::vector<Point>& pts = scratch.stroke_points;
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
        // The left side of the points in order, from the first segment's
        // start to the last segment's end (around every vertex when closed).
        const auto side = [&](bool reversed) {
            const std::size_t n = pts.size();
            const auto at = [&](std::size_t i) { return reversed ? pts[n - 1 - i] : pts[i]; };
            const std::size_t segments = closed ? n : n - 1;
            const auto dir = [&](std::size_t i) {
                const Vec2 d = at((i + 1) % n) - at(i);
                const double len = length_of(d.x, d.y);
                return Vec2{d.x / len, d.y / len};
            };
            const auto left = [&](Vec2 u) { return Vec2{-u.y * hw, u.x * hw}; };
            const auto length = [&](std::size_t i) {
                const Vec2 d = at((i + 1) % n) - at(i % n);
                return length_of(d.x, d.y);
            };
            // The join at vertex `v` between the segments before and after
            // it; the contour ends at the earlier segment's offset end. When
            // `closing`, the later segment's offset start is the contour's
            // first point already.
            const auto join = [&](std::size_t v, bool closing) {
                const std::size_t before = (v + segments - 1) % segments, after = v % segments;
                const Vec2 u0 = dir(before), u1 = dir(after), o0 = left(u0), o1 = left(u1);
                const Point p = at(v % n);
                const double turn = cross(u0, u1);
                const double dot = u0.x * u1.x + u0.y * u1.y;
                if (turn > 0.0) {
                    // Inner side: where the two offset lines cross when both
                    // segments reach that far, else through the vertex (the
                    // fold is then covered twice, which non-zero allows).
                    const double reach = hw * turn / (1.0 + dot);
                    if (dot > -0.999 && reach <= length(before) && reach <= length(after)) {
                        const Point x = xf * (p + (o0 + o1) * (1.0 / (1.0 + dot)));
                        contour.back() = x;
                        if (closing) contour.front() = x;
                        else contour.push_back(x);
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
                        put(p + (o0 + o1) * (1.0 / (1.0 + dot)));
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
                put(at((i + 1) % n) + o1);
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
        side(false);
        if (closed) close_contour();
        side(true);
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
    s.order.resize(edges.size());
    for (std::uint32_t i = 0; i < s.order.size(); ++i) s.order[i] = i;
    std::sort(s.order.begin(), s.order.end(), [&](std::uint32_t a, std::uint32_t b) { return edges[a].j0 < edges[b].j0; });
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
            while (next < s.order.size() && edges[s.order[next]].j0 <= j) s.active.push_back(s.order[next++]);
            s.crossings.clear();
            for (std::size_t i = 0; i < s.active.size();) {
                const Edge& e = edges[s.active[i]];
                if (e.j1 <= j) {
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

void area_rows(const EdgeList& list, const Box& box, ScanScratch& s, void* context,
               void (*emit)(void*, std::int32_t, std::int32_t, std::int32_t, const std::uint8_t*)) {
    if (list.edges.empty() || box.empty() || list.broken) return;
    // Cells are counted from the shape's own left edge, whatever the tile,
    // so that every tile adds the same numbers in the same order.
    const std::int32_t sx0 = floor_int(list.x0);
    const std::int32_t sx1 = floor_int(list.x1) + 2;
    const std::int32_t ry0 = std::max(box.y0, floor_int(list.y0));
    const std::int32_t ry1 = std::min(box.y1, ceil_int(list.y1));
    const std::int32_t ox0 = std::max(box.x0, sx0), ox1 = std::min(box.x1, sx1);
    if (ry0 >= ry1 || ox0 >= ox1) return;
    const std::size_t stride = std::size_t(sx1 - sx0) + 1;
    constexpr std::int32_t CHUNK = 32;
    s.alpha.resize(std::size_t(ox1 - ox0));
    for (std::int32_t c0 = ry0; c0 < ry1; c0 += CHUNK) {
        const std::int32_t c1 = std::min(ry1, c0 + CHUNK);
        // The cells are all zero between chunks: each row clears the blocks
        // it marked once it has been read.
        if (s.area.size() < stride * std::size_t(c1 - c0)) s.area.resize(stride * std::size_t(c1 - c0), 0.0);
        const std::size_t marks_per_row = stride / MARK_CELLS + 1;
        s.marks.assign(marks_per_row * std::size_t(c1 - c0), 0);
        for (const Edge& e : list.edges) {
            const std::int32_t e0 = std::max(c0, floor_int(e.y0));
            const std::int32_t e1 = std::min(c1, ceil_int(e.y1));
            for (std::int32_t y = e0; y < e1; ++y) {
                const double ya = std::max(double(y), e.y0), yb = std::min(double(y) + 1.0, e.y1);
                if (!(yb > ya)) continue;
                const double xa = (ya == e.y0 ? e.x0 : e.x0 + (ya - e.y0) * e.dxdy) - sx0;
                const double xb = (yb == e.y1 ? e.x1 : e.x0 + (yb - e.y0) * e.dxdy) - sx0;
                const double d = (yb - ya) * e.dir;
                double* row = s.area.data() + std::size_t(y - c0) * stride;
                const double lo = std::clamp(std::min(xa, xb), 0.0, double(stride - 2));
                const double hi = std::clamp(std::max(xa, xb), 0.0, double(stride - 2));
                const double lo_floor = floor_of(lo);
                const auto i0 = static_cast<std::size_t>(lo_floor);
                const double hi_ceil = ceil_of(hi);
                const auto i1 = static_cast<std::size_t>(hi_ceil);
                // The cells written below: i0 up to i1, or i0 + 1 within one cell.
                std::uint8_t* marks = s.marks.data() + std::size_t(y - c0) * marks_per_row;
                const std::size_t last = std::max(i0 + 1, i1) / MARK_CELLS;
                for (std::size_t m = i0 / MARK_CELLS; m <= last; ++m) marks[m] = 1;
                if (i1 <= i0 + 1) {
                    // Within one cell: the part right of the edge's middle.
                    const double mid = 0.5 * (lo + hi) - lo_floor;
                    row[i0] += d - d * mid;
                    row[i0 + 1] += d * mid;
                } else {
                    const double inv = 1.0 / (hi - lo);
                    const double f0 = lo - lo_floor;
                    const double a0 = 0.5 * inv * (1.0 - f0) * (1.0 - f0);
                    const double f1 = hi - hi_ceil + 1.0;
                    const double am = 0.5 * inv * f1 * f1;
                    row[i0] += d * a0;
                    if (i1 == i0 + 2) {
                        row[i0 + 1] += d * (1.0 - a0 - am);
                    } else {
                        const double a1 = inv * (1.5 - f0);
                        row[i0 + 1] += d * (a1 - a0);
                        for (std::size_t i = i0 + 2; i + 1 < i1; ++i) row[i] += d * inv;
                        const double a2 = a1 + double(i1 - i0 - 3) * inv;
                        row[i1 - 1] += d * (1.0 - a2 - am);
                    }
                    row[i1] += d * am;
                }
            }
        }
        // Per row: the running sum of the cells where edges wrote, and
        // the sum that reached them over the blocks between (the inside of
        // a shape, or the gap inside a stroke), then the covered stretch.
        const std::size_t skip = std::size_t(ox0 - sx0), count = std::size_t(ox1 - ox0), n = skip + count;
        std::uint8_t* alpha = s.alpha.data();
        for (std::int32_t y = c0; y < c1; ++y) {
            double* row = s.area.data() + std::size_t(y - c0) * stride;
            const std::uint8_t* marks = s.marks.data() + std::size_t(y - c0) * marks_per_row;
            double acc = 0.0;
            for (std::size_t a = 0; a < n; a += MARK_CELLS) {
                const std::size_t e = std::min(n, a + MARK_CELLS);
                const std::size_t from = std::max(a, skip);
                if (marks[a / MARK_CELLS]) {
                    // Whole blocks of the row, however far this tile reaches,
                    // so that every tile sums the same way.
                    acc = running_sum(row + a, std::min(stride, a + MARK_CELLS) - a, acc);
                    for (std::size_t i = from; i < e; ++i) alpha[i - skip] = coverage_byte(row[i]);
                } else if (e > from) {
                    std::memset(alpha + (from - skip), coverage_byte(acc), e - from);
                }
            }
            for (std::size_t m = 0; m < marks_per_row; ++m)
                if (marks[m])
                    std::fill(row + m * MARK_CELLS, row + std::min(stride, (m + 1) * MARK_CELLS), 0.0);
            std::size_t lo = 0, hi = count;
            while (lo < hi && alpha[lo] == 0) ++lo;
            while (hi > lo && alpha[hi - 1] == 0) --hi;
            if (hi > lo)
                emit(context, y, ox0 + static_cast<std::int32_t>(lo), static_cast<std::int32_t>(hi - lo), alpha + lo);
        }
    }
}

}  // namespace scan_detail

namespace {

// x·a / 255 on the four bytes of a word, rounded as the backend rounds.
[[gnu::always_inline]] inline std::uint32_t mul_word(std::uint32_t x, std::uint32_t a) {
    std::uint32_t lo = (x & 0x00ff00ffu) * a + 0x00800080u;
    lo = ((lo + ((lo >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t hi = ((x >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    hi = (hi + ((hi >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return lo | hi;
}

// Byte-wise saturating sum.
[[gnu::always_inline]] inline std::uint32_t add_word(std::uint32_t x, std::uint32_t y) {
    std::uint32_t lo = (x & 0x00ff00ffu) + (y & 0x00ff00ffu);
    lo |= 0x01000100u - ((lo >> 8) & 0x00ff00ffu);
    lo &= 0x00ff00ffu;
    std::uint32_t hi = ((x >> 8) & 0x00ff00ffu) + ((y >> 8) & 0x00ff00ffu);
    hi |= 0x01000100u - ((hi >> 8) & 0x00ff00ffu);
    hi &= 0x00ff00ffu;
    return lo | (hi << 8);
}

}  // namespace

namespace {

// src + dst·(255 − sa)/255 on a run of fully covered pixels: one factor for
// the whole run and no branch per pixel.
void blend_run(std::uint32_t* __restrict dst, std::size_t n, std::uint32_t src) {
    const std::uint32_t inv = 255 - (src >> 24);
    constexpr std::size_t BLOCK = 8;
    std::size_t i = 0;
    for (; i + BLOCK <= n; i += BLOCK)
        for (std::size_t k = 0; k < BLOCK; ++k) dst[i + k] = add_word(src, mul_word(dst[i + k], inv));
    for (; i < n; ++i) dst[i] = add_word(src, mul_word(dst[i], inv));
}

}  // namespace

void composite_solid(std::uint32_t* dst, const std::uint8_t* alpha, std::int32_t n, std::uint32_t src) {
    const std::uint32_t sa = src >> 24;
    std::int32_t i = 0;
    while (i < n) {
        const std::uint32_t m = alpha[i];
        if (m == 255) {
            // A run of full coverage: the inside of a shape.
            std::int32_t j = i + 1;
            while (j < n && alpha[j] == 255) ++j;
            // An opaque source replaces what lies below without reading it.
            if (sa == 255) {
                std::fill(dst + i, dst + j, src);
            } else {
                blend_run(dst + i, std::size_t(j - i), src);
            }
            i = j;
            continue;
        }
        if (m == 0) {
            // Uncovered stretches (inside a stroke's outline) eight at a time.
            ++i;
            std::uint64_t eight = 0;
            while (i + 8 <= n && (std::memcpy(&eight, alpha + i, 8), eight == 0)) i += 8;
            continue;
        }
        const std::uint32_t s = mul_word(src, m);
        const std::uint32_t a = s >> 24;
        dst[i] = a == 255 ? s : add_word(s, mul_word(dst[i], 255 - a));
        ++i;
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

}  // namespace tarnolite_render::raster::detail
