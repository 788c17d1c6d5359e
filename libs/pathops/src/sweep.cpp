#include "tarnolite/pathops/sweep.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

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

// Lengths by a plain square root: coordinates here are finite and scaled so
// that squares cannot overflow, and std::hypot's care costs time.
double length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The inner points of a cubic lie on its chord, within its ends, at a
// tolerance growing with the chord: the cubic is drawn as a line.
bool straight_cubic(const CubicBez& c) {
    // (On the caller's coordinates, which may be huge: std::hypot here.)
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

// A small open-addressing map from a pair of 64-bit keys to a 32-bit value:
// the grid of vertex cells and the table of vertex pairs are looked up once
// per point or segment, and node-based maps cost more than the work around them.
class PairMap {
public:
    // The value under (a, b), inserting `fresh` when there is none; the bool
    // tells whether it was inserted.
    std::pair<std::uint32_t*, bool> try_emplace(std::int64_t a, std::int64_t b, std::uint32_t fresh) {
        if ((m_size + 1) * 2 > m_slots.size()) grow();
        std::size_t i = slot_of(a, b);
        while (m_slots[i].used) {
            if (m_slots[i].a == a && m_slots[i].b == b) return {&m_slots[i].value, false};
            i = (i + 1) & (m_slots.size() - 1);
        }
        m_slots[i] = {a, b, fresh, true};
        ++m_size;
        return {&m_slots[i].value, true};
    }
    const std::uint32_t* find(std::int64_t a, std::int64_t b) const {
        if (m_slots.empty()) return nullptr;
        std::size_t i = slot_of(a, b);
        while (m_slots[i].used) {
            if (m_slots[i].a == a && m_slots[i].b == b) return &m_slots[i].value;
            i = (i + 1) & (m_slots.size() - 1);
        }
        return nullptr;
    }
    bool empty() const { return m_size == 0; }

private:
    struct Slot {
        std::int64_t a = 0, b = 0;
        std::uint32_t value = 0;
        bool used = false;
    };
    std::size_t slot_of(std::int64_t a, std::int64_t b) const {
        std::uint64_t h = static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(b) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<std::size_t>(h) & (m_slots.size() - 1);
    }
    void grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        m_size = 0;
        for (const Slot& sl : old)
            if (sl.used) *try_emplace(sl.a, sl.b, sl.value).first = sl.value;
    }
    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
};

// Points closer than eps are one vertex: a point takes the first vertex (in
// creation order) within eps, or becomes a new one where it lies. A vertex
// that took a point other than its own position is marked as moved.
class VertexSnap {
public:
    VertexSnap(double eps, std::vector<Point>& points, std::vector<std::uint8_t>& moved)
        : m_eps(eps), m_cell(4.0 * eps), m_points(points), m_moved(moved) {}

    std::uint32_t snap(Point p) {
        const std::uint32_t v = find(p);
        if (v == NONE) return add(p);
        if (!(m_points[v] == p)) m_moved[v] = 1;
        return v;
    }

private:
    static constexpr std::size_t LINEAR = 32;

