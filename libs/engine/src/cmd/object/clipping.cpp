// Compound paths and clipping masks: making and releasing them, and
// selecting the clipped art or the clipping path of clip groups.
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "cmd/object/object.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::object {

using tarnolite_color::Paint;
using tarnolite_doc::Document;
using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::node::ChildList;
using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;
using tarnolite_doc::selection::Selection;

namespace {

constexpr std::string_view NOT_A_CLIP_SHAPE =
    "the top object must be a path, compound path or text object to use as a clipping mask";

EngineResult<std::vector<NodeId>> roots_or_nothing(const Session& session) {
    auto roots = TARNOLITE_TRY(selected_roots(session));
    if (roots.empty()) return std::unexpected(EngineError::message_text("nothing selected"));
    return roots;
}

// The part paths a root gives a new compound path, in order.
EngineResult<void> gather_paths(const Node& root, std::vector<NodeId>& out) {
    switch (root.kind.tag()) {
        case KindTag::Path: out.push_back(root.id); return {};
        case KindTag::Group:
            root.walk([&](const Node& n) {
                if (n.kind.tag() == KindTag::Path) out.push_back(n.id);
            });
            return {};
        case KindTag::Compound:
            for (const auto& child : root.kind.get_if<NodeKind::Compound>()->children) {
                if (child->kind.tag() == KindTag::Path) out.push_back(child->id);
            }
            return {};
        default: return std::unexpected(EngineError::message_text("compound paths can only contain paths"));
    }
}

EngineResult<Json> clip_edit(const Command& command, bool mask) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Document& doc = *state->document;
    std::vector<NodeId> collected;
    auto push = [&](NodeId id) {
        if (collected.empty() || collected.back() != id) collected.push_back(id);
    };
    for (NodeId id : state->selection.ids) {
        auto chain = doc.ancestry(id);
        if (!chain) continue;
        for (auto it = chain->rbegin(); it != chain->rend(); ++it) {
            const Node* n = doc.node(*it);
            const auto* g = n ? n->kind.get_if<NodeKind::Group>() : nullptr;
            if (!g || !g->clip) continue;
            if (mask) {
                if (!g->children.empty()) push(g->children.front()->id);
            } else {
                for (std::size_t i = 1; i < g->children.size(); ++i) push(g->children[i]->id);
            }
            break;
        }
    }
    if (collected.empty()) return std::unexpected(EngineError::message_text("select a clip group"));
    TARNOLITE_TRY(session.select_ids(collected));
    return Json{{"count", session.active_doc()->selection.ids.size()}};
}

}  // namespace

EngineResult<void> as_clipping_path(Node& node) {
    auto* path = node.kind.get_if<NodeKind::Path>();
    auto* text = node.kind.if_text_mut();
    if (!(path && !path->guide) && !text && node.kind.tag() != KindTag::Compound) {
        return std::unexpected(EngineError::message_text(std::string(NOT_A_CLIP_SHAPE)));
    }
    node.appearance = Appearance::basic(Paint::none(), Paint::none(), 0.0);
    if (path) path->clipping = true;
    if (text) {
        for (auto& run : text->runs) {
            run.style.fill = Paint::none();
            run.style.stroke = Paint::none();
        }
    }
    return {};
}

EngineResult<Json> compound_make(const Command& command, const Json&) {
    Session& session = command.session();
    const auto roots = TARNOLITE_TRY(roots_or_nothing(session));
    const NodeId id = TARNOLITE_TRY(
        session.edit("Make Compound Path", [&](Document& doc, Selection& sel) -> EngineResult<NodeId> {
            const NodeId anchor = roots.back();
            const Node* front = doc.node(anchor);
            if (!front) return std::unexpected(EngineError::no_such_object(anchor));
            std::vector<NodeId> parts;
            for (NodeId root : roots) {
                if (const Node* n = doc.node(root)) TARNOLITE_TRY(gather_paths(*n, parts));
            }
            Node compound;
            compound.id = TARNOLITE_TRY(doc.allocate_id());
            compound.appearance = front->appearance;
            NodeKind::Compound body;
            body.children.reserve(parts.size());
            for (NodeId part : parts) {
                Node p = *doc.node(part);
                p.appearance = Appearance{};
                p.kind.get_if<NodeKind::Path>()->live = nullptr;
                body.children.push_back(std::make_shared<const Node>(std::move(p)));
            }
            compound.kind.value = std::move(body);
            const NodeId made = TARNOLITE_TRY(
                replace_with(doc, roots, anchor, [&](TakenNodes&) -> EngineResult<Node> { return std::move(compound); }));
            sel.clear();
            sel.add(made);
            return made;
        }));
    return Json{{"id", id.value}};
}

