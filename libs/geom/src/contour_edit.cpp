// Editing operations on contours: inserting an anchor on a segment without
// changing the outline, smoothing an anchor, cutting a contour apart at
// anchors, reversing.
#include <algorithm>

#include "tarnolite/geom/path_data.hpp"

namespace tarnolite_geom::path {

std::size_t SubPath::insert_anchor(std::size_t i, double t) {
    const std::size_t n = anchors.size();
    // No segment starts at anchor n or beyond (an empty contour has none).
    if (i >= n) return n;
    const std::size_t j = (i + 1) % n;
    const CubicBez seg = segment(i);
    Anchor added;
    if (segment_is_straight(i)) {
        added = Anchor::at(seg.eval(t));
    } else {
        const auto [left, right] = seg.split(t);
        anchors[i].out = left.p1;
        anchors[j].in = right.p2;
        added = Anchor{left.p3, left.p2, right.p1, AnchorKind::Smooth};
    }
    anchors.insert(anchors.begin() + static_cast<std::ptrdiff_t>(i + 1), added);
    return i + 1;
}

bool SubPath::smooth_anchor(std::size_t i) {
    const std::size_t n = anchors.size();
    if (i >= n) return false;
    Anchor& a = anchors[i];
    if (a.kind == AnchorKind::Smooth && a.in_extended() && a.out_extended()) return true;
    const Point prev = i > 0 ? anchors[i - 1].p : (closed ? anchors[n - 1].p : a.p);
    const Point next = i + 1 < n ? anchors[i + 1].p : (closed ? anchors[0].p : a.p);
    const Vec2 chord = next - prev;
    const double len = chord.hypot();
    if (!(len > 1e-9)) return false;
    const Vec2 d = chord / len;
    a.in = a.p - d * ((a.p - prev).hypot() / 3.0);
    a.out = a.p + d * ((a.p - next).hypot() / 3.0);
    a.kind = AnchorKind::Smooth;
    return true;
}

std::vector<SubPath> SubPath::cut_at(const std::vector<std::size_t>& indices) const {
    const std::size_t n = anchors.size();
    std::vector<std::size_t> cuts;
    for (std::size_t i : indices)
        if (closed ? i < n : (i > 0 && i + 1 < n)) cuts.push_back(i);
    // Callers pass an ascending set; sorting keeps a careless list harmless.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    if (cuts.empty() || (closed && n < 2)) return {*this};

    // The walk as anchor indices, with the walk positions where pieces meet.
    std::vector<std::size_t> walk;
    std::vector<std::size_t> bounds;
    if (closed) {
        const std::size_t h = cuts.front();
        for (std::size_t k = 0; k <= n; ++k) walk.push_back((h + k) % n);
        for (std::size_t c : cuts) bounds.push_back(c - h);
        bounds.push_back(n);
    } else {
        for (std::size_t k = 0; k < n; ++k) walk.push_back(k);
        bounds.push_back(0);
        bounds.insert(bounds.end(), cuts.begin(), cuts.end());
        bounds.push_back(n - 1);
    }
    auto is_cut = [&](std::size_t anchor) { return std::binary_search(cuts.begin(), cuts.end(), anchor); };

    std::vector<SubPath> pieces;
    pieces.reserve(bounds.size() - 1);
    for (std::size_t b = 0; b + 1 < bounds.size(); ++b) {
        SubPath piece;
        for (std::size_t k = bounds[b]; k <= bounds[b + 1]; ++k) piece.anchors.push_back(anchors[walk[k]]);
        Anchor& first = piece.anchors.front();
        if (is_cut(walk[bounds[b]])) {
            first.in = first.p;
            first.kind = AnchorKind::Corner;
        }
        Anchor& last = piece.anchors.back();
        if (is_cut(walk[bounds[b + 1]])) {
            last.out = last.p;
            last.kind = AnchorKind::Corner;
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

void SubPath::reverse() {
    std::reverse(anchors.begin(), anchors.end());
    for (Anchor& a : anchors) std::swap(a.in, a.out);
}

}  // namespace tarnolite_geom::path
