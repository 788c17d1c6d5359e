#include "tarnolite/pathops/regions.hpp"

#include <algorithm>
#include <map>

#include "tarnolite/pathops/normalize.hpp"
#include "tarnolite/pathops/planar_helpers.hpp"
#include "tarnolite/pathops/tidy.hpp"

namespace tarnolite_pathops::pathfinder {

using boolean::Arrangement;
using tarnolite_geom::BezPath;
using tarnolite_geom::Point;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;
using tarnolite_pathops::sweep::NONE;

namespace {

// Coverages in the order of regions: flags compared in input order, input 0
// most significant, unset before set.
bool coverage_less(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    for (std::size_t k = 0;; ++k) {
        if (k == a.size()) return k < b.size();
        if (k == b.size()) return false;
        if (a[k] != b[k]) return a[k] > b[k];
    }
}

bool has_anchor(const PathData& p) {
    return std::any_of(p.subpaths.begin(), p.subpaths.end(), [](const auto& sp) { return !sp.anchors.empty(); });
}

// The index of the coverage equal to `set`, or none.
std::optional<std::uint32_t> coverage_id(const Arrangement& a, const std::vector<std::uint32_t>& set) {
    const auto& covs = a.coverages();
    for (std::uint32_t id = 0; id < covs.size(); ++id)
        if (covs[id] == set) return id;
    return std::nullopt;
}

sweep::ContourList exact_contours(const Arrangement& a, std::optional<std::uint32_t> id) {
    if (!id) return {};
    std::vector<std::uint8_t> inside(a.coverages().size(), 0);
    inside[*id] = 1;
    return a.contours_where(inside);
}

}  // namespace

std::optional<Arrangement> arrangement(std::span<const Shape> shapes) {
    std::vector<boolean::ArrangementInput> inputs;
    inputs.reserve(shapes.size());
    for (const Shape& s : shapes) inputs.push_back({boolean::fill_bezpath(s.path), s.fill_rule});
    auto a = Arrangement::create(std::move(inputs));
    if (!a) return std::nullopt;
    return std::move(*a);
}

std::vector<Region> regions_of(const Arrangement& arr) {
    const auto& covs = arr.coverages();
    const auto& topo = arr.topology;
    const auto& g = topo.graph;
    const std::size_t ns = g.segments.size();
    // 1, 2. Distinct non-empty coverages in region order.
    std::vector<std::uint8_t> used(covs.size(), 0);
    for (std::uint32_t s = 0; s < ns; ++s)
        if (!topo.deleted[s]) used[arr.left_coverage(s)] = used[arr.right_coverage(s)] = 1;
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 0; id < covs.size(); ++id)
        if (used[id] && !covs[id].empty()) ids.push_back(id);
    std::stable_sort(ids.begin(), ids.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return coverage_less(covs[a], covs[b]); });
    const std::size_t R = ids.size();
    if (R == 0) return {};
    std::vector<std::uint32_t> region_of(covs.size(), NONE);
    for (std::uint32_t r = 0; r < R; ++r) region_of[ids[r]] = r;
    // 3. Regions meeting at each vertex.
    std::vector<std::vector<std::uint32_t>> at_vertex(g.points.size());
    for (std::uint32_t s = 0; s < ns; ++s) {
        if (topo.deleted[s]) continue;
        for (std::uint32_t id : {arr.left_coverage(s), arr.right_coverage(s)}) {
            const std::uint32_t r = region_of[id];
            if (r == NONE) continue;
            for (std::uint32_t v : {g.segments[s].v0, g.segments[s].v1}) {
                auto& list = at_vertex[v];
                if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
            }
        }
    }
    // 4, 5. Neighbours and a greedy colouring: regions of one colour never meet.
    std::vector<std::vector<std::uint32_t>> neighbours(R);
    for (const auto& list : at_vertex)
        for (std::uint32_t a : list)
            for (std::uint32_t b : list)
                if (a != b) neighbours[a].push_back(b);
    std::vector<std::uint32_t> colour(R, NONE);
    std::uint32_t colours = 0;
    std::vector<std::uint8_t> taken;
    for (std::uint32_t r = 0; r < R; ++r) {
        taken.assign(colours + 1, 0);
        for (std::uint32_t n : neighbours[r])
            if (colour[n] != NONE) taken[colour[n]] = 1;
        std::uint32_t c = 0;
        while (taken[c]) ++c;
        colour[r] = c;
        colours = std::max(colours, c + 1);
    }
    // A contour starts at a vertex: its start point's vertex.
    std::map<std::pair<double, double>, std::uint32_t> vertex_at;
    for (std::uint32_t v = 0; v < g.points.size(); ++v) vertex_at.emplace(std::pair{g.points[v].x, g.points[v].y}, v);
    // 6. Pieces, one extraction per colour.
    std::vector<std::vector<PathData>> pieces(R);
    std::vector<std::uint8_t> inside(covs.size());
    for (std::uint32_t c = 0; c < colours; ++c) {
        for (std::uint32_t id = 0; id < covs.size(); ++id) inside[id] = region_of[id] != NONE && colour[region_of[id]] == c;
        const sweep::ContourList contours = arr.contours_where(inside);
        if (contours.empty()) continue;
        std::vector<std::uint32_t> owner(contours.size(), NONE);
        bool owned = true;
        for (std::size_t k = 0; k < contours.size() && owned; ++k) {
            const auto* move = contours[k].path.empty() ? nullptr : std::get_if<tarnolite_geom::MoveTo>(&contours[k].path[0]);
            if (move == nullptr) {
                owned = false;
                break;
            }
            const auto it = vertex_at.find({move->p.x, move->p.y});
            if (it != vertex_at.end())
                for (std::uint32_t r : at_vertex[it->second])
                    if (colour[r] == c) owner[k] = r;
            owned = owner[k] != NONE;
        }
        if (owned) {
            // Each contour goes with the nearest enclosing contour of its own region.
            std::vector<std::vector<std::size_t>> nested(contours.size());
            std::vector<std::size_t> roots;
            for (std::size_t k = 0; k < contours.size(); ++k) {
                std::optional<std::size_t> holder;
                for (auto p = contours[k].parent; p; p = contours[*p].parent)
                    if (owner[*p] == owner[k]) {
                        holder = *p;
                        break;
                    }
                if (holder)
                    nested[*holder].push_back(k);
                else
                    roots.push_back(k);
            }
            for (std::size_t root : roots) {
                std::vector<std::size_t> group;
                std::vector<std::size_t> stack{root};
                while (!stack.empty()) {
                    const std::size_t k = stack.back();
                    stack.pop_back();
                    group.push_back(k);
                    for (auto it = nested[k].rbegin(); it != nested[k].rend(); ++it) stack.push_back(*it);
                }
                pieces[owner[root]].push_back(boolean::contours_to_path(contours, std::move(group), arr.tidy));
            }
        } else {
            for (std::uint32_t r = 0; r < R; ++r) {
                if (colour[r] != c) continue;
                const sweep::ContourList own = exact_contours(arr, ids[r]);
                for (auto& group : sweep::group_contours(own))
                    pieces[r].push_back(boolean::contours_to_path(own, std::move(group), arr.tidy));
            }
        }
    }
    // 7. Output by region, pieces in order.
    std::vector<Region> out;
    for (std::uint32_t r = 0; r < R; ++r)
        for (PathData& piece : pieces[r])
            if (has_anchor(piece)) out.push_back({std::move(piece), covs[ids[r]]});
    return out;
}

