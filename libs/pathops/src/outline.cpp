#include <algorithm>
#include <cmath>
#include <map>

#include "tarnolite/pathops/pathfinder.hpp"
#include "tarnolite/pathops/tidy.hpp"
#include "total_order.hpp"

namespace tarnolite_pathops::pathfinder {

using boolean::Seg;
using tarnolite_geom::CubicBez;
using tarnolite_geom::Point;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

namespace {

struct Piece {
    Seg seg;
    bool starts_at_junction = false;
};

struct Edge {
    std::vector<Seg> segs;
    std::uint64_t style = 0;
};

struct Signature {
    Point start, end, mid;
};

Signature signature(const std::vector<Seg>& segs) {
    Signature s{segs.front().p0, segs.back().p3, segs.front().p0};
    std::vector<double> lengths;
    lengths.reserve(segs.size());
    double total = 0.0;
    for (const Seg& g : segs) {
        lengths.push_back(g.cubic().arclen(1e-6));
        total += lengths.back();
    }
    const double half = total / 2.0;
    double before = 0.0;
    for (std::size_t j = 0; j < segs.size(); ++j) {
        if (lengths[j] > 0.0 && before + lengths[j] >= half) {
            const double r = half - before;
            const CubicBez c = segs[j].cubic();
            double m;
            if (r <= 0.0)
                m = 0.0;
            else if (r >= c.arclen(1e-6))
                m = 1.0;
            else
                m = c.inv_arclen(r, 1e-6);
            s.mid = c.eval(m);
            return s;
        }
        before += lengths[j];
    }
    return s;
}

// Junction lookup by x: the junctions are sorted by x, so those within tol of
// a segment's box are a contiguous run.
std::vector<double> junction_params(const CubicBez& c, std::span<const Point> junctions, double tol) {
    std::vector<double> ts;
    const tarnolite_geom::Rect box = c.bounding_box();
    auto it = std::partition_point(junctions.begin(), junctions.end(),
                                   [&](const Point& j) { return detail::total_less(j.x, box.x0 - tol); });
    for (; it != junctions.end() && !(it->x > box.x1 + tol); ++it) {
        if (it->y < box.y0 - tol || it->y > box.y1 + tol) continue;
        const auto n = c.nearest(*it, 1e-9);
        if (std::sqrt(n.distance_sq) <= tol) ts.push_back(n.t);
    }
    std::sort(ts.begin(), ts.end(), detail::total_less);
    return ts;
}

}  // namespace

std::vector<Shape> outline_edges(const boolean::Arrangement& arrangement, std::span<const Shape> inputs) {
    const std::vector<Point> junctions = arrangement.junctions();
    // Tolerance from the drawing's size.
    double scale = 1.0;
    for (const Shape& s : inputs)
        if (const auto b = s.path.control_bounds()) {
            const double size = std::fmax(b->width(), b->height());
            if (size > scale) scale = size;
        }
    const double tol = std::max(scale * 1e-7, 1e-6);
    const double match = 10.0 * tol;

    // Edges cut from every input's own curves, every subpath a ring.
    std::vector<Edge> edges;
    for (const Shape& shape : inputs) {
        for (const SubPath& sp : shape.path.subpaths) {
            const std::size_t m = sp.anchors.size();
            if (m < 2) continue;
            std::vector<Piece> ring;
            for (std::size_t k = 0; k < m; ++k) {
                const auto& a = sp.anchors[k];
                const auto& b = sp.anchors[(k + 1) % m];
                const CubicBez c{a.p, a.out, b.in, b.p};
                const bool straight = (a.out - a.p).hypot() <= 1e-9 && (b.in - b.p).hypot() <= 1e-9;
                const std::vector<double> ts = junction_params(c, junctions, tol);
                const bool at_junction = !ts.empty() && ts.front() < 1e-9;
                std::vector<double> cuts{0.0};
                for (double t : ts)
                    if (t > 1e-9 && t < 0.999999999) cuts.push_back(t);
                cuts.push_back(1.0);
                std::vector<double> kept{cuts[0]};
                for (std::size_t i = 1; i < cuts.size(); ++i)
                    if (!(cuts[i] - kept.back() < 1e-9)) kept.push_back(cuts[i]);
                if (kept.back() != 1.0) kept.push_back(1.0);  // 1.0 stays even when close to the last cut
                for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
                    const CubicBez part = c.subsegment(kept[i], kept[i + 1]);
                    Seg s = straight ? Seg{part.p0, part.p0, part.p3, part.p3, true} : Seg{part.p0, part.p1, part.p2, part.p3, false};
                    ring.push_back({s, i == 0 ? at_junction : true});
                }
            }
            const auto first_junction = std::find_if(ring.begin(), ring.end(), [](const Piece& p) { return p.starts_at_junction; });
            if (first_junction == ring.end()) {
                Edge e{{}, shape.style};
                for (const Piece& p : ring) e.segs.push_back(p.seg);
                edges.push_back(std::move(e));
                continue;
            }
            std::rotate(ring.begin(), first_junction, ring.end());
            Edge current{{}, shape.style};
            for (const Piece& p : ring) {
                if (p.starts_at_junction && !current.segs.empty()) {
                    edges.push_back(std::move(current));
                    current = Edge{{}, shape.style};
                }
                current.segs.push_back(p.seg);
            }
            if (!current.segs.empty()) edges.push_back(std::move(current));
        }
    }

    // Fusing: an edge that coincides with one kept earlier gives that edge its
    // style. Kept edges are indexed by a grid over their midpoints, whose cell
    // is the match distance, so only nearby ones are compared; the earliest
    // coinciding one wins, as a scan in kept order would find.
    std::vector<Edge> kept;
    std::vector<Signature> kept_sig;
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::uint32_t>> grid;
    auto cell = [&](Point p) {
        auto c = [&](double v) {
            const double f = std::floor(v / match);
            return f == f ? static_cast<std::int64_t>(std::clamp(f, -9e18, 9e18)) : std::int64_t{0};
        };
        return std::pair{c(p.x), c(p.y)};
    };
    auto near = [&](Point a, Point b) { return (a - b).hypot() <= match; };
    for (Edge& e : edges) {
        const Signature se = signature(e.segs);
        const auto [cx, cy] = cell(se.mid);
        std::uint32_t found = sweep::NONE;
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = grid.find({cx + dx, cy + dy});
                if (it == grid.end()) continue;
                for (std::uint32_t k : it->second) {
                    if (k >= found) break;
                    const Signature& sf = kept_sig[k];
                    if (!near(se.mid, sf.mid)) continue;
                    if ((near(se.start, sf.start) && near(se.end, sf.end)) || (near(se.start, sf.end) && near(se.end, sf.start))) {
                        found = k;
                        break;
                    }
                }
            }
        if (found != sweep::NONE) {
            kept[found].style = e.style;
            continue;
        }
        grid[cell(se.mid)].push_back(static_cast<std::uint32_t>(kept.size()));
        kept.push_back(std::move(e));
        kept_sig.push_back(se);
    }

    std::vector<Shape> out;
    for (const Edge& e : kept)
        if (auto sp = boolean::segs_to_subpath(e.segs, false)) out.push_back({PathData::single(std::move(*sp)), e.style, FillRule::NonZero});
    return out;
}

}  // namespace tarnolite_pathops::pathfinder
