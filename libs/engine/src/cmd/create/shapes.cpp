// The primitive shapes, the grids and free paths made from numbers.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "cmd/create/create.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/live_shape.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/engine/cmd/create.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/geom/svg_path.hpp"

namespace tarnolite_engine::cmd::create {

using json = nlohmann::json;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::node::LiveShape;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using tarnolite_geom::path::Anchor;
using tarnolite_geom::path::PathData;
namespace shapes = tarnolite_geom::shapes;

namespace {

constexpr double DEG = std::numbers::pi / 180.0;
constexpr std::uint64_t MAX_SIDES = 1000;
constexpr std::uint64_t MAX_SPIRAL_SEGMENTS = 1000;
constexpr std::uint64_t MAX_GRID_DIVIDERS = 999;

Paint black() { return Paint::solid(Color::rgb(0.0f, 0.0f, 0.0f)); }

// An optional number: anything but a JSON number counts as absent.
double number_or(const json& params, std::string_view key, double fallback) { return f64_or(params, key, fallback); }

// An optional count: a non-negative JSON integer (6.0 and -1 count as
// absent), clamped to [low, high].
std::uint32_t count_or(const json& params, std::string_view key, std::uint64_t fallback, std::uint64_t low,
                       std::uint64_t high) {
    std::uint64_t value = fallback;
    if (params.is_object()) {
        if (const auto it = params.find(key); it != params.end()) {
            if (it->is_number_unsigned()) {
                value = it->get<std::uint64_t>();
            } else if (it->is_number_integer() && it->get<std::int64_t>() >= 0) {
                value = static_cast<std::uint64_t>(it->get<std::int64_t>());
            }
        }
    }
    return static_cast<std::uint32_t>(std::clamp(value, low, high));
}

bool flag_or(const json& params, std::string_view key, bool fallback) {
    if (!params.is_object()) return fallback;
    const auto it = params.find(key);
    return it != params.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

NodeKind path_kind(PathData path, std::optional<LiveShape> live = std::nullopt) {
    NodeKind::Path payload;
    payload.path = std::move(path);
    if (live) payload.live = std::move(*live);
    NodeKind kind;
    kind.value = std::move(payload);
    return kind;
}

NodeKind live_kind(LiveShape live) {
    PathData outline = live.to_path();
    return path_kind(std::move(outline), std::move(live));
}

struct Point2Params {
    Point a;
    Point b;
};

EngineResult<Point2Params> two_points(const json& params, std::string_view command) {
    const double x1 = TARNOLITE_TRY(f64_req(params, "x1", command));
    const double y1 = TARNOLITE_TRY(f64_req(params, "y1", command));
    const double x2 = TARNOLITE_TRY(f64_req(params, "x2", command));
    const double y2 = TARNOLITE_TRY(f64_req(params, "y2", command));
    return Point2Params{{x1, y1}, {x2, y2}};
}

// The grids: a group of stroked, unfilled paths on top of the insertion
// parent, whatever the drawing mode.
EngineResult<json> grid_group(Session& session, std::string_view label, std::vector<PathData> outlines) {
    DocState* state = TARNOLITE_TRY(session.doc_mut());
    const auto parent = state->insertion_parent();
    const auto& current = session.paint_defaults;
    const newart::NewArt look = session.new_art_look(Paint::none(), current.stroke, current.stroke_width);
    return session.edit(label, [&](tarnolite_doc::Document& doc,
                                   tarnolite_doc::selection::Selection& selection) -> EngineResult<json> {
        NodeKind::Group group;
        group.children.reserve(outlines.size());
        for (PathData& outline : outlines) {
            Node node = Node::path(TARNOLITE_TRY(doc.allocate_id()), std::move(outline), {});
            look.apply(doc.graphic_styles, node);
            group.children.push_back(std::make_shared<const Node>(std::move(node)));
        }
        Node node;
        node.id = TARNOLITE_TRY(doc.allocate_id());
        node.kind.value = std::move(group);
        const auto* siblings = doc.children(parent);
        const NodeId id = TARNOLITE_TRY(doc.insert(parent, siblings ? siblings->size() : 0, std::move(node)));
        selection.clear();
        selection.add(id);
        return json{{"id", id.value}};
    });
}

}  // namespace

EngineResult<Rect> rect_of(const json& params, std::string_view command) {
    const double x = TARNOLITE_TRY(f64_req(params, "x", command));
    const double y = TARNOLITE_TRY(f64_req(params, "y", command));
    const double w = TARNOLITE_TRY(f64_req(params, "width", command));
    const double h = TARNOLITE_TRY(f64_req(params, "height", command));
    if (!std::isfinite(w) || !std::isfinite(h)) return std::unexpected(bad(command, "invalid size"));
    return Rect::from_points({x, y}, {x + w, y + h});
}

EngineResult<Affine> rect_transform(const Rect& rect, const json& params, std::string_view command) {
    const auto it = params.is_object() ? params.find("rotation") : params.end();
    if (it == params.end() || (it->is_number() && it->get<double>() == 0.0)) {
        return Affine::translate({rect.x0, rect.y0});
    }
    const double degrees = TARNOLITE_TRY(f64_req(params, "rotation", command));
    if (!std::isfinite(degrees)) return std::unexpected(bad(command, "rotation must be finite"));
    const double theta = degrees * DEG;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double w = rect.x1 - rect.x0;
    const double h = rect.y1 - rect.y0;
    const double cx = (rect.x0 + rect.x1) / 2.0;
    const double cy = (rect.y0 + rect.y1) / 2.0;
    return Affine::from_coeffs({c, s, -s, c, cx - (w / 2.0) * c + (h / 2.0) * s, cy - (w / 2.0) * s - (h / 2.0) * c});
}

std::optional<Anchor> anchor_from_json(const json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto x = value.find("x");
    const auto y = value.find("y");
    if (x == value.end() || y == value.end() || !x->is_number() || !y->is_number()) return std::nullopt;
    const Point p{x->get<double>(), y->get<double>()};
    const Point in = point_param(value, "in").value_or(p);
    const Point out = point_param(value, "out").value_or(p);
    Anchor anchor = Anchor::with_handles(p, in, out);
    if (flag_or(value, "smooth", false)) anchor.kind = tarnolite_geom::path::AnchorKind::Smooth;
    return anchor;
}

EngineResult<json> rectangle(const Command& command, const json& params) {
    const Rect r = TARNOLITE_TRY(rect_of(params, command.id()));
    const double radius = std::max(number_or(params, "radius", 0.0), 0.0);
    const Affine xf = TARNOLITE_TRY(rect_transform(r, params, command.id()));
    LiveShape::Rectangle live;
    live.w = r.x1 - r.x0;
    live.h = r.y1 - r.y0;
    live.radii = {radius, radius, radius, radius};
    live.kinds.fill(tarnolite_geom::shapes::CornerKind::Round);
    live.xf = xf;
    return add_art(command.session(), radius > 0.0 ? "Rounded Rectangle" : "Rectangle", live_kind(LiveShape{live}),
                   std::nullopt);
}

EngineResult<json> ellipse(const Command& command, const json& params) {
    const Rect r = TARNOLITE_TRY(rect_of(params, command.id()));
    const Affine xf = TARNOLITE_TRY(rect_transform(r, params, command.id()));
    LiveShape::Ellipse live;
    live.w = r.x1 - r.x0;
    live.h = r.y1 - r.y0;
    live.xf = xf;
    return add_art(command.session(), "Ellipse", live_kind(LiveShape{live}), std::nullopt);
}

EngineResult<json> polygon(const Command& command, const json& params) {
    const double cx = TARNOLITE_TRY(f64_req(params, "cx", command.id()));
    const double cy = TARNOLITE_TRY(f64_req(params, "cy", command.id()));
    const double radius = TARNOLITE_TRY(f64_req(params, "radius", command.id()));
    LiveShape::Polygon live;
    live.radius = std::fabs(radius);
    live.sides = count_or(params, "sides", 6, 3, MAX_SIDES);
    const double theta = number_or(params, "rotation", 0.0) * DEG;
    live.xf = Affine::from_coeffs({std::cos(theta), std::sin(theta), -std::sin(theta), std::cos(theta), cx, cy});
    return add_art(command.session(), "Polygon", live_kind(LiveShape{live}), std::nullopt);
}

EngineResult<json> star(const Command& command, const json& params) {
    const double cx = TARNOLITE_TRY(f64_req(params, "cx", command.id()));
    const double cy = TARNOLITE_TRY(f64_req(params, "cy", command.id()));
    const double outer = std::fabs(TARNOLITE_TRY(f64_req(params, "radius1", command.id())));
    const double inner = std::fabs(number_or(params, "radius2", outer / 2.0));
    const std::uint32_t points = count_or(params, "points", 5, 2, MAX_SIDES);
    const double rotation = number_or(params, "rotation", 0.0);
    return add_art(command.session(), "Star", path_kind(shapes::star({cx, cy}, outer, inner, points, rotation)),
                   std::nullopt);
}

EngineResult<json> line(const Command& command, const json& params) {
    const Point2Params ends = TARNOLITE_TRY(two_points(params, command.id()));
    Session& session = command.session();
    const auto& current = session.paint_defaults;
    const Paint stroke = current.stroke.is_none() ? black() : current.stroke;
    const double width = std::max(current.stroke_width, 0.1);
    const newart::NewArt look = session.new_art_look(Paint::none(), stroke, width);
    return add_look(session, "Line", live_kind(LiveShape{LiveShape::Line{ends.a, ends.b}}), look, std::nullopt);
}

EngineResult<json> spiral(const Command& command, const json& params) {
    const double cx = TARNOLITE_TRY(f64_req(params, "cx", command.id()));
    const double cy = TARNOLITE_TRY(f64_req(params, "cy", command.id()));
    const double radius = TARNOLITE_TRY(f64_req(params, "radius", command.id()));
    const double decay = number_or(params, "decay", 80.0);
    const std::uint32_t segments = count_or(params, "segments", 10, 2, MAX_SPIRAL_SEGMENTS);
    const bool clockwise = flag_or(params, "clockwise", true);
    return add_art(command.session(), "Spiral",
                   path_kind(shapes::spiral({cx, cy}, radius, decay, segments, clockwise)), std::nullopt);
}

EngineResult<json> arc(const Command& command, const json& params) {
    const Point2Params ends = TARNOLITE_TRY(two_points(params, command.id()));
    const bool closed = flag_or(params, "closed", false);
    return add_art(command.session(), "Arc", path_kind(shapes::arc(ends.a, ends.b, closed)), std::nullopt);
}

EngineResult<json> rect_grid(const Command& command, const json& params) {
    const Rect r = TARNOLITE_TRY(rect_of(params, command.id()));
    const std::uint32_t rows = count_or(params, "rows", 5, 0, MAX_GRID_DIVIDERS);
    const std::uint32_t columns = count_or(params, "columns", 5, 0, MAX_GRID_DIVIDERS);
    return grid_group(command.session(), "Rectangular Grid", shapes::rectangular_grid(r, rows, columns, true));
}

EngineResult<json> polar_grid(const Command& command, const json& params) {
    const Rect r = TARNOLITE_TRY(rect_of(params, command.id()));
    const std::uint32_t concentric = count_or(params, "concentric", 5, 0, MAX_GRID_DIVIDERS);
    const std::uint32_t radial = count_or(params, "radial", 5, 0, MAX_GRID_DIVIDERS);
    return grid_group(command.session(), "Polar Grid", shapes::polar_grid(r, concentric, radial));
}

EngineResult<json> path_create(const Command& command, const json& params) {
    PathData path;
    const auto d = str_param(params, "d");
    if (d) {
        auto elements = tarnolite_geom::parse_svg_path(*d);
        if (!elements) return std::unexpected(command.bad("bad path data: " + elements.error()));
        path = PathData::from_bezpath(*elements);
    } else {
        const auto anchors = params.is_object() ? params.find("anchors") : params.end();
        if (anchors == params.end() || !anchors->is_array()) return std::unexpected(command.bad("missing anchors"));
        tarnolite_geom::path::SubPath contour;
        for (const json& element : *anchors) {
            if (auto anchor = anchor_from_json(element)) contour.anchors.push_back(*anchor);
        }
        if (contour.anchors.empty()) return std::unexpected(command.bad("need at least one anchor"));
        contour.closed = flag_or(params, "closed", false);
        path = PathData::single(std::move(contour));
    }
    Session& session = command.session();
    const auto& current = session.paint_defaults;
    newart::NewArt look = session.new_art_look(current.fill, current.stroke, current.stroke_width);
    const bool open = std::any_of(path.subpaths.begin(), path.subpaths.end(),
                                  [](const tarnolite_geom::path::SubPath& s) { return !s.closed; });
    auto paints = [](const auto* item) { return item && !item->paint.is_none(); };
    if (open && !paints(look.appearance.stroke()) && !paints(look.appearance.fill())) {
        look.appearance.set_stroke(black());
    }
    return add_look(session, "Pen", path_kind(std::move(path)), look, std::nullopt);
}

}  // namespace tarnolite_engine::cmd::create
