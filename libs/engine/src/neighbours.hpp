// The calls the session makes into subsystems that are not part of the
// program yet: the text, symbol, tool, recovery, perspective and new-art
// services. Each is a no-op (or the neutral answer) until its subsystem lands
// and this file calls it instead; callers already call them at the right
// place and in the right order.
#pragma once

#include <cstdint>
#include <optional>

#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/tools/tool_context.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_doc::text {
struct TextObject;
}

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::neighbours {

// Installs, once per process, the hooks through which the document model
// opens placed documents.
void install_placed_document_hooks();

// Lays out every text object of a document being added that has no cached
// bounds yet, and caches its bounds and baselines.
void refresh_text_bounds(tarnolite_doc::Document& doc);

// Re-creates the current tool's state when the active document changes.
void reset_tool_for_doc_switch(Session& session);

// Forgets the data-recovery copy kept for the open document `uid`.
void recovery_forget(Session& session, std::uint64_t uid);

// Remembers the look of `object` in the active document for new art.
void take_new_art_look(Session& session, tarnolite_doc::node::NodeId object);

// Whether a shape drawn as a preview goes onto the perspective grid: the
// document's grid is shown with an active plane.
bool perspective_draws_shapes(const tarnolite_doc::Document& doc);

// The current tool's step after a command while it takes text input; applies
// the actions it returns.
void tool_after_command(Session& session);

// What laying out area text or text on a path tells: whether it overflows
// its frame or path, and the scale applied to fit area text.
struct TextLayoutSummary {
    bool overflow = false;
    double fit_scale = 1.0;
};
TextLayoutSummary text_layout_summary(const tarnolite_doc::text::TextObject& text);

// The perspective grid of a document: whether it is shown; showing it (its
// attached art collected, stored into the document); and the plane-widget
// button under a point (0 left, 1 right, 2 ground, 3 none), if any.
bool perspective_grid_shown(const tarnolite_doc::Document& doc);
void perspective_show_grid(tarnolite_doc::Document& doc);
std::optional<std::uint8_t> perspective_widget_hit(const tarnolite_doc::Document& doc, double scale,
                                                   const std::optional<tarnolite_tools::Viewport>& viewport,
                                                   std::uint8_t corner, tarnolite_geom::Point point);

// Drops the liquify stroke in progress, if any.
void drop_liquify_stroke(Session& session);

}  // namespace tarnolite_engine::neighbours
