// Pointer interactions: a gesture snapshots the active document at its start,
// every preview starts again from that snapshot, and the end either keeps the
// result as exactly one undo step or puts the snapshot back.
#include <utility>

#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {

EngineResult<void> Session::begin_interaction(std::string_view label) {
    DocState* state = active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    // The first Begin of nested or repeated begins wins, with its label and
    // snapshot.
    if (state->interaction) return {};
    Interaction interaction;
    interaction.selection = state->selection;
    interaction.current_layer = state->current_layer_id;
    interaction.isolated = state->isolated_group;
    interaction.label = std::string(label);
    interaction.highlighted_rows = state->highlighted_row_ids;
    interaction.highlighted_variable = state->highlighted_variable;
    interaction.snapshot = state->document;
    state->interaction = std::move(interaction);
    return {};
}

EngineResult<void> Session::commit_interaction() {
    remember_pending_paint();
    DocState* state = active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    std::optional<Interaction> taken = std::exchange(state->interaction, std::nullopt);
    if (!taken || !taken->last_preview) return {};

    PreviewedCommand preview = std::move(*taken->last_preview);
    taken->last_preview.reset();
    std::optional<tarnolite_doc::JsonValue> repeat = std::move(taken->repeat);
    state->keep_interaction(std::move(*taken));

    const nlohmann::json& params = preview.params.get();
    if (preview.id == "object.transform") {
        if (const auto matrix = cmd::matrix_param(params, "matrix")) {
            const bool copy = params.is_object() && params.contains("copy") && params.at("copy") == true;
            state->transform_again.matrix = *matrix;
            state->transform_again.kind =
                copy ? TransformAgain::Kind::TransformWithCopy : TransformAgain::Kind::Transform;
            state->transform_again.value.reset();
        }
    }
    if (repeat) state->transform_again.value = std::move(*repeat);
    journal.push_back(JournalEntry{std::move(preview.id), std::move(preview.params)});
    return {};
}

EngineResult<void> Session::cancel_interaction() {
    paint_memory.pending_paint.reset();
    DocState* state = active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    state->undo_interaction();
    return {};
}

void Session::remember_pending_paint() {
    if (std::optional<tarnolite_color::Paint> paint = std::exchange(paint_memory.pending_paint, std::nullopt)) {
        remember_paint_now(*paint);
    }
}

void DocState::keep_interaction(Interaction interaction) {
    // The gesture changed nothing when the state still holds the very
    // document object it started from.
    if (interaction.snapshot == document) return;
    push_undo(HistoryEntry{std::move(interaction.selection), std::move(interaction.label),
                           std::move(interaction.snapshot)});
    revision += 1;
}

void DocState::undo_interaction() {
    std::optional<Interaction> taken = std::exchange(interaction, std::nullopt);
    if (!taken) return;
    document = std::move(taken->snapshot);
    selection = std::move(taken->selection);
    current_layer_id = taken->current_layer;
    isolated_group = taken->isolated;
    highlighted_row_ids = std::move(taken->highlighted_rows);
    highlighted_variable = std::move(taken->highlighted_variable);
    revision += 1;
}

}  // namespace tarnolite_engine
