// Selecting objects: by id, all, inverse, on an artboard, by kind, the next
// sibling, the key object and Reselect.
#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "cmd/select/select.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/cmd/select.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::select {

using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::selection::Selection;

std::optional<std::uint64_t> non_negative_integer(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i >= 0) return static_cast<std::uint64_t>(i);
    }
    return std::nullopt;
}

std::vector<NodeId> candidates(const DocState& state) {
    const Document& doc = *state.document;
    if (state.isolated_group) {
        if (const Node* isolated = doc.node(*state.isolated_group)) return isolated->layer_art(true);
    }
    return doc.selectable_art();
}

EngineResult<Json> selection_result(const Session& session) {
    const DocState* state = TARNOLITE_TRY(session.doc());
    Json ids = Json::array();
    for (NodeId id : state->selection.ids) ids.push_back(id.value);
    return Json{{"count", state->selection.ids.size()}, {"ids", std::move(ids)}};
}

namespace {

const Json* member(const Json& params, std::string_view key) {
    if (!params.is_object()) return nullptr;
    const auto it = params.find(key);
    return it == params.end() ? nullptr : &*it;
}

EngineResult<std::vector<NodeId>> read_ids(const Command& command, const Json& params) {
    return checked_ids_param(command.session(), params, command.id());
}

EngineResult<Json> step(const Command& command, std::ptrdiff_t by) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    if (state->selection.ids.empty()) return Json(nullptr);
    const Document& doc = *state->document;
    const auto at = doc.position(state->selection.ids.front());
    if (!at) return Json(nullptr);
    const auto index = static_cast<std::ptrdiff_t>(at->index) + by;
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(at->count)) return Json(nullptr);
    const auto* siblings = doc.children(at->parent);
    if (!siblings || index >= static_cast<std::ptrdiff_t>(siblings->size())) return Json(nullptr);
    const NodeId next = (*siblings)[static_cast<std::size_t>(index)]->id;
    TARNOLITE_TRY(session.select_ids(std::span(&next, 1)));
    return Json(nullptr);
}

bool is_path_where(const Node& n, const std::function<bool(const NodeKind::Path&)>& test) {
    const auto* path = n.kind.get_if<NodeKind::Path>();
    return path && test(*path);
}

// Positive area in common, or else the centre inside (minimum edges in,
// maximum edges out), so lines and points on the artboard count.
bool on_artboard(const tarnolite_geom::Rect& b, const tarnolite_geom::Rect& board) {
    const double w = std::max(0.0, std::min(b.x1, board.x1) - std::max(b.x0, board.x0));
    const double h = std::max(0.0, std::min(b.y1, board.y1) - std::max(b.y0, board.y0));
    if (w * h > 0.0) return true;
    const double cx = (b.x0 + b.x1) / 2.0;
    const double cy = (b.y0 + b.y1) / 2.0;
    return board.x0 <= cx && cx < board.x1 && board.y0 <= cy && cy < board.y1;
}

}  // namespace

EngineResult<Json> set(const Command& command, const Json& params) {
    const auto ids = TARNOLITE_TRY(read_ids(command, params));
    TARNOLITE_TRY(command.session().select_ids(ids));
    return selection_result(command.session());
}

EngineResult<Json> add(const Command& command, const Json& params) {
    const auto ids = TARNOLITE_TRY(read_ids(command, params));
    TARNOLITE_TRY(command.session().select([&](Selection& sel, const Document&) {
        for (NodeId id : ids) sel.add(id);
    }));
    return selection_result(command.session());
}

EngineResult<Json> toggle(const Command& command, const Json& params) {
    std::vector<NodeId> ids;
    if (member(params, "ids")) {
        ids = TARNOLITE_TRY(read_ids(command, params));
    } else if (const Json* id = member(params, "id")) {
        ids.push_back(TARNOLITE_TRY(checked_id(command.session(), *id, command.id())));
    } else {
        return std::unexpected(command.bad("missing id or ids"));
    }
    TARNOLITE_TRY(command.session().select([&](Selection& sel, const Document&) {
        for (NodeId id : ids) sel.toggle(id);
    }));
    return selection_result(command.session());
}

EngineResult<Json> all(const Command& command, const Json&) {
    Session& session = command.session();
    if (session.tool && session.tool->wants_text()) {
        session.tool->set_option("selectAll", true);
        Session::store_tool_settings(session.prefs, *session.tool);
        const Json options = session.tool->options();
        Json editing = nullptr;
        if (options.is_object()) {
            if (const auto it = options.find("editing"); it != options.end()) editing = *it;
        }
        std::size_t end = 0;
        if (const auto id = non_negative_integer(editing); id && session.active_doc()) {
            const Node* n = session.active_doc()->document->node(NodeId{*id});
            if (const auto* text = n ? n->kind.if_text() : nullptr) end = text->plain_text().size();
        }
        return Json{{"editing", std::move(editing)}, {"end", end}, {"start", 0}};
    }
    const DocState* state = TARNOLITE_TRY(session.doc());
    const auto ids = candidates(*state);
    TARNOLITE_TRY(session.select_ids(ids));
    return Json{{"count", session.active_doc()->selection.ids.size()}};
}

