#include "tarnolite/pathops/planar_map.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <unordered_map>

#include "broad_phase.hpp"
#include "exit_angle.hpp"
#include "tarnolite/geom/perimeter.hpp"
#include "tarnolite/pathops/arrangement.hpp"
#include "tarnolite/pathops/planar_helpers.hpp"
#include "tarnolite/pathops/sweep.hpp"
#include "tarnolite/pathops/tidy.hpp"
#include "total_order.hpp"

namespace tarnolite_pathops::planar {

using boolean::Seg;
using boolean::Tidy;
using pathfinder::Region;
using pathfinder::Shape;
using tarnolite_geom::BezPath;
using tarnolite_geom::CubicBez;
using tarnolite_geom::PathEl;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;
using sweep::NONE;

Crossings Crossings::single(std::uint32_t tag, bool flag) {
    Crossings c;
    c.m_counts.push_back({2 * tag + (flag ? 1u : 0u), 1});
    return c;
}

std::uint32_t Crossings::operator[](std::size_t i) const {
    for (const auto& [k, v] : m_counts)
        if (k == i) return v;
    return 0;
}

Crossings operator+(const Crossings& a, const Crossings& b) {
    if (b.m_counts.empty()) return a;
    if (a.m_counts.empty()) return b;
    Crossings out;
    auto x = a.m_counts.begin(), y = b.m_counts.begin();
    while (x != a.m_counts.end() || y != b.m_counts.end()) {
        if (y == b.m_counts.end() || (x != a.m_counts.end() && x->first < y->first)) {
            out.m_counts.push_back(*x++);
        } else if (x == a.m_counts.end() || y->first < x->first) {
            out.m_counts.push_back(*y++);
        } else {
            const std::uint64_t sum = std::uint64_t{x->second} + y->second;
            out.m_counts.push_back({x->first, static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, 4294967295u))});
            ++x;
            ++y;
        }
    }
    return out;
}

namespace {


// The input's usable subpaths as one closed path in the planar frame; an open
// subpath becomes a there-and-back loop that encloses nothing but walls both
// its sides.
BezPath prepare(const PathData& path) {
    using namespace tarnolite_geom;
    BezPath out;
    for (const SubPath& sp : path.subpaths) {
        if (sp.anchors.size() < 2) continue;
        if (sp.closed) {
            sp.to_bezpath_into(out);
            continue;
        }
        BezPath alone;
        sp.to_bezpath_into(alone);
        if (alone.size() <= 1) continue;
        std::vector<PathSeg> segs;
        SegmentWalk walk(alone);
        while (const auto s = walk.next()) segs.push_back(*s);
        out.emplace_back(MoveTo{start_point(segs.front())});
        for (const PathSeg& s : segs) {
            if (const auto* l = std::get_if<Line>(&s)) out.emplace_back(LineTo{l->p1});
            else if (const auto* q = std::get_if<QuadBez>(&s)) out.emplace_back(QuadTo{q->p1, q->p2});
            else if (const auto* c = std::get_if<CubicBez>(&s)) out.emplace_back(CurveTo{c->p1, c->p2, c->p3});
        }
        for (auto it = segs.rbegin(); it != segs.rend(); ++it) {
            if (const auto* l = std::get_if<Line>(&*it)) out.emplace_back(LineTo{l->p0});
            else if (const auto* q = std::get_if<QuadBez>(&*it)) out.emplace_back(QuadTo{q->p1, q->p0});
            else if (const auto* c = std::get_if<CubicBez>(&*it)) out.emplace_back(CurveTo{c->p2, c->p1, c->p0});
        }
        out.emplace_back(ClosePath{});
    }
    transform(out, Affine{1.0, SHEAR, 0.0, 1.0, 0.0, 0.0});
    return out;
}

// The map's own vertices: a point takes the first vertex within eps found in
// the nine cells around it (x outer, y inner, each ascending; a cell's
// vertices in creation order).
class Vertices {
public:
    explicit Vertices(double eps) : m_eps(eps), m_cell(4.0 * eps) {}
    std::uint32_t at(Point p) {
        const std::int64_t cx = cell(p.x), cy = cell(p.y);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = m_grid.find({cx + dx, cy + dy});
                if (it == m_grid.end()) continue;
                for (std::uint32_t v : it->second)
                    if ((points[v] - p).hypot() <= m_eps) return v;
            }
        const auto v = static_cast<std::uint32_t>(points.size());
        points.push_back(p);
        m_grid[{cx, cy}].push_back(v);
        return v;
    }
    std::vector<Point> points;

private:
    std::int64_t cell(double x) const {
        const double f = std::floor(x / m_cell);
        if (!(f == f)) return 0;
        return static_cast<std::int64_t>(std::clamp(f, -9.0e18, 9.0e18));
    }
    double m_eps, m_cell;
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::uint32_t>> m_grid;
};