EngineResult<Json> compound_release(const Command& command, const Json&) {
    Session& session = command.session();
    const auto roots = TARNOLITE_TRY(selected_roots(session));
    TARNOLITE_TRY(session.edit("Release Compound Path", [&](Document& doc, Selection& sel) -> EngineResult<void> {
        std::vector<NodeId> released;
        for (NodeId root : roots) {
            const Node* n = doc.node(root);
            if (!n || n->kind.tag() != KindTag::Compound) continue;
            const auto at = doc.position(root);
            if (!at) continue;
            const Appearance look = n->appearance;
            NodePtr removed = TARNOLITE_TRY(doc.remove(root));
            const auto& parts = removed->kind.get_if<NodeKind::Compound>()->children;
            for (std::size_t k = 0; k < parts.size(); ++k) {
                Node part = *parts[k];
                part.appearance = look;
                released.push_back(part.id);
                TARNOLITE_TRY(doc.insert(at->parent, at->index + k, std::move(part)));
            }
        }
        sel.clear();
        for (NodeId id : released) sel.add(id);
        return {};
    }));
    return Json(nullptr);
}

EngineResult<Json> clip_make(const Command& command, const Json&) {
    Session& session = command.session();
    const auto roots = TARNOLITE_TRY(roots_or_nothing(session));
    const NodeId id = TARNOLITE_TRY(
        session.edit("Make Clipping Mask", [&](Document& doc, Selection& sel) -> EngineResult<NodeId> {
            const NodeId clipper = roots.back();
            Node* top = doc.node_mut(clipper);
            if (!top) return std::unexpected(EngineError::no_such_object(clipper));
            TARNOLITE_TRY(as_clipping_path(*top));
            const NodeId made = TARNOLITE_TRY(replace_with(doc, roots, clipper, [&](TakenNodes& taken) -> EngineResult<Node> {
                Node g;
                g.id = TARNOLITE_TRY(doc.allocate_id());
                NodeKind::Group body;
                body.clip = true;
                body.children.push_back(std::move(taken.at(clipper)));
                for (std::size_t i = 0; i + 1 < roots.size(); ++i) {
                    if (auto it = taken.find(roots[i]); it != taken.end() && it->second) {
                        body.children.push_back(std::move(it->second));
                    }
                }
                g.kind.value = std::move(body);
                return g;
            }));
            sel.clear();
            sel.add(made);
            return made;
        }));
    return Json{{"id", id.value}};
}

EngineResult<Json> clip_release(const Command& command, const Json&) {
    Session& session = command.session();
    const auto roots = TARNOLITE_TRY(selected_roots(session));
    TARNOLITE_TRY(session.edit("Release Clipping Mask", [&](Document& doc, Selection&) -> EngineResult<void> {
        for (NodeId root : roots) {
            const Node* look = doc.node(root);
            if (!look) continue;
            const auto* g = look->kind.get_if<NodeKind::Group>();
            const auto* l = look->kind.get_if<NodeKind::Layer>();
            if (!((g && g->clip) || (l && l->clip))) continue;
            Node* n = doc.node_mut(root);
            if (auto* group = n->kind.get_if<NodeKind::Group>()) group->clip = false;
            if (auto* layer = n->kind.get_if<NodeKind::Layer>()) layer->clip = false;
            ChildList* kids = n->kind.children_mut();
            if (kids && !kids->empty() && (*kids)[0]->kind.tag() == KindTag::Path) {
                tarnolite_doc::node::make_mut((*kids)[0]).kind.get_if<NodeKind::Path>()->clipping = false;
            }
        }
        return {};
    }));
    return Json(nullptr);
}

EngineResult<Json> edit_contents(const Command& command, const Json&) { return clip_edit(command, false); }
EngineResult<Json> edit_mask(const Command& command, const Json&) { return clip_edit(command, true); }

}  // namespace tarnolite_engine::cmd::object