    std::uint32_t find(Point p) const {
        const double eps2 = m_eps * m_eps;
        auto near = [&](std::uint32_t i) {
            const Vec2 d = m_points[i] - p;
            return d.x * d.x + d.y * d.y <= eps2 && length(d) <= m_eps;
        };
        if (m_grid.empty()) {
            for (std::uint32_t i = 0; i < m_points.size(); ++i)
                if (near(i)) return i;
            return NONE;
        }
        // Only cells within eps of the point can hold a vertex within eps.
        const double fx = std::floor(p.x / m_cell), fy = std::floor(p.y / m_cell);
        const std::int64_t cx = to_cell(p.x), cy = to_cell(p.y);
        const double rx = p.x - fx * m_cell, ry = p.y - fy * m_cell;
        const std::int64_t x_lo = rx < m_eps ? -1 : 0, x_hi = rx > m_cell - m_eps ? 1 : 0;
        const std::int64_t y_lo = ry < m_eps ? -1 : 0, y_hi = ry > m_cell - m_eps ? 1 : 0;
        std::uint32_t best = NONE;
        for (std::int64_t dx = x_lo; dx <= x_hi; ++dx)
            for (std::int64_t dy = y_lo; dy <= y_hi; ++dy) {
                const std::uint32_t* head = m_grid.find(cx + dx, cy + dy);
                if (head == nullptr) continue;
                // Each cell's list runs in creation order.
                for (std::uint32_t i = *head; i != NONE && i < best; i = m_next[i])
                    if (near(i)) {
                        best = i;
                        break;
                    }
            }
        return best;
    }
    std::int64_t to_cell(double v) const {
        const double f = std::floor(v / m_cell);
        if (!(f == f)) return 0;
        if (f < -9.0e18) return INT64_MIN / 2;
        if (f > 9.0e18) return INT64_MAX / 2;
        return static_cast<std::int64_t>(f);
    }
    void enter(std::uint32_t i) {
        const Point p = m_points[i];
        auto [head, fresh] = m_grid.try_emplace(to_cell(p.x), to_cell(p.y), i);
        m_next.resize(std::max<std::size_t>(m_next.size(), i + 1), NONE);
        if (fresh) {
            m_tail.resize(std::max<std::size_t>(m_tail.size(), i + 1), NONE);
            m_tail[i] = i;
            return;
        }
        // Append at the tail: the head vertex keeps the tail of its cell.
        const std::uint32_t h = *head;
        m_next[m_tail[h]] = i;
        m_tail[h] = i;
    }
    std::uint32_t add(Point p) {
        const auto i = static_cast<std::uint32_t>(m_points.size());
        m_points.push_back(p);
        m_moved.push_back(0);
        if (!m_grid.empty()) {
            enter(i);
        } else if (m_points.size() > LINEAR) {
            for (std::uint32_t k = 0; k < m_points.size(); ++k) enter(k);
        }
        return i;
    }

    double m_eps, m_cell;
    std::vector<Point>& m_points;
    std::vector<std::uint8_t>& m_moved;
    PairMap m_grid;
    std::vector<std::uint32_t> m_next;
    std::vector<std::uint32_t> m_tail;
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
    const double len2 = chord.x * chord.x + chord.y * chord.y, tol2 = tol * tol;
    if (len2 <= tol2) return (c.p1 - c.p0).hypot2() <= tol2 && (c.p2 - c.p3).hypot2() <= tol2;
    const double d1 = (c.p1 - c.p0).cross(chord), d2 = (c.p2 - c.p0).cross(chord);
    return d1 * d1 <= tol2 * len2 && d2 * d2 <= tol2 * len2;
}

// Newton on A(s) = B(t) from a start near a crossing.
void polish(const CubicBez& a, const CubicBez& b, double& s, double& t) {
    Vec2 f = a.eval(s) - b.eval(t);
    double err = length(f);
    for (int i = 0; i < 8 && err > 0.0; ++i) {
        const Vec2 da = a.deriv_at(s), db = b.deriv_at(t);
        const double det = -da.cross(db);  // of [da, −db]
        if (!(std::fabs(det) > 1e-300)) return;
        // Solve da·Δs − db·Δt = −f.
        const double ds = (-f).cross(-db) / det;
        const double dt = da.cross(-f) / det;
        const double ns = std::clamp(s + ds, 0.0, 1.0), nt = std::clamp(t + dt, 0.0, 1.0);
        const Vec2 nf = a.eval(ns) - b.eval(nt);
        const double nerr = length(nf);
        if (!(nerr < err)) return;
        s = ns;
        t = nt;
        f = nf;
        err = nerr;
    }
}

