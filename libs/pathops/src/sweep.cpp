#include "tarnolite/pathops/sweep.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <optional>
#include <set>
#include <unordered_map>

#include "broad_phase.hpp"
#include "exit_angle.hpp"
#include "total_order.hpp"

namespace tarnolite_pathops::sweep {

using tarnolite_geom::Line;
using tarnolite_geom::Rect;
using tarnolite_geom::Vec2;

namespace {

// Work bounds: each ends in a SweepError (or, for one pair of curves, in
// treating them as running together), never in a hang.
constexpr int SNAP_ROUNDS = 8;
constexpr int PAIR_BUDGET = 4096;   // subdivision steps for one pair of curves
constexpr int PAIR_HITS = 16;       // crossings of two monotone pieces beyond which they run together

// The inner points of a cubic lie on its chord, within its ends, at a
// tolerance growing with the chord: the cubic is drawn as a line.
bool straight_cubic(const CubicBez& c) {
    const double len = (c.p3 - c.p0).hypot();
    const double m = (1.0 + len) * 1e-9;
    if (len < 1e-12) return (c.p1 - c.p0).hypot() <= m && (c.p2 - c.p0).hypot() <= m;
    const Vec2 u = (c.p3 - c.p0) / len;
    for (Point q : {c.p1, c.p2}) {
        const double proj = (q - c.p0).dot(u);
        if (!(proj >= -m && proj <= len + m)) return false;
        if (!(std::fabs((q - c.p0).cross(u)) <= m)) return false;
    }
    return true;
}

Rect control_box(const CubicBez& c) { return Rect::from_points(c.p0, c.p1).union_pt(c.p2).union_pt(c.p3); }

CubicBez line_cubic(Point a, Point b) { return {a, a, b, b}; }

CubicBez scaled(const CubicBez& c, double s) {
    return {{c.p0.x * s, c.p0.y * s}, {c.p1.x * s, c.p1.y * s}, {c.p2.x * s, c.p2.y * s}, {c.p3.x * s, c.p3.y * s}};
}

// A piece of an input segment that is monotone in x and in y.
struct Piece {
    std::uint32_t source = 0;
    std::uint32_t index_in_source = 0;
    double t0 = 0.0, t1 = 1.0;  // on the source
    CubicBez c;                  // the piece, parameter 0..1
    bool straight = false;
    Rect box;
    std::uint32_t va = 0, vb = 0;
};

struct CellKey {
    std::int64_t x, y;
    bool operator==(const CellKey&) const = default;
};
struct CellHash {
    std::size_t operator()(const CellKey& k) const {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull ^
                                          static_cast<std::uint64_t>(k.y));
    }
};

// Points closer than eps are one vertex: a point takes the first vertex (in
// creation order) within eps, or becomes a new one where it lies.
class VertexSnap {
public:
    VertexSnap(double eps, std::vector<Point>& points) : m_eps(eps), m_cell(4.0 * eps), m_points(points) {}

    std::uint32_t snap(Point p) {
        if (m_grid.empty() && m_points.size() < 48) {
            for (std::uint32_t i = 0; i < m_points.size(); ++i)
                if ((m_points[i] - p).hypot() <= m_eps) return i;
            if (m_points.size() + 1 == 48) {
                for (std::uint32_t i = 0; i < m_points.size(); ++i) m_grid[cell(m_points[i])].push_back(i);
            }
            return add(p);
        }
        const CellKey c = cell(p);
        std::uint32_t best = NONE;
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = m_grid.find({c.x + dx, c.y + dy});
                if (it == m_grid.end()) continue;
                for (std::uint32_t i : it->second) {
                    if (i >= best) break;
                    if ((m_points[i] - p).hypot() <= m_eps) {
                        best = i;
                        break;
                    }
                }
            }
        if (best != NONE) return best;
        return add(p);
    }

private:
    CellKey cell(Point p) const {
        auto to_cell = [&](double v) -> std::int64_t {
            const double f = std::floor(v / m_cell);
            if (!(f == f)) return 0;
            if (f < -9.0e18) return INT64_MIN / 2;
            if (f > 9.0e18) return INT64_MAX / 2;
            return static_cast<std::int64_t>(f);
        };
        return {to_cell(p.x), to_cell(p.y)};
    }
    std::uint32_t add(Point p) {
        const auto i = static_cast<std::uint32_t>(m_points.size());
        m_points.push_back(p);
        if (!m_grid.empty() || m_points.size() >= 48) m_grid[cell(p)].push_back(i);
        return i;
    }

    double m_eps, m_cell;
    std::vector<Point>& m_points;
    std::unordered_map<CellKey, std::vector<std::uint32_t>, CellHash> m_grid;
};

// ---------------------------------------------------------------------------
// Curve kernels on pieces (parameters local to the pieces).

struct Nearest {
    double u = 0.0;
    double dist = 0.0;
};

Nearest nearest_on(const CubicBez& c, bool straight, Point p, double eps) {
    if (straight) {
        const tarnolite_geom::Nearest n = Line{c.p0, c.p3}.nearest(p);
        return {n.t, std::sqrt(n.distance_sq)};
    }
    const tarnolite_geom::Nearest n = c.nearest(p, eps * 0.01);
    return {n.t, std::sqrt(n.distance_sq)};
}

