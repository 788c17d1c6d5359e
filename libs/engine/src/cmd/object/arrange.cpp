// Stacking order, grouping, locking, hiding and isolation.
#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "cmd/object/object.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::object {

using tarnolite_doc::Document;
using tarnolite_doc::node::ChildList;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;
using tarnolite_doc::selection::Selection;

namespace {

std::optional<NodeId> parent_in_ancestry(const Document& doc, NodeId id) {
    const auto chain = doc.ancestry(id);
    if (!chain || chain->size() < 2) return std::nullopt;
    return (*chain)[chain->size() - 2];
}

EngineResult<Json> arrange(const Command& command, Arrange mode, std::string_view label) {
    Session& session = command.session();
    auto targets = TARNOLITE_TRY(selected_roots(session));
    if (mode == Arrange::Front || mode == Arrange::Forward) std::ranges::reverse(targets);
    TARNOLITE_TRY(session.edit(label, [&](Document& doc, Selection&) -> EngineResult<void> {
        // Partitions by parent in first-seen order; the top level is one too.
        std::vector<std::pair<std::optional<NodeId>, std::vector<NodeId>>> parts;
        for (NodeId id : targets) {
            const auto parent = parent_in_ancestry(doc, id);
            auto it = std::ranges::find_if(parts, [&](const auto& p) { return p.first == parent; });
            if (it == parts.end()) {
                parts.emplace_back(parent, std::vector<NodeId>{});
                it = std::prev(parts.end());
            }
            it->second.push_back(id);
        }
        for (const auto& [parent, ids] : parts) {
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const auto at = doc.position(ids[i]);
                if (!at || at->count == 0) continue;
                const std::size_t cur = at->index;
                const std::size_t last = at->count - 1;
                const std::size_t top_i = last > i ? last - i : 0;
                std::size_t target = cur;
                switch (mode) {
                    case Arrange::Front: target = top_i; break;
                    case Arrange::Forward: target = std::max(cur, std::min(top_i, cur + 1)); break;
                    case Arrange::Backward: target = std::max(cur > 0 ? cur - 1 : 0, std::min(cur, i)); break;
                    case Arrange::Back: target = std::min(last, i); break;
                }
                if (target != cur) TARNOLITE_TRY(doc.move_node(ids[i], at->parent, target));
            }
        }
        return {};
    }));
    return Json(nullptr);
}

// The layer Send to Current Layer moves to.
std::optional<NodeId> destination_layer(const DocState& state) {
    const Document& doc = *state.document;
    if (const auto current = state.current_layer()) return current;
    for (auto it = doc.layers.rbegin(); it != doc.layers.rend(); ++it) {
        if ((*it)->visible && !(*it)->locked) return (*it)->id;
    }
    if (!doc.layers.empty()) return doc.layers.back()->id;
    return std::nullopt;
}

EngineResult<Json> set_flag_on_roots(const Command& command, std::string_view label, bool lock) {
    Session& session = command.session();
    const auto targets = TARNOLITE_TRY(selected_roots(session));
    TARNOLITE_TRY(session.edit(label, [&](Document& doc, Selection& sel) -> EngineResult<void> {
        for (NodeId id : targets) {
            Node* n = doc.node_mut(id);
            if (!n) continue;
            if (lock) {
                n->locked = true;
            } else {
                n->visible = false;
            }
        }
        sel.clear();
        return {};
    }));
    return Json(nullptr);
}

EngineResult<Json> clear_flag_everywhere(const Command& command, std::string_view label, bool lock) {
    Session& session = command.session();
    std::size_t count = 0;
    TARNOLITE_TRY(session.edit(label, [&](Document& doc, Selection& sel) -> EngineResult<void> {
        std::vector<NodeId> found;
        for (const auto& layer : doc.layers) {
            layer->walk([&](const Node& n) {
                if (n.kind.tag() == tarnolite_doc::node::KindTag::Layer) return;
                if (lock ? n.locked : !n.visible) found.push_back(n.id);
            });
        }
        for (NodeId id : found) {
            Node* n = doc.node_mut(id);
            if (lock) {
                n->locked = false;
            } else {
                n->visible = true;
            }
        }
        sel.clear();
        for (NodeId id : found) sel.add(id);
        count = found.size();
        return {};
    }));
    return Json{{"count", count}};
}

// Clears the flat-editing flag of the object's perspective attachment in
// one document; the same pointer when there is nothing to clear.
DocPtr unflattened(const DocPtr& doc, NodeId id) {
    if (!doc) return doc;
    const Node* n = doc->node(id);
    if (!n || !n->perspective || !n->perspective->flat_editing) return doc;
    auto copy = std::make_shared<Document>(*doc);
    copy->node_mut(id)->perspective->flat_editing = false;
    return copy;
}

}  // namespace

EngineResult<NodeId> group_nodes(Document& doc, std::span<const NodeId> ids) {
    if (ids.empty()) return std::unexpected(EngineError::message_text("nothing selected"));
    return replace_with(doc, ids, ids.back(), [&](TakenNodes& taken) -> EngineResult<Node> {
        Node g;
        g.id = TARNOLITE_TRY(doc.allocate_id());
        NodeKind::Group body;
        body.children.reserve(taken.size());
        for (NodeId id : ids) {
            if (auto it = taken.find(id); it != taken.end() && it->second) body.children.push_back(std::move(it->second));
        }
        g.kind.value = std::move(body);
        return g;
    });
}

