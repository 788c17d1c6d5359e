#include "tarnolite/pathops/edit.hpp"

#include <algorithm>
#include <cmath>

#include "tarnolite/pathops/fit.hpp"
#include "tarnolite/pathops/tidy.hpp"

namespace tarnolite_pathops::edit {

using tarnolite_geom::CubicBez;
using tarnolite_geom::Point;
using tarnolite_geom::Vec2;
using tarnolite_geom::path::Anchor;
using tarnolite_geom::path::AnchorKind;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;
using boolean::Seg;

namespace {

constexpr double RAD_TO_DEG = 57.29577951308232;

bool usable(Vec2 v) {
    const double len = v.hypot();
    return len > 1e-12 && std::isfinite(len);
}

Vec2 first_usable(std::initializer_list<Vec2> candidates) {
    for (Vec2 v : candidates)
        if (usable(v)) return v / v.hypot();
    return {1.0, 0.0};
}

Vec2 start_dir(const CubicBez& c) { return first_usable({c.p1 - c.p0, c.p2 - c.p0, c.p3 - c.p0}); }
Vec2 end_dir(const CubicBez& c) { return first_usable({c.p3 - c.p2, c.p3 - c.p1, c.p3 - c.p0}); }

double turn_angle(const CubicBez& arriving, const CubicBez& leaving) {
    const double d = std::clamp(end_dir(arriving).dot(start_dir(leaving)), -1.0, 1.0);
    return std::acos(d) * RAD_TO_DEG;
}

// Douglas–Peucker over the samples; the kept ones become straight segments.
void reduce_to_lines(const std::vector<Point>& q, double tol, std::vector<Seg>& out) {
    const std::size_t n = q.size();
    std::vector<bool> keep(n, false);
    keep[0] = keep[n - 1] = true;
    std::vector<std::pair<std::size_t, std::size_t>> stack{{0, n - 1}};
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        stack.pop_back();
        if (j <= i + 1) continue;
        const Vec2 chord = q[j] - q[i];
        const double len = chord.hypot();
        double best = -1.0;
        std::size_t k = i + 1;
        for (std::size_t m = i + 1; m < j; ++m) {
            const double d = len < 1e-12 ? (q[m] - q[i]).hypot() : std::fabs((q[m] - q[i]).cross(chord)) / len;
            if (d > best) {
                best = d;
                k = m;
            }
        }
        if (best > tol) {
            keep[k] = true;
            stack.push_back({i, k});
            stack.push_back({k, j});
        }
    }
    std::size_t prev = 0;
    for (std::size_t m = 1; m < n; ++m) {
        if (!keep[m]) continue;
        out.push_back({q[prev], q[prev], q[m], q[m], true});
        prev = m;
    }
}

bool straight_within(const CubicBez& c, double e) {
    const double len = (c.p3 - c.p0).hypot();
    if (len < 1e-12) return (c.p1 - c.p0).hypot() <= e && (c.p2 - c.p0).hypot() <= e;
    const Vec2 u = (c.p3 - c.p0) / len;
    for (Point q : {c.p1, c.p2}) {
        const double proj = (q - c.p0).dot(u);
        if (!(proj >= -e && proj <= len + e)) return false;
        if (!(std::fabs((q - c.p0).cross(u)) <= e)) return false;
    }
    return true;
}

std::optional<SubPath> simplify_subpath(const SubPath& sp, const SimplifySettings& settings) {
    const std::size_t n = sp.anchors.size();
    if (n < 2) return sp;
    const double m = std::max(settings.tolerance, 1e-6);
    const double spacing = 0.5 * m, line_tol = 0.02 * m;
    const std::size_t s = sp.closed ? n : n - 1;
    std::vector<CubicBez> segs(s);
    for (std::size_t i = 0; i < s; ++i) segs[i] = sp.segment(i);

    // Corners.
    std::vector<std::size_t> corners;
    if (sp.closed) {
        for (std::size_t i = 0; i < n; ++i)
            if (turn_angle(segs[(i + n - 1) % n], segs[i]) > settings.corner_angle) corners.push_back(i);
    } else {
        corners.push_back(0);
        for (std::size_t i = 1; i < s; ++i)
            if (turn_angle(segs[i - 1], segs[i]) > settings.corner_angle) corners.push_back(i);
    }
    if (sp.closed) {
        if (corners.empty()) {
            corners = {0, s};
        } else {
            const std::size_t c0 = corners[0];
            std::rotate(segs.begin(), segs.begin() + static_cast<std::ptrdiff_t>(c0), segs.end());
            for (std::size_t& c : corners) c -= c0;
            corners.push_back(s);
        }
    } else if (corners.back() != s) {
        corners.push_back(s);
    }

    std::vector<Seg> out;
    for (std::size_t r = 0; r + 1 < corners.size(); ++r) {
        const std::size_t a = corners[r], b = corners[r + 1];
        if (a == b) continue;
        std::vector<Point> samples;
        for (std::size_t i = a; i < b; ++i) {
            const double len = segs[i].arclen(1e-6);
            double k = std::isnan(len) ? 4.0 : std::ceil(len / spacing);
            k = std::clamp(k, 4.0, 256.0);
            const int steps = static_cast<int>(k);
            for (int j = i == a ? 0 : 1; j <= steps; ++j) samples.push_back(segs[i].eval(static_cast<double>(j) / steps));
        }
        if (settings.straight_lines) {
            reduce_to_lines(samples, m, out);
            continue;
        }
        const Vec2 t1 = start_dir(segs[a]), t2 = end_dir(segs[b - 1]);
        std::vector<Point> kept;
        kept.reserve(samples.size());
        for (const Point& q : samples)
            if (kept.empty() || (q - kept.back()).hypot() > 1e-12) kept.push_back(q);
        if (kept.size() < 2) continue;
        std::vector<CubicBez> fitted;
        fit::fit_rec(kept, t1, t2, m, fitted, 0);
        for (const CubicBez& c : fitted) {
            if (straight_within(c, line_tol))
                out.push_back({c.p0, c.p0, c.p3, c.p3, true});
            else
                out.push_back({c.p0, c.p1, c.p2, c.p3, false});
        }
    }
    std::optional<SubPath> result = boolean::segs_to_subpath(out, sp.closed);
    if (!result) return std::nullopt;
    if (!settings.straight_lines && result->anchors.size() > n) return sp;
    return result;
}

}  // namespace

