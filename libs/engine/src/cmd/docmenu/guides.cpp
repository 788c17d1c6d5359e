// Ruler guides (entries of the document's guide list, across the canvas or
// one artboard) and guide paths (path objects flagged as guides): adding,
// listing, selecting, moving, copying and deleting ruler guides, making paths
// into guides and back, clearing them all, and the session's guide lock.
#include <algorithm>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/docmenu/docmenu.hpp"
#include "cmd/edit/roots.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::docmenu {

using nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::Guide;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::selection::Selection;

namespace {

const json* member(const json& params, std::string_view key) {
    if (!params.is_object()) return nullptr;
    const auto it = params.find(key);
    return it == params.end() ? nullptr : &*it;
}

std::optional<std::uint64_t> whole(const json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
    return std::nullopt;
}

bool is_true(const json& params, std::string_view key) {
    const json* v = member(params, key);
    return v && v->is_boolean() && v->get<bool>();
}

// Guide paths of the document in pre-order, whatever their containers' flags.
std::vector<NodeId> guide_paths(const Document& doc) {
    std::vector<NodeId> out;
    for (const auto& layer : doc.layers) {
        layer->walk([&](const Node& n) {
            if (const auto* path = n.kind.get_if<NodeKind::Path>(); path && path->guide) out.push_back(n.id);
        });
    }
    return out;
}

// Marks every path under `n` that is not a clipping path; counts the new ones.
std::size_t mark_guides(Node& n) {
    if (auto* path = n.kind.get_if<NodeKind::Path>()) {
        if (path->clipping || path->guide) return 0;
        path->guide = true;
        return 1;
    }
    std::size_t count = 0;
    if (auto* children = n.kind.children_mut()) {
        for (auto& child : *children) count += mark_guides(tarnolite_doc::node::make_mut(child));
    }
    return count;
}

bool editable_chain(const Document& doc, NodeId id) {
    const auto chain = doc.ancestry(id);
    if (!chain) return false;
    for (NodeId a : *chain) {
        const Node* n = doc.node(a);
        if (!n || !n->visible || n->locked) return false;
    }
    return true;
}

EngineResult<const DocState*> with_guide_selection(const Command& command, std::string_view refusal) {
    const DocState* state = TARNOLITE_TRY(command.session().doc());
    if (state->selection.guides.empty()) return std::unexpected(command.bad(std::string(refusal)));
    return state;
}

}  // namespace

Availability guides_unlocked(const Session& session) {
    if (!session.active_doc()) return unavailable("no document open");
    if (session.guides_locked) return unavailable("guides are locked");
    return available();
}

EngineResult<std::size_t> guide_index(const Command& command, const json& value) {
    const auto index = whole(value);
    if (!index) return std::unexpected(command.bad("an index must be a whole number"));
    const DocState* state = TARNOLITE_TRY(command.session().doc());
    if (*index >= state->document->guides.size()) return std::unexpected(command.bad(fmt::format("no guide {}", *index)));
    return static_cast<std::size_t>(*index);
}

EngineResult<json> guide_add(const Command& command, const json& params) {
    Session& session = command.session();
    Guide guide;
    guide.pos = TARNOLITE_TRY(f64_req(params, "pos", command.id()));
    guide.vertical = is_true(params, "vertical");
    if (const json* artboard = member(params, "artboard"); artboard && !artboard->is_null()) {
        const DocState* state = TARNOLITE_TRY(session.doc());
        const auto index = whole(*artboard);
        const auto& artboards = std::as_const(state->document->artboards);
        if (!index || *index >= artboards.size()) return std::unexpected(EngineError::message_text("no such artboard"));
        guide.artboard = artboards[static_cast<std::size_t>(*index)].id;
    }
    const std::size_t index = TARNOLITE_TRY(session.edit("New Guide", [&](Document& doc, Selection&) -> EngineResult<std::size_t> {
        doc.guides.push_back(guide);
        return doc.guides.size() - 1;
    }));
    return json{{"index", index}};
}