// A point of a piece: straight pieces are parameterised linearly.
Point point_at(const CubicBez& c, bool straight, double u) { return straight ? c.p0.lerp(c.p3, u) : c.eval(u); }

struct Hit {
    double ua = 0.0, ub = 0.0;
    Point p;
    std::uint32_t vertex = NONE;  // set for touches at a piece end
};
using Hits = std::vector<Hit>;

bool flat(const CubicBez& c, double tol) {
    const Vec2 chord = c.p3 - c.p0;
    const double len = chord.hypot();
    if (len <= tol) return (c.p1 - c.p0).hypot() <= tol && (c.p2 - c.p3).hypot() <= tol;
    const double d1 = std::fabs((c.p1 - c.p0).cross(chord)) / len;
    const double d2 = std::fabs((c.p2 - c.p0).cross(chord)) / len;
    return d1 <= tol && d2 <= tol;
}

// Newton on A(s) = B(t) from a start near a crossing.
void polish(const CubicBez& a, const CubicBez& b, double& s, double& t) {
    Vec2 f = a.eval(s) - b.eval(t);
    double err = f.hypot();
    for (int i = 0; i < 8 && err > 0.0; ++i) {
        const Vec2 da = a.deriv_at(s), db = b.deriv_at(t);
        const double det = -da.cross(db);  // of [da, −db]
        if (!(std::fabs(det) > 1e-300)) return;
        // Solve da·Δs − db·Δt = −f.
        const double ds = (-f).cross(-db) / det;
        const double dt = da.cross(-f) / det;
        const double ns = std::clamp(s + ds, 0.0, 1.0), nt = std::clamp(t + dt, 0.0, 1.0);
        const Vec2 nf = a.eval(ns) - b.eval(nt);
        const double nerr = nf.hypot();
        if (!(nerr < err)) return;
        s = ns;
        t = nt;
        f = nf;
        err = nerr;
    }
}

// Crossing of the chords of two flat pieces, mapped to their parameter ranges.
void chord_crossing(const CubicBez& a, double a0, double a1, const CubicBez& b, double b0, double b1, Hits& out) {
    const Vec2 da = a.p3 - a.p0, db = b.p3 - b.p0;
    const double den = da.cross(db);
    if (!(std::fabs(den) > 0.0)) return;
    const Vec2 w = b.p0 - a.p0;
    const double s = w.cross(db) / den, t = w.cross(da) / den;
    constexpr double SLACK = 1e-9;
    if (!(s >= -SLACK && s <= 1.0 + SLACK && t >= -SLACK && t <= 1.0 + SLACK)) return;
    out.push_back({a0 + (a1 - a0) * std::clamp(s, 0.0, 1.0), b0 + (b1 - b0) * std::clamp(t, 0.0, 1.0), {}, NONE});
}

struct PairWork {
    double eps;
    int budget = PAIR_BUDGET;
    bool overflow = false;
};

void cubic_cubic(const CubicBez& a, double a0, double a1, const CubicBez& b, double b0, double b1, int depth,
                 PairWork& work, Hits& out) {
    if (work.overflow) return;
    const double pad = 0.5 * work.eps;
    if (!detail::boxes_overlap(control_box(a).inflate(pad, pad), control_box(b).inflate(pad, pad))) return;
    if (--work.budget < 0 || out.size() > PAIR_HITS * 4) {
        work.overflow = true;
        return;
    }
    const double ftol = 0.125 * work.eps;
    const bool fa = flat(a, ftol), fb = flat(b, ftol);
    if ((fa && fb) || depth >= 52) {
        chord_crossing(a, a0, a1, b, b0, b1, out);
        return;
    }
    const Rect ba = control_box(a), bb = control_box(b);
    const bool split_a = !fa && (fb || ba.width() + ba.height() >= bb.width() + bb.height());
    if (split_a) {
        const auto [l, r] = a.split(0.5);
        const double m = 0.5 * (a0 + a1);
        cubic_cubic(l, a0, m, b, b0, b1, depth + 1, work, out);
        cubic_cubic(r, m, a1, b, b0, b1, depth + 1, work, out);
    } else {
        const auto [l, r] = b.split(0.5);
        const double m = 0.5 * (b0 + b1);
        cubic_cubic(a, a0, a1, l, b0, m, depth + 1, work, out);
        cubic_cubic(a, a0, a1, r, m, b1, depth + 1, work, out);
    }
}

