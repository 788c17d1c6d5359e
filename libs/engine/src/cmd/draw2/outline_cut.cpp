// Cutting contours as outlines by a point predicate, and splitting a path
// into its outer contours with their holes.
#include <algorithm>
#include <cmath>

#include "cmd/draw2/draw2.hpp"
#include "tarnolite/geom/bez_path.hpp"

namespace tarnolite_engine::cmd::draw2 {

using tarnolite_geom::Point;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

namespace {

constexpr int SAMPLES = 24;
constexpr int BISECTIONS = 30;

// The parameters on segment i where the predicate changes, ascending.
std::vector<double> crossings(const SubPath& contour, std::size_t i, const std::function<bool(Point)>& erase) {
    const auto cubic = contour.segment(i);
    std::vector<double> out;
    bool before = erase(cubic.eval(0.0));
    for (int k = 1; k <= SAMPLES; ++k) {
        const double t1 = static_cast<double>(k) / SAMPLES;
        const bool now = erase(cubic.eval(t1));
        if (now != before) {
            double lo = static_cast<double>(k - 1) / SAMPLES;
            double hi = t1;
            for (int b = 0; b < BISECTIONS; ++b) {
                const double mid = (lo + hi) / 2.0;
                (erase(cubic.eval(mid)) == before ? lo : hi) = mid;
            }
            const double t = (lo + hi) / 2.0;
            if (t > 0.0 && t < 1.0) out.push_back(t);
        }
        before = now;
    }
    return out;
}

// A point inside the run of a piece: the middle of its first segment, or its
// one anchor.
Point probe(const SubPath& piece) {
    if (piece.anchors.size() < 2) return piece.anchors.empty() ? Point{} : piece.anchors.front().p;
    return piece.segment(0).eval(0.5);
}

}  // namespace

std::optional<std::vector<SubPath>> erase_outline(std::span<const SubPath> contours,
                                                  const std::function<bool(Point)>& erase) {
    std::vector<SubPath> out;
    bool changed = false;
    for (const SubPath& original : contours) {
        if (original.anchors.empty()) {
            out.push_back(original);
            continue;
        }
        if (original.anchors.size() == 1) {
            if (erase(original.anchors.front().p)) {
                changed = true;
            } else {
                out.push_back(original);
            }
            continue;
        }
        // Split every segment where the predicate changes: from the last
        // segment to the first, and within a segment from the last crossing,
        // so earlier indices and parameters stay valid.
        SubPath contour = original;
        std::vector<std::size_t> cuts;
        for (std::size_t i = contour.segment_count(); i-- > 0;) {
            const std::vector<double> ts = crossings(original, i, erase);
            // A straight segment stays straight: its new anchors sit where the
            // original segment passes at each crossing (a shortened straight
            // segment is parameterised afresh, so rescaled parameters would
            // miss). A curve is split, and after a split at the later
            // parameter the left part covers 0..that one.
            const bool straight = original.segment_is_straight(i);
            const auto cubic = original.segment(i);
            double scale = 1.0;
            std::size_t added = 0;
            for (std::size_t k = ts.size(); k-- > 0;) {
                if (straight) {
                    contour.anchors.insert(contour.anchors.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                           tarnolite_geom::path::Anchor::at(cubic.eval(ts[k])));
                } else {
                    contour.insert_anchor(i, ts[k] / scale);
                    scale = ts[k];
                }
                ++added;
            }
            // The new anchors sit at i + 1 … i + added; later cut indices shift.
            for (std::size_t& c : cuts) c += added;
            for (std::size_t a = 1; a <= added; ++a) cuts.push_back(i + a);
        }
        std::sort(cuts.begin(), cuts.end());
        std::vector<SubPath> pieces = cuts.empty() ? std::vector<SubPath>{contour} : contour.cut_at(cuts);
        if (!cuts.empty()) changed = true;
        for (SubPath& piece : pieces) {
            if (erase(probe(piece))) {
                changed = true;
            } else {
                out.push_back(std::move(piece));
            }
        }
    }
    if (!changed) return std::nullopt;
    return out;
}

std::vector<PathData> components(const PathData& path) {
    const std::size_t n = path.subpaths.size();
    std::vector<tarnolite_geom::BezPath> outlines(n);
    std::vector<double> areas(n);
    for (std::size_t i = 0; i < n; ++i) {
        path.subpaths[i].to_bezpath_into(outlines[i]);
        areas[i] = std::fabs(path.subpaths[i].signed_area());
    }
    auto inside = [&](std::size_t a, std::size_t b) {
        if (a == b || path.subpaths[a].anchors.empty() || areas[b] <= areas[a]) return false;
        return tarnolite_geom::winding(outlines[b], probe(path.subpaths[a])) != 0 ||
               tarnolite_geom::winding(outlines[b], path.subpaths[a].anchors.front().p) != 0;
    };
    std::vector<std::size_t> depth(n, 0);
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = 0; b < n; ++b) depth[a] += inside(a, b);
    }
    std::vector<PathData> out;
    std::vector<std::size_t> owner(n, SIZE_MAX);
    for (std::size_t i = 0; i < n; ++i) {
        if (depth[i] % 2 == 0) {
            owner[i] = out.size();
            out.push_back(PathData::single(path.subpaths[i]));
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (depth[i] % 2 == 0) continue;
        // The smallest outer contour around the hole holds it.
        std::size_t best = SIZE_MAX;
        for (std::size_t j = 0; j < n; ++j) {
            if (depth[j] % 2 == 0 && depth[j] + 1 == depth[i] && inside(i, j) && (best == SIZE_MAX || areas[j] < areas[best])) {
                best = j;
            }
        }
        if (best == SIZE_MAX) {
            out.push_back(PathData::single(path.subpaths[i]));
        } else {
            out[owner[best]].subpaths.push_back(path.subpaths[i]);
        }
    }
    return out;
}

}  // namespace tarnolite_engine::cmd::draw2