// The crossing of two straight chords, mapped to their parameter ranges:
// only where each chord's ends lie on opposite sides of the other beyond
// `tol` (a crossing nearer an end than that is a touch, found apart), the
// parameters then following from those side distances, which stay well
// conditioned when the chords are nearly parallel.
void chord_crossing(const CubicBez& a, double a0, double a1, const CubicBez& b, double b0, double b1, double tol,
                    Hits& out) {
    const Vec2 da = a.p3 - a.p0, db = b.p3 - b.p0;
    const double la = length(da), lb = length(db);
    const double d0 = da.cross(b.p0 - a.p0), d1 = da.cross(b.p3 - a.p0);
    const double e0 = db.cross(a.p0 - b.p0), e1 = db.cross(a.p3 - b.p0);
    auto opposite = [](double x, double y, double margin) {
        return (x > margin && y < -margin) || (x < -margin && y > margin) ||
               (margin == 0.0 && ((x == 0.0) != (y == 0.0)));
    };
    if (!opposite(d0, d1, tol * la) || !opposite(e0, e1, tol * lb)) return;
    const double s = std::clamp(e0 / (e0 - e1), 0.0, 1.0), t = std::clamp(d0 / (d0 - d1), 0.0, 1.0);
    if (!(s == s) || !(t == t)) return;
    out.push_back({a0 + (a1 - a0) * s, b0 + (b1 - b0) * t, {}, NONE});
}

struct PairWork {
    double eps;
    int budget = PAIR_BUDGET;
    bool overflow = false;
};

// The box of a monotone piece's ends holds the whole piece (and every piece
// cut from it).
bool monotone_boxes_apart(const CubicBez& a, const CubicBez& b, double pad) {
    const double ax0 = std::min(a.p0.x, a.p3.x) - pad, ax1 = std::max(a.p0.x, a.p3.x) + pad;
    const double bx0 = std::min(b.p0.x, b.p3.x), bx1 = std::max(b.p0.x, b.p3.x);
    if (ax0 > bx1 || bx0 > ax1) return true;
    const double ay0 = std::min(a.p0.y, a.p3.y) - pad, ay1 = std::max(a.p0.y, a.p3.y) + pad;
    const double by0 = std::min(b.p0.y, b.p3.y), by1 = std::max(b.p0.y, b.p3.y);
    return ay0 > by1 || by0 > ay1;
}

// Two curves starting or ending at one point meet nowhere else when a line
// through that point has all of one's control points strictly on one side
// and all of the other's on the other (each curve lies in the hull of its
// control points). The line is normal to the step between the centroids of
// their other control points, which separates both a corner and a smooth join.
bool apart_beyond_shared_end(const CubicBez& a, const CubicBez& b) {
    Point p;
    bool a_from_p;
    bool b_from_p;
    if (a.p0 == b.p0) {
        p = a.p0, a_from_p = true, b_from_p = true;
    } else if (a.p0 == b.p3) {
        p = a.p0, a_from_p = true, b_from_p = false;
    } else if (a.p3 == b.p0) {
        p = a.p3, a_from_p = false, b_from_p = true;
    } else if (a.p3 == b.p3) {
        p = a.p3, a_from_p = false, b_from_p = false;
    } else {
        return false;
    }
    const Point qa[3] = {a_from_p ? a.p1 : a.p2, a_from_p ? a.p2 : a.p1, a_from_p ? a.p3 : a.p0};
    const Point qb[3] = {b_from_p ? b.p1 : b.p2, b_from_p ? b.p2 : b.p1, b_from_p ? b.p3 : b.p0};
    const Vec2 ca = ((qa[0] - p) + (qa[1] - p) + (qa[2] - p)) / 3.0;
    const Vec2 cb = ((qb[0] - p) + (qb[1] - p) + (qb[2] - p)) / 3.0;
    const Vec2 d = cb - ca;
    for (const Point& q : qa)
        if (!(q == p) && !((q - p).dot(d) < 0.0)) return false;
    for (const Point& q : qb)
        if (!(q == p) && !((q - p).dot(d) > 0.0)) return false;
    return true;
}

