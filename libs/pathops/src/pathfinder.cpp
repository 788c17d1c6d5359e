#include "tarnolite/pathops/pathfinder.hpp"

#include <algorithm>

#include "tarnolite/pathops/normalize.hpp"
#include "tarnolite/pathops/regions.hpp"
#include "tarnolite/pathops/tidy.hpp"

namespace tarnolite_pathops::pathfinder {

using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;
using tarnolite_pathops::sweep::NONE;

std::vector<Shape> one(PathData path, std::uint64_t style) {
    const bool any = std::any_of(path.subpaths.begin(), path.subpaths.end(),
                                 [](const auto& sp) { return !sp.anchors.empty(); });
    if (!any) return {};
    return {Shape{std::move(path), style, FillRule::NonZero}};
}

namespace {

// Per coverage of the arrangement, whether the region holds there; the
// predicate is asked once per distinct coverage.
template <class Pred>
std::vector<std::uint8_t> per_coverage(const boolean::Arrangement& a, Pred&& pred) {
    const auto& covs = a.coverages();
    std::vector<std::uint8_t> inside(covs.size());
    for (std::size_t id = 0; id < covs.size(); ++id) inside[id] = pred(covs[id]) ? 1 : 0;
    return inside;
}

// The topmost covering input of a coverage (its last set flag), or NONE.
std::uint32_t topmost(const std::vector<std::uint32_t>& set) { return set.empty() ? NONE : set.back(); }

void append(std::vector<Shape>& out, std::vector<Shape> more) {
    for (Shape& s : more) out.push_back(std::move(s));
}

}  // namespace

std::vector<Shape> pathfinder(PathfinderOp op, std::span<const Shape> inputs) {
    const std::size_t n = inputs.size();
    if (n == 0) return {};
    if (op == PathfinderOp::Unite) {
        std::vector<boolean::UnionItem> items;
        items.reserve(n);
        for (const Shape& s : inputs) items.push_back({&s.path, s.fill_rule});
        return one(boolean::unite_all(items), inputs[n - 1].style);
    }
    const auto arr = arrangement(inputs);
    if (!arr) return {};
    const auto last = static_cast<std::uint32_t>(n - 1);
    auto single = [&](auto&& pred, std::uint64_t style) {
        return one(boolean::all_contours_to_path(arr->contours_where(per_coverage(*arr, pred)), arr->tidy), style);
    };
    std::vector<Shape> out;
    switch (op) {
        case PathfinderOp::MinusFront:
            return single([](const auto& set) { return set.size() == 1 && set[0] == 0; }, inputs[0].style);
        case PathfinderOp::Intersect:
            return single([&](const auto& set) { return set.size() == n; }, inputs[last].style);
        case PathfinderOp::Exclude:
            return single([](const auto& set) { return set.size() % 2 == 1; }, inputs[last].style);
        case PathfinderOp::MinusBack:
            return single([&](const auto& set) { return set.size() == 1 && set[0] == last; }, inputs[last].style);
        case PathfinderOp::Trim:
            for (std::uint32_t k = 0; k < n; ++k)
                append(out, single([&](const auto& set) { return topmost(set) == k; }, inputs[k].style));
            return out;
        case PathfinderOp::Crop:
            if (n == 1) return {};
            for (std::uint32_t k = 0; k + 1 < n; ++k) {
                append(out, single(
                                [&](const auto& set) {
                                    if (set.empty() || set.back() != last) return false;
                                    return set.size() >= 2 && set[set.size() - 2] == k;
                                },
                                inputs[k].style));
            }
            return out;
        case PathfinderOp::Merge: {
            std::vector<std::uint64_t> styles;
            for (const Shape& s : inputs)
                if (std::find(styles.begin(), styles.end(), s.style) == styles.end()) styles.push_back(s.style);
            for (std::uint64_t style : styles) {
                const auto contours = arr->contours_where(per_coverage(*arr, [&](const auto& set) {
                    const std::uint32_t t = topmost(set);
                    return t != NONE && inputs[t].style == style;
                }));
                for (auto& group : sweep::group_contours(contours))
                    append(out, one(boolean::contours_to_path(contours, std::move(group), arr->tidy), style));
            }
            return out;
        }
        case PathfinderOp::Divide:
            for (Region& r : regions_of(*arr)) {
                if (r.sources.empty() || r.sources.back() >= n) continue;
                out.push_back({std::move(r.path), inputs[r.sources.back()].style, FillRule::NonZero});
            }
            return out;
        case PathfinderOp::Outline:
            return outline_edges(*arr, inputs);
        case PathfinderOp::Unite:
            break;
    }
    return out;
}

}  // namespace tarnolite_pathops::pathfinder
