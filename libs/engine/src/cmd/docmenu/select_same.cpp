// Select > Same by symbol and by text attributes, and Select > Object by kind:
// each replaces the selection by objects found over the whole document. The
// search has its own notion of what may be selected: only a top-level
// layer's own hidden or locked flag keeps its art out; below it containers
// are entered whatever their flags and every other object must itself be
// visible and unlocked.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cmd/docmenu/docmenu.hpp"
#include "cmd/edit/roots.hpp"
#include "tarnolite/base/text.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::docmenu {

using nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::selection::AnchorSet;
using tarnolite_doc::selection::Selection;
using tarnolite_doc::text::CharStyle;
using tarnolite_doc::text::TextKind;
using tarnolite_doc::text::TextObject;

namespace {

using Test = std::function<bool(const Node&)>;

void visit(const Node& n, const Test& test, std::vector<NodeId>& out) {
    if (const auto* children = n.kind.children()) {
        for (const auto& child : *children) visit(*child, test, out);
        return;
    }
    if (n.visible && !n.locked && test(n)) out.push_back(n.id);
}

std::vector<NodeId> candidates(const Document& doc, const Test& test) {
    std::vector<NodeId> out;
    for (const auto& layer : doc.layers) {
        if (layer->visible && !layer->locked) visit(*layer, test, out);
    }
    return out;
}

// Selects `found` in place of the selection and remembers the command for
// Reselect with the selection it started from.
EngineResult<json> finish_same(const Command& command, const std::vector<NodeId>& found) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    std::vector<NodeId> basis = state->selection.ids;
    TARNOLITE_TRY(session.select_ids(found));
    session.active_doc()->reselect = Reselect{std::string(command.id()), json::object(), std::move(basis)};
    return json{{"count", found.size()}};
}

EngineResult<json> by_kind(const Command& command, const Test& test) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const std::vector<NodeId> found = candidates(*state->document, test);
    TARNOLITE_TRY(session.select_ids(found));
    return json{{"count", found.size()}};
}

// The first run's style of the first text object under the selected
// objects, taken in selection order; an id that names nothing ends the search.
EngineResult<CharStyle> same_text(const Command& command) {
    const DocState* state = command.session().active_doc();
    if (state) {
        for (NodeId id : state->selection.ids) {
            const Node* n = state->document->node(id);
            if (!n) break;
            const TextObject* first = nullptr;
            n->walk([&](const Node& m) {
                if (!first) first = m.kind.if_text();
            });
            if (first) return first->runs.empty() ? CharStyle{} : first->runs.front().style;
        }
    }
    return std::unexpected(command.bad("select a text object"));
}

using StyleTest = bool (*)(const CharStyle& run, const CharStyle& reference);

bool same_size(const CharStyle& a, const CharStyle& b) { return std::fabs(a.size - b.size) < 1e-6; }
bool same_family(const CharStyle& a, const CharStyle& b) { return a.font_family == b.font_family; }
bool same_family_style(const CharStyle& a, const CharStyle& b) {
    return same_family(a, b) && a.font_style == b.font_style;
}

EngineResult<json> same_text_by(const Command& command, StyleTest test) {
    const CharStyle reference = TARNOLITE_TRY(same_text(command));
    const DocState* state = TARNOLITE_TRY(command.session().doc());
    const auto found = candidates(*state->document, [&](const Node& n) {
        const TextObject* text = n.kind.if_text();
        return text && std::ranges::any_of(text->runs, [&](const auto& run) { return test(run.style, reference); });
    });
    return finish_same(command, found);
}

// The brush of the topmost stroke item; an earlier stroke item's brush does
// not count.
const std::optional<std::string>* top_stroke_brush(const Node& n) {
    const auto& items = n.appearance.items;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (tarnolite_doc::appearance::is_stroke(*it)) {
            return &std::get<tarnolite_doc::appearance::StrokeLayer>(*it).brush;
        }
    }
    return nullptr;
}

