#include "tarnolite/pathops/tidy.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tarnolite/geom/perimeter.hpp"
#include "tarnolite/pathops/fit.hpp"
#include "total_order.hpp"

namespace tarnolite_pathops::boolean {

using tarnolite_geom::Vec2;

namespace detail {

// A uniform grid over the reference curves' boxes. Every curve is listed in
// the cells its box covers, or in `large` when that would be many cells; a
// point inside a box therefore finds the curve in its own cell's list or in
// `large`, both ascending, so merging them visits candidates in list order.
struct CurveIndex {
    std::size_t count = 0;
    Rect area;
    int nx = 1, ny = 1;
    double cw = 1.0, ch = 1.0;
    std::vector<std::uint32_t> cell_start;  // nx·ny + 1 offsets into `items`
    std::vector<std::uint32_t> items;
    std::vector<std::uint32_t> large;

    int cell_x(double x) const { return std::clamp(static_cast<int>(std::floor((x - area.x0) / cw)), 0, nx - 1); }
    int cell_y(double y) const { return std::clamp(static_cast<int>(std::floor((y - area.y0) / ch)), 0, ny - 1); }

    static std::shared_ptr<const CurveIndex> build(const std::vector<ReferenceCurve>& curves) {
        auto index = std::make_shared<CurveIndex>();
        index->count = curves.size();
        if (curves.empty()) return index;
        Rect area = curves[0].box;
        for (const ReferenceCurve& c : curves) area = area.union_with(c.box);
        if (!(std::isfinite(area.x0) && std::isfinite(area.y0) && std::isfinite(area.x1) && std::isfinite(area.y1)))
            return nullptr;
        index->area = area;
        const int g = std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(curves.size())))), 1, 512);
        index->nx = index->ny = g;
        index->cw = std::max(area.width() / g, 1e-300);
        index->ch = std::max(area.height() / g, 1e-300);
        constexpr int MAX_CELLS = 16;
        std::vector<std::uint32_t> counts(static_cast<std::size_t>(g) * g + 1, 0);
        auto for_cells = [&](const Rect& b, auto&& f) {
            const int x0 = index->cell_x(b.x0), x1 = index->cell_x(b.x1);
            const int y0 = index->cell_y(b.y0), y1 = index->cell_y(b.y1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) f(static_cast<std::size_t>(y) * g + x);
        };
        auto is_large = [&](const Rect& b) {
            return static_cast<long>(index->cell_x(b.x1) - index->cell_x(b.x0) + 1) *
                       (index->cell_y(b.y1) - index->cell_y(b.y0) + 1) >
                   MAX_CELLS;
        };
        for (const ReferenceCurve& c : curves)
            if (!is_large(c.box)) for_cells(c.box, [&](std::size_t cell) { ++counts[cell + 1]; });
        for (std::size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
        index->cell_start = counts;
        index->items.resize(counts.back());
        std::vector<std::uint32_t> fill(counts.begin(), counts.end() - 1);
        for (std::uint32_t i = 0; i < curves.size(); ++i) {
            if (is_large(curves[i].box))
                index->large.push_back(i);
            else
                for_cells(curves[i].box, [&](std::size_t cell) { index->items[fill[cell]++] = i; });
        }
        return index;
    }

    // Calls `f` with the candidate curves for p in ascending order until it
    // answers true.
    template <class F>
    void visit(Point p, F&& f) const {
        if (!(p.x >= area.x0 && p.x < area.x1 && p.y >= area.y0 && p.y < area.y1)) return;
        const std::size_t cell = static_cast<std::size_t>(cell_y(p.y)) * nx + cell_x(p.x);
        const std::uint32_t* a = items.data() + cell_start[cell];
        const std::uint32_t* a_end = items.data() + cell_start[cell + 1];
        const std::uint32_t* b = large.data();
        const std::uint32_t* b_end = large.data() + large.size();
        while (a != a_end || b != b_end) {
            std::uint32_t next;
            if (b == b_end || (a != a_end && *a < *b))
                next = *a++;
            else
                next = *b++;
            if (f(next)) return;
        }
    }
};

}  // namespace detail