EngineResult<Json> all_on_artboard(const Command& command, const Json& params) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    std::uint64_t index = 0;
    if (const Json* v = member(params, "artboard")) index = non_negative_integer(*v).value_or(0);
    const Document& doc = *state->document;
    if (index >= doc.artboards.size()) return std::unexpected(command.bad("no such artboard"));
    const tarnolite_geom::Rect board = doc.artboards[index].rect;
    std::vector<NodeId> taken;
    for (NodeId id : candidates(*state)) {
        const Node* n = doc.node(id);
        const auto b = n ? n->geometric_bounds() : std::nullopt;
        if (b && on_artboard(*b, board)) taken.push_back(id);
    }
    TARNOLITE_TRY(session.select_ids(taken));
    return Json(nullptr);
}

EngineResult<Json> none(const Command& command, const Json&) {
    TARNOLITE_TRY(command.session().select([](Selection& sel, const Document&) { sel.clear(); }));
    return Json(nullptr);
}

EngineResult<Json> inverse(const Command& command, const Json&) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    std::vector<NodeId> ids = candidates(*state);
    std::erase_if(ids, [&](NodeId id) { return state->selection.contains(id); });
    TARNOLITE_TRY(session.select_ids(ids));
    return Json(nullptr);
}

EngineResult<Json> next_above(const Command& command, const Json&) { return step(command, +1); }
EngineResult<Json> next_below(const Command& command, const Json&) { return step(command, -1); }

EngineResult<Json> key(const Command& command, const Json& params) {
    std::optional<NodeId> wanted;
    if (const Json* v = member(params, "id")) {
        if (const auto id = non_negative_integer(*v)) wanted = NodeId{*id};
    }
    TARNOLITE_TRY(command.session().select([&](Selection& sel, const Document&) {
        if (wanted && sel.contains(*wanted)) {
            sel.key = wanted;
        } else {
            sel.key.reset();
        }
    }));
    return Json(nullptr);
}

EngineResult<Json> by_kind(Session& session, const std::function<bool(const Node&)>& test) {
    const DocState* state = TARNOLITE_TRY(session.doc());
    std::vector<NodeId> found;
    for (const auto& layer : state->document->layers) {
        if (!layer->visible || layer->locked) continue;
        layer->walk([&](const Node& n) {
            if (test(n)) found.push_back(n.id);
        });
    }
    TARNOLITE_TRY(session.select_ids(found));
    return Json{{"count", found.size()}};
}

EngineResult<Json> clipping_masks(const Command& command, const Json&) {
    return by_kind(command.session(), [](const Node& n) {
        return is_path_where(n, [](const NodeKind::Path& p) { return p.clipping; });
    });
}

EngineResult<Json> text_objects(const Command& command, const Json&) {
    return by_kind(command.session(), [](const Node& n) { return n.kind.if_text() != nullptr; });
}

EngineResult<Json> stray_points(const Command& command, const Json&) {
    return by_kind(command.session(), [](const Node& n) {
        return is_path_where(n, [](const NodeKind::Path& p) {
            std::size_t anchors = 0;
            for (const auto& sub : p.path.subpaths) anchors += sub.anchors.size();
            return !p.path.subpaths.empty() && anchors == 1;
        });
    });
}

EngineResult<Json> open_paths(const Command& command, const Json&) {
    return by_kind(command.session(), [](const Node& n) {
        return is_path_where(n, [](const NodeKind::Path& p) {
            return p.path.subpaths.empty() ||
                   std::any_of(p.path.subpaths.begin(), p.path.subpaths.end(),
                               [](const auto& sub) { return !sub.closed; });
        });
    });
}

EngineResult<Json> reselect(const Command& command, const Json&) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    if (!state->reselect) return Json(nullptr);
    const std::string id = state->reselect->command;
    const Json remembered = state->reselect->params.get();
    const std::vector<NodeId> basis = state->reselect->basis;
    bool restored = false;
    if (state->selection.ids.empty()) {
        const Document& doc = *state->document;
        if (std::any_of(basis.begin(), basis.end(), [&](NodeId b) { return doc.node(b) != nullptr; })) {
            TARNOLITE_TRY(session.select_ids(basis));
            restored = true;
        }
    }
    auto run = session.execute(id, remembered);
    if (!run && restored) {
        TARNOLITE_TRY(session.select([](Selection& sel, const Document&) { sel.clear(); }));
    }
    return run;
}

}  // namespace tarnolite_engine::cmd::select
