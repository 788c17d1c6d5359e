#include <cmath>

#include <nlohmann/json.hpp>

#include "cmd/cut/cut.hpp"
#include "cmd/draw2/draw2.hpp"
#include "cmd/edit/roots.hpp"
#include "cmd/pathops/pathops.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/pathops/boolean.hpp"

namespace tarnolite_engine::cmd::cut {

using json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::Point;
using tarnolite_geom::Vec2;
using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

namespace {

// Cut pieces whose filled area is at most this count as empty.
constexpr double EMPTY_AREA = 1e-6;

void collect_targets(const Node& node, std::vector<NodeId>& out) {
    if (const auto* path = node.kind.get_if<NodeKind::Path>()) {
        if (!path->guide && !path->clipping) out.push_back(node.id);
    } else if (node.kind.get_if<NodeKind::Compound>()) {
        out.push_back(node.id);
    } else if (const auto* layer = node.kind.get_if<NodeKind::Layer>()) {
        for (const auto& child : layer->children) collect_targets(*child, out);
    } else if (const auto* group = node.kind.get_if<NodeKind::Group>()) {
        for (const auto& child : group->children) collect_targets(*child, out);
    }
}

std::vector<SubPath> flatten(const std::vector<SubPath>& parts) { return parts; }

bool all_closed(const PathData& path) { return path.is_closed(); }

// Each part its own piece for a one-contour target, else one piece of all.
std::vector<PathData> open_pieces(const PathData& target, const std::vector<SubPath>& parts) {
    std::vector<PathData> out;
    if (target.subpaths.size() == 1) {
        for (const SubPath& part : parts) out.push_back(PathData::single(part));
    } else if (!parts.empty()) {
        out.push_back(PathData{parts});
    }
    return out;
}

}  // namespace

bool has_anchor(const PathData& path) { return !path.is_empty(); }

EngineResult<Point> point_req(const json& params, std::string_view key, const Command& command) {
    const auto it = params.is_object() ? params.find(key) : params.end();
    if (it == params.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        return std::unexpected(command.bad("missing point `" + std::string(key) + "` ([x, y])"));
    }
    const Point p{(*it)[0].get<double>(), (*it)[1].get<double>()};
    if (!(std::fabs(p.x) <= MAX_COORDINATE) || !(std::fabs(p.y) <= MAX_COORDINATE)) {
        return std::unexpected(command.bad("`" + std::string(key) + "` is out of range"));
    }
    return p;
}

PathData polygon(const std::array<Point, 4>& corners) {
    return PathData::single(SubPath::polyline({corners.begin(), corners.end()}, true));
}

PathData intersect(const PathData& path, FillRule rule, const PathData& clip) {
    auto result = tarnolite_pathops::boolean::try_boolean(path, rule, clip, FillRule::NonZero,
                                                          tarnolite_pathops::boolean::BoolOp::Intersection, 0.01);
    if (!result) return {};
    if (tarnolite_pathops::boolean::area(*result, FillRule::NonZero) <= EMPTY_AREA) return {};
    return std::move(*result);
}

PathData cover_polygon(Point origin, Vec2 d, Vec2 n, const PathData& target) {
    tarnolite_geom::Rect box{-1, -1, 1, 1};
    if (const auto bounds = target.control_bounds()) box = {bounds->x0 - 1, bounds->y0 - 1, bounds->x1 + 1, bounds->y1 + 1};
    const Point centre{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    const double length = (centre - origin).hypot() + (box.x1 - box.x0) + (box.y1 - box.y0) + 10.0;
    return polygon({origin - d * length, origin + d * length, origin + d * length + n * (2 * length),
                    origin - d * length + n * (2 * length)});
}

EngineResult<json> run_cut(const Command& command, std::string_view label, const CutOperation& operation) {
    Session& session = command.session();
    const std::vector<NodeId> roots = TARNOLITE_TRY(edit::selected_roots(session));
    const Document& current = *TARNOLITE_TRY(session.doc())->document;
    std::vector<NodeId> found;
    for (NodeId root : roots) {
        if (const Node* node = current.node(root)) collect_targets(*node, found);
    }
    std::vector<NodeId> targets;
    for (NodeId id : found) {
        if (!targets.empty() && targets.back() == id) continue;
        if (current.is_editable(id)) targets.push_back(id);
    }
    if (targets.empty()) return std::unexpected(command.bad("select paths or compound paths"));
    std::vector<std::pair<NodeId, std::vector<PathData>>> recorded;
    for (NodeId id : targets) {
        auto outline = pathops::node_path(*current.node(id));
        if (!outline) continue;
        // Handles count too: a NaN handle would make the geometry drop the
        // target while the command still deleted it.
        if (!pathops::finite_path(outline->first)) return std::unexpected(command.bad("paths contain invalid coordinates"));
        if (auto pieces = operation(outline->first, outline->second)) recorded.emplace_back(id, std::move(*pieces));
    }
    if (recorded.empty()) return json{{"ids", json::array()}, {"removed", 0}};
    return session.edit(label, [&](Document& doc, auto& selection) -> EngineResult<json> {
        std::vector<NodeId> ids;
        std::uint64_t removed = 0;
        for (auto& [id, pieces] : recorded) {
            if (pieces.empty()) ++removed;
            const std::vector<NodeId> made = TARNOLITE_TRY(draw2::replace_with_pieces(doc, id, std::move(pieces)));
            ids.insert(ids.end(), made.begin(), made.end());
        }
        selection.clear();
        for (NodeId id : ids) selection.add(id);
        json answer = draw2::ids_json(ids);
        answer["removed"] = removed;
        return answer;
    });
}

EngineResult<json> line_cut(const Command& command, const json& params) {
    const Point from = TARNOLITE_TRY(point_req(params, "from", command));
    const Point to = TARNOLITE_TRY(point_req(params, "to", command));
    const Vec2 along = to - from;
    const double length = along.hypot();
    if (!(std::isfinite(length) && length > 1e-9)) return std::unexpected(command.bad("`from` and `to` must differ"));
    const Vec2 d = along / length;
    // The first side is the one d turned a quarter clockwise on screen points
    // to: below a line drawn from left to right.
    const Vec2 n1{-d.y, d.x};
    const Vec2 n2 = -n1;
    return run_cut(command, "Line Cut", [&](const PathData& p, FillRule rule) -> Pieces {
        if (all_closed(p)) {
            const PathData a = intersect(p, rule, cover_polygon(from, d, n1, p));
            const PathData b = intersect(p, rule, cover_polygon(from, d, n2, p));
            if (!has_anchor(a) || !has_anchor(b)) return std::nullopt;
            std::vector<PathData> pieces = draw2::components(a);
            for (PathData& piece : draw2::components(b)) pieces.push_back(std::move(piece));
            return pieces;
        }
        auto side = [&](Point q) { return d.x * (q.y - from.y) - d.y * (q.x - from.x); };
        const auto a = draw2::erase_outline(p.subpaths, [&](Point q) { return side(q) < 0.0; });
        const auto b = draw2::erase_outline(p.subpaths, [&](Point q) { return side(q) >= 0.0; });
        if (!a || !b) return std::nullopt;
        if (p.subpaths.size() == 1) {
            std::vector<PathData> pieces;
            for (const SubPath& part : *a) pieces.push_back(PathData::single(part));
            for (const SubPath& part : *b) pieces.push_back(PathData::single(part));
            return pieces;
        }
        PathData all{*a};
        all.subpaths.insert(all.subpaths.end(), b->begin(), b->end());
        return std::vector<PathData>{std::move(all)};
    });
}

EngineResult<json> rect_cut(const Command& command, const json& params) {
    tarnolite_geom::Rect r;
    if (const auto it = params.is_object() ? params.find("rect") : params.end(); it != params.end()) {
        std::vector<double> numbers;
        if (it->is_array()) {
            for (const json& v : *it) {
                if (v.is_number()) numbers.push_back(v.get<double>());
            }
        }
        if (numbers.size() != 4) return std::unexpected(command.bad("rect must be [x, y, width, height]"));
        r = tarnolite_geom::Rect::from_points({numbers[0], numbers[1]}, {numbers[0] + numbers[2], numbers[1] + numbers[3]});
    } else {
        const Point from = TARNOLITE_TRY(point_req(params, "from", command));
        const Point to = TARNOLITE_TRY(point_req(params, "to", command));
        r = tarnolite_geom::Rect::from_points(from, to);
    }
    const bool bounded = std::fabs(r.x0) <= MAX_COORDINATE && std::fabs(r.x1) <= MAX_COORDINATE &&
                         std::fabs(r.y0) <= MAX_COORDINATE && std::fabs(r.y1) <= MAX_COORDINATE;
    if (!bounded || !(r.x1 - r.x0 > 1e-9) || !(r.y1 - r.y0 > 1e-9)) {
        return std::unexpected(command.bad("the rectangle must have a width and a height"));
    }
    const PathData clip = polygon({Point{r.x0, r.y0}, Point{r.x1, r.y0}, Point{r.x1, r.y1}, Point{r.x0, r.y1}});
    auto outside = [&](Point q) { return q.x < r.x0 - 1e-9 || q.x > r.x1 + 1e-9 || q.y < r.y0 - 1e-9 || q.y > r.y1 + 1e-9; };
    return run_cut(command, "Rectangle Cut", [&](const PathData& p, FillRule rule) -> Pieces {
        const auto bounds = p.bounds();
        if (!bounds) return std::nullopt;
        if (!outside({bounds->x0, bounds->y0}) && !outside({bounds->x1, bounds->y1})) return std::nullopt;
        if (all_closed(p)) {
            PathData kept = intersect(p, rule, clip);
            if (has_anchor(kept)) return std::vector<PathData>{std::move(kept)};
            return std::vector<PathData>{};
        }
        const auto parts = draw2::erase_outline(p.subpaths, outside);
        if (!parts) return std::nullopt;
        return open_pieces(p, flatten(*parts));
    });
}

}  // namespace tarnolite_engine::cmd::cut