namespace {

bool usable(Vec2 v) {
    const double len = v.hypot();
    return len > 1e-12 && std::isfinite(len);
}

Vec2 first_usable(Vec2 a, Vec2 b, Vec2 c) {
    for (Vec2 v : {a, b, c})
        if (usable(v)) return v / v.hypot();
    return {1.0, 0.0};
}

// Straightness of a curve's inner points against its chord, within m.
bool inner_on_chord(Point p0, Point c1, Point c2, Point p3, double m_short, double m) {
    const double len = (p3 - p0).hypot();
    if (len < 1e-12) return (c1 - p0).hypot() <= m_short && (c2 - p0).hypot() <= m_short;
    const Vec2 u = (p3 - p0) / len;
    for (Point c : {c1, c2}) {
        const double proj = (c - p0).dot(u);
        if (!(proj >= -m && proj <= len + m)) return false;
        if (!(std::fabs((c - p0).cross(u)) <= m)) return false;
    }
    return true;
}

std::vector<Point> sorted_by_x(std::vector<Point> points) {
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return tarnolite_pathops::detail::total_less(a.x, b.x); });
    return points;
}

bool kept_at(const Tidy& tidy, Point j) {
    const double e = (std::max(std::fabs(j.x), std::fabs(j.y)) + 1.0) * 1e-6;
    const double lo = j.x - e, hi = j.x + e;
    auto it = std::partition_point(tidy.kept.begin(), tidy.kept.end(), [&](const Point& k) {
        return tarnolite_pathops::detail::total_less(k.x, lo);
    });
    for (; it != tidy.kept.end() && it->x <= hi; ++it)
        if (std::fabs(it->y - j.y) <= e) return true;
    return false;
}

bool mergeable(const Seg& a, const Seg& b, const Tidy& tidy) {
    if (a.straight != b.straight) return false;
    if (kept_at(tidy, b.p0)) return false;
    const Vec2 da = end_direction(a), db = start_direction(b);
    return da.dot(db) > 0.9998 && std::fabs(da.cross(db)) < 0.02;
}

// A reference curve that the run from I to J (over segments j..k) follows, cut
// to the run; none when no curve passes every test.
std::optional<Seg> restore_from_reference(std::span<const Seg> run, const Tidy& tidy) {
    const Point I = run.front().p0, J = run.back().p3;
    const double R = (std::max({std::fabs(I.x), std::fabs(I.y), std::fabs(J.x), std::fabs(J.y)}) + 1.0) * 1e-6;
    std::optional<Seg> result;
    auto test = [&](std::uint32_t ci) {
        const ReferenceCurve& ref = tidy.curves[ci];
        if (!ref.box.contains(I) || !ref.box.contains(J)) return false;
        const auto n1 = ref.curve.nearest(I, 1e-12);
        if (!(std::sqrt(n1.distance_sq) <= R)) return false;
        const auto n2 = ref.curve.nearest(J, 1e-12);
        if (!(std::sqrt(n2.distance_sq) <= R)) return false;
        for (const Seg& s : run) {
            const Point mid = s.cubic().eval(0.5);
            if (!(std::sqrt(ref.curve.nearest(mid, 1e-12).distance_sq) <= 10.0 * R)) return false;
        }
        const double s1 = n1.t, s2 = n2.t;
        if (!(std::fabs(s1 - s2) >= 1e-12)) return false;
        const CubicBez sub = ref.curve.subsegment(std::min(s1, s2), std::max(s1, s2));
        if (s1 <= s2)
            result = Seg{I, sub.p1, sub.p2, J, false};
        else
            result = Seg{I, sub.p2, sub.p1, J, false};
        return true;
    };
    if (tidy.index && tidy.index->count == tidy.curves.size()) {
        tidy.index->visit(I, test);
    } else {
        for (std::uint32_t ci = 0; ci < tidy.curves.size(); ++ci)
            if (test(ci)) break;
    }
    return result;
}

