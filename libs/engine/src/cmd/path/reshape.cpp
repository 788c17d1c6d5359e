// Reshape (drag a path at a point with a smooth falloff), Reverse Path
// Direction and Convert Anchor Points.
#include <cmath>

#include <nlohmann/json.hpp>

#include "cmd/path/path.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::path {

using json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::Point;
using tarnolite_geom::path::AnchorKind;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

namespace {

std::optional<double> number(const json& params, std::string_view key) {
    if (!params.is_object()) return std::nullopt;
    const auto it = params.find(key);
    if (it == params.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

}  // namespace

EngineResult<json> reshape(const Command& command, const json& params) {
    const auto id = index_param(params, "id");
    if (!id) return std::unexpected(command.bad("missing id"));
    const double x = TARNOLITE_TRY(f64_req(params, "x", command.id()));
    const double y = TARNOLITE_TRY(f64_req(params, "y", command.id()));
    const double dx = number(params, "dx").value_or(0.0);
    const double dy = number(params, "dy").value_or(0.0);
    const double tol = std::max(number(params, "tol").value_or(3.0), 0.0);
    // A negative radius would give far anchors weights above 1 (they would
    // move further than the grabbed one): it counts as absent, as does one
    // that is not finite. Zero keeps its meaning: only the grabbed anchor moves.
    std::optional<double> radius = number(params, "radius");
    if (radius && (!std::isfinite(*radius) || *radius < 0.0)) radius.reset();
    Session& session = command.session();
    TARNOLITE_TRY(session.doc());
    return session.edit("Reshape", [&](Document& doc, auto&) -> EngineResult<json> {
        PathData* path = TARNOLITE_TRY(editable_path(doc, NodeId{*id}));
        const Point at{x, y};
        const auto hit = path->nearest(at);
        if (!hit) return std::unexpected(EngineError::message_text("empty path"));
        SubPath& contour = path->subpaths[hit->subpath];
        std::size_t grabbed = 0;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < contour.anchors.size(); ++i) {
            const double d = (contour.anchors[i].p - at).hypot();
            if (d < best) {
                best = d;
                grabbed = i;
            }
        }
        if (!(best <= tol)) grabbed = contour.insert_anchor(hit->segment, hit->t);
        const Point g = contour.anchors[grabbed].p;
        double r = 0.0;
        if (radius) {
            r = *radius;
        } else {
            tarnolite_geom::BezPath elements;
            contour.to_bezpath_into(elements);
            const auto box = tarnolite_geom::bounding_box(elements);
            r = std::max(std::hypot(box.x1 - box.x0, box.y1 - box.y0) / 2.0, 1.0);
        }
        for (std::size_t i = 0; i < contour.anchors.size(); ++i) {
            auto& a = contour.anchors[i];
            double w = 1.0;
            if (i != grabbed) {
                double q = (a.p - g).hypot() / r;
                q = std::isnan(q) ? 1.0 : std::min(q, 1.0);
                w = (1.0 - q * q) * (1.0 - q * q);
            }
            const tarnolite_geom::Vec2 by{w * dx, w * dy};
            a.p = a.p + by;
            a.in = a.in + by;
            a.out = a.out + by;
        }
        return json(nullptr);
    });
}

EngineResult<json> reverse(const Command& command, const json& params) {
    std::optional<bool> reversed;
    if (const auto it = params.is_object() ? params.find("reversed") : params.end(); it != params.end()) {
        if (!it->is_boolean()) return std::unexpected(command.bad("`reversed` must be true or false"));
        reversed = it->get<bool>();
    }
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const std::vector<NodeId> ids = TARNOLITE_TRY(targets(session, params));
    const std::vector<NodeId> paths = paths_in(*state->document, ids);
    if (paths.empty()) return std::unexpected(command.bad("select paths"));
    Document copy = *state->document;
    std::uint64_t changed = 0;
    for (NodeId id : paths) {
        const Node* node = copy.node(id);
        const auto* path = node ? node->kind.get_if<NodeKind::Path>() : nullptr;
        if (!path || path->path.subpaths.empty()) continue;
        std::vector<bool> flip;
        bool any = false;
        for (const SubPath& contour : path->path.subpaths) {
            const double area = contour.signed_area();
            const bool f = !reversed ? true : (*reversed ? !(area < 0.0) : area < 0.0);
            flip.push_back(f);
            any = any || f;
        }
        if (!any) continue;
        PathData* editable = TARNOLITE_TRY(editable_path(copy, id));
        for (std::size_t i = 0; i < flip.size(); ++i) {
            if (flip[i]) editable->subpaths[i].reverse();
        }
        ++changed;
    }
    if (changed == 0) return json{{"changed", 0}};
    return session.edit("Reverse Path Direction", [&](Document& doc, auto&) -> EngineResult<json> {
        doc = std::move(copy);
        return json{{"changed", changed}};
    });
}

EngineResult<json> convert_anchors(const Command& command, const json& params) {
    const auto to = params.is_object() ? params.find("to") : params.end();
    if (to == params.end() || !to->is_string() || (*to != "corner" && *to != "smooth")) {
        return std::unexpected(command.bad("`to` must be \"corner\" or \"smooth\""));
    }
    const bool corner = *to == "corner";
    Session& session = command.session();
    const std::vector<AnchorTarget> list = TARNOLITE_TRY(anchor_targets(session));
    if (list.empty()) return std::unexpected(command.bad("select paths or anchor points"));
    return session.edit("Convert Anchor Points", [&](Document& doc, auto&) -> EngineResult<json> {
        for (const AnchorTarget& target : list) {
            PathData* path = TARNOLITE_TRY(editable_path(doc, target.id));
            for (const auto& [s, i] : target.anchors) {
                if (s >= path->subpaths.size() || i >= path->subpaths[s].anchors.size()) continue;
                auto& a = path->subpaths[s].anchors[i];
                if (corner) {
                    a.in = a.p;
                    a.out = a.p;
                    a.kind = AnchorKind::Corner;
                } else {
                    path->subpaths[s].smooth_anchor(i);
                }
            }
        }
        return json(nullptr);
    });
}

}  // namespace tarnolite_engine::cmd::path
