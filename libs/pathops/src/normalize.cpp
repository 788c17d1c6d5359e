#include "tarnolite/pathops/normalize.hpp"

#include "tarnolite/pathops/tidy.hpp"

namespace tarnolite_pathops::boolean {

std::expected<sweep::ContourList, ArrangementFailure> normalize_bez(std::span<const PathEl> path, FillRule rule) {
    const auto m = largest_coordinate(path);
    if (!m) return std::unexpected(ArrangementFailure{FailureKind::NonFinite});
    const double eps = sweep_tolerance(*m);
    BezPath copy(path.begin(), path.end());
    snap_horizontals(std::span<BezPath>(&copy, 1), eps);
    sweep::Input input;
    if (!input.add_closed(copy, 0)) return std::unexpected(ArrangementFailure{FailureKind::Refused});
    if (input.segments().empty()) return sweep::ContourList{};
    const auto topology = sweep::Topology<int>::build(
        sweep::Graph::build(input, eps), [](std::uint32_t, bool reversed) { return reversed ? -1 : 1; });
    const std::size_t ns = topology.graph.segments.size();
    std::vector<std::uint8_t> left(ns), right(ns);
    for (std::size_t s = 0; s < ns; ++s) {
        left[s] = covers(rule, topology.left[s]);
        right[s] = covers(rule, topology.right[s]);
    }
    return topology.graph.contours(left, right);
}

std::expected<PathData, ArrangementFailure> try_normalize(const PathData& path, FillRule rule) {
    const BezPath fill = fill_bezpath(path);
    auto contours = normalize_bez(fill, rule);
    if (!contours) return std::unexpected(contours.error());
    const Tidy tidy = Tidy::keeping(std::span<const BezPath>(&fill, 1));
    return all_contours_to_path(*contours, tidy);
}

PathData normalize(const PathData& path, FillRule rule) {
    auto result = try_normalize(path, rule);
    return result ? std::move(*result) : PathData{};
}

PathData unite_all(std::span<const UnionItem> items) {
    BezPath collection;
    std::vector<BezPath> fills;
    fills.reserve(items.size());
    for (const UnionItem& item : items) {
        fills.push_back(item.path ? fill_bezpath(*item.path) : BezPath{});
        const BezPath& fill = fills.back();
        if (fill.empty()) continue;
        const auto contours = normalize_bez(fill, item.fill_rule);
        if (!contours) continue;
        for (const sweep::Contour& c : *contours) collection.insert(collection.end(), c.path.begin(), c.path.end());
    }
    if (collection.empty()) return {};
    const Tidy tidy = Tidy::keeping(fills);
    const auto contours = normalize_bez(collection, FillRule::NonZero);
    if (!contours) return {};
    return all_contours_to_path(*contours, tidy);
}

}  // namespace tarnolite_pathops::boolean