std::optional<Seg> refit(std::span<const Seg> run, const Tidy& tidy) {
    std::vector<Point> samples;
    samples.reserve(12 * run.size() + 1);
    for (std::size_t s = 0; s < run.size(); ++s) {
        const CubicBez c = run[s].cubic();
        for (int i = s == 0 ? 0 : 1; i <= 12; ++i) samples.push_back(c.eval(i / 12.0));
    }
    const fit::FitResult fit = fit::fit_single(samples, start_direction(run.front()), end_direction(run.back()));
    if (!(fit.error <= tidy.tolerance)) return std::nullopt;
    return Seg{fit.cubic.p0, fit.cubic.p1, fit.cubic.p2, fit.cubic.p3, false};
}

}  // namespace

Vec2 start_direction(const Seg& s) { return first_usable(s.p1 - s.p0, s.p2 - s.p0, s.p3 - s.p0); }
Vec2 end_direction(const Seg& s) { return first_usable(s.p3 - s.p2, s.p3 - s.p1, s.p3 - s.p0); }

Tidy Tidy::keeping(std::span<const BezPath> paths) {
    Tidy tidy;
    for (const BezPath& path : paths) {
        tarnolite_geom::SegmentWalk walk(path);
        while (const auto seg = walk.next()) {
            const Seg s = to_seg(*seg);
            tidy.kept.push_back(s.p0);
            if (!s.straight) {
                const CubicBez c = s.cubic();
                Rect box = Rect::from_points(c.p0, c.p3);
                for (double t : c.extrema()) box = box.union_pt(c.eval(t));
                tidy.curves.push_back({box.inflate(1e-6, 1e-6), c});
            }
        }
    }
    if (tidy.kept.size() > 1) tidy.kept = sorted_by_x(std::move(tidy.kept));
    tidy.index = detail::CurveIndex::build(tidy.curves);
    return tidy;
}

BezPath fill_bezpath(const PathData& path) {
    BezPath out;
    for (const SubPath& sp : path.subpaths) {
        if (sp.anchors.size() < 2) continue;
        if (sp.closed) {
            sp.to_bezpath_into(out);
        } else {
            SubPath closed = sp;
            closed.closed = true;
            closed.to_bezpath_into(out);
        }
    }
    return out;
}

Seg to_seg(const tarnolite_geom::PathSeg& segment) {
    if (const auto* l = std::get_if<tarnolite_geom::Line>(&segment)) return {l->p0, l->p0, l->p1, l->p1, true};
    if (const auto* q = std::get_if<tarnolite_geom::QuadBez>(&segment)) {
        const Point c1 = q->p0 + (q->p1 - q->p0) * (2.0 / 3.0);
        const Point c2 = q->p2 + (q->p1 - q->p2) * (2.0 / 3.0);
        // An absolute tolerance for quadratics.
        const bool straight = inner_on_chord(q->p0, c1, c2, q->p2, 1e-9, 1e-9);
        return {q->p0, c1, c2, q->p2, straight};
    }
    const auto& c = std::get<CubicBez>(segment);
    // For cubics the tolerance grows with the chord.
    const double m = (1.0 + (c.p3 - c.p0).hypot()) * 1e-9;
    return {c.p0, c.p1, c.p2, c.p3, inner_on_chord(c.p0, c.p1, c.p2, c.p3, m, m)};
}

std::vector<Seg> to_segs(std::span<const PathEl> elements) {
    std::vector<Seg> out;
    tarnolite_geom::SegmentWalk walk(elements);
    while (const auto seg = walk.next()) out.push_back(to_seg(*seg));
    return out;
}

