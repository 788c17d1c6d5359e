// The calls the session makes into subsystems that are not part of the
// program yet: the text, symbol, tool, recovery, perspective and new-art
// services. Each is a no-op (or the neutral answer) until its subsystem lands
// and this file calls it instead; callers already call them at the right
// place and in the right order.
#pragma once

#include <cstdint>

#include "tarnolite/doc/node_id.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::neighbours {

// Installs, once per process, the hooks through which the document model
// opens placed documents.
void install_placed_document_hooks();

// Recomputes the bounds of the point-text objects of a document being added.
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

}  // namespace tarnolite_engine::neighbours
