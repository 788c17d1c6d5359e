// Direct anchor edits: handles, whole geometry, moving, appending and
// inserting anchors, and the queries for what the anchor commands act on.
#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "cmd/create/create.hpp"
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
using tarnolite_doc::selection::AnchorRef;
using tarnolite_geom::Point;
using tarnolite_geom::path::AnchorKind;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

namespace {

constexpr std::string_view RESHAPE = "Reshape";

// A required id: "missing id" unless a non-negative JSON integer.
EngineResult<NodeId> id_param(const Command& command, const json& params) {
    const auto id = index_param(params, "id");
    if (!id) return std::unexpected(command.bad("missing id"));
    return NodeId{*id};
}

}  // namespace

std::optional<std::uint64_t> index_param(const json& params, std::string_view key) {
    if (!params.is_object()) return std::nullopt;
    const auto it = params.find(key);
    if (it == params.end()) return std::nullopt;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(it->get<std::int64_t>());
    return std::nullopt;
}

EngineResult<PathData*> editable_path(Document& doc, NodeId id) {
    Node* node = doc.node_mut(id);
    if (!node) return std::unexpected(EngineError::no_such_object(id));
    auto* path = node->kind.get_if<NodeKind::Path>();
    if (!path) return std::unexpected(EngineError::message_text("object " + std::to_string(id.value) + " is not a path"));
    path->live = nullptr;
    return &path->path;
}

EngineResult<std::vector<AnchorTarget>> anchor_targets(const Session& session) {
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Document& doc = *state->document;
    std::vector<AnchorTarget> out;
    for (NodeId id : state->selection.ids) {
        const Node* node = doc.node(id);
        const auto* path = node ? node->kind.get_if<NodeKind::Path>() : nullptr;
        if (!path) continue;
        AnchorTarget target{id, {}};
        if (const auto* set = state->selection.partial(id)) {
            target.anchors.assign(set->begin(), set->end());
        } else {
            for (std::size_t s = 0; s < path->path.subpaths.size(); ++s) {
                for (std::size_t a = 0; a < path->path.subpaths[s].anchors.size(); ++a) target.anchors.emplace_back(s, a);
            }
        }
        out.push_back(std::move(target));
    }
    return out;
}

std::vector<NodeId> paths_in(const Document& doc, std::span<const NodeId> ids) {
    std::set<NodeId> found;
    for (NodeId id : ids) {
        const Node* node = doc.node(id);
        if (!node) continue;
        node->walk([&](const Node& n) {
            if (const auto* path = n.kind.get_if<NodeKind::Path>(); path && !path->guide) found.insert(n.id);
        });
    }
    return {found.begin(), found.end()};
}

EngineResult<json> set_handle(const Command& command, const json& params) {
    const NodeId id = TARNOLITE_TRY(id_param(command, params));
    const std::size_t subpath = index_param(params, "subpath").value_or(0);
    const auto anchor = index_param(params, "anchor");
    if (!anchor) return std::unexpected(command.bad("missing anchor"));
    const auto which = params.is_object() ? params.find("which") : params.end();
    const bool in_handle = which != params.end() && which->is_string() && *which == "in";
    const double x = TARNOLITE_TRY(f64_req(params, "x", command.id()));
    const double y = TARNOLITE_TRY(f64_req(params, "y", command.id()));
    const auto flag = params.is_object() ? params.find("independent") : params.end();
    const bool independent = flag != params.end() && flag->is_boolean() && flag->get<bool>();
    return command.session().edit(RESHAPE, [&](Document& doc, auto&) -> EngineResult<json> {
        PathData* path = TARNOLITE_TRY(editable_path(doc, id));
        if (subpath >= path->subpaths.size() || *anchor >= path->subpaths[subpath].anchors.size()) {
            return std::unexpected(EngineError::message_text("no such anchor"));
        }
        auto& a = path->subpaths[subpath].anchors[*anchor];
        const Point h{x, y};
        (in_handle ? a.in : a.out) = h;
        if (independent) {
            a.kind = AnchorKind::Corner;
        } else if (a.kind == AnchorKind::Smooth) {
            const auto d = a.p - h;
            const double length = d.hypot();
            if (length > tarnolite_geom::path::HANDLE_EPSILON) {
                Point& opposite = in_handle ? a.out : a.in;
                opposite = a.p + d * ((opposite - a.p).hypot() / length);
            }
        }
        return json(nullptr);
    });
}