void cubic_cubic(const CubicBez& a, double a0, double a1, const CubicBez& b, double b0, double b1, int depth,
                 PairWork& work, Hits& out) {
    if (work.overflow) return;
    if (monotone_boxes_apart(a, b, work.eps)) return;
    if (apart_beyond_shared_end(a, b)) return;
    if (--work.budget < 0 || out.size() > PAIR_HITS * 4) {
        work.overflow = true;
        return;
    }
    const double size_a = std::fabs(a.p3.x - a.p0.x) + std::fabs(a.p3.y - a.p0.y);
    const double size_b = std::fabs(b.p3.x - b.p0.x) + std::fabs(b.p3.y - b.p0.y);
    // Leaves: both pieces flat within a fraction of the tolerance; or both
    // nearly straight and crossing at a clear angle, where one crossing at
    // most is possible and Newton polishing finishes the job.
    const double ftol = 0.125 * work.eps;
    const bool fa = flat(a, ftol), fb = flat(b, ftol);
    if ((fa && fb) || depth >= 52) {
        chord_crossing(a, a0, a1, b, b0, b1, 0.0, out);
        return;
    }
    if ((fa || flat(a, std::max(ftol, 1e-3 * size_a))) && (fb || flat(b, std::max(ftol, 1e-3 * size_b)))) {
        const Vec2 da = a.p3 - a.p0, db = b.p3 - b.p0;
        const double den = da.cross(db);
        if (std::fabs(den) > 0.02 * length(da) * length(db)) {
            // The lines' crossing, a little beyond the chords too: the
            // curves stray from them, and polishing finds the true point.
            const Vec2 w = b.p0 - a.p0;
            const double sa = w.cross(db) / den, tb = w.cross(da) / den;
            if (sa >= -0.1 && sa <= 1.1 && tb >= -0.1 && tb <= 1.1)
                out.push_back({std::clamp(a0 + (a1 - a0) * sa, 0.0, 1.0), std::clamp(b0 + (b1 - b0) * tb, 0.0, 1.0), {}, NONE});
            return;
        }
    }
    const bool split_a = !fa && (fb || size_a >= size_b);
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
        chord_crossing(A.c, 0.0, 1.0, B.c, 0.0, 1.0, eps, out);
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
        // Polished to the true crossing; a candidate whose curves stay apart
        // there was no crossing.
        std::size_t kept = first;
        for (std::size_t i = first; i < out.size(); ++i) {
            Hit h = out[i];
            polish(A.c, B.c, h.ua, h.ub);
            if (length(A.c.eval(h.ua) - B.c.eval(h.ub)) <= eps) out[kept++] = h;
        }
        out.resize(kept);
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
            if (length(out[k].p - h.p) <= eps) dup = true;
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
    struct Split {
        std::uint32_t piece;
        double u;
        std::uint32_t vertex;
    };
    std::vector<Split> m_splits;
    std::vector<Edge> m_edges;
    std::optional<VertexSnap> m_snap;
    // Vertices made at crossings, or that took a point other than their own:
    // the ones that may lie on a segment without a touch having shown it.
    std::vector<std::uint8_t> m_moved;
    std::vector<std::uint32_t> m_by_rank;  // vertices in sweep order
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
    m_pieces.reserve(m_sources.size() * 2);
    m_points.reserve(m_sources.size() * 2);
    m_snap.emplace(m_eps, m_points, m_moved);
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
                if (!(q.x >= on.box.x0 - m_eps && q.x <= on.box.x1 + m_eps && q.y >= on.box.y0 - m_eps &&
                      q.y <= on.box.y1 + m_eps))
                    continue;
                const std::uint32_t v = k == 0 ? end_of.va : end_of.vb;
                // An end on one of the other's end vertices touches it there.
                Nearest n;
                if (v == on.va) {
                    n = {0.0, 0.0};
                } else if (v == on.vb) {
                    n = {1.0, 0.0};
                } else {
                    n = nearest_on(on.c, on.straight, q, m_eps);
                    if (!(n.dist <= m_eps)) continue;
                }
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
            if (length(phi - plo) > m_eps) {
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
        for (const Hit& h : hits) {
            std::uint32_t v = h.vertex;
            if (v == NONE) {
                const std::size_t before = m_points.size();
                v = snap.snap(h.p);
                if (v >= before) m_moved[v] = 1;
            }
            if (v != A.va && v != A.vb) m_splits.push_back({i, h.ua, v});
            if (v != B.va && v != B.vb) m_splits.push_back({j, h.ub, v});
        }
    });
}