std::vector<Region> regions(std::span<const Shape> shapes) {
    const auto a = arrangement(shapes);
    if (!a) return {};
    return regions_of(*a);
}

PathData merge_regions(std::span<const std::reference_wrapper<const Region>> regions) {
    std::vector<boolean::UnionItem> items;
    items.reserve(regions.size());
    for (const Region& r : regions) items.push_back({&r.path, FillRule::NonZero});
    return boolean::unite_all(items);
}

FaceMerger FaceMerger::create(std::span<const Shape> shapes) {
    FaceMerger m;
    m.inputs = shapes.size();
    for (const Shape& s : shapes)
        for (const auto& sp : s.path.subpaths)
            if (!sp.closed && sp.anchors.size() >= 2) return m;
    m.arrangement = pathfinder::arrangement(shapes);
    return m;
}

boolean::CoveragePredicate FaceMerger::exact(std::vector<std::uint32_t> set) {
    return [set = std::move(set)](const boolean::Coverage& c) {
        return std::equal(c.set().begin(), c.set().end(), set.begin(), set.end());
    };
}

PathData FaceMerger::merge(std::span<const std::reference_wrapper<const Region>> regions) const {
    if (!arrangement) return merge_regions(regions);
    struct Chosen {
        std::vector<std::uint32_t> coverage;
        Point point;
    };
    std::vector<Chosen> chosen;
    for (const Region& r : regions) {
        for (std::uint32_t s : r.sources)
            if (s >= inputs) return merge_regions(regions);
        const auto p = planar::interior_point(r.path);
        if (!p) return merge_regions(regions);
        chosen.push_back({r.sources, *p});
    }
    BezPath accumulator;
    std::vector<std::vector<std::uint32_t>> handled;
    for (const Chosen& c : chosen) {
        if (std::find(handled.begin(), handled.end(), c.coverage) != handled.end()) continue;
        handled.push_back(c.coverage);
        const sweep::ContourList contours = exact_contours(*arrangement, coverage_id(*arrangement, c.coverage));
        for (const auto& group : sweep::group_contours(contours)) {
            BezPath path;
            for (std::size_t k : group) path.insert(path.end(), contours[k].path.begin(), contours[k].path.end());
            for (const Chosen& d : chosen)
                if (d.coverage == c.coverage && tarnolite_geom::winding(path, d.point) != 0) {
                    accumulator.insert(accumulator.end(), path.begin(), path.end());
                    break;
                }
        }
    }
    const auto contours = boolean::normalize_bez(accumulator, FillRule::NonZero);
    if (!contours) return merge_regions(regions);
    PathData result = boolean::all_contours_to_path(*contours, arrangement->tidy);
    if (!has_anchor(result)) return merge_regions(regions);
    return result;
}

}  // namespace tarnolite_pathops::pathfinder