void snap_horizontals(std::span<BezPath> paths, double eps) {
    using tarnolite_geom::ClosePath;
    using tarnolite_geom::CurveTo;
    using tarnolite_geom::LineTo;
    using tarnolite_geom::MoveTo;
    using tarnolite_geom::QuadTo;
    std::vector<double> heights;
    for (const BezPath& path : paths)
        for (const PathEl& el : path) {
            if (const auto* m = std::get_if<MoveTo>(&el)) heights.push_back(m->p.y);
            else if (const auto* l = std::get_if<LineTo>(&el)) heights.push_back(l->p.y);
            else if (const auto* q = std::get_if<QuadTo>(&el)) heights.push_back(q->p.y);
            else if (const auto* c = std::get_if<CurveTo>(&el)) heights.push_back(c->p.y);
        }
    if (heights.empty()) return;
    using tarnolite_pathops::detail::total_key;
    std::sort(heights.begin(), heights.end(), [](double a, double b) { return total_key(a) < total_key(b); });
    heights.erase(std::unique(heights.begin(), heights.end(),
                              [](double a, double b) { return total_key(a) == total_key(b); }),
                  heights.end());
    std::vector<double> reps(heights.size());
    double previous = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if (heights[i] - previous < eps) {
            reps[i] = previous;
        } else {
            reps[i] = heights[i];
            previous = heights[i];
        }
    }
    auto rep = [&](double y) {
        const auto it = std::lower_bound(heights.begin(), heights.end(), y,
                                         [](double a, double b) { return total_key(a) < total_key(b); });
        if (it == heights.end() || total_key(*it) != total_key(y)) return y;
        return reps[static_cast<std::size_t>(it - heights.begin())];
    };
    for (BezPath& path : paths) {
        double prev = 0.0, shift_prev = 0.0, start = 0.0;
        for (PathEl& el : path) {
            if (auto* m = std::get_if<MoveTo>(&el)) {
                const double y = rep(m->p.y);
                shift_prev = y - m->p.y;
                m->p.y = prev = start = y;
            } else if (auto* l = std::get_if<LineTo>(&el)) {
                const double y = rep(l->p.y);
                shift_prev = y - l->p.y;
                l->p.y = prev = y;
            } else if (auto* q = std::get_if<QuadTo>(&el)) {
                const double y = rep(q->p.y);
                double cy = q->c.y + shift_prev;
                if (std::fabs(cy - prev) < eps) cy = prev;
                if (std::fabs(cy - y) < eps) cy = y;
                q->c.y = cy;
                shift_prev = y - q->p.y;
                q->p.y = prev = y;
            } else if (auto* c = std::get_if<CurveTo>(&el)) {
                const double y = rep(c->p.y);
                const double shift_end = y - c->p.y;
                double c1 = c->c1.y + shift_prev;
                if (std::fabs(c1 - prev) < eps) c1 = prev;
                double c2 = c->c2.y + shift_end;
                if (std::fabs(c2 - y) < eps) c2 = y;
                c->c1.y = c1;
                c->c2.y = c2;
                c->p.y = prev = y;
                shift_prev = shift_end;
            } else if (std::holds_alternative<ClosePath>(el)) {
                prev = start;
                shift_prev = 0.0;
            }
        }
    }
}

std::vector<Seg> tidy_segments(std::vector<Seg> segments, bool closed, const Tidy& tidy) {
    // 1. Tiny pieces.
    double longest = 0.0;
    for (const Seg& s : segments) longest = std::max(longest, (s.p3 - s.p0).hypot());
    const double eps = std::max(1e-9 * longest, 1e-9);
    std::erase_if(segments, [&](const Seg& s) {
        const double x0 = std::min({s.p0.x, s.p1.x, s.p2.x, s.p3.x}), x1 = std::max({s.p0.x, s.p1.x, s.p2.x, s.p3.x});
        const double y0 = std::min({s.p0.y, s.p1.y, s.p2.y, s.p3.y}), y1 = std::max({s.p0.y, s.p1.y, s.p2.y, s.p3.y});
        return (x1 - x0) + (y1 - y0) <= eps;
    });
    const std::size_t n = segments.size();
    if (n < 2) return segments;
    // 2. A closed list starts at its first joint that cannot merge.
    if (closed) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!mergeable(segments[(i + n - 1) % n], segments[i], tidy)) {
                std::rotate(segments.begin(), segments.begin() + static_cast<std::ptrdiff_t>(i), segments.end());
                break;
            }
        }
    }
    // 3. Runs.
    std::vector<Seg> out;
    std::size_t j = 0;
    while (j < n) {
        Seg current = segments[j];
        std::size_t k = j + 1;
        for (; k < n; ++k) {
            if (!mergeable(segments[k - 1], segments[k], tidy)) break;
            const std::span<const Seg> run(segments.data() + j, k - j + 1);
            const Point I = segments[j].p0, J = segments[k].p3;
            std::optional<Seg> merged;
            if (segments[j].straight) {
                const Vec2 chord = J - I;
                const double len = chord.hypot();
                if (len < 1e-12) break;
                bool within = true;
                for (const Seg& s : run)
                    if (!(std::fabs((s.p3 - I).cross(chord)) / len <= tidy.tolerance / 2.0)) {
                        within = false;
                        break;
                    }
                if (within) merged = Seg{I, I, J, J, true};
            } else {
                merged = restore_from_reference(run, tidy);
                if (!merged) merged = refit(run, tidy);
            }
            if (!merged) break;
            current = *merged;
        }
        out.push_back(current);
        j = k;
    }
    return out;
}