template <class Kind>
bool text_of_kind(const Node& n) {
    const TextObject* text = n.kind.if_text();
    return text && std::holds_alternative<Kind>(text->kind.value);
}

}  // namespace

EngineResult<json> same_symbol_instance(const Command& command, const json&) {
    const DocState* state = TARNOLITE_TRY(command.session().doc());
    const Document& doc = *state->document;
    const Node* reference = state->selection.ids.empty() ? nullptr : doc.node(state->selection.ids.front());
    if (!reference) return std::unexpected(command.bad("nothing selected"));
    const auto* symbol = reference->kind.get_if<NodeKind::SymbolInstance>();
    std::vector<NodeId> found;
    if (symbol) {
        found = candidates(doc, [&](const Node& n) {
            const auto* instance = n.kind.get_if<NodeKind::SymbolInstance>();
            return instance && instance->symbol == symbol->symbol;
        });
    }
    return finish_same(command, found);
}

EngineResult<json> same_font_family(const Command& command, const json&) { return same_text_by(command, same_family); }
EngineResult<json> same_font_family_style(const Command& command, const json&) {
    return same_text_by(command, same_family_style);
}
EngineResult<json> same_font_family_style_size(const Command& command, const json&) {
    return same_text_by(command, [](const CharStyle& a, const CharStyle& b) { return same_family_style(a, b) && same_size(a, b); });
}
EngineResult<json> same_font_size(const Command& command, const json&) { return same_text_by(command, same_size); }
EngineResult<json> same_text_fill(const Command& command, const json&) {
    return same_text_by(command, [](const CharStyle& a, const CharStyle& b) { return a.fill == b.fill; });
}
EngineResult<json> same_text_stroke(const Command& command, const json&) {
    return same_text_by(command, [](const CharStyle& a, const CharStyle& b) { return a.stroke == b.stroke; });
}

EngineResult<json> object_point_text(const Command& command, const json&) {
    return by_kind(command, text_of_kind<TextKind::Point>);
}
EngineResult<json> object_area_text(const Command& command, const json&) {
    return by_kind(command, text_of_kind<TextKind::Area>);
}
EngineResult<json> object_brush_strokes(const Command& command, const json&) {
    return by_kind(command, [](const Node& n) {
        const auto* brush = top_stroke_brush(n);
        return brush && brush->has_value();
    });
}
EngineResult<json> object_bristle_brush_strokes(const Command& command, const json&) {
    return by_kind(command, [](const Node& n) {
        const auto* brush = top_stroke_brush(n);
        return brush && brush->has_value() && tarnolite_base::text::ascii_lower(**brush).find("bristle") != std::string::npos;
    });
}

EngineResult<json> object_direction_handles(const Command& command, const json&) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Document& doc = *state->document;
    const std::vector<NodeId> roots = TARNOLITE_TRY(edit::selected_roots(session));
    std::vector<std::pair<NodeId, AnchorSet>> paths;
    std::size_t total = 0;
    for (NodeId id : roots) {
        const Node* root = doc.node(id);
        if (!root) continue;
        root->walk([&](const Node& n) {
            const auto* path = n.kind.get_if<NodeKind::Path>();
            if (!path) return;
            AnchorSet anchors;
            for (std::size_t s = 0; s < path->path.subpaths.size(); ++s) {
                for (std::size_t a = 0; a < path->path.subpaths[s].anchors.size(); ++a) anchors.emplace(s, a);
            }
            total += anchors.size();
            paths.emplace_back(n.id, std::move(anchors));
        });
    }
    TARNOLITE_TRY(session.select([&](Selection& selection, const Document&) {
        selection.clear();
        for (auto& [id, anchors] : paths) {
            selection.add(id);
            selection.anchors[id] = anchors;
        }
    }));
    return json{{"anchors", total}};
}

}  // namespace tarnolite_engine::cmd::docmenu
