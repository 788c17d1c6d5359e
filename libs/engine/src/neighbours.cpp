#include "neighbours.hpp"

namespace tarnolite_engine::neighbours {

void install_placed_document_hooks() {}

void refresh_text_bounds(tarnolite_doc::Document&) {}

void reset_tool_for_doc_switch(Session&) {}

void recovery_forget(Session&, std::uint64_t) {}

void take_new_art_look(Session&, tarnolite_doc::node::NodeId) {}

bool perspective_draws_shapes(const tarnolite_doc::Document&) { return false; }

void tool_after_command(Session&) {}

}  // namespace tarnolite_engine::neighbours