PathData simplify_with(const PathData& path, const SimplifySettings& settings) {
    PathData out;
    for (const SubPath& sp : path.subpaths)
        if (auto s = simplify_subpath(sp, settings)) out.subpaths.push_back(std::move(*s));
    return out;
}

bool remove_anchor(SubPath& sp, std::size_t r) {
    const std::size_t n = sp.anchors.size();
    if (r >= n) return false;
    const bool refit_here = sp.closed ? n > 2 : (r > 0 && r + 1 < n);
    if (refit_here) {
        const std::size_t prev = (r + n - 1) % n, next = (r + 1) % n;
        Anchor& pa = sp.anchors[prev];
        const Anchor& a = sp.anchors[r];
        Anchor& na = sp.anchors[next];
        const bool any_handle = pa.out_extended() || a.in_extended() || a.out_extended() || na.in_extended();
        if (any_handle) {
            const CubicBez incoming{pa.p, pa.out, a.in, a.p}, outgoing{a.p, a.out, na.in, na.p};
            std::vector<Point> points;
            points.reserve(33);
            for (int i = 0; i <= 16; ++i) points.push_back(incoming.eval(i / 16.0));
            for (int j = 1; j <= 16; ++j) points.push_back(outgoing.eval(j / 16.0));
            const Vec2 t1 = first_usable({pa.out - pa.p, a.in - pa.p, a.p - pa.p});
            const Vec2 t2 = first_usable({na.p - na.in, na.p - a.out, na.p - a.p});
            auto fit_at = [&](double x) {
                std::vector<double> params;
                params.reserve(33);
                for (int i = 0; i <= 16; ++i) params.push_back(x * i / 16.0);
                for (int j = 1; j <= 16; ++j) params.push_back(x + (1.0 - x) * j / 16.0);
                return fit::fit_single_from(points, std::move(params), t1, t2);
            };
            constexpr double G = 0.618033988749895;
            double lo = 0.0, hi = 1.0;
            double x1 = 0.381966011250105, x2 = 0.618033988749895;
            fit::FitResult f1 = fit_at(x1), f2 = fit_at(x2);
            for (int it = 0; it < 40; ++it) {
                if (f2.error > f1.error || std::isnan(f2.error)) {
                    hi = x2;
                    x2 = x1;
                    f2 = f1;
                    x1 = hi - G * (hi - lo);
                    f1 = fit_at(x1);
                } else {
                    lo = x1;
                    x1 = x2;
                    f1 = f2;
                    x2 = lo + G * (hi - lo);
                    f2 = fit_at(x2);
                }
            }
            const bool take_x2 = f2.error < f1.error || std::isnan(f2.error) || std::isnan(f1.error);
            const CubicBez& c = take_x2 ? f2.cubic : f1.cubic;
            if (c.p1.is_finite() && c.p2.is_finite()) {
                pa.out = c.p1;
                na.in = c.p2;
            }
        }
    }
    sp.anchors.erase(sp.anchors.begin() + static_cast<std::ptrdiff_t>(r));
    if (!sp.closed && !sp.anchors.empty()) {
        sp.anchors.front().in = sp.anchors.front().p;
        sp.anchors.back().out = sp.anchors.back().p;
    }
    if (sp.anchors.size() < 3) {
        bool stays_closed = false;
        if (sp.closed && sp.anchors.size() == 2)
            for (const Anchor& a : sp.anchors) stays_closed = stays_closed || a.in_extended() || a.out_extended();
        sp.closed = stays_closed;
    }
    return true;
}

PathData add_anchor_points(const PathData& path) {
    PathData out = path;
    for (SubPath& sp : out.subpaths) {
        const std::size_t n = sp.anchors.size();
        if (n < 2) continue;
        for (std::size_t i = sp.closed ? n : n - 1; i-- > 0;) sp.insert_anchor(i, 0.5);
    }
    return out;
}

std::vector<PathData> split_into_grid(const tarnolite_geom::Rect& rect, unsigned rows, unsigned columns,
                                      double gutter) {
    std::vector<PathData> cells;
    if (rows == 0 || columns == 0) return cells;
    const double w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
    const double cw = (w - gutter * (columns - 1)) / columns;
    const double ch = (h - gutter * (rows - 1)) / rows;
    if (!(cw > 0.0) || !(ch > 0.0)) return cells;
    cells.reserve(static_cast<std::size_t>(rows) * columns);
    for (unsigned r = 0; r < rows; ++r) {
        const double top = rect.y0 + r * (ch + gutter);
        for (unsigned c = 0; c < columns; ++c) {
            const double left = rect.x0 + c * (cw + gutter);
            cells.push_back(PathData::single(
                SubPath::polyline({{left, top}, {left + cw, top}, {left + cw, top + ch}, {left, top + ch}}, true)));
        }
    }
    return cells;
}

}  // namespace tarnolite_pathops::edit