EngineResult<Json> bring_to_front(const Command& c, const Json&) { return arrange(c, Arrange::Front, "Bring to Front"); }
EngineResult<Json> bring_forward(const Command& c, const Json&) { return arrange(c, Arrange::Forward, "Bring Forward"); }
EngineResult<Json> send_backward(const Command& c, const Json&) { return arrange(c, Arrange::Backward, "Send Backward"); }
EngineResult<Json> send_to_back(const Command& c, const Json&) { return arrange(c, Arrange::Back, "Send to Back"); }

EngineResult<Json> send_to_current_layer(const Command& command, const Json&) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const auto targets = TARNOLITE_TRY(selected_roots(session));
    const auto layer = destination_layer(*state);
    if (!layer) return std::unexpected(EngineError::message_text("no current layer"));
    TARNOLITE_TRY(session.edit("Send to Current Layer", [&](Document& doc, Selection&) -> EngineResult<void> {
        for (NodeId id : targets) {
            const ChildList* list = doc.children(*layer);
            TARNOLITE_TRY(doc.move_node(id, *layer, list ? list->size() : 0));
        }
        return {};
    }));
    return Json(nullptr);
}

EngineResult<Json> group(const Command& command, const Json&) {
    Session& session = command.session();
    const auto targets = TARNOLITE_TRY(selected_roots(session));
    const NodeId id = TARNOLITE_TRY(session.edit("Group", [&](Document& doc, Selection& sel) -> EngineResult<NodeId> {
        const NodeId made = TARNOLITE_TRY(group_nodes(doc, targets));
        sel.clear();
        sel.add(made);
        return made;
    }));
    return Json{{"id", id.value}};
}

EngineResult<Json> ungroup(const Command& command, const Json&) {
    Session& session = command.session();
    const auto targets = TARNOLITE_TRY(selected_roots(session));
    TARNOLITE_TRY(session.edit("Ungroup", [&](Document& doc, Selection& sel) -> EngineResult<void> {
        std::vector<NodeId> selected;
        for (NodeId id : targets) {
            const Node* n = doc.node(id);
            if (!n) continue;
            const auto* g = n->kind.get_if<NodeKind::Group>();
            if (!g) {
                selected.push_back(id);
                continue;
            }
            const auto at = doc.position(id);
            if (!at) return std::unexpected(EngineError::no_such_object(id));
            const float opacity = n->opacity;
            const bool clip = g->clip;
            NodePtr removed = TARNOLITE_TRY(doc.remove(id));
            const auto& children = removed->kind.get_if<NodeKind::Group>()->children;
            for (std::size_t k = 0; k < children.size(); ++k) {
                Node child = *children[k];
                child.opacity *= opacity;
                if (clip && k == 0) {
                    if (auto* p = child.kind.get_if<NodeKind::Path>()) p->clipping = false;
                }
                selected.push_back(child.id);
                TARNOLITE_TRY(doc.insert(at->parent, at->index + k, std::move(child)));
            }
        }
        sel.clear();
        for (NodeId id : selected) sel.add(id);
        return {};
    }));
    return Json(nullptr);
}

EngineResult<Json> lock(const Command& command, const Json&) { return set_flag_on_roots(command, "Lock", true); }
EngineResult<Json> hide(const Command& command, const Json&) { return set_flag_on_roots(command, "Hide", false); }
EngineResult<Json> unlock_all(const Command& command, const Json&) {
    return clear_flag_everywhere(command, "Unlock All", true);
}
EngineResult<Json> show_all(const Command& command, const Json&) {
    return clear_flag_everywhere(command, "Show All", false);
}

EngineResult<Json> isolate(const Command& command, const Json& params) {
    Session& session = command.session();
    DocState* state = TARNOLITE_TRY(session.doc_mut());
    std::optional<NodeId> id;
    if (const Json* v = member(params, "id")) {
        if (v->is_number_unsigned() || (v->is_number_integer() && v->get<std::int64_t>() >= 0)) {
            id = NodeId{v->get<std::uint64_t>()};
        }
    }
    if (!id && !state->selection.ids.empty()) id = state->selection.ids.front();
    if (!id) return std::unexpected(command.bad("missing id"));
    const Node* n = state->document->node(*id);
    if (!n || !n->kind.is_container()) return std::unexpected(command.bad("only groups and layers can be isolated"));
    if (n->shaper) {
        if (const ChildList* kids = n->kind.children(); kids && !kids->empty()) id = kids->front()->id;
    }
    state->isolated_group = id;
    TARNOLITE_TRY(session.select([](Selection& sel, const Document&) { sel.clear(); }));
    return Json(nullptr);
}

EngineResult<Json> exit_isolation(const Command& command, const Json&) {
    Session& session = command.session();
    DocState* state = TARNOLITE_TRY(session.doc_mut());
    const auto isolated = std::exchange(state->isolated_group, std::nullopt);
    if (!isolated) {
        ++state->revision;
        return Json(nullptr);
    }
    const bool saved_was_current = state->saved == state->document;
    state->document = unflattened(state->document, *isolated);
    if (saved_was_current) state->saved = state->document;
    for (auto* list : {&state->history.undo, &state->history.redo}) {
        for (HistoryEntry& entry : *list) entry.document = unflattened(entry.document, *isolated);
    }
    if (state->interaction) state->interaction->snapshot = unflattened(state->interaction->snapshot, *isolated);
    NodeId chosen = *isolated;
    if (const auto parent = state->document->parent_of(*isolated)) {
        const Node* p = state->document->node(*parent);
        if (p && p->shaper) chosen = *parent;
    }
    TARNOLITE_TRY(session.select([chosen](Selection& sel, const Document&) {
        sel.clear();
        sel.add(chosen);
    }));
    return Json(nullptr);
}

}  // namespace tarnolite_engine::cmd::object
