#include "neighbours.hpp"

#include <algorithm>

#include "cmd/recovery/recovery.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/cmd/style_capture.hpp"
#include "tarnolite/engine/cmd/typecmd.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/layout.hpp"

namespace tarnolite_engine::neighbours {

void install_placed_document_hooks() {}

void refresh_text_bounds(tarnolite_doc::Document& doc) {
    std::vector<tarnolite_doc::node::NodeId> stale;
    for (const auto& layer : doc.layers)
        layer->walk([&](const tarnolite_doc::node::Node& n) {
            if (const auto* text = n.kind.if_text(); text && !text->layout_bounds) stale.push_back(n.id);
        });
    for (const auto id : stale)
        if (auto* node = doc.node_mut(id))
            if (auto* text = node->kind.if_text_mut()) cmd::typecmd::refresh_bounds(*text);
}

void reset_tool_for_doc_switch(Session& session) { session.reset_tool_for_doc_switch(); }

void recovery_forget(Session& session, std::uint64_t uid) { cmd::recovery::forget(session, uid); }

void take_new_art_look(Session& session, tarnolite_doc::node::NodeId object) {
    const DocState* state = session.active_doc();
    if (!state) return;
    const tarnolite_doc::Document& doc = *state->document;
    const tarnolite_doc::node::Node* node = doc.node(object);
    if (!node) return;
    std::optional<std::string> style_name;
    if (node->graphic_style) {
        const auto& styles = doc.graphic_styles.get();
        const auto it = std::find_if(styles.begin(), styles.end(),
                                     [&](const tarnolite_doc::GraphicStyle& s) { return s.id == *node->graphic_style; });
        if (it != styles.end() && cmd::style::in_sync(*node, *it)) style_name = it->name;
    }
    session.take_new_art(cmd::style::captured(*node), node->opacity, node->blend, std::move(style_name), true);
}

bool perspective_draws_shapes(const tarnolite_doc::Document&) { return false; }

void tool_after_command(Session& session) { session.after_command_step(); }

TextLayoutSummary text_layout_summary(const tarnolite_doc::text::TextObject& text) {
    const auto laid = tarnolite_text::layout::layout(tarnolite_text::fontdb::FontDb::global(), text);
    return {laid.overflow, laid.fit_scale};
}

bool perspective_grid_shown(const tarnolite_doc::Document&) { return false; }

void perspective_show_grid(tarnolite_doc::Document&) {}

std::optional<std::uint8_t> perspective_widget_hit(const tarnolite_doc::Document&, double,
                                                   const std::optional<tarnolite_tools::Viewport>&, std::uint8_t,
                                                   tarnolite_geom::Point) {
    return std::nullopt;
}

void drop_liquify_stroke(Session&) {}

}  // namespace tarnolite_engine::neighbours
