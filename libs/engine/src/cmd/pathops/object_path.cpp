// Object > Path: Offset Path, Simplify, Add Anchor Points, Split Into Grid
// and Clean Up, over the path operations.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "cmd/edit/roots.hpp"
#include "cmd/pathops/pathops.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/doc/units.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/pathops/edit.hpp"
#include "tarnolite/pathops/normalize.hpp"
#include "tarnolite/pathops/offset.hpp"

namespace tarnolite_engine::cmd::pathops {

using json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::path::PathData;

namespace {

constexpr double MAX_OFFSET = 100000.0;
constexpr double MAX_GRID = 500.0;

// A length: as text with a unit ("5 mm", points by default) when that reads
// as a finite length, else `num_param`.
std::optional<double> length_param(const json& params, std::string_view key) {
    if (params.is_object()) {
        const auto it = params.find(key);
        if (it != params.end() && it->is_string()) {
            if (auto length = tarnolite_doc::parse_measure(it->get_ref<const std::string&>(), tarnolite_doc::Unit::Points);
                length && std::isfinite(*length)) {
                return length;
            }
        }
    }
    return num_param(params, key);
}

Node plain_group(NodeId id, std::vector<Node> children) {
    Node group;
    group.id = id;
    NodeKind::Group payload;
    for (Node& child : children) payload.children.push_back(std::make_shared<const Node>(std::move(child)));
    group.kind.value = std::move(payload);
    return group;
}

void select_all(tarnolite_doc::selection::Selection& selection, std::span<const NodeId> ids) {
    selection.clear();
    for (NodeId id : ids) selection.add(id);
}

std::size_t anchors_of(const PathData& path) { return path.anchor_count(); }

// Every non-guide path at or below the node, pre-order, opening containers.
void path_ids(const Node& node, std::vector<NodeId>& out) {
    if (const auto* path = node.kind.get_if<NodeKind::Path>()) {
        if (!path->guide) out.push_back(node.id);
        return;
    }
    const bool opens = node.kind.get_if<NodeKind::Layer>() || node.kind.get_if<NodeKind::Group>() ||
                       node.kind.get_if<NodeKind::Compound>() || node.kind.get_if<NodeKind::Blend>() ||
                       node.kind.get_if<NodeKind::Envelope>() || node.kind.get_if<NodeKind::Repeat>();
    if (!opens) return;
    if (const auto* children = node.kind.children()) {
        for (const auto& child : *children) path_ids(*child, out);
    }
}

// The run Simplify and Add Anchor Points share: each path under the roots
// gets new contours from `rewrite`, in place.
EngineResult<json> rewrite_paths(Session& session, const std::string& label,
                                 const std::function<PathData(const PathData&)>& rewrite) {
    const std::vector<NodeId> roots = TARNOLITE_TRY(edit::selected_roots(session));
    return session.edit(label, [&](Document& doc, auto&) -> EngineResult<json> {
        std::vector<NodeId> ids;
        for (NodeId root : roots) {
            if (const Node* node = doc.node(root)) path_ids(*node, ids);
        }
        if (ids.empty()) return std::unexpected(EngineError::message_text(label + ": select paths"));
        std::uint64_t before = 0;
        std::uint64_t after = 0;
        for (NodeId id : ids) {
            Node* node = doc.node_mut(id);
            auto* path = node ? node->kind.get_if<NodeKind::Path>() : nullptr;
            if (!path) continue;
            const std::size_t had = anchors_of(path->path);
            before += had;
            PathData made = rewrite(path->path);
            if (anchors_of(made) > 0 || had == 0) {
                after += anchors_of(made);
                path->path = std::move(made);
                path->live = nullptr;
            } else {
                after += had;
            }
        }
        json list = json::array();
        for (NodeId id : ids) list.push_back(id.value);
        return json{{"ids", std::move(list)}, {"before", before}, {"after", after}};
    });
}

bool paints(const tarnolite_doc::appearance::Appearance& look) {
    for (const auto& item : look.items) {
        if (const auto* fill = std::get_if<tarnolite_doc::appearance::FillLayer>(&item)) {
            if (fill->visible && !fill->paint.is_none()) return true;
        } else if (const auto* stroke = std::get_if<tarnolite_doc::appearance::StrokeLayer>(&item)) {
            if (stroke->visible && !stroke->paint.is_none() && stroke->width > 0.0) return true;
        }
    }
    return false;
}

struct CleanUpCriteria {
    bool stray = true;
    bool unpainted = true;
    bool empty_text = true;
};

bool only_space(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

namespace clean_up {

// Collects what Clean Up removes under `node`: `in_compound` when the node
// is a compound path's member, `parent_clips` and `first_child` to tell a
// clip group's clipping path.
void visit(const Node& node, bool in_compound, bool parent_clips, bool first_child, std::vector<NodeId>& out,
           const CleanUpCriteria& criteria);

}  // namespace clean_up

void clean_up::visit(const Node& node, bool in_compound, bool parent_clips, bool first_child, std::vector<NodeId>& out,
                     const CleanUpCriteria& criteria) {
    const bool clip_path = parent_clips && first_child;
    if (const auto* layer = node.kind.get_if<NodeKind::Layer>()) {
        for (const auto& child : layer->children) visit(*child, false, false, false, out, criteria);
    } else if (const auto* group = node.kind.get_if<NodeKind::Group>()) {
        for (std::size_t i = 0; i < group->children.size(); ++i) {
            visit(*group->children[i], false, group->clip, i == 0, out, criteria);
        }
    } else if (const auto* path = node.kind.get_if<NodeKind::Path>()) {
        if (clip_path || path->guide || path->clipping) return;
        if (criteria.stray && path->path.anchor_count() < 2) {
            out.push_back(node.id);
            return;
        }
        if (criteria.unpainted && !in_compound && !paints(node.appearance)) out.push_back(node.id);
    } else if (const auto* compound = node.kind.get_if<NodeKind::Compound>()) {
        if (criteria.unpainted && !clip_path && !paints(node.appearance)) {
            out.push_back(node.id);
            return;
        }
        for (const auto& child : compound->children) visit(*child, true, false, false, out, criteria);
    } else if (const auto* text = node.kind.if_text()) {
        if (criteria.empty_text && only_space(text->plain_text())) out.push_back(node.id);
    }
}

}  // namespace

EngineResult<json> offset_path(const Command& command, const json& params) {
    const double distance = length_param(params, "offset").value_or(10.0);
    if (std::fabs(distance) > MAX_OFFSET) return std::unexpected(command.bad("offset out of range"));
    std::uint8_t join = 1;
    if (const auto it = params.is_object() ? params.find("joins") : params.end(); it != params.end() && it->is_string()) {
        std::string word = it->get<std::string>();
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (word == "round") join = 2;
        if (word == "bevel") join = 0;
    }
    const double miter_limit = std::clamp(num_param(params, "miterLimit").value_or(4.0), 1.0, 500.0);
    Session& session = command.session();
    const std::vector<NodeId> roots = TARNOLITE_TRY(edit::selected_roots(session));
    return session.edit("Offset Path", [&](Document& doc, auto& selection) -> EngineResult<json> {
        std::vector<NodeId> made;
        std::vector<const Node*> found;
        for (NodeId root : roots) {
            const Node* node = doc.node(root);
            if (!node) continue;
            found.clear();
            leaves(*node, found);
            std::vector<Node> results;
            for (const Node* leaf : found) {
                if (leaf->kind.if_text()) continue;
                auto outline = node_path(*leaf);
                if (!outline) continue;
                PathData shape = std::move(outline->first);
                if (leaf->kind.get_if<NodeKind::Compound>() && shape.is_closed()) {
                    auto resolved = tarnolite_pathops::boolean::try_normalize(shape, outline->second);
                    if (!resolved) continue;
                    shape = std::move(*resolved);
                }
                PathData offset = tarnolite_pathops::offset::offset_path(shape, distance, join, miter_limit);
                if (offset.is_empty()) continue;
                results.push_back(TARNOLITE_TRY(shape_node(doc, std::move(offset), leaf)));
            }
            if (results.empty()) continue;
            Node result;
            if (results.size() == 1 && !node->kind.get_if<NodeKind::Group>()) {
                result = std::move(results.front());
            } else {
                result = plain_group(TARNOLITE_TRY(doc.allocate_id()), std::move(results));
            }
            const auto at = doc.position(root);
            if (!at) return std::unexpected(EngineError::no_such_object(root));
            made.push_back(TARNOLITE_TRY(doc.insert(at->parent, at->index + 1, std::move(result))));
        }
        if (made.empty()) return std::unexpected(EngineError::message_text("Offset Path: select paths"));
        select_all(selection, made);
        return ids_json(made);
    });
}

EngineResult<json> simplify(const Command& command, const json& params) {
    tarnolite_pathops::edit::SimplifySettings settings;
    settings.tolerance = std::clamp(length_param(params, "tolerance").value_or(1.0), 0.0001, 10000.0);
    settings.corner_angle = std::clamp(num_param(params, "cornerAngle").value_or(30.0), 0.0, 180.0);
    const auto straight = params.is_object() ? params.find("straightLines") : params.end();
    settings.straight_lines = straight != params.end() && straight->is_boolean() && straight->get<bool>();
    return rewrite_paths(command.session(), "Simplify",
                         [&](const PathData& path) { return tarnolite_pathops::edit::simplify_with(path, settings); });
}

EngineResult<json> add_anchor_points(const Command& command, const json&) {
    return rewrite_paths(command.session(), "Add Anchor Points",
                         [](const PathData& path) { return tarnolite_pathops::edit::add_anchor_points(path); });
}

EngineResult<json> split_into_grid(const Command& command, const json& params) {
    auto count = [&](std::string_view key) {
        const auto v = num_param(params, key);
        return v ? std::round(*v) : 2.0;
    };
    const double rows = count("rows");
    const double columns = count("columns");
    if (!(rows >= 1 && rows <= MAX_GRID && columns >= 1 && columns <= MAX_GRID)) {
        return std::unexpected(command.bad("rows and columns must be 1..500"));
    }
    const double gutter = std::max(length_param(params, "gutter").value_or(12.0), 0.0);
    Session& session = command.session();
    const std::vector<NodeId> roots = TARNOLITE_TRY(edit::selected_roots(session));
    // Every root's cells are counted before anything is made: a run may not
    // make more cells in all than one root at the largest grid may.
    {
        const Document& doc = *TARNOLITE_TRY(session.doc())->document;
        double total = 0;
        for (NodeId root : roots) {
            const Node* node = doc.node(root);
            if (node && (node->kind.get_if<NodeKind::Path>() || node->kind.get_if<NodeKind::Compound>())) {
                total += rows * columns;
            }
        }
        if (total > MAX_GRID * MAX_GRID) {
            return std::unexpected(EngineError::message_text(
                "Split Into Grid: at most 250000 cells in all; select fewer paths or ask for fewer rows and columns"));
        }
    }
    return session.edit("Split Into Grid", [&](Document& doc, auto& selection) -> EngineResult<json> {
        std::vector<NodeId> made;
        for (NodeId root : roots) {
            const Node* node = doc.node(root);
            if (!node || (!node->kind.get_if<NodeKind::Path>() && !node->kind.get_if<NodeKind::Compound>())) continue;
            const auto box = node->geometric_bounds();
            if (!box) continue;
            auto cells = tarnolite_pathops::edit::split_into_grid(*box, static_cast<unsigned>(rows),
                                                                  static_cast<unsigned>(columns), gutter);
            if (cells.empty()) continue;
            const auto at = doc.position(root);
            if (!at) return std::unexpected(EngineError::no_such_object(root));
            const tarnolite_doc::node::NodePtr source = TARNOLITE_TRY(doc.remove(root));
            for (std::size_t k = 0; k < cells.size(); ++k) {
                Node cell = TARNOLITE_TRY(shape_node(doc, std::move(cells[k]), source.get()));
                made.push_back(TARNOLITE_TRY(doc.insert(at->parent, at->index + k, std::move(cell))));
            }
        }
        if (made.empty()) {
            return std::unexpected(EngineError::message_text("Split Into Grid: select paths large enough for the grid"));
        }
        select_all(selection, made);
        return ids_json(made);
    });
}

EngineResult<json> clean_up_cmd(const Command& command, const json& params) {
    auto on = [&](std::string_view key) {
        const auto it = params.is_object() ? params.find(key) : params.end();
        return !(it != params.end() && it->is_boolean() && !it->get<bool>());
    };
    const CleanUpCriteria criteria{on("strayPoints"), on("unpaintedObjects"), on("emptyTextPaths")};
    Session& session = command.session();
    const Document& current = *TARNOLITE_TRY(session.doc())->document;
    std::vector<NodeId> found;
    for (const auto& layer : current.layers) clean_up::visit(*layer, false, false, false, found, criteria);
    std::vector<NodeId> kept;
    for (NodeId id : found) {
        if (current.is_editable(id)) kept.push_back(id);
    }
    if (kept.empty()) return json{{"removed", 0}};
    return session.edit("Clean Up", [&](Document& doc, auto&) -> EngineResult<json> {
        for (NodeId id : kept) {
            if (doc.node(id)) TARNOLITE_TRY(doc.remove(id));
        }
        return json{{"removed", kept.size()}};
    });
}

}  // namespace tarnolite_engine::cmd::pathops