EngineResult<json> set_anchors(const Command& command, const json& params) {
    const NodeId id = TARNOLITE_TRY(id_param(command, params));
    const auto list = params.is_object() ? params.find("subpaths") : params.end();
    if (list == params.end() || !list->is_array()) return std::unexpected(command.bad("missing subpaths"));
    std::vector<SubPath> subpaths;
    subpaths.reserve(list->size());
    for (const json& element : *list) {
        SubPath contour;
        if (element.is_object()) {
            if (const auto anchors = element.find("anchors"); anchors != element.end() && anchors->is_array()) {
                for (const json& entry : *anchors) {
                    if (auto anchor = create::anchor_from_json(entry)) contour.anchors.push_back(*anchor);
                }
            }
            const auto closed = element.find("closed");
            contour.closed = closed != element.end() && closed->is_boolean() && closed->get<bool>();
        }
        subpaths.push_back(std::move(contour));
    }
    return command.session().edit(RESHAPE, [&](Document& doc, auto&) -> EngineResult<json> {
        PathData* path = TARNOLITE_TRY(editable_path(doc, id));
        path->subpaths = std::move(subpaths);
        return json(nullptr);
    });
}

EngineResult<json> move_anchors(const Command& command, const json& params) {
    const double dx = f64_or(params, "dx", 0.0);
    const double dy = f64_or(params, "dy", 0.0);
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const tarnolite_doc::selection::Selection chosen = state->selection;
    const tarnolite_geom::Vec2 by{dx, dy};
    return session.edit("Move", [&](Document& doc, auto&) -> EngineResult<json> {
        for (NodeId id : chosen.ids) {
            const auto set = chosen.anchors.find(id);
            if (!chosen.anchors.empty() && set != chosen.anchors.end()) {
                PathData* path = TARNOLITE_TRY(editable_path(doc, id));
                for (const AnchorRef& ref : set->second) {
                    if (ref.first >= path->subpaths.size() || ref.second >= path->subpaths[ref.first].anchors.size()) continue;
                    auto& a = path->subpaths[ref.first].anchors[ref.second];
                    a.p = a.p + by;
                    a.in = a.in + by;
                    a.out = a.out + by;
                }
            } else if (Node* node = doc.node_mut(id)) {
                node->transform_scaled(tarnolite_geom::Affine::translate(by), {});
            }
        }
        return json(nullptr);
    });
}

EngineResult<json> append_anchor(const Command& command, const json& params) {
    const NodeId id = TARNOLITE_TRY(id_param(command, params));
    const auto anchor = create::anchor_from_json(params);
    if (!anchor) return std::unexpected(command.bad("missing x/y"));
    return command.session().edit("Pen", [&](Document& doc, auto& selection) -> EngineResult<json> {
        PathData* path = TARNOLITE_TRY(editable_path(doc, id));
        if (path->subpaths.empty() || path->subpaths.back().closed) path->subpaths.emplace_back();
        path->subpaths.back().anchors.push_back(*anchor);
        selection.clear();
        selection.add(id);
        selection.anchors[id] = {AnchorRef{path->subpaths.size() - 1, path->subpaths.back().anchors.size() - 1}};
        return json(nullptr);
    });
}

EngineResult<json> insert_anchor(const Command& command, const json& params) {
    const NodeId id = TARNOLITE_TRY(id_param(command, params));
    const std::size_t subpath = index_param(params, "subpath").value_or(0);
    const auto segment = index_param(params, "segment");
    if (!segment) return std::unexpected(command.bad("missing segment"));
    const double t = std::clamp(f64_or(params, "t", 0.5), 0.0, 1.0);
    return command.session().edit("Add Anchor Point", [&](Document& doc, auto&) -> EngineResult<json> {
        PathData* path = TARNOLITE_TRY(editable_path(doc, id));
        if (subpath >= path->subpaths.size()) return std::unexpected(EngineError::message_text("no such subpath"));
        SubPath& contour = path->subpaths[subpath];
        const std::size_t n = contour.anchors.size();
        if (n < 2 || *segment >= (contour.closed ? n : n - 1)) {
            return std::unexpected(EngineError::message_text("no such segment"));
        }
        return json{{"anchor", contour.insert_anchor(*segment, t)}};
    });
}

}  // namespace tarnolite_engine::cmd::path
