// Undo and redo: moving steps between the active document's two history
// stacks and putting the document and selection of the step back. Neither
// records a step of its own nor runs the edit transaction's refresh passes:
// every document they restore was refreshed when it was recorded.
#include <nlohmann/json.hpp>

#include "cmd/edit/edit.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::edit {

namespace {

// Isolation and the current layer follow opacity-mask editing across a
// history move: a restored document that edits a mask isolates its editing
// group; leaving mask editing ends an isolation of the group it used.
void follow_mask_editing(DocState& state, const tarnolite_doc::Document& replaced) {
    const tarnolite_doc::Document& restored = *state.document;
    if (restored.mask_edit) {
        state.isolated_group = restored.mask_edit->layer;
        state.current_layer_id = restored.mask_edit->layer;
        return;
    }
    state.view_opacity_mask = false;
    if (replaced.mask_edit && state.isolated_group == replaced.mask_edit->layer) {
        state.isolated_group.reset();
        state.current_layer_id = restored.default_layer();
    }
}

// The history move of either direction, with the mask adjustment.
EngineResult<std::string> move(Session& session, EngineResult<std::string> (DocState::*step)()) {
    DocState* state = TARNOLITE_TRY(session.doc_mut());
    // The document being replaced stays alive on the other stack.
    const DocPtr replaced = state->document;
    std::string label = TARNOLITE_TRY((state->*step)());
    follow_mask_editing(*state, *replaced);
    return label;
}

}  // namespace

EngineResult<nlohmann::json> undo(const Command& command, const nlohmann::json&) {
    Session& session = command.session();
    const DocState* before = session.active_doc();
    // Typing is under way when the open gesture is the text tool's and it has
    // applied a command.
    const bool typing = before && before->interaction && before->interaction->label == "Typing" &&
                        before->interaction->last_preview.has_value();
    // An open gesture becomes its own step first, so that it is the one undone.
    TARNOLITE_TRY(session.commit_interaction());
    if (typing && session.tool) {
        session.tool->set_option("endTyping", true);
        Session::store_tool_settings(session.prefs, *session.tool);
    }
    std::string label = TARNOLITE_TRY(move(session, &DocState::undo));
    return nlohmann::json{{"undone", std::move(label)}};
}

EngineResult<nlohmann::json> redo(const Command& command, const nlohmann::json&) {
    std::string label = TARNOLITE_TRY(move(command.session(), &DocState::redo));
    return nlohmann::json{{"redone", std::move(label)}};
}

}  // namespace tarnolite_engine::cmd::edit
