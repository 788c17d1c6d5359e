#include "tarnolite/geom/path_data.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_geom::path {
namespace {

// A handle is retracted when it lies within 1e-9 of its point, the bound
// included; a handle at an unmeasurable distance (NaN) is not within it.
bool extended(Point handle, Point p) { return !(handle.distance(p) <= HANDLE_EPSILON); }

// The box of the given points, a NaN coordinate passed over where another
// value exists (fmin and fmax keep the other operand).
struct BoxFold {
    std::optional<Rect> box;
    void add(Point p) {
        if (!box) {
            box = Rect{p.x, p.y, p.x, p.y};
            return;
        }
        box = Rect{std::fmin(box->x0, p.x), std::fmin(box->y0, p.y), std::fmax(box->x1, p.x),
                   std::fmax(box->y1, p.y)};
    }
};

}  // namespace

bool is_smooth(Point p, Point in, Point out) {
    const Vec2 u = in - p, v = out - p;
    const double lu = u.hypot(), lv = v.hypot();
    return lu > HANDLE_EPSILON && lv > HANDLE_EPSILON &&
           std::fabs(u.cross(v)) <= 1e-6 * std::max(lu, 1.0) * std::max(lv, 1.0) && u.dot(v) < 0.0;
}

Anchor Anchor::with_handles(Point p, Point in, Point out) {
    return {p, in, out, is_smooth(p, in, out) ? AnchorKind::Smooth : AnchorKind::Corner};
}

bool Anchor::in_extended() const { return extended(in, p); }
bool Anchor::out_extended() const { return extended(out, p); }

SubPath SubPath::polyline(const std::vector<Point>& points, bool closed) {
    SubPath sp;
    sp.closed = closed;
    sp.anchors.reserve(points.size());
    for (const Point& p : points) sp.anchors.push_back(Anchor::at(p));
    return sp;
}

std::size_t SubPath::segment_count() const {
    if (anchors.empty()) return 0;
    return closed ? anchors.size() : anchors.size() - 1;
}

CubicBez SubPath::segment(std::size_t i) const {
    const std::size_t n = anchors.size();
    if (n == 0) return {};
    const Anchor& a = anchors[i % n];
    const Anchor& b = anchors[(i + 1) % n];
    return {a.p, a.out, b.in, b.p};
}

bool SubPath::segment_is_straight(std::size_t i) const {
    const std::size_t n = anchors.size();
    if (n == 0) return true;
    return !anchors[i % n].out_extended() && !anchors[(i + 1) % n].in_extended();
}

void SubPath::to_bezpath_into(BezPath& out) const {
    const std::size_t n = anchors.size();
    if (n == 0) return;
    out.emplace_back(MoveTo{anchors[0].p});
    // A lone anchor writes no segment, also when closed: its "closing
    // segment" would run from the anchor to itself.
    const std::size_t segs = n < 2 ? 0 : segment_count();
    for (std::size_t i = 0; i < segs; ++i) {
        const Anchor& a = anchors[i];
        const Anchor& b = anchors[(i + 1) % n];
        if (a.out_extended() || b.in_extended())
            out.emplace_back(CurveTo{a.out, b.in, b.p});
        else
            out.emplace_back(LineTo{b.p});
    }
    if (closed) out.emplace_back(ClosePath{});
}

double SubPath::signed_area() const {
    const std::size_t n = anchors.size();
    if (n < 2) return 0.0;
    double area = 0.0;
    const std::size_t segs = segment_count();
    for (std::size_t i = 0; i < segs; ++i) area += segment(i).signed_area();
    if (!closed) {
        const Point l = anchors[n - 1].p, f = anchors[0].p;
        area += (l.x * f.y - l.y * f.x) / 2.0;
    }
    return area;
}

double SubPath::area() const {
    // The segments of the element list `to_bezpath_into` writes, summed
    // without building it: straight segments are lines there, the others
    // cubics, and the close element adds nothing since the closing segment
    // ends on the start.
    double area = 0.0;
    const std::size_t segs = anchors.size() < 2 ? 0 : segment_count();
    for (std::size_t i = 0; i < segs; ++i) {
        const CubicBez c = segment(i);
        area += segment_is_straight(i) ? Line{c.p0, c.p3}.signed_area() : c.signed_area();
    }
    return area;
}

