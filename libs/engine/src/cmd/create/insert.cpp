// The insertion every creation command ends in, and the drawing mode that
// steers it.
#include <nlohmann/json.hpp>

#include "cmd/create/create.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/engine/cmd/create.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::create {

using json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;

namespace {

// Puts `node` beneath the backmost selected object, or at the bottom of the
// insertion parent when nothing (findable) is selected.
tarnolite_doc::DocResult<NodeId> insert_behind(Document& doc, std::optional<NodeId> parent,
                                               std::optional<NodeId> backmost, Node node) {
    if (backmost) {
        if (const auto at = doc.position(*backmost)) return doc.insert(at->parent, at->index, std::move(node));
    }
    return doc.insert(parent, 0, std::move(node));
}

// Puts `node` at the end of the clipping group around `target`, making the
// group (a clip copy of the target, then the target) on first use.
EngineResult<NodeId> insert_inside(Document& doc, NodeId target, Node node) {
    if (const auto parent = doc.parent_of(target)) {
        const Node* group = doc.node(*parent);
        const auto* g = group ? group->kind.get_if<NodeKind::Group>() : nullptr;
        if (g && g->clip && g->children.size() >= 2 && g->children[1]->id == target) {
            return TARNOLITE_TRY(doc.insert(*parent, g->children.size(), std::move(node)));
        }
    }
    const auto at = doc.position(target);
    if (!at) return std::unexpected(EngineError::no_such_object(target));
    Node clip = TARNOLITE_TRY(doc.reid(*doc.node(target)));
    clip.appearance = tarnolite_doc::appearance::Appearance::basic(tarnolite_color::Paint::none(),
                                                                   tarnolite_color::Paint::none(), 0.0);
    if (auto* path = clip.kind.get_if<NodeKind::Path>()) path->clipping = true;
    Node group;
    group.id = TARNOLITE_TRY(doc.allocate_id());
    NodeKind::Group payload;
    payload.clip = true;
    payload.children.push_back(std::make_shared<const Node>(std::move(clip)));
    group.kind.value = std::move(payload);
    const NodeId group_id = TARNOLITE_TRY(doc.insert(at->parent, at->index + 1, std::move(group)));
    TARNOLITE_TRY(doc.move_node(target, group_id, 2));
    return TARNOLITE_TRY(doc.insert(group_id, 3, std::move(node)));
}

}  // namespace

EngineResult<json> add_look(Session& session, std::string_view label, NodeKind kind, const newart::NewArt& look,
                            std::optional<std::string> name) {
    DocState* state = TARNOLITE_TRY(session.doc_mut());
    const auto parent = state->insertion_parent();
    const DrawModeState drawing = session.drawing;
    std::optional<NodeId> backmost;
    if (!state->selection.ids.empty()) {
        const auto order = state->document->paint_order(state->selection.ids);
        if (!order.empty()) backmost = order.front();
    }
    return session.edit(label, [&](Document& doc, tarnolite_doc::selection::Selection& selection) -> EngineResult<json> {
        Node node;
        node.id = TARNOLITE_TRY(doc.allocate_id());
        node.kind = std::move(kind);
        look.apply(doc.graphic_styles, node);
        node.name = std::move(name);
        NodeId inserted;
        const bool inside = drawing.mode == DrawMode::Inside && drawing.inside_target &&
                            doc.node(*drawing.inside_target) != nullptr;
        if (inside) {
            inserted = TARNOLITE_TRY(insert_inside(doc, *drawing.inside_target, std::move(node)));
        } else if (drawing.mode == DrawMode::Behind) {
            inserted = TARNOLITE_TRY(insert_behind(doc, parent, backmost, std::move(node)));
        } else {
            const auto* siblings = doc.children(parent);
            inserted = TARNOLITE_TRY(doc.insert(parent, siblings ? siblings->size() : 0, std::move(node)));
        }
        selection.clear();
        selection.add(inserted);
        return json{{"id", inserted.value}};
    });
}

EngineResult<json> add_art(Session& session, std::string_view label, NodeKind kind, std::optional<std::string> name) {
    const auto& current = session.paint_defaults;
    const newart::NewArt look = session.new_art_look(current.fill, current.stroke, current.stroke_width);
    return add_look(session, label, std::move(kind), look, std::move(name));
}

namespace {

constexpr std::string_view INSIDE_REFUSAL = "Draw Inside needs exactly one selected path, compound path or text";

std::string_view mode_word(DrawMode mode) {
    switch (mode) {
    case DrawMode::Behind: return "behind";
    case DrawMode::Inside: return "inside";
    case DrawMode::Normal: break;
    }
    return "normal";
}

// The one selected path, compound path or text that Draw Inside draws into.
EngineResult<NodeId> inside_target(const Command& command) {
    const DocState* state = TARNOLITE_TRY(command.session().doc());
    const auto& ids = state->selection.ids;
    if (ids.size() == 1) {
        if (const Node* node = state->document->node(ids.front())) {
            const auto& kind = node->kind;
            if (kind.get_if<NodeKind::Path>() || kind.get_if<NodeKind::Compound>() || kind.if_text()) return ids.front();
        }
    }
    return std::unexpected(command.bad(std::string(INSIDE_REFUSAL)));
}

}  // namespace

EngineResult<json> draw_mode(const Command& command, const json& params) {
    DrawModeState& drawing = command.session().drawing;
    const auto it = params.is_object() ? params.find("mode") : params.end();
    if (it != params.end() && it->is_string()) {
        const std::string& word = it->get_ref<const std::string&>();
        if (word == "normal" || word == "behind") {
            drawing = {word == "normal" ? DrawMode::Normal : DrawMode::Behind, std::nullopt};
        } else if (word == "inside") {
            drawing = {DrawMode::Inside, TARNOLITE_TRY(inside_target(command))};
        } else {
            return std::unexpected(command.bad("unknown mode `" + word + "`"));
        }
    } else {
        switch (drawing.mode) {
        case DrawMode::Normal: drawing = {DrawMode::Behind, std::nullopt}; break;
        case DrawMode::Behind: {
            const DocState* state = TARNOLITE_TRY(command.session().doc());
            if (state->selection.ids.size() == 1) {
                drawing = {DrawMode::Inside, TARNOLITE_TRY(inside_target(command))};
            } else {
                drawing = {DrawMode::Normal, std::nullopt};
            }
            break;
        }
        case DrawMode::Inside: drawing = {DrawMode::Normal, std::nullopt}; break;
        }
    }
    return json{{"mode", mode_word(drawing.mode)}};
}

}  // namespace tarnolite_engine::cmd::create