std::optional<SubPath> segs_to_subpath(std::span<const Seg> segments, bool closed) {
    using tarnolite_geom::path::Anchor;
    const std::size_t n = segments.size();
    if (n == 0 || (closed && n == 1)) return std::nullopt;
    SubPath sp;
    sp.closed = closed;
    sp.anchors.reserve(closed ? n : n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        const Seg& s = segments[i];
        const Seg* pred = i > 0 ? &segments[i - 1] : (closed ? &segments[n - 1] : nullptr);
        const Point p = s.p0;
        const Point in = (pred == nullptr || pred->straight) ? p : pred->p2;
        const Point out = s.straight ? p : s.p1;
        sp.anchors.push_back(Anchor::with_handles(p, in, out));
    }
    if (!closed) {
        const Seg& last = segments[n - 1];
        const Point p = last.p3;
        sp.anchors.push_back(Anchor::with_handles(p, last.straight ? p : last.p2, p));
    }
    return sp;
}

std::optional<SubPath> tidy_bezpath(std::span<const PathEl> contour, const Tidy& tidy) {
    const std::vector<Seg> segs = tidy_segments(to_segs(contour), true, tidy);
    return segs_to_subpath(segs, true);
}

namespace {

// Bounds of a contour's length: its chords (below) and its control polygon
// (above).
std::pair<double, double> length_bounds(std::span<const PathEl> path) {
    double lo = 0.0, hi = 0.0;
    tarnolite_geom::SegmentWalk walk(path);
    while (const auto seg = walk.next()) {
        const CubicBez c = tarnolite_geom::to_cubic(*seg);
        lo += (c.p3 - c.p0).hypot();
        hi += std::holds_alternative<tarnolite_geom::Line>(*seg)
                  ? (c.p3 - c.p0).hypot()
                  : (c.p1 - c.p0).hypot() + (c.p2 - c.p1).hypot() + (c.p3 - c.p2).hypot();
    }
    return {lo, hi};
}

void append_contour(PathData& out, const sweep::Contour& contour, const Tidy& tidy) {
    const double area = tarnolite_geom::signed_area(contour.path);
    // The sliver test needs the perimeter (to 1e-6) only when the bounds of
    // the length leave the answer open.
    const auto [lo, hi] = length_bounds(contour.path);
    const bool surely_kept = lo > 0.0 && 2.0 * std::fabs(area) / hi >= tidy.tolerance;
    if (!surely_kept) {
        const double perimeter = tarnolite_geom::perimeter(contour.path, 1e-6);
        if (perimeter <= 0.0 || 2.0 * std::fabs(area) / perimeter < tidy.tolerance) return;
    }
    if (auto sp = tidy_bezpath(contour.path, tidy)) out.subpaths.push_back(std::move(*sp));
}

}  // namespace

PathData contours_to_path(const sweep::ContourList& contours, std::vector<std::size_t> indices, const Tidy& tidy) {
    PathData out;
    for (std::size_t i : indices)
        if (i < contours.size()) append_contour(out, contours[i], tidy);
    return out;
}

PathData all_contours_to_path(const sweep::ContourList& contours, const Tidy& tidy) {
    PathData out;
    for (const sweep::Contour& c : contours) append_contour(out, c, tidy);
    return out;
}

}  // namespace tarnolite_pathops::boolean
