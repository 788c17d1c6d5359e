// Copy, cut and the paste variants. A paste takes the clipboard out of the
// session and puts it back on every path, so it is never consumed; inside
// one edit it merges the clipboard's resources into the document, gives the
// copies fresh ids, rewrites their references, places and inserts them and
// selects them.
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "cmd/clipboard/clipboard.hpp"
#include "cmd/edit/edit.hpp"
#include "cmd/edit/roots.hpp"
#include "cmd/panelcmds/panelcmds.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/cmd/typecmd.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::edit {

using clipboard::Clipboard;
using clipboard::resources::Imported;
using clipboard::resources::SwatchChoices;
using nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::selection::Selection;
using tarnolite_geom::Affine;

namespace {

bool artboard_tool(const Session& session) { return session.tool && session.tool->id() == "artboard"; }

EngineError artboard_copy_missing() {
    return EngineError::message_text("copying an artboard is not built yet: it waits for the artboard panel commands");
}

const json* member(const json& params, std::string_view key) {
    if (!params.is_object()) return nullptr;
    const auto it = params.find(key);
    return it == params.end() ? nullptr : &*it;
}

std::optional<double> number(const json& params, std::string_view key) {
    const json* v = member(params, key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

// The first unlocked layer named so, top-level layers from the top down,
// each with its sublayers in pre-order.
std::optional<NodeId> layer_named(const Document& doc, const std::string& name) {
    std::optional<NodeId> found;
    std::function<void(const Node&)> visit = [&](const Node& n) {
        if (found) return;
        const auto* layer = n.kind.get_if<NodeKind::Layer>();
        if (!layer) return;
        if (!n.locked && n.name && *n.name == name) {
            found = n.id;
            return;
        }
        for (auto it = layer->children.rbegin(); it != layer->children.rend() && !found; ++it) visit(**it);
    };
    for (auto it = doc.layers.rbegin(); it != doc.layers.rend() && !found; ++it) visit(**it);
    return found;
}

void refresh_text(Node& n) {
    if (auto* text = n.kind.if_text_mut(); text && !text->layout_bounds) typecmd::refresh_bounds(*text);
    if (auto* children = n.kind.children_mut()) {
        for (auto& child : *children) {
            if (child->kind.if_text() || child->kind.children()) refresh_text(tarnolite_doc::node::make_mut(child));
        }
    }
}

}  // namespace

EngineResult<json> paste_clip(Session& session, const json& params, PasteMode mode, const Clipboard& clip,
                              const SwatchChoices& choices) {
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Document& before = *state->document;
    const bool same_document = clip.source_doc == state->uid;
    const std::optional<NodeId> target = state->insertion_parent();
    const auto& boards = std::as_const(before.artboards).get();

    const bool with_artboard = clip.artboard && mode != PasteMode::AllArtboards;
    double board_dx = 0.0;
    if (with_artboard && mode == PasteMode::Paste) {
        double right = -std::numeric_limits<double>::infinity();
        for (const auto& b : boards) right = std::max(right, b.rect.x1);
        board_dx = right + 20.0 - clip.artboard->rect.x0;
    }
    const Node* target_node = target ? before.node(*target) : nullptr;
    const bool remember = (with_artboard || before.paste_remembers_layers) && target_node &&
                          target_node->kind.get_if<NodeKind::Layer>();

    std::optional<tarnolite_doc::Position> anchor;
    if (mode == PasteMode::InFront || mode == PasteMode::InBack) {
        const std::vector<NodeId> ordered = before.paint_order(state->selection.ids);
        if (!ordered.empty()) anchor = before.position(mode == PasteMode::InFront ? ordered.back() : ordered.front());
    }

    std::vector<Affine> transforms;
    const tarnolite_geom::Point origin = clip.source_board ? tarnolite_geom::Point{clip.source_board->x0, clip.source_board->y0}
                                         : boards.empty()  ? tarnolite_geom::Point{0.0, 0.0}
                                                           : tarnolite_geom::Point{boards.front().rect.x0, boards.front().rect.y0};
    if (with_artboard) {
        transforms.push_back(Affine::translate({board_dx, 0.0}));
    } else if (mode == PasteMode::Paste || mode == PasteMode::Library) {
        const auto center = point_param(params, "center");
        if (center) {
            std::optional<tarnolite_geom::Rect> bounds;
            for (const Node& n : clip.nodes) tarnolite_doc::node::union_into(bounds, n.visual_bounds());
            transforms.push_back(bounds ? Affine::translate({center->x - (bounds->x0 + bounds->x1) / 2.0,
                                                             center->y - (bounds->y0 + bounds->y1) / 2.0})
                                        : Affine::identity());
        } else {
            transforms.push_back(Affine::translate({number(params, "dx").value_or(session.prefs.paste_offset),
                                                    number(params, "dy").value_or(session.prefs.paste_offset)}));
        }
    } else if (mode == PasteMode::AllArtboards) {
        if (!boards.empty()) {
            for (const auto& b : boards) transforms.push_back(Affine::translate({b.rect.x0 - origin.x, b.rect.y0 - origin.y}));
        }
    } else {
        const json* index = member(params, "artboard");
        std::optional<std::uint64_t> board;
        if (index && index->is_number_unsigned()) board = index->get<std::uint64_t>();
        if (index && index->is_number_integer() && index->get<std::int64_t>() >= 0) board = index->get<std::uint64_t>();
        if (board && *board < boards.size() && clip.source_board) {
            const auto& r = boards[static_cast<std::size_t>(*board)].rect;
            transforms.push_back(Affine::translate({r.x0 - clip.source_board->x0, r.y0 - clip.source_board->y0}));
        } else {
            transforms.push_back(Affine::identity());
        }
    }

    std::optional<std::size_t> added_board;
    Imported imported;
    const std::vector<NodeId> ids =
        TARNOLITE_TRY(session.edit(paste_label(mode), [&](Document& doc, Selection& selection) -> EngineResult<std::vector<NodeId>> {
            imported = clipboard::resources::import_into(clip, doc, choices, same_document);
            if (with_artboard) {
                auto rect = clip.artboard->rect;
                rect.x0 += board_dx;
                rect.x1 += board_dx;
                added_board = panelcmds::push_artboard_copy(doc, *clip.artboard, rect);
            }
            std::map<std::string, NodeId> layers_by_name;
            std::map<std::optional<NodeId>, std::size_t> inserted;
            std::vector<NodeId> out;
            const std::size_t back_or_top = mode == PasteMode::InBack ? 0 : std::numeric_limits<std::size_t>::max();
            for (const Affine& m : transforms) {
                for (std::size_t i = 0; i < clip.nodes.size(); ++i) {
                    Node copy = TARNOLITE_TRY(doc.reid(clip.nodes[i]));
                    imported.relink.node(copy);
                    if (!(m == Affine::identity())) copy.transform_scaled(m, {});
                    std::optional<NodeId> layer;
                    if (remember && i < clip.layer_names.size() && clip.layer_names[i]) {
                        const std::string& name = *clip.layer_names[i];
                        if (const auto it = layers_by_name.find(name); it != layers_by_name.end()) {
                            layer = it->second;
                        } else {
                            layer = layer_named(doc, name);
                            if (!layer) layer = TARNOLITE_TRY(doc.add_layer(name));
                            layers_by_name.emplace(name, *layer);
                        }
                    }
                    std::optional<NodeId> parent;
                    std::size_t index = 0;
                    const std::size_t step = mode == PasteMode::InFront ? 1 : 0;
                    if (layer) {
                        parent = *layer;
                        if (anchor && anchor->parent == *layer) {
                            index = anchor->index + step + inserted[parent];
                        } else {
                            index = back_or_top == 0 ? inserted[parent] : back_or_top;
                        }
                    } else if (anchor) {
                        parent = anchor->parent;
                        index = anchor->index + step + inserted[parent];
                    } else {
                        parent = target;
                        index = back_or_top == 0 ? inserted[parent] : back_or_top;
                    }
                    out.push_back(TARNOLITE_TRY(doc.insert(parent, index, std::move(copy))));
                    ++inserted[parent];
                }
            }
            selection.clear();
            selection.set(out);
            for (NodeId id : out) {
                if (Node* n = doc.node_mut(id)) refresh_text(*n);
            }
            return out;
        }));

    if (added_board && artboard_tool(session)) {
        session.tool->set_option("active", *added_board);
        Session::store_tool_settings(session.prefs, *session.tool);
    }
    json id_list = json::array();
    for (NodeId id : ids) id_list.push_back(id.value);
    return json{{"added", imported.added},
                {"artboard", added_board ? json(*added_board) : json(nullptr)},
                {"ids", std::move(id_list)},
                {"merged", imported.merged},
                {"renamed", imported.renamed}};
}

std::string_view paste_label(PasteMode mode) {
    switch (mode) {
        case PasteMode::Paste: return "Paste";
        case PasteMode::InFront: return "Paste in Front";
        case PasteMode::InBack: return "Paste in Back";
        case PasteMode::InPlace: return "Paste in Place";
        case PasteMode::AllArtboards: return "Paste on All Artboards";
        case PasteMode::Library: return "Place from Library";
    }
    return "Paste";
}

EngineResult<json> paste(const Command& command, const json& params, PasteMode mode) {
    Session& session = command.session();
    const SwatchChoices choices = TARNOLITE_TRY(SwatchChoices::parse(command.id(), params));
    // The clipboard is taken out for the paste and put back on every path,
    // also when the paste fails or throws.
    struct PutBack {
        Session& session;
        Clipboard clip;
        ~PutBack() { session.clipboard = std::move(clip); }
    } held{session, std::exchange(session.clipboard, Clipboard{})};
    return paste_clip(session, params, mode, held.clip, choices);
}

EngineResult<json> place_clip(Session& session, const Clipboard& clip, double x, double y) {
    const SwatchChoices choices = TARNOLITE_TRY(SwatchChoices::parse("library.use", json::object()));
    const auto coordinate = [](double v) { return std::isfinite(v) ? json(v) : json(nullptr); };
    return paste_clip(session, json{{"center", {coordinate(x), coordinate(y)}}}, PasteMode::Library, clip, choices);
}

EngineResult<json> copy(const Command& command, const json&) {
    Session& session = command.session();
    if (artboard_tool(session)) return std::unexpected(artboard_copy_missing());
    const DocState* state = TARNOLITE_TRY(session.doc());
    const std::vector<NodeId> roots = roots_of(*state->document, state->document->paint_order(state->selection.ids));
    session.clipboard = Clipboard::copy(*state->document, state->uid, roots);
    return json{{"copied", session.clipboard.nodes.size()}};
}

EngineResult<json> cut(const Command& command, const json& params) {
    Session& session = command.session();
    if (artboard_tool(session)) return std::unexpected(artboard_copy_missing());
    const DocState* state = TARNOLITE_TRY(session.doc());
    const std::vector<NodeId> roots = roots_of(*state->document, state->document->paint_order(state->selection.ids));
    TARNOLITE_TRY(copy(command, params));
    const CommandSpec* clear_command = find_command("edit.clear");
    const Command clearing(session, *clear_command);
    if (!state->selection.anchors.empty()) return clear(clearing, json::object());
    json ids = json::array();
    for (NodeId id : roots) ids.push_back(id.value);
    return clear(clearing, json{{"ids", std::move(ids)}});
}

EngineResult<json> paste_plain(const Command& c, const json& p) { return paste(c, p, PasteMode::Paste); }
EngineResult<json> paste_in_front(const Command& c, const json& p) { return paste(c, p, PasteMode::InFront); }
EngineResult<json> paste_in_back(const Command& c, const json& p) { return paste(c, p, PasteMode::InBack); }
EngineResult<json> paste_in_place(const Command& c, const json& p) { return paste(c, p, PasteMode::InPlace); }
EngineResult<json> paste_on_all_artboards(const Command& c, const json& p) { return paste(c, p, PasteMode::AllArtboards); }

}  // namespace tarnolite_engine::cmd::edit