Point seg_mid(const Seg& s) {
    return {(s.p0.x + 3 * s.p1.x + 3 * s.p2.x + s.p3.x) / 8.0, (s.p0.y + 3 * s.p1.y + 3 * s.p2.y + s.p3.y) / 8.0};
}

Point edge_mid(const std::vector<Seg>& segs) { return seg_mid(segs[segs.size() / 2]); }

BezPath cycle_bezpath(std::span<const Edge> edges, const std::vector<std::uint32_t>& cycle) {
    using namespace tarnolite_geom;
    BezPath path;
    bool first = true;
    for (std::uint32_t h : cycle)
        for (const Seg& s : half_segs(edges, h)) {
            if (first) {
                path.emplace_back(MoveTo{s.p0});
                first = false;
            }
            if (s.straight)
                path.emplace_back(LineTo{s.p3});
            else
                path.emplace_back(CurveTo{s.p1, s.p2, s.p3});
        }
    if (!first) path.emplace_back(ClosePath{});
    return path;
}

std::optional<SubPath> cycle_subpath(std::span<const Edge> edges, const std::vector<std::uint32_t>& cycle, const Tidy& tidy) {
    std::vector<Seg> segs;
    for (std::uint32_t h : cycle)
        for (const Seg& s : half_segs(edges, h)) segs.push_back(s);
    return boolean::segs_to_subpath(boolean::tidy_segments(std::move(segs), true, tidy), true);
}

}  // namespace