void Builder::make_edges() {
    m_edges.reserve(m_pieces.size() + m_splits.size());
    std::stable_sort(m_splits.begin(), m_splits.end(), [](const Split& a, const Split& b) {
        if (a.piece != b.piece) return a.piece < b.piece;
        return detail::total_less(a.u, b.u);
    });
    std::size_t k = 0;
    for (std::uint32_t i = 0; i < m_pieces.size(); ++i) {
        double u = 0.0;
        std::uint32_t v = m_pieces[i].va;
        auto emit = [&](double u1, std::uint32_t v1) {
            if (v1 == v) return;
            m_edges.push_back({i, u, u1, v, v1, true});
            u = u1;
            v = v1;
        };
        for (; k < m_splits.size() && m_splits[k].piece == i; ++k) emit(m_splits[k].u, m_splits[k].vertex);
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
        std::vector<Point> probes;
        std::vector<std::uint32_t> probe_vertex;
        for (std::uint32_t v = 0; v < m_points.size(); ++v)
            if (m_moved[v]) {
                probes.push_back(m_points[v]);
                probe_vertex.push_back(v);
            }
        detail::for_each_point_in_box(boxes, probes, [&](std::uint32_t k, std::uint32_t pi) {
            const std::uint32_t v = probe_vertex[pi];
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

// The directions in which segments leave a vertex: by their tangents, and,
// where two tangents (nearly) agree, by where the curves cross a small circle
// around the vertex (exit angles), which orders curves leaving along one
// tangent by where they actually go.
struct Leaving {
    double angle = 0.0;
    std::uint32_t seg = 0;
    CubicBez curve;  // oriented from the vertex
    bool straight = true;
    bool outgoing = false;
};

double tangent_angle(const Leaving& l) {
    const CubicBez& c = l.curve;
    if (l.straight) return (c.p3 - c.p0).atan2();
    for (Point q : {c.p1, c.p2, c.p3})
        if (!(q == c.p0)) return (q - c.p0).atan2();
    return 0.0;
}

// Sorts by angle ascending (ties by segment), `normalise` applied to every
// angle first.
template <class Normalise>
void sort_leaving(std::vector<Leaving>& list, Point v, Normalise&& normalise) {
    if (list.size() < 2) return;
    for (Leaving& l : list) l.angle = normalise(tangent_angle(l));
    auto by_angle = [](const Leaving& a, const Leaving& b) {
        const auto ka = detail::total_key(a.angle), kb = detail::total_key(b.angle);
        return ka != kb ? ka < kb : a.seg < b.seg;
    };
    std::sort(list.begin(), list.end(), by_angle);
    constexpr double TIE = 1e-6;
    bool ties = false;
    for (std::size_t k = 1; k < list.size(); ++k) ties = ties || !(list[k].angle - list[k - 1].angle > TIE);
    if (!ties) return;
    double r = INFINITY;
    for (const Leaving& l : list) r = std::min(r, length(l.curve.p3 - v));
    r *= 0.5;
    for (std::size_t a = 0; a < list.size();) {
        std::size_t b = a + 1;
        while (b < list.size() && !(list[b].angle - list[b - 1].angle > TIE)) ++b;
        if (b - a > 1) {
            const double base = list[a].angle;
            for (std::size_t k = a; k < b; ++k) {
                const double exit = list[k].straight ? tangent_angle(list[k])
                                                     : detail::exit_angle(std::span<const CubicBez>(&list[k].curve, 1), v, r);
                // Keep the group in its place: exit angles only order it within.
                double e = normalise(exit);
                if (e - base > M_PI) e -= 2.0 * M_PI;
                if (base - e > M_PI) e += 2.0 * M_PI;
                list[k].angle = e;
            }
            std::sort(list.begin() + static_cast<std::ptrdiff_t>(a), list.begin() + static_cast<std::ptrdiff_t>(b), by_angle);
        }
        a = b;
    }
}

// Vertex ranks in sweep order: by y, then x.
std::vector<std::uint32_t> sweep_ranks(const std::vector<Point>& points, std::vector<std::uint32_t>& by_rank) {
    by_rank.resize(points.size());
    for (std::uint32_t i = 0; i < points.size(); ++i) by_rank[i] = i;
    // Coordinates are finite and vertices distinct, so plain comparisons
    // give a total order.
    std::sort(by_rank.begin(), by_rank.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Point pa = points[a], pb = points[b];
        if (pa.y != pb.y) return pa.y < pb.y;
        if (pa.x != pb.x) return pa.x < pb.x;
        return a < b;
    });
    std::vector<std::uint32_t> rank(points.size());
    for (std::uint32_t r = 0; r < by_rank.size(); ++r) rank[by_rank[r]] = r;
    return rank;
}

void Builder::merge_and_orient(Graph& g) {
    const std::vector<std::uint32_t> rank = sweep_ranks(m_points, m_by_rank);
    // Coincident edges between the same two vertices become one, their
    // contributions summed.
    PairMap head;
    std::vector<std::uint32_t> next_in_group(m_edges.size(), NONE);
    std::vector<std::uint32_t> merged_into(m_edges.size(), NONE);
    // Each edge's own contribution, and those of the edges merged into it
    // (a chain per kept edge, in edge order).
    std::vector<Contribution> own(m_edges.size());
    std::vector<Contribution> extra;
    std::vector<std::uint32_t> extra_next, extra_head(m_edges.size(), NONE), extra_tail(m_edges.size(), NONE);
    std::vector<CubicBez> geometry(m_edges.size());
    for (std::uint32_t e = 0; e < m_edges.size(); ++e) geometry[e] = edge_geometry(m_edges[e]);
    for (std::uint32_t e = 0; e < m_edges.size(); ++e) {
        const Edge& ed = m_edges[e];
        const std::uint32_t lo = std::min(ed.va, ed.vb), hi = std::max(ed.va, ed.vb);
        const std::uint32_t tag = m_sources[m_pieces[ed.piece].source].tag;
        auto [first_in_group, fresh] = head.try_emplace(lo, hi, e);
        if (!fresh) {
            const Point mid = geometry[e].eval(0.5);
            std::uint32_t g2 = *first_in_group, last = NONE;
            for (; g2 != NONE; last = g2, g2 = next_in_group[g2]) {
                if (nearest_on(geometry[g2], edge_straight(m_edges[g2]), mid, m_eps).dist <= 2.0 * m_eps) break;
            }
            if (g2 != NONE) {
                merged_into[e] = g2;
                // Against the kept edge's sweep direction?
                const std::uint32_t first = rank[m_edges[g2].va] < rank[m_edges[g2].vb] ? m_edges[g2].va : m_edges[g2].vb;
                const auto k = static_cast<std::uint32_t>(extra.size());
                extra.push_back({tag, ed.va != first});
                extra_next.push_back(NONE);
                if (extra_head[g2] == NONE)
                    extra_head[g2] = k;
                else
                    extra_next[extra_tail[g2]] = k;
                extra_tail[g2] = k;
                continue;
            }
            next_in_group[last] = e;
        }
        own[e] = {tag, rank[ed.va] > rank[ed.vb]};
    }
    // The output segments, in edge order.
    g.segments.reserve(m_edges.size());
    g.contributions.reserve(m_edges.size());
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
        g.contributions.push_back(own[e]);
        for (std::uint32_t k = extra_head[e]; k != NONE; k = extra_next[k]) g.contributions.push_back(extra[k]);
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
    const std::vector<std::uint32_t>& by_rank = m_by_rank;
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
    std::vector<Leaving> fan;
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
        for (std::uint32_t k = out_start[v]; k < out_start[v + 1]; ++k) {
            const OutputSegment& s = g.segments[outs[k]];
            fan.push_back({0.0, outs[k], s.position, s.straight, true});
        }
        // Leaving v means heading down or right; a hair above the
        // left-pointing direction still counts as left. Negated, so that
        // ascending runs left to right.
        sort_leaving(fan, pv, [](double a) { return -(a < -0.5 * M_PI ? a + 2.0 * M_PI : a); });
        std::uint32_t left = have_anchor ? anchor->seg : NONE;
        for (const Leaving& entry : fan) {
            const std::uint32_t s = entry.seg;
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
    std::vector<Leaving> around;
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
        around.clear();
        for (std::uint32_t k = b; k < e; ++k) {
            const std::uint32_t s = ends[k];
            const OutputSegment& seg = segments[s];
            around.push_back({0.0, s, seg.v0 == v ? seg.position : seg.position.reversed(), seg.straight, from(s) == v});
        }
        sort_leaving(around, pv, [](double a) { return a; });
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