EngineResult<json> guide_list(const Command& command, const json&) {
    const DocState* state = TARNOLITE_TRY(command.session().doc());
    const Document& doc = *state->document;
    const auto& artboards = std::as_const(doc.artboards);
    json out = json::array();
    std::size_t index = 0;
    for (const Guide& guide : std::as_const(doc.guides)) {
        json entry{{"index", index},
                   {"pos", guide.pos},
                   {"selected", std::ranges::find(state->selection.guides, index) != state->selection.guides.end()},
                   {"vertical", guide.vertical}};
        if (guide.artboard) {
            for (std::size_t a = 0; a < artboards.size(); ++a) {
                if (artboards[a].id == *guide.artboard) {
                    entry["artboard"] = a;
                    break;
                }
            }
        }
        out.push_back(std::move(entry));
        ++index;
    }
    return out;
}

EngineResult<json> guide_remove(const Command& command, const json& params) {
    Session& session = command.session();
    std::vector<std::size_t> doomed;
    if (const json* index = member(params, "index")) {
        doomed.push_back(TARNOLITE_TRY(guide_index(command, *index)));
    } else {
        const DocState* state = TARNOLITE_TRY(with_guide_selection(command, "no guide selected"));
        doomed = state->selection.guides;
    }
    const char* label = doomed.size() == 1 ? "Delete Guide" : "Delete Guides";
    TARNOLITE_TRY(session.edit(label, [&](Document& doc, Selection& selection) -> EngineResult<void> {
        const auto& guides = std::as_const(doc.guides);
        std::vector<bool> keep(guides.size(), true);
        for (std::size_t i : doomed) {
            if (i < keep.size()) keep[i] = false;
        }
        std::vector<std::optional<std::size_t>> renumbered(keep.size());
        std::size_t kept = 0;
        std::vector<Guide> survivors;
        for (std::size_t i = 0; i < keep.size(); ++i) {
            if (!keep[i]) continue;
            renumbered[i] = kept++;
            survivors.push_back(guides[i]);
        }
        std::vector<std::size_t> selected;
        for (std::size_t i : selection.guides) {
            if (i < renumbered.size() && renumbered[i]) selected.push_back(*renumbered[i]);
        }
        selection.guides = std::move(selected);
        doc.guides = survivors;
        return {};
    }));
    return json{{"count", doomed.size()}};
}

EngineResult<json> guide_move(const Command& command, const json& params) {
    Session& session = command.session();
    if (const json* index_value = member(params, "index")) {
        const std::size_t index = TARNOLITE_TRY(guide_index(command, *index_value));
        const double pos = TARNOLITE_TRY(f64_req(params, "pos", command.id()));
        TARNOLITE_TRY(session.edit("Move Guide", [&](Document& doc, Selection&) -> EngineResult<void> {
            doc.guides[index].pos = pos;
            return {};
        }));
        return nullptr;
    }
    const DocState* state = TARNOLITE_TRY(with_guide_selection(command, "no guide selected (or give an index)"));
    const std::vector<std::size_t> selected = state->selection.guides;
    const double dx = f64_or(params, "dx", 0.0);
    const double dy = f64_or(params, "dy", 0.0);
    const bool copy = is_true(params, "copy");
    const auto moved = [&](Guide guide) {
        guide.pos += guide.vertical ? dx : dy;
        return guide;
    };
    TARNOLITE_TRY(session.edit(copy ? "Copy Guide" : "Move Guide",
                               [&](Document& doc, Selection& selection) -> EngineResult<void> {
                                   if (!copy) {
                                       for (std::size_t i : selected) {
                                           if (i < doc.guides.size()) doc.guides[i] = moved(doc.guides[i]);
                                       }
                                       return {};
                                   }
                                   std::vector<std::size_t> copies;
                                   for (std::size_t i : selected) {
                                       if (i >= doc.guides.size()) continue;
                                       const Guide guide = std::as_const(doc.guides)[i];
                                       doc.guides.push_back(moved(guide));
                                       copies.push_back(doc.guides.size() - 1);
                                   }
                                   selection.set_guides(copies);
                                   return {};
                               }));
    return nullptr;
}