// Crossings of the interiors of two pieces (touches at ends are found apart).
// False when the pieces run together too closely to count crossings.
bool crossings(const Piece& A, const Piece& B, double eps, Hits& out) {
    const std::size_t first = out.size();
    if (A.straight && B.straight) {
        chord_crossing(A.c, 0.0, 1.0, B.c, 0.0, 1.0, out);
    } else if (A.straight || B.straight) {
        const Piece& L = A.straight ? A : B;
        const Piece& C = A.straight ? B : A;
        for (const auto& x : C.c.intersect_line(Line{L.c.p0, L.c.p3})) {
            if (A.straight)
                out.push_back({x.line_t, x.segment_t, {}, NONE});
            else
                out.push_back({x.segment_t, x.line_t, {}, NONE});
        }
    } else {
        PairWork work{eps};
        cubic_cubic(A.c, 0.0, 1.0, B.c, 0.0, 1.0, 0, work, out);
        if (work.overflow) {
            out.resize(first);
            return false;
        }
        for (std::size_t i = first; i < out.size(); ++i) polish(A.c, B.c, out[i].ua, out[i].ub);
    }
    // Close results are one crossing.
    std::size_t kept = first;
    for (std::size_t i = first; i < out.size(); ++i) {
        Hit h = out[i];
        h.p = point_at(A.c, A.straight, h.ua).midpoint(point_at(B.c, B.straight, h.ub));
        // A crossing on a horizontal or vertical line lies exactly on it.
        for (const Piece* p : {&A, &B}) {
            if (!p->straight) continue;
            if (p->c.p0.y == p->c.p3.y) h.p.y = p->c.p0.y;
            if (p->c.p0.x == p->c.p3.x) h.p.x = p->c.p0.x;
        }
        bool dup = false;
        for (std::size_t k = first; k < kept; ++k)
            if ((out[k].p - h.p).hypot() <= eps) dup = true;
        if (!dup) out[kept++] = h;
    }
    out.resize(kept);
    if (out.size() - first > PAIR_HITS) {
        out.resize(first);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

struct Edge {
    std::uint32_t piece = 0;
    double u0 = 0.0, u1 = 1.0;  // on the piece, u0 < u1
    std::uint32_t va = 0, vb = 0;
    bool dirty = true;
};

class Builder {
public:
    Builder(const Input& input, double eps) : m_input(input), m_eps(eps) {}

    Graph run();

private:
    void scale_input();
    void make_pieces();
    void find_crossings();
    void make_edges();
    void snap_vertices_to_edges();
    void merge_and_orient(Graph& g);
    void sweep(Graph& g);

    CubicBez edge_geometry(const Edge& e) const {
        const Piece& p = m_pieces[e.piece];
        const Point a = m_points[e.va], b = m_points[e.vb];
        if (p.straight) return line_cubic(a, b);
        CubicBez c = p.c.subsegment(e.u0, e.u1);
        const Vec2 da = a - c.p0, db = b - c.p3;
        // The ends move onto the vertices; the handles move with them.
        return {a, c.p1 + da, c.p2 + db, b};
    }
    bool edge_straight(const Edge& e) const { return m_pieces[e.piece].straight; }

    const Input& m_input;
    double m_eps;
    double m_scale = 1.0;  // a power of two: work coordinates are input · scale
    std::vector<tarnolite_pathops::sweep::SourceSegment> m_sources;
    std::vector<Piece> m_pieces;
    std::vector<Point> m_points;
    std::vector<std::vector<std::pair<double, std::uint32_t>>> m_splits;
    std::vector<Edge> m_edges;
    std::optional<VertexSnap> m_snap;
};

void Builder::scale_input() {
    m_sources = m_input.segments();
    double m = 0.0;
    for (const SourceSegment& s : m_sources)
        for (Point p : {s.curve.p0, s.curve.p1, s.curve.p2, s.curve.p3}) m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
    // Huge coordinates are brought near 1 by an exact power of two, so that
    // the kernels' products cannot overflow.
    if (m > 0x1p64 && std::isfinite(m)) {
        int e = 0;
        std::frexp(m, &e);
        m_scale = std::ldexp(1.0, -e);
        for (SourceSegment& s : m_sources) s.curve = scaled(s.curve, m_scale);
        m_eps *= m_scale;
    }
}

void Builder::make_pieces() {
    m_snap.emplace(m_eps, m_points);
    VertexSnap& snap = *m_snap;
    for (std::uint32_t si = 0; si < m_sources.size(); ++si) {
        const SourceSegment& s = m_sources[si];
        auto add = [&](double t0, double t1, const CubicBez& c, bool straight, std::uint32_t k) {
            Piece p;
            p.source = si;
            p.index_in_source = k;
            p.t0 = t0;
            p.t1 = t1;
            p.c = c;
            p.straight = straight;
            p.box = control_box(c);
            m_pieces.push_back(p);
        };
        if (s.straight) {
            if (s.curve.p0 == s.curve.p3) continue;
            add(0.0, 1.0, line_cubic(s.curve.p0, s.curve.p3), true, 0);
            continue;
        }
        double cuts[6];
        int n = 0;
        cuts[n++] = 0.0;
        for (double t : s.curve.extrema())
            if (t > cuts[n - 1]) cuts[n++] = t;
        cuts[n++] = 1.0;
        for (int k = 0; k + 1 < n; ++k) add(cuts[k], cuts[k + 1], s.curve.subsegment(cuts[k], cuts[k + 1]), false, k);
    }
    for (Piece& p : m_pieces) {
        p.va = snap.snap(p.c.p0);
        p.vb = snap.snap(p.c.p3);
    }
    m_splits.assign(m_pieces.size(), {});
}

void Builder::find_crossings() {
    VertexSnap& snap = *m_snap;
    std::vector<Rect> boxes(m_pieces.size());
    for (std::size_t i = 0; i < m_pieces.size(); ++i) boxes[i] = m_pieces[i].box.inflate(m_eps, m_eps);
    Hits hits;
    detail::for_each_overlap(boxes, [&](std::uint32_t i, std::uint32_t j) {
        if (i > j) std::swap(i, j);
        const Piece& A = m_pieces[i];
        const Piece& B = m_pieces[j];
        // Neighbouring pieces of one segment meet only where it was cut.
        if (A.source == B.source && (A.index_in_source + 1 == B.index_in_source || B.index_in_source + 1 == A.index_in_source))
            return;
        hits.clear();
        // Ends of one piece on the other (touches and T-junctions).
        auto touch = [&](const Piece& on, const Piece& end_of, bool on_is_a) {
            for (int k = 0; k < 2; ++k) {
                const Point q = k == 0 ? end_of.c.p0 : end_of.c.p3;
                const std::uint32_t v = k == 0 ? end_of.va : end_of.vb;
                const Nearest n = nearest_on(on.c, on.straight, q, m_eps);
                if (!(n.dist <= m_eps)) continue;
                Hit h;
                h.p = q;
                h.vertex = v;
                if (on_is_a) {
                    h.ua = n.u;
                    h.ub = k == 0 ? 0.0 : 1.0;
                } else {
                    h.ub = n.u;
                    h.ua = k == 0 ? 0.0 : 1.0;
                }
                hits.push_back(h);
            }
        };
        touch(A, B, true);
        touch(B, A, false);
        // Two touches apart with the pieces together in between: the pieces
        // run along each other, and the touches are all there is to cut.
        bool together = false;
        if (hits.size() >= 2) {
            double lo = 2.0, hi = -1.0;
            for (const Hit& h : hits) {
                lo = std::min(lo, h.ua);
                hi = std::max(hi, h.ua);
            }
            const Point plo = point_at(A.c, A.straight, lo), phi = point_at(A.c, A.straight, hi);
            if ((phi - plo).hypot() > m_eps) {
                together = true;
                for (double f : {0.25, 0.5, 0.75}) {
                    const Point q = point_at(A.c, A.straight, lo + (hi - lo) * f);
                    if (!(nearest_on(B.c, B.straight, q, m_eps).dist <= 2.0 * m_eps)) {
                        together = false;
                        break;
                    }
                }
            }
        }
        if (!together) crossings(A, B, m_eps, hits);
        if (std::getenv("SWEEP_DEBUG"))
            for (const Hit& h : hits)
                std::fprintf(stderr, "pair %u %u hit ua=%.17g ub=%.17g p=(%.17g,%.17g) v=%d together=%d\n", i, j, h.ua, h.ub, h.p.x, h.p.y, (int)h.vertex, together);
        for (const Hit& h : hits) {
            const std::uint32_t v = h.vertex != NONE ? h.vertex : snap.snap(h.p);
            if (v != A.va && v != A.vb) m_splits[i].push_back({h.ua, v});
            if (v != B.va && v != B.vb) m_splits[j].push_back({h.ub, v});
        }
    });
}

void Builder::make_edges() {
    for (std::uint32_t i = 0; i < m_pieces.size(); ++i) {
        auto& splits = m_splits[i];
        std::stable_sort(splits.begin(), splits.end(),
                         [](const auto& a, const auto& b) { return detail::total_less(a.first, b.first); });
        double u = 0.0;
        std::uint32_t v = m_pieces[i].va;
        auto emit = [&](double u1, std::uint32_t v1) {
            if (v1 == v) return;
            m_edges.push_back({i, u, u1, v, v1, true});
            u = u1;
            v = v1;
        };
        for (const auto& [su, sv] : splits) emit(su, sv);
        emit(1.0, m_pieces[i].vb);
        // A piece whose every split fell on one vertex and back gives nothing.
    }
    m_splits.clear();
    m_splits.shrink_to_fit();
}

void Builder::snap_vertices_to_edges() {
    for (int round = 0; round < SNAP_ROUNDS; ++round) {
        std::vector<std::uint32_t> dirty;
        std::vector<Rect> boxes;
        for (std::uint32_t e = 0; e < m_edges.size(); ++e) {
            if (!m_edges[e].dirty) continue;
            dirty.push_back(e);
            boxes.push_back(control_box(edge_geometry(m_edges[e])).inflate(m_eps, m_eps));
            m_edges[e].dirty = false;
        }
        if (dirty.empty()) return;
        std::vector<std::vector<std::pair<double, std::uint32_t>>> splits(dirty.size());
        bool any = false;
        detail::for_each_point_in_box(boxes, m_points, [&](std::uint32_t k, std::uint32_t v) {
            const Edge& e = m_edges[dirty[k]];
            if (v == e.va || v == e.vb) return;
            const CubicBez g = edge_geometry(e);
            const Nearest n = nearest_on(g, edge_straight(e), m_points[v], m_eps);
            if (!(n.dist <= m_eps)) return;
            splits[k].push_back({n.u, v});
            any = true;
        });
        if (!any) return;
        if (round + 1 == SNAP_ROUNDS) throw SweepError("vertices keep landing on segments");
        std::vector<Edge> next;
        next.reserve(m_edges.size());
        std::size_t k = 0;
        for (std::uint32_t e = 0; e < m_edges.size(); ++e) {
            const bool is_dirty = k < dirty.size() && dirty[k] == e;
            if (!is_dirty || splits[k].empty()) {
                next.push_back(m_edges[e]);
                if (is_dirty) ++k;
                continue;
            }
            auto& s = splits[k++];
            std::stable_sort(s.begin(), s.end(), [](const auto& a, const auto& b) { return detail::total_less(a.first, b.first); });
            const Edge& old = m_edges[e];
            double u = old.u0;
            std::uint32_t v = old.va;
            auto emit = [&](double u1, std::uint32_t v1) {
                if (v1 == v) return;
                next.push_back({old.piece, u, u1, v, v1, true});
                u = u1;
                v = v1;
            };
            for (const auto& [lu, sv] : s) emit(old.u0 + (old.u1 - old.u0) * lu, sv);
            emit(old.u1, old.vb);
        }
        m_edges.swap(next);
    }
}

// Vertex ranks in sweep order: by y, then x.
std::vector<std::uint32_t> sweep_ranks(const std::vector<Point>& points, std::vector<std::uint32_t>& by_rank) {
    by_rank.resize(points.size());
    for (std::uint32_t i = 0; i < points.size(); ++i) by_rank[i] = i;
    std::stable_sort(by_rank.begin(), by_rank.end(), [&](std::uint32_t a, std::uint32_t b) {
        const auto ya = detail::total_key(points[a].y), yb = detail::total_key(points[b].y);
        if (ya != yb) return ya < yb;
        return detail::total_key(points[a].x) < detail::total_key(points[b].x);
    });
    std::vector<std::uint32_t> rank(points.size());
    for (std::uint32_t r = 0; r < by_rank.size(); ++r) rank[by_rank[r]] = r;
    return rank;
}

void Builder::merge_and_orient(Graph& g) {
    std::vector<std::uint32_t> by_rank;
    const std::vector<std::uint32_t> rank = sweep_ranks(m_points, by_rank);
    // Coincident edges between the same two vertices become one, their
    // contributions summed.
    std::unordered_map<std::uint64_t, std::uint32_t> head;
    std::vector<std::uint32_t> next_in_group(m_edges.size(), NONE);
    std::vector<std::uint32_t> merged_into(m_edges.size(), NONE);
    std::vector<std::vector<Contribution>> contributions(m_edges.size());
    std::vector<CubicBez> geometry(m_edges.size());
    for (std::uint32_t e = 0; e < m_edges.size(); ++e) geometry[e] = edge_geometry(m_edges[e]);
    for (std::uint32_t e = 0; e < m_edges.size(); ++e) {
        const Edge& ed = m_edges[e];
        const std::uint32_t lo = std::min(ed.va, ed.vb), hi = std::max(ed.va, ed.vb);
        const std::uint64_t key = (static_cast<std::uint64_t>(lo) << 32) | hi;
        const std::uint32_t tag = m_sources[m_pieces[ed.piece].source].tag;
        auto [it, fresh] = head.try_emplace(key, e);
        if (!fresh) {
            const Point mid = geometry[e].eval(0.5);
            std::uint32_t g2 = it->second, last = NONE;
            for (; g2 != NONE; last = g2, g2 = next_in_group[g2]) {
                if (nearest_on(geometry[g2], edge_straight(m_edges[g2]), mid, m_eps).dist <= 2.0 * m_eps) break;
            }
            if (g2 != NONE) {
                merged_into[e] = g2;
                // Against the kept edge's sweep direction?
                const std::uint32_t first = rank[m_edges[g2].va] < rank[m_edges[g2].vb] ? m_edges[g2].va : m_edges[g2].vb;
                contributions[g2].push_back({tag, ed.va != first});
                continue;
            }
            next_in_group[last] = e;
        }
        contributions[e].push_back({tag, rank[ed.va] > rank[ed.vb]});
    }
    // The output segments, in edge order.
    for (std::uint32_t e = 0; e < m_edges.size(); ++e) {
        if (merged_into[e] != NONE) continue;
        const Edge& ed = m_edges[e];
        OutputSegment s;
        const bool forward = rank[ed.va] < rank[ed.vb];
        s.v0 = forward ? ed.va : ed.vb;
        s.v1 = forward ? ed.vb : ed.va;
        const Point a = m_points[s.v0], b = m_points[s.v1];
        s.straight = edge_straight(ed) || a.y == b.y;
        s.position = s.straight ? line_cubic(a, b) : (forward ? geometry[e] : geometry[e].reversed());
        s.contributions_begin = static_cast<std::uint32_t>(g.contributions.size());
        for (const Contribution& c : contributions[e]) g.contributions.push_back(c);
        s.contributions_end = static_cast<std::uint32_t>(g.contributions.size());
        g.segments.push_back(s);
    }
}

// The x of a segment at height y (its ends outside its range).
double x_at(const OutputSegment& s, const std::vector<Point>& pts, double y) {
    const Point a = pts[s.v0], b = pts[s.v1];
    if (!(y > a.y)) return a.x;
    if (!(y < b.y)) return b.x;
    if (s.straight) return a.x + (b.x - a.x) * ((y - a.y) / (b.y - a.y));
    const CubicBez& c = s.position;
    double lo = 0.0, hi = 1.0, t = (y - a.y) / (b.y - a.y);
    for (int i = 0; i < 60; ++i) {
        const double yt = c.eval(t).y;
        if (yt == y) break;
        if (yt < y)
            lo = t;
        else
            hi = t;
        const double dy = c.deriv_at(t).y;
        double nt = dy != 0.0 ? t - (yt - y) / dy : 0.5 * (lo + hi);
        if (!(nt > lo && nt < hi)) nt = 0.5 * (lo + hi);
        if (nt == t || hi - lo < 1e-16) break;
        t = nt;
    }
    return c.eval(t).x;
}

struct StatusNode {
    mutable double key;
    std::uint32_t seg;
};
struct Probe {
    Point p;
};
struct StatusLess {
    using is_transparent = void;
    const Graph* g;
    bool operator()(const StatusNode& a, const StatusNode& b) const { return a.key < b.key; }
    bool operator()(const StatusNode& a, const Probe& p) const { return x_at(g->segments[a.seg], g->points, p.p.y) < p.p.x; }
    bool operator()(const Probe& p, const StatusNode& a) const { return p.p.x < x_at(g->segments[a.seg], g->points, p.p.y); }
};

void Builder::sweep(Graph& g) {
    std::vector<std::uint32_t> by_rank;
    sweep_ranks(g.points, by_rank);
    const std::size_t nv = g.points.size(), ns = g.segments.size();
    // Segments leaving and arriving at each vertex, as index ranges.
    std::vector<std::uint32_t> out_start(nv + 1, 0), in_start(nv + 1, 0);
    for (const OutputSegment& s : g.segments) {
        ++out_start[s.v0 + 1];
        ++in_start[s.v1 + 1];
    }
    for (std::size_t i = 0; i < nv; ++i) {
        out_start[i + 1] += out_start[i];
        in_start[i + 1] += in_start[i];
    }
    std::vector<std::uint32_t> outs(ns), ins(ns);
    {
        std::vector<std::uint32_t> fo(out_start.begin(), out_start.end() - 1), fi(in_start.begin(), in_start.end() - 1);
        for (std::uint32_t s = 0; s < ns; ++s) {
            outs[fo[g.segments[s].v0]++] = s;
            ins[fi[g.segments[s].v1]++] = s;
        }
    }
    using Status = std::set<StatusNode, StatusLess>;
    Status status(StatusLess{&g});
    std::vector<Status::iterator> where(ns, status.end());
    g.order.clear();
    g.order.reserve(ns);
    std::vector<std::pair<double, std::uint32_t>> fan;
    auto relabel = [&] {
        double k = 0.0;
        for (const StatusNode& n : status) n.key = k += 1.0;
    };
    for (std::uint32_t v : by_rank) {
        const Point pv = g.points[v];
        // Where the segments leaving v go: where the arriving ones were, or,
        // at a vertex nothing arrives at, found by position.
        Status::iterator pos;
        bool have_anchor = false;
        Status::iterator anchor;
        if (in_start[v] != in_start[v + 1]) {
            Status::iterator leftmost = status.end();
            for (std::uint32_t k = in_start[v]; k < in_start[v + 1]; ++k) {
                const auto it = where[ins[k]];
                if (it == status.end()) throw SweepError("a segment ends before it starts");
                if (leftmost == status.end() || it->key < leftmost->key) leftmost = it;
            }
            if (leftmost != status.begin()) {
                anchor = std::prev(leftmost);
                have_anchor = true;
            }
            for (std::uint32_t k = in_start[v]; k < in_start[v + 1]; ++k) {
                status.erase(where[ins[k]]);
                where[ins[k]] = status.end();
            }
            pos = have_anchor ? std::next(anchor) : status.begin();
        } else {
            pos = status.lower_bound(Probe{pv});
            if (pos != status.begin()) {
                anchor = std::prev(pos);
                have_anchor = true;
            }
        }
        if (out_start[v] == out_start[v + 1]) continue;
        // Left to right below v: by the direction in which each leaves v,
        // measured on a small circle around it (so that curves leaving along
        // one tangent are ordered by where they go), from pointing left
        // through down to pointing right.
        fan.clear();
        if (out_start[v + 1] - out_start[v] == 1) {
            fan.push_back({0.0, outs[out_start[v]]});
        } else {
            double r = INFINITY;
            for (std::uint32_t k = out_start[v]; k < out_start[v + 1]; ++k)
                r = std::min(r, (g.points[g.segments[outs[k]].v1] - pv).hypot());
            r *= 0.5;
            for (std::uint32_t k = out_start[v]; k < out_start[v + 1]; ++k) {
                const OutputSegment& s = g.segments[outs[k]];
                double angle;
                if (s.straight)
                    angle = (g.points[s.v1] - pv).atan2();
                else
                    angle = detail::exit_angle(std::span<const CubicBez>(&s.position, 1), pv, r);
                // Leaving v means heading down or right; a hair above the
                // left-pointing direction still counts as left.
                if (angle < -0.5 * M_PI) angle += 2.0 * M_PI;
                fan.push_back({-angle, outs[k]});
            }
            std::sort(fan.begin(), fan.end(), [](const auto& a, const auto& b) {
                const auto ka = detail::total_key(a.first), kb = detail::total_key(b.first);
                return ka != kb ? ka < kb : a.second < b.second;
            });
        }
        std::uint32_t left = have_anchor ? anchor->seg : NONE;
        for (const auto& [key, s] : fan) {
            double lo = pos == status.begin() ? NAN : std::prev(pos)->key;
            double hi = pos == status.end() ? NAN : pos->key;
            auto pick = [&] {
                if (std::isnan(lo) && std::isnan(hi)) return 0.0;
                if (std::isnan(lo)) return hi - 1.0;
                if (std::isnan(hi)) return lo + 1.0;
                return 0.5 * (lo + hi);
            };
            double k = pick();
            if ((!std::isnan(lo) && !(k > lo)) || (!std::isnan(hi) && !(k < hi))) {
                relabel();
                lo = pos == status.begin() ? NAN : std::prev(pos)->key;
                hi = pos == status.end() ? NAN : pos->key;
                k = pick();
            }
            where[s] = status.emplace_hint(pos, StatusNode{k, s});
            g.segments[s].left = left;
            left = s;
            g.order.push_back(s);
        }
    }
}

Graph Builder::run() {
    scale_input();
    make_pieces();
    find_crossings();
    make_edges();
    snap_vertices_to_edges();
    Graph g;
    g.eps = m_eps / m_scale;
    merge_and_orient(g);
    g.points = m_points;
    sweep(g);
    // Back to the input's units (exact: the scale is a power of two).
    if (m_scale != 1.0) {
        const double unscale = 1.0 / m_scale;
        for (Point& p : g.points) p = {p.x * unscale, p.y * unscale};
        for (OutputSegment& s : g.segments) s.position = scaled(s.position, unscale);
    }
    return g;
}

}  // namespace

bool Input::add_closed(std::span<const PathEl> path, std::uint32_t tag) {
    using namespace tarnolite_geom;
    // Every subpath must end where it starts or with a close element.
    {
        Point start, current;
        bool open = false;
        for (const PathEl& el : path) {
            if (const auto* m = std::get_if<MoveTo>(&el)) {
                if (open && current != start) return false;
                start = current = m->p;
                open = true;
            } else if (std::holds_alternative<ClosePath>(el)) {
                current = start;
                open = false;
            } else {
                open = true;
                if (const auto* l = std::get_if<LineTo>(&el)) current = l->p;
                else if (const auto* q = std::get_if<QuadTo>(&el)) current = q->p;
                else if (const auto* c = std::get_if<CurveTo>(&el)) current = c->p;
            }
        }
        if (open && current != start) return false;
    }
    SegmentWalk walk(path);
    while (const auto seg = walk.next()) {
        SourceSegment s;
        s.tag = tag;
        if (const auto* l = std::get_if<Line>(&*seg)) {
            s.curve = line_cubic(l->p0, l->p1);
            s.straight = true;
        } else {
            s.curve = to_cubic(*seg);
            s.straight = straight_cubic(s.curve);
            if (s.straight) s.curve = line_cubic(s.curve.p0, s.curve.p3);
        }
        m_segments.push_back(s);
    }
    return true;
}

tarnolite_geom::PathSeg Graph::position(std::uint32_t s) const {
    const OutputSegment& seg = segments[s];
    if (seg.straight) return Line{points[seg.v0], points[seg.v1]};
    return seg.position;
}

Graph Graph::build(const Input& input, double eps) { return Builder(input, eps).run(); }

ContourList Graph::contours(std::span<const std::uint8_t> inside_left, std::span<const std::uint8_t> inside_right) const {
    const std::size_t ns = segments.size(), nv = points.size();
    std::vector<std::uint8_t> boundary(ns, 0);
    std::size_t nb = 0;
    for (std::uint32_t s = 0; s < ns; ++s) {
        boundary[s] = (inside_left[s] != 0) != (inside_right[s] != 0);
        nb += boundary[s];
    }
    ContourList out;
    if (nb == 0) return out;
    // A boundary segment is walked with the region on its right: forward
    // (v0 → v1) when the region lies on its left in sweep terms.
    auto forward = [&](std::uint32_t s) { return inside_left[s] != 0; };
    auto from = [&](std::uint32_t s) { return forward(s) ? segments[s].v0 : segments[s].v1; };
    auto to = [&](std::uint32_t s) { return forward(s) ? segments[s].v1 : segments[s].v0; };
    // Boundary ends per vertex.
    std::vector<std::uint32_t> start(nv + 1, 0);
    for (std::uint32_t s = 0; s < ns; ++s)
        if (boundary[s]) {
            ++start[segments[s].v0 + 1];
            ++start[segments[s].v1 + 1];
        }
    for (std::size_t i = 0; i < nv; ++i) start[i + 1] += start[i];
    std::vector<std::uint32_t> ends(start[nv]);
    {
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::uint32_t s = 0; s < ns; ++s)
            if (boundary[s]) {
                ends[fill[segments[s].v0]++] = s;
                ends[fill[segments[s].v1]++] = s;
            }
    }
    std::vector<std::uint32_t> next(ns, NONE);
    struct End {
        double angle;
        std::uint32_t seg;
        bool outgoing;
    };
    std::vector<End> around;
    std::vector<CubicBez> chain(1);
    for (std::uint32_t v = 0; v < nv; ++v) {
        const std::uint32_t b = start[v], e = start[v + 1];
        if (b == e) continue;
        if (e - b == 2) {
            const std::uint32_t s0 = ends[b], s1 = ends[b + 1];
            if (to(s0) == v && from(s1) == v) next[s0] = s1;
            else if (to(s1) == v && from(s0) == v) next[s1] = s0;
            else throw SweepError("a contour turns back on itself");
            continue;
        }
        // Several contours meet: each arriving end continues with the first
        // leaving end met turning from it away from the region.
        const Point pv = points[v];
        double r = INFINITY;
        for (std::uint32_t k = b; k < e; ++k) {
            const OutputSegment& s = segments[ends[k]];
            r = std::min(r, (points[s.v0 == v ? s.v1 : s.v0] - pv).hypot());
        }
        r *= 0.5;
        around.clear();
        for (std::uint32_t k = b; k < e; ++k) {
            const std::uint32_t s = ends[k];
            const OutputSegment& seg = segments[s];
            chain[0] = seg.v0 == v ? seg.position : seg.position.reversed();
            if (seg.straight) chain[0] = seg.v0 == v ? CubicBez{pv, pv, points[seg.v1], points[seg.v1]}
                                                      : CubicBez{pv, pv, points[seg.v0], points[seg.v0]};
            around.push_back({detail::exit_angle(chain, pv, r), s, from(s) == v});
        }
        std::sort(around.begin(), around.end(), [](const End& x, const End& y) {
            const auto kx = detail::total_key(x.angle), ky = detail::total_key(y.angle);
            return kx != ky ? kx < ky : x.seg < y.seg;
        });
        const std::size_t m = around.size();
        std::vector<std::uint8_t> used(m, 0);
        for (std::size_t k = 0; k < m; ++k) {
            if (around[k].outgoing) continue;
            std::size_t j = k;
            bool found = false;
            for (std::size_t step = 1; step < m; ++step) {
                j = (k + m - step) % m;
                if (around[j].outgoing && !used[j]) {
                    found = true;
                    break;
                }
            }
            if (!found) throw SweepError("a contour has no way on");
            used[j] = 1;
            next[around[k].seg] = around[j].seg;
        }
    }
    // Contours in sweep order of their first segment; parents and holes from
    // what lies left of that segment.
    std::vector<std::uint32_t> contour_of(ns, NONE);
    std::vector<std::uint32_t> first_boundary_left(ns, NONE);
    std::vector<std::uint32_t> cycle;
    for (std::uint32_t s : order) {
        const std::uint32_t l = segments[s].left;
        first_boundary_left[s] = boundary[s] ? s : (l == NONE ? NONE : first_boundary_left[l]);
        if (!boundary[s] || contour_of[s] != NONE) continue;
        const auto id = static_cast<std::uint32_t>(out.size());
        cycle.clear();
        std::uint32_t c = s;
        for (std::size_t steps = 0;; ++steps) {
            if (steps > nb) throw SweepError("a contour does not close");
            if (c == NONE) throw SweepError("a contour breaks off");
            if (contour_of[c] != NONE) {
                if (c != s) throw SweepError("contours share a segment");
                break;
            }
            contour_of[c] = id;
            cycle.push_back(c);
            c = next[c];
        }
        // Start at the contour's top vertex.
        if (!forward(s)) std::rotate(cycle.begin(), cycle.begin() + 1, cycle.end());
        Contour contour;
        contour.hole = inside_left[s] != 0;
        const std::uint32_t left_boundary = l == NONE ? NONE : first_boundary_left[l];
        if (left_boundary != NONE) {
            const std::uint32_t other = contour_of[left_boundary];
            contour.parent = out[other].hole != contour.hole ? std::optional<std::size_t>(other) : out[other].parent;
        }
        BezPath& path = contour.path;
        path.reserve(cycle.size() + 2);
        path.emplace_back(tarnolite_geom::MoveTo{points[from(cycle[0])]});
        for (std::uint32_t k : cycle) {
            const OutputSegment& seg = segments[k];
            const bool fw = forward(k);
            const Point end = points[fw ? seg.v1 : seg.v0];
            if (seg.straight)
                path.emplace_back(tarnolite_geom::LineTo{end});
            else if (fw)
                path.emplace_back(tarnolite_geom::CurveTo{seg.position.p1, seg.position.p2, end});
            else
                path.emplace_back(tarnolite_geom::CurveTo{seg.position.p2, seg.position.p1, end});
        }
        path.emplace_back(tarnolite_geom::ClosePath{});
        out.push_back(std::move(contour));
    }
    return out;
}

std::vector<Point> Graph::junctions(std::span<const std::uint8_t> live) const {
    std::vector<std::uint32_t> count(points.size(), 0);
    for (std::uint32_t s = 0; s < segments.size(); ++s)
        if (live[s]) {
            ++count[segments[s].v0];
            ++count[segments[s].v1];
        }
    std::vector<Point> out;
    for (std::uint32_t v = 0; v < points.size(); ++v)
        if (count[v] >= 3) out.push_back(points[v]);
    std::sort(out.begin(), out.end(), [](const Point& a, const Point& b) {
        const auto ax = detail::total_key(a.x), bx = detail::total_key(b.x);
        return ax != bx ? ax < bx : detail::total_key(a.y) < detail::total_key(b.y);
    });
    return out;
}

}  // namespace tarnolite_pathops::sweep
