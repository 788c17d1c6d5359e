// Select > Same and Select > Object > All on Same Layers: the first selected
// object is the reference, and the selection becomes every selectable object
// sharing one attribute with it.
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "cmd/select/select.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/graphic_style.hpp"
#include "tarnolite/engine/cmd/style_capture.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::select {

using tarnolite_color::Paint;
using tarnolite_doc::Document;
using tarnolite_doc::appearance::AppearanceItem;
using tarnolite_doc::appearance::Effect;
using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::selection::Selection;

namespace {

using Test = std::function<bool(const Node&)>;

bool is_layer(const Node& n) { return n.kind.tag() == KindTag::Layer; }

// Depth first, back to front. Leaf-only: containers are walked, never
// tested. Any-object: every node but a layer is tested; a match is taken
// whole, a container that fails is walked into.
void visit(const Node& n, const Test& test, bool leaf_only, std::vector<NodeId>& out) {
    if (!n.visible || n.locked) return;
    if (const auto* layer = n.kind.get_if<NodeKind::Layer>(); layer && layer->template_) return;
    const auto* children = n.kind.children();
    if (leaf_only) {
        if (!children) {
            if (test(n)) out.push_back(n.id);
            return;
        }
    } else if (!is_layer(n) && test(n)) {
        out.push_back(n.id);
        return;
    }
    if (children) {
        for (const auto& child : *children) visit(*child, test, leaf_only, out);
    }
}

std::vector<NodeId> walk(const Document& doc, const Test& test, bool leaf_only) {
    std::vector<NodeId> out;
    for (const auto& layer : doc.layers) {
        if (layer->visible && !layer->locked) visit(*layer, test, leaf_only, out);
    }
    return out;
}

bool paints_match(const Paint& p, const Paint& q, bool tint_counts) {
    const auto* a = p.if_solid();
    const auto* b = q.if_solid();
    if (a && b && a->swatch && b->swatch && *a->swatch == *b->swatch) {
        return !tint_counts || std::fabs(a->tint - b->tint) < 0.0001f;
    }
    return p == q;
}

double stroke_weight(const Node& n) {
    const AppearanceItem* top = nullptr;
    for (const auto& item : n.appearance.items) {
        if (tarnolite_doc::appearance::is_stroke(item)) top = &item;
    }
    if (!top) return 0.0;
    const auto& stroke = std::get<tarnolite_doc::appearance::StrokeLayer>(*top);
    return stroke.paint.is_none() ? 0.0 : stroke.width;
}

// The reference: the first selected id, which must name an object.
EngineResult<Node> reference(const Command& command, const DocState& state) {
    if (state.selection.ids.empty()) return std::unexpected(command.bad("nothing selected"));
    const Node* n = state.document->node(state.selection.ids.front());
    if (!n) return std::unexpected(command.bad("nothing selected"));
    return *n;
}

EngineResult<Json> replace_and_remember(const Command& command, const std::vector<NodeId>& found, Json params) {
    Session& session = command.session();
    DocState* state = TARNOLITE_TRY(session.doc_mut());
    std::vector<NodeId> basis = state->selection.ids;
    TARNOLITE_TRY(session.select_ids(found));
    session.active_doc()->reselect = Reselect{std::string(command.id()), std::move(params), std::move(basis)};
    return Json{{"count", found.size()}};
}

using Predicate = bool (*)(const Node& c, const Node& r, bool tint);

EngineResult<Json> same(const Command& command, Predicate predicate) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Node ref = TARNOLITE_TRY(reference(command, *state));
    const bool tint = session.prefs.select_same_tint_percent;
    const auto found = walk(*state->document, [&](const Node& c) { return predicate(c, ref, tint); }, true);
    return replace_and_remember(command, found, Json::object());
}

bool fill_rule(const Node& c, const Node& r, bool tint) {
    return paints_match(c.appearance.fill_paint(), r.appearance.fill_paint(), tint);
}
bool stroke_rule(const Node& c, const Node& r, bool tint) {
    return paints_match(c.appearance.stroke_paint(), r.appearance.stroke_paint(), tint);
}

}  // namespace

