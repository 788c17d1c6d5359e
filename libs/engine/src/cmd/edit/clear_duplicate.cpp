// Delete and duplicate: `edit.clear` removes direct-selected anchors, else
// whole objects, else the selected ruler guides; `edit.duplicate` leaves copies
// of the selection's roots in place or offset.
#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "cmd/docmenu/docmenu.hpp"
#include "cmd/edit/edit.hpp"
#include "cmd/edit/roots.hpp"
#include "cmd/path/path.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::edit {

using tarnolite_doc::Document;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::selection::Selection;

namespace {

nlohmann::json id_list(const std::vector<NodeId>& ids) {
    nlohmann::json out = nlohmann::json::array();
    for (NodeId id : ids) out.push_back(id.value);
    return out;
}

// Removes whole objects: existing non-layer ids, each once, only those no
// other target contains; nothing left answers null without a step.
EngineResult<nlohmann::json> clear_objects(Session& session, std::string_view label, std::vector<NodeId> ids) {
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Document& current = *state->document;
    std::ranges::sort(ids);
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // One walk finds where every target hangs and which lie inside another
    // (a layer named among them covers nothing: layers are never removed).
    const auto places = places_of(current, std::unordered_set<NodeId>(ids.begin(), ids.end()), false);
    // Roots grouped by the list that holds them: each list is rewritten once,
    // so clearing many siblings costs one pass over their list. No root lies
    // inside another, so the lists are independent of each other.
    std::map<std::optional<NodeId>, std::unordered_set<NodeId>> by_parent;
    std::size_t count = 0;
    for (NodeId id : ids) {
        const auto it = places.find(id);
        if (it == places.end() || it->second.layer || it->second.covered) continue;
        by_parent[it->second.parent].insert(id);
        ++count;
    }
    if (count == 0) return nullptr;
    TARNOLITE_TRY(session.edit(label, [&](Document& doc, Selection& selection) -> EngineResult<void> {
        for (const auto& [parent, doomed] : by_parent) {
            tarnolite_doc::node::ChildList* list = TARNOLITE_TRY(doc.children_mut(parent));
            std::erase_if(*list, [&](const tarnolite_doc::node::NodePtr& child) { return doomed.contains(child->id); });
        }
        selection.clear();
        return {};
    }));
    return nullptr;
}

}  // namespace

EngineResult<nlohmann::json> clear(const Command& command, const nlohmann::json& params) {
    Session& session = command.session();
    if (params.is_object() && params.contains("ids")) {
        std::vector<NodeId> ids = TARNOLITE_TRY(checked_ids_param(session, params, command.id()));
        return clear_objects(session, command.record().label, std::move(ids));
    }
    const DocState* state = TARNOLITE_TRY(session.doc());
    if (!state->selection.anchors.empty()) {
        // Direct-selected anchors: Delete removes the points, not the paths.
        return path::delete_anchors(Command(session, *find_command("path.deleteAnchors")), nlohmann::json::object());
    }
    if (!state->selection.ids.empty()) {
        return clear_objects(session, command.record().label, state->document->paint_order(state->selection.ids));
    }
    // Only ruler guides selected: Delete removes them as Remove Guide does.
    const CommandSpec* remove = find_command("guide.remove");
    return docmenu::guide_remove(Command(session, *remove), nlohmann::json::object());
}

EngineResult<nlohmann::json> duplicate(const Command& command, const nlohmann::json& params) {
    Session& session = command.session();
    const std::vector<NodeId> targets = TARNOLITE_TRY(selected_roots(session));
    // Offsets that are not numbers count as 0: a script's "5" duplicates in place.
    const double dx = f64_or(params, "dx", 0.0);
    const double dy = f64_or(params, "dy", 0.0);
    const auto matrix = tarnolite_geom::Affine::translate({dx, dy});
    const std::vector<NodeId> copies =
        TARNOLITE_TRY(session.edit(command.record().label, [&](Document& doc, Selection& selection) {
            return duplicate_in(doc, selection, targets, matrix);
        }));
    return nlohmann::json{{"ids", id_list(copies)}};
}

}  // namespace tarnolite_engine::cmd::edit