std::optional<PlanarMap> build(std::span<const Shape> shapes) {
    // 1. Prepared paths.
    std::vector<std::pair<BezPath, std::uint32_t>> prepared;
    for (std::uint32_t i = 0; i < shapes.size(); ++i) {
        BezPath p = prepare(shapes[i].path);
        if (!p.empty()) prepared.push_back({std::move(p), i});
    }
    if (prepared.empty()) return std::nullopt;
    double m = 0.0;
    for (const auto& [p, i] : prepared) {
        const auto lm = boolean::largest_coordinate(p);
        if (!lm) return std::nullopt;
        m = std::max(m, *lm);
    }
    const double eps = boolean::sweep_tolerance(m);
    {
        std::vector<BezPath> paths;
        for (auto& [p, i] : prepared) paths.push_back(std::move(p));
        boolean::snap_horizontals(paths, eps);
        for (std::size_t k = 0; k < paths.size(); ++k) prepared[k].first = std::move(paths[k]);
    }
    // 2. The sweep with crossing counters.
    sweep::Input input;
    for (const auto& [p, i] : prepared)
        if (!input.add_closed(p, i)) return std::nullopt;
    std::optional<sweep::Topology<Crossings>> topology;
    try {
        topology = sweep::Topology<Crossings>::build(sweep::Graph::build(input, eps), [](std::uint32_t tag, bool reversed) {
            return Crossings::single(tag, reversed);
        });
    } catch (const sweep::SweepError&) {
        return std::nullopt;
    }
    const sweep::Graph& graph = topology->graph;
    Tidy tidy;
    {
        std::vector<BezPath> paths;
        for (const auto& [p, i] : prepared) paths.push_back(p);
        tidy = Tidy::keeping(paths);
    }

    // 4. The owners' segments, with their boxes.
    struct Outline {
        tarnolite_geom::PathSeg seg;
        Rect box;
        std::uint32_t input;
    };
    std::vector<Outline> outlines;
    for (const auto& [p, i] : prepared) {
        tarnolite_geom::SegmentWalk walk(p);
        while (const auto s = walk.next()) {
            const Rect box = tarnolite_geom::bounding_box(*s);
            if (!(box.x0 < box.x1) && !(box.y0 < box.y1)) continue;
            outlines.push_back({*s, box, i});
        }
    }
    const double R = 16.0 * eps;
    std::vector<Rect> outline_boxes;
    outline_boxes.reserve(outlines.size());
    for (const Outline& o : outlines) outline_boxes.push_back(o.box.inflate(R, R));

    Vertices vertices(eps);
    std::vector<Edge> edges;
    struct Pending {
        std::vector<Seg> segs;
        std::uint32_t a, b;
        Point mid;
    };
    std::vector<Pending> pending;
    for (std::uint32_t s = 0; s < graph.segments.size(); ++s) {
        if (topology->deleted[s]) continue;
        const auto pos = graph.position(s);
        std::vector<Seg> segs{boolean::to_seg(pos)};
        const std::uint32_t a = vertices.at(tarnolite_geom::start_point(pos));
        const std::uint32_t b = vertices.at(tarnolite_geom::end_point(pos));
        if (a == b || outlines.empty()) continue;
        pending.push_back({std::move(segs), a, b, {}});
        pending.back().mid = edge_mid(pending.back().segs);
    }
    // Owners: the frontmost input with a segment within R of the midpoint.
    std::vector<std::uint32_t> owner(pending.size(), NONE);
    {
        std::vector<Point> mids;
        for (const Pending& p : pending) mids.push_back(p.mid);
        detail::for_each_point_in_box(outline_boxes, mids, [&](std::uint32_t o, std::uint32_t k) {
            const Rect& b = outline_boxes[o];
            const Point q = mids[k];
            if (!(q.x >= b.x0 && q.x < b.x1 && q.y >= b.y0 && q.y < b.y1)) return;
            if (owner[k] != NONE && owner[k] >= outlines[o].input) return;
            if (tarnolite_geom::nearest(outlines[o].seg, q, 1e-9).distance_sq <= R * R) owner[k] = outlines[o].input;
        });
    }
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> by_pair;
    for (std::uint32_t k = 0; k < pending.size(); ++k) {
        if (owner[k] == NONE) continue;
        Pending& p = pending[k];
        const std::uint64_t key = (std::uint64_t{std::min(p.a, p.b)} << 32) | std::max(p.a, p.b);
        auto& list = by_pair[key];
        bool absorbed = false;
        for (std::uint32_t e : list)
            if ((edge_mid(edges[e].segs) - p.mid).hypot() < 0.01) {
                edges[e].source = std::max(edges[e].source, owner[k]);
                absorbed = true;
                break;
            }
        if (absorbed) continue;
        list.push_back(static_cast<std::uint32_t>(edges.size()));
        edges.push_back({std::move(p.segs), p.a, p.b, owner[k]});
    }
    const std::vector<Point>& vpos = vertices.points;
    const std::size_t nv = vpos.size(), nh = 2 * edges.size();

    // 5. Rotations: the half-edges leaving each vertex by the angle at which
    // they cross a small circle around it.
    auto leaves = [&](std::uint32_t h) { return h % 2 == 0 ? edges[h / 2].start : edges[h / 2].end; };
    auto arrives = [&](std::uint32_t h) { return h % 2 == 0 ? edges[h / 2].end : edges[h / 2].start; };
    std::vector<std::vector<std::uint32_t>> rotation(nv);
    for (std::uint32_t h = 0; h < nh; ++h) rotation[leaves(h)].push_back(h);
    std::vector<std::uint32_t> position(nh, 0);
    std::vector<CubicBez> chain;
    for (std::uint32_t v = 0; v < nv; ++v) {
        auto& rot = rotation[v];
        if (rot.empty()) continue;
        double dmin = INFINITY;
        for (std::uint32_t h : rot) {
            const auto segs = half_segs(edges, h);
            dmin = std::min(dmin, (segs.back().p3 - vpos[v]).hypot());
        }
        const double r = dmin / 2.0;
        std::vector<std::pair<double, std::uint32_t>> keyed;
        for (std::uint32_t h : rot) {
            chain.clear();
            for (const Seg& s : half_segs(edges, h)) chain.push_back(s.cubic());
            keyed.push_back({detail::exit_angle(chain, vpos[v], r), h});
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& x, const auto& y) { return detail::total_less(x.first, y.first); });
        for (std::size_t k = 0; k < keyed.size(); ++k) {
            rot[k] = keyed[k].second;
            position[rot[k]] = static_cast<std::uint32_t>(k);
        }
    }
    // 6. Components by union-find with path halving.
    std::vector<std::uint32_t> parent(nv);
    std::iota(parent.begin(), parent.end(), 0u);
    auto find = [&](std::uint32_t x) {
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    };
    for (const Edge& e : edges) {
        const std::uint32_t a = find(e.start), b = find(e.end);
        if (a != b) parent[a] = b;
    }
    std::vector<std::uint32_t> component(nv);
    for (std::uint32_t v = 0; v < nv; ++v) component[v] = find(v);

    // 7. Cycles, spurs cancelled.
    std::vector<std::uint8_t> visited(nh, 0);
    std::vector<std::vector<std::uint32_t>> cycles;
    for (std::uint32_t h0 = 0; h0 < nh; ++h0) {
        if (visited[h0]) continue;
        std::vector<std::uint32_t> cycle;
        std::uint32_t h = h0;
        while (!visited[h]) {
            visited[h] = 1;
            cycle.push_back(h);
            const std::uint32_t v = arrives(h), twin = h ^ 1u;
            const auto& rot = rotation[v];
            const std::size_t deg = rot.size();
            h = rot[(position[twin] + deg - 1) % deg];
        }
        std::vector<std::uint32_t> stack;
        for (std::uint32_t x : cycle) {
            if (!stack.empty() && stack.back() == (x ^ 1u))
                stack.pop_back();
            else
                stack.push_back(x);
        }
        std::size_t lo = 0, hi = stack.size();
        while (hi - lo >= 2 && stack[hi - 1] == (stack[lo] ^ 1u)) {
            ++lo;
            --hi;
        }
        if (lo < hi) cycles.emplace_back(stack.begin() + static_cast<std::ptrdiff_t>(lo), stack.begin() + static_cast<std::ptrdiff_t>(hi));
    }
    // 8. Faces and holes.
    struct Face {
        std::vector<std::uint32_t> cycle;
        BezPath path;
        double area;
        std::vector<std::uint32_t> holes;
    };
    struct Hole {
        std::vector<std::uint32_t> cycle;
        BezPath path;
    };
    std::vector<Face> faces;
    std::vector<Hole> holes;
    for (auto& cycle : cycles) {
        BezPath path = cycle_bezpath(edges, cycle);
        const double A = tarnolite_geom::signed_area(path);
        if (A > 0.0) {
            const double P = tarnolite_geom::perimeter(path, 1e-6);
            if (P > 0.0 && !(2.0 * std::fabs(A) / P < tidy.tolerance)) {
                faces.push_back({std::move(cycle), std::move(path), A, {}});
                continue;
            }
        }
        if (A < -0.0001) holes.push_back({std::move(cycle), std::move(path)});
    }
    // 9. Holes to the smallest face around them, of another component.
    std::vector<Rect> face_boxes;
    for (const Face& f : faces) face_boxes.push_back(tarnolite_geom::bounding_box(f.path));
    for (std::uint32_t k = 0; k < holes.size(); ++k) {
        const std::uint32_t pv = leaves(holes[k].cycle.front());
        const Point probe = vpos[pv];
        std::optional<std::size_t> best;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            if (component[leaves(faces[f].cycle.front())] == component[pv]) continue;
            if (!face_boxes[f].contains(probe)) continue;
            if (tarnolite_geom::winding(faces[f].path, probe) == 0) continue;
            if (!best || detail::total_less(faces[f].area, faces[*best].area)) best = f;
        }
        if (best) faces[*best].holes.push_back(k);
    }
    // 10. Faces to regions, back in document space.
    struct Fill {
        BezPath path;
        Rect bounds;
        FillRule rule;
    };
    std::vector<Fill> fills;
    std::vector<Point> snap;
    for (const Shape& s : shapes) {
        Fill f{{}, {}, s.fill_rule};
        for (const SubPath& sp : s.path.subpaths) {
            if (sp.closed && sp.anchors.size() >= 2) sp.to_bezpath_into(f.path);
            for (const auto& a : sp.anchors) snap.push_back(a.p);
        }
        f.bounds = tarnolite_geom::bounding_box(f.path);
        fills.push_back(std::move(f));
    }
    std::stable_sort(snap.begin(), snap.end(), [](const Point& a, const Point& b) {
        const auto ax = detail::total_key(a.x), bx = detail::total_key(b.x);
        return ax != bx ? ax < bx : detail::total_key(a.y) < detail::total_key(b.y);
    });
    PlanarMap map;
    for (const Face& f : faces) {
        auto outline = cycle_subpath(edges, f.cycle, tidy);
        if (!outline) continue;
        PathData path;
        path.subpaths.push_back(std::move(*outline));
        for (std::uint32_t k : f.holes)
            if (auto h = cycle_subpath(edges, holes[k].cycle, tidy)) path.subpaths.push_back(std::move(*h));
        path = unshear(std::move(path), snap, 2.0 * eps);
        Region region{std::move(path), {}};
        if (const auto p = interior_point(region.path)) {
            for (std::uint32_t i = 0; i < fills.size(); ++i) {
                if (fills[i].path.empty() || !fills[i].bounds.contains(*p)) continue;
                if (boolean::covers(fills[i].rule, tarnolite_geom::winding(fills[i].path, *p))) region.sources.push_back(i);
            }
        }
        map.faces.push_back(std::move(region));
    }
    // 11. Edges joined into chains through vertices where exactly two edges
    // of one owner meet.
    std::vector<std::uint8_t> edge_done(edges.size(), 0);
    auto passes_through = [&](std::uint32_t v) {
        const auto& rot = rotation[v];
        return rot.size() == 2 && edges[rot[0] / 2].source == edges[rot[1] / 2].source;
    };
    auto emit_chain = [&](std::uint32_t h) {
        std::vector<Seg> segs;
        const std::uint32_t source = edges[h / 2].source;
        const std::uint32_t first_vertex = leaves(h);
        bool closed = false;
        while (true) {
            if (edge_done[h / 2]) {
                closed = true;
                break;
            }
            edge_done[h / 2] = 1;
            for (const Seg& s : half_segs(edges, h)) segs.push_back(s);
            const std::uint32_t w = arrives(h);
            if (!passes_through(w)) {
                closed = w == first_vertex;
                break;
            }
            const auto& rot = rotation[w];
            h = rot[0] == (h ^ 1u) ? rot[1] : rot[0];
        }
        auto sp = boolean::segs_to_subpath(boolean::tidy_segments(std::move(segs), closed, tidy), closed);
        if (!sp) return;
        map.edges.push_back({unshear(PathData::single(std::move(*sp)), snap, 2.0 * eps), shapes[source].style, FillRule::NonZero});
    };
    for (std::uint32_t v = 0; v < nv; ++v) {
        if (rotation[v].empty() || passes_through(v)) continue;
        for (std::uint32_t h : rotation[v])
            if (!edge_done[h / 2]) emit_chain(h);
    }
    for (std::uint32_t e = 0; e < edges.size(); ++e)
        if (!edge_done[e]) emit_chain(2 * e);
    return map;
}

}  // namespace tarnolite_pathops::planar