EngineResult<json> guide_select(const Command& command, const json& params) {
    Session& session = command.session();
    const json* indexes = member(params, "indexes");
    if (!indexes || !indexes->is_array()) return std::unexpected(command.bad("missing indexes"));
    std::vector<std::size_t> given;
    for (const json& value : *indexes) given.push_back(TARNOLITE_TRY(guide_index(command, value)));
    const bool toggle = is_true(params, "toggle");
    std::vector<std::size_t> selected;
    TARNOLITE_TRY(session.select([&](Selection& selection, const Document&) {
        std::vector<std::size_t> list = given;
        if (toggle) {
            list = selection.guides;
            for (std::size_t i : given) {
                if (const auto it = std::ranges::find(list, i); it != list.end()) {
                    list.erase(it);
                } else {
                    list.push_back(i);
                }
            }
        }
        selection.set_guides(list);
    }));
    return json{{"selected", session.active_doc()->selection.guides}};
}

EngineResult<json> guides_lock(const Command& command, const json& params) {
    Session& session = command.session();
    const json* locked = member(params, "locked");
    session.guides_locked = locked && locked->is_boolean() ? locked->get<bool>() : !session.guides_locked;
    if (session.guides_locked) {
        const DocState* state = TARNOLITE_TRY(session.doc());
        if (!state->selection.guides.empty()) {
            TARNOLITE_TRY(session.select([](Selection& selection, const Document&) { selection.guides.clear(); }));
        }
    }
    return json{{"locked", session.guides_locked}};
}

EngineResult<json> guides_make(const Command& command, const json&) {
    Session& session = command.session();
    const std::vector<NodeId> targets = TARNOLITE_TRY(edit::selected_roots(session));
    const std::size_t count =
        TARNOLITE_TRY(session.edit(command.record().label, [&](Document& doc, Selection& selection) -> EngineResult<std::size_t> {
            std::size_t marked = 0;
            for (NodeId id : targets) {
                if (Node* n = doc.node_mut(id)) marked += mark_guides(*n);
            }
            if (marked == 0) return std::unexpected(EngineError::message_text("Make Guides: select paths"));
            selection.clear();
            return marked;
        }));
    return json{{"count", count}};
}

EngineResult<json> guides_release(const Command& command, const json&) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Document& doc = *state->document;
    const std::vector<NodeId> all = guide_paths(doc);
    std::vector<NodeId> targets;
    for (NodeId id : all) {
        if (state->selection.contains(id)) targets.push_back(id);
    }
    if (targets.empty()) {
        for (NodeId id : all) {
            if (editable_chain(doc, id)) targets.push_back(id);
        }
    }
    if (targets.empty()) return std::unexpected(EngineError::message_text("Release Guides: no guides"));
    TARNOLITE_TRY(session.edit(command.record().label, [&](Document& d, Selection& selection) -> EngineResult<void> {
        for (NodeId id : targets) {
            if (Node* n = d.node_mut(id)) n->kind.get_if<NodeKind::Path>()->guide = false;
        }
        selection.clear();
        for (NodeId id : targets) selection.add(id);
        return {};
    }));
    return json{{"count", targets.size()}};
}

EngineResult<json> guides_clear(const Command& command, const json&) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const std::vector<NodeId> paths = guide_paths(*state->document);
    const std::size_t count = state->document->guides.size() + paths.size();
    if (count == 0) return json{{"count", 0}};
    TARNOLITE_TRY(session.edit(command.record().label, [&](Document& doc, Selection&) -> EngineResult<void> {
        doc.guides = tarnolite_doc::SharedList<Guide>{};
        for (NodeId id : paths) (void)doc.remove(id);
        return {};
    }));
    return json{{"count", count}};
}

}  // namespace tarnolite_engine::cmd::docmenu