PathData PathData::from_bezpath(const BezPath& elements) {
    PathData result;
    SubPath contour;       // the current contour, meaningful while `has_contour`
    bool has_contour = false;
    Point current;

    auto finish = [&](bool closed) {
        if (!has_contour) return;
        has_contour = false;
        if (contour.anchors.empty()) return;
        for (Anchor& a : contour.anchors)
            a.kind = is_smooth(a.p, a.in, a.out) ? AnchorKind::Smooth : AnchorKind::Corner;
        contour.closed = closed;
        result.subpaths.push_back(std::move(contour));
        contour = SubPath{};
    };
    auto start_contour = [&](Point p) {
        contour.anchors.assign(1, Anchor::at(p));
        has_contour = true;
    };
    auto curve_to = [&](Point c1, Point c2, Point p) {
        if (!has_contour) start_contour(current);
        contour.anchors.back().out = c1;
        contour.anchors.push_back({p, c2, p, AnchorKind::Corner});
        current = p;
    };

    for (const PathEl& el : elements) {
        if (const auto* m = std::get_if<MoveTo>(&el)) {
            finish(false);
            start_contour(m->p);
            current = m->p;
        } else if (const auto* l = std::get_if<LineTo>(&el)) {
            if (!has_contour) start_contour(current);
            contour.anchors.push_back(Anchor::at(l->p));
            current = l->p;
        } else if (const auto* q = std::get_if<QuadTo>(&el)) {
            constexpr double TWO_THIRDS = 0.6666666666666666;
            const Point s = current;
            curve_to(s + (q->c - s) * TWO_THIRDS, q->p + (q->c - q->p) * TWO_THIRDS, q->p);
        } else if (const auto* c = std::get_if<CurveTo>(&el)) {
            curve_to(c->c1, c->c2, c->p);
        } else if (has_contour) {  // close
            std::vector<Anchor>& as = contour.anchors;
            // An explicit return to the start and the close describe one joint.
            if (as.size() >= 2 && as.front().p.distance(as.back().p) < 1e-7) {
                as.front().in = as.back().in;
                as.pop_back();
            }
            const Point first = as.front().p;
            finish(true);
            current = first;
        }
    }
    finish(false);
    return result;
}

PathData PathData::single(SubPath contour) { return PathData{{std::move(contour)}}; }

BezPath PathData::to_bezpath() const {
    BezPath out;
    out.reserve(anchor_count() + 2 * subpaths.size());
    for (const SubPath& sp : subpaths) sp.to_bezpath_into(out);
    return out;
}

void PathData::transform(const Affine& m) {
    for (SubPath& sp : subpaths)
        for (Anchor& a : sp.anchors) {
            a.p = m * a.p;
            a.in = m * a.in;
            a.out = m * a.out;
        }
}

PathData PathData::transformed(const Affine& m) const {
    PathData copy = *this;
    copy.transform(m);
    return copy;
}

std::size_t PathData::anchor_count() const {
    std::size_t n = 0;
    for (const SubPath& sp : subpaths) n += sp.anchors.size();
    return n;
}

bool PathData::is_empty() const {
    return std::all_of(subpaths.begin(), subpaths.end(), [](const SubPath& sp) { return sp.anchors.empty(); });
}

bool PathData::is_closed() const {
    return !subpaths.empty() &&
           std::all_of(subpaths.begin(), subpaths.end(), [](const SubPath& sp) { return sp.closed; });
}

std::optional<Rect> PathData::control_bounds() const {
    BoxFold fold;
    for (const SubPath& sp : subpaths)
        for (const Anchor& a : sp.anchors) {
            fold.add(a.p);
            fold.add(a.in);
            fold.add(a.out);
        }
    return fold.box;
}

std::optional<Rect> PathData::bounds() const {
    // The segments are those of `to_bezpath`'s element list (straight ones as
    // lines, the closing segment written out), walked without building it.
    std::optional<Rect> box;
    BoxFold points;
    for (const SubPath& sp : subpaths) {
        for (const Anchor& a : sp.anchors) points.add(a.p);
        if (sp.anchors.size() < 2) continue;
        const std::size_t segs = sp.segment_count();
        for (std::size_t i = 0; i < segs; ++i) {
            const CubicBez c = sp.segment(i);
            const Rect r = sp.segment_is_straight(i) ? Line{c.p0, c.p3}.bounding_box() : c.bounding_box();
            box = box ? box->union_with(r) : r;
        }
    }
    // Without any segment (only one-anchor contours) the box of the anchor
    // points: the zero-size box at the point when there is one anchor.
    return box ? box : points.box;
}

std::optional<NearestHit> PathData::nearest(Point q) const {
    std::optional<NearestHit> best;
    for (std::size_t si = 0; si < subpaths.size(); ++si) {
        const SubPath& sp = subpaths[si];
        if (sp.anchors.size() < 2) continue;
        const std::size_t segs = sp.segment_count();
        for (std::size_t i = 0; i < segs; ++i) {
            const CubicBez c = sp.segment(i);
            const Nearest n = c.nearest(q, 1e-6);
            const double distance = std::sqrt(n.distance_sq);
            if (!best || distance < best->distance) best = NearestHit{c.eval(n.t), si, i, n.t, distance};
        }
    }
    return best;
}

void PathData::reverse() {
    for (SubPath& sp : subpaths) sp.reverse();
}

}  // namespace tarnolite_geom::path