EngineResult<Json> same_fill(const Command& command, const Json&) { return same(command, fill_rule); }
EngineResult<Json> same_stroke(const Command& command, const Json&) { return same(command, stroke_rule); }
EngineResult<Json> same_weight(const Command& command, const Json&) {
    return same(command, [](const Node& c, const Node& r, bool) {
        return std::fabs(stroke_weight(c) - stroke_weight(r)) < 1e-9;
    });
}
EngineResult<Json> same_fill_and_stroke(const Command& command, const Json&) {
    return same(command, [](const Node& c, const Node& r, bool tint) {
        return fill_rule(c, r, tint) && stroke_rule(c, r, tint);
    });
}
EngineResult<Json> same_opacity(const Command& command, const Json&) {
    return same(command, [](const Node& c, const Node& r, bool) { return std::fabs(c.opacity - r.opacity) < 0.000001f; });
}
EngineResult<Json> same_blend(const Command& command, const Json&) {
    return same(command, [](const Node& c, const Node& r, bool) { return c.blend == r.blend; });
}
EngineResult<Json> same_appearance(const Command& command, const Json&) {
    return same(command, [](const Node& c, const Node& r, bool) {
        return c.appearance == r.appearance && c.opacity == r.opacity && c.blend == r.blend;
    });
}
EngineResult<Json> same_shape(const Command& command, const Json&) {
    return same(command, [](const Node& c, const Node& r, bool) { return c.kind_label() == r.kind_label(); });
}

EngineResult<Json> same_attribute(const Command& command, const Json& params) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Node ref = TARNOLITE_TRY(reference(command, *state));
    std::optional<std::size_t> index;
    if (params.is_object()) {
        if (const auto it = params.find("item"); it != params.end()) {
            if (const auto v = non_negative_integer(*it)) index = static_cast<std::size_t>(*v);
        }
    }
    if (!index) index = session.appearance_item();
    const auto& items = ref.appearance.items;
    Test test;
    if (index && *index < items.size()) {
        const AppearanceItem wanted = items[*index];
        test = [wanted](const Node& n) {
            return std::ranges::find(n.appearance.items, wanted) != n.appearance.items.end();
        };
    } else if (!ref.appearance.effects.empty()) {
        const Effect wanted = ref.appearance.effects.front();
        test = [wanted](const Node& n) {
            return std::ranges::any_of(n.appearance.effects,
                                       [&](const Effect& e) { return e.id == wanted.id && e.params == wanted.params; });
        };
    } else {
        const AppearanceItem* top = nullptr;
        for (const auto& item : items) {
            if (tarnolite_doc::appearance::is_fill(item)) top = &item;
        }
        if (!top) return std::unexpected(command.bad("the object has no fill, stroke or effect"));
        const AppearanceItem wanted = *top;
        test = [wanted](const Node& n) {
            return std::ranges::find(n.appearance.items, wanted) != n.appearance.items.end();
        };
    }
    const auto found = walk(*state->document, test, false);
    return replace_and_remember(command, found, params);
}

EngineResult<Json> same_graphic_style(const Command& command, const Json&) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Document& doc = *state->document;
    auto style_of = [&](std::uint32_t id) -> const tarnolite_doc::GraphicStyle* {
        for (const auto& style : doc.graphic_styles) {
            if (style.id == id) return &style;
        }
        return nullptr;
    };
    const Node* ref = state->selection.ids.empty() ? nullptr : doc.node(state->selection.ids.front());
    std::optional<std::uint32_t> id;
    if (ref) id = ref->graphic_style;
    const auto* style = id && *id != 0 ? style_of(*id) : nullptr;
    if (!style || !style::in_sync(*ref, *style)) {
        return std::unexpected(command.bad("the selection has no graphic style"));
    }
    const std::uint32_t wanted = *id;
    const auto found = walk(doc, [&](const Node& n) {
        return n.graphic_style == wanted && style::in_sync(n, *style);
    }, false);
    return replace_and_remember(command, found, Json::object());
}

EngineResult<Json> same_layers(const Command& command, const Json&) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Document& doc = *state->document;
    std::set<NodeId> layers;
    for (NodeId id : state->selection.ids) {
        const auto chain = doc.ancestry(id);
        if (!chain) continue;
        for (auto it = chain->rbegin(); it != chain->rend(); ++it) {
            const Node* n = doc.node(*it);
            if (n && is_layer(*n)) {
                layers.insert(*it);
                break;
            }
        }
    }
    std::vector<NodeId> found;
    for (NodeId layer : layers) {
        if (const Node* n = doc.node(layer)) {
            const auto art = n->layer_art(true);
            found.insert(found.end(), art.begin(), art.end());
        }
    }
    TARNOLITE_TRY(session.select_ids(found));
    return Json(nullptr);
}

}  // namespace tarnolite_engine::cmd::select
