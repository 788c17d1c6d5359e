#include "tarnolite/effects/stroke_outline.hpp"

#include <cmath>
#include <variant>
#include <vector>

#include "tarnolite/pathops/boolean.hpp"
#include "tarnolite/pathops/offset.hpp"

namespace tarnolite_effects::stroke::outline {

using tarnolite_doc::appearance::LineCap;
using tarnolite_doc::appearance::LineJoin;
using tarnolite_doc::appearance::StrokeAlign;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;

namespace {

// The stroker's codes: caps 0 butt, 1 square, 2 round; joins 0 bevel, 1
// miter, 2 round.
std::uint8_t cap_code(LineCap cap) {
    switch (cap) {
    case LineCap::Square: return 1;
    case LineCap::Round: return 2;
    case LineCap::Butt: break;
    }
    return 0;
}

std::uint8_t join_code(LineJoin join) {
    switch (join) {
    case LineJoin::Bevel: return 0;
    case LineJoin::Round: return 2;
    case LineJoin::Miter: break;
    }
    return 1;
}

}  // namespace

bool dash_in_effect(const StrokeLayer& stroke) {
    if (!stroke.dash) return false;
    bool positive = false;
    for (double v : stroke.dash->pattern) {
        if (!std::isfinite(v) || v < 0.0) return false;
        positive = positive || v > 0.0;
    }
    return positive;
}

std::optional<std::string_view> unsupported(const StrokeLayer& stroke) {
    if (dash_in_effect(stroke)) return "dashes";
    if (stroke.profile) return "width profiles";
    if (stroke.start_arrow || stroke.end_arrow) return "arrowheads";
    return std::nullopt;
}

PathData outline_region(const PathData& path, FillRule rule, const StrokeLayer& stroke) {
    if (!(std::isfinite(stroke.width) && stroke.width > 0.0) || path.is_empty()) return {};
    tarnolite_geom::BezPath elements;
    for (const auto& contour : path.subpaths) contour.to_bezpath_into(elements);
    const bool closed = !elements.empty() && std::holds_alternative<tarnolite_geom::ClosePath>(elements.back());
    const bool aligned = closed && stroke.align != StrokeAlign::Center;
    // An aligned stroke is drawn at twice its width; the half that the
    // alignment keeps is then as wide as the stroke.
    const double width = aligned ? 2.0 * stroke.width : stroke.width;
    std::vector<tarnolite_geom::BezPath> outlines;
    outlines.push_back(tarnolite_pathops::offset::stroke_bez(elements, width, cap_code(stroke.cap), join_code(stroke.join),
                                                             stroke.miter_limit));
    PathData region = tarnolite_pathops::offset::stroke_region(outlines);
    if (!aligned) return region;
    const auto op = stroke.align == StrokeAlign::Inside ? tarnolite_pathops::boolean::BoolOp::Intersection
                                                        : tarnolite_pathops::boolean::BoolOp::Difference;
    auto half = tarnolite_pathops::boolean::try_boolean(region, FillRule::NonZero, path, rule, op, TOLERANCE);
    return half ? std::move(*half) : PathData{};
}

}  // namespace tarnolite_effects::stroke::outline
