#include "tarnolite/pathops/boolean.hpp"

#include <cmath>

#include "tarnolite/pathops/normalize.hpp"
#include "tarnolite/pathops/tidy.hpp"

namespace tarnolite_pathops::boolean {

std::expected<PathData, ArrangementFailure> try_boolean(const PathData& a, FillRule rule_a, const PathData& b,
                                                        FillRule rule_b, BoolOp op, double tolerance) {
    std::vector<ArrangementInput> inputs;
    inputs.push_back({fill_bezpath(a), rule_a});
    inputs.push_back({fill_bezpath(b), rule_b});
    auto arrangement = Arrangement::create(std::move(inputs));
    if (!arrangement) return std::unexpected(arrangement.error());
    const auto contours = arrangement->contours([op](const Coverage& c) {
        const bool in_a = c[0], in_b = c[1];
        switch (op) {
            case BoolOp::Union: return in_a || in_b;
            case BoolOp::Intersection: return in_a && in_b;
            case BoolOp::Difference: return in_a && !in_b;
            case BoolOp::Xor: return in_a != in_b;
        }
        return false;
    });
    Tidy tidy = arrangement->tidy;
    tidy.tolerance = tolerance;
    return all_contours_to_path(contours, tidy);
}

PathData boolean(const PathData& a, FillRule rule_a, const PathData& b, FillRule rule_b, BoolOp op) {
    auto result = try_boolean(a, rule_a, b, rule_b, op, 0.01);
    return result ? std::move(*result) : PathData{};
}

double area(const PathData& path, FillRule rule) {
    const auto contours = normalize_bez(fill_bezpath(path), rule);
    if (!contours) return 0.0;
    double sum = 0.0;
    for (const sweep::Contour& c : *contours) sum += tarnolite_geom::signed_area(c.path);
    return std::fabs(sum);
}

}  // namespace tarnolite_pathops::boolean
