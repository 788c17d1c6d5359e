// Command execution: the one road from a command id and its parameters to
// the command's result.
#include <algorithm>
#include <array>
#include <exception>
#include <new>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "neighbours.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/guard.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {

using tarnolite_doc::node::NodeId;

namespace {

// What a top-level command puts back when it ends by an internal failure.
struct GuardSnapshot {
    std::uint64_t uid = 0;
    DocPtr document;
    tarnolite_doc::selection::Selection selection;
    std::optional<Interaction> interaction;
    std::size_t active_index = 0;
};

// The shapes a preview draws on the perspective grid when it is shown with an
// active plane.
constexpr std::array<std::string_view, 10> PERSPECTIVE_SHAPES = {
    "shape.arc",     "shape.line",    "shape.star",      "shape.flare",     "shape.spiral",
    "shape.ellipse", "shape.polygon", "shape.rectangle", "shape.polarGrid", "shape.rectangularGrid",
};

void put_back(Session& session, const std::optional<GuardSnapshot>& snapshot) {
    // An undo group cannot outlive the command that opened it: close any the
    // failed command left open, putting its documents back.
    const bool group_open = std::any_of(session.documents.begin(), session.documents.end(),
                                        [](const DocState& s) { return s.undo_group.has_value(); });
    if (group_open) session.end_undo_group(RollBack::Yes);
    if (!snapshot) return;
    for (DocState& state : session.documents) {
        if (state.uid != snapshot->uid) continue;
        state.document = snapshot->document;
        state.selection = snapshot->selection;
        state.interaction = snapshot->interaction;
        state.revision += 1;
        break;
    }
    if (snapshot->active_index < session.documents.size()) session.active_index = snapshot->active_index;
}

}  // namespace

EngineResult<nlohmann::json> Session::execute(std::string_view id, const nlohmann::json& params) {
    const cmd::CommandSpec* spec = cmd::find_command(id);
    if (!spec) return std::unexpected(EngineError::unknown_command(std::string(id)));

    // Clearing named objects needs no selection, only a document.
    if (id == "edit.clear" && params.is_object() && params.contains("ids")) {
        if (!active_doc()) return std::unexpected(EngineError::unavailable(std::string(id), "no document open"));
    } else if (auto available = spec->enabled(*this); !available) {
        return std::unexpected(EngineError::unavailable(std::string(id), std::move(available).error()));
    }

    const cmd::Command command(*this, *spec);
    EngineResult<nlohmann::json> result;
    if (command_depth == 0) {
        notes = nlohmann::json::object();
        journal_depth = 1;
        closed_stash.reset();
        std::optional<GuardSnapshot> snapshot;
        if (const DocState* state = active_doc()) {
            snapshot = GuardSnapshot{state->uid, state->document, state->selection, state->interaction, *active_index};
        }
        command_depth += 1;
        try {
            result = spec->run(command, params);
        } catch (const std::bad_alloc&) {
            // Not a bug: the machine ran out. The document is put back as
            // for any failure, and the command says so in words.
            command_depth = 0;
            notes = nlohmann::json::object();
            put_back(*this, snapshot);
            return std::unexpected(EngineError::message_text(fmt::format("not enough memory to run `{}`", id)));
        } catch (...) {
            std::string message = guard::panic_message(std::current_exception());
            command_depth = 0;
            notes = nlohmann::json::object();
            put_back(*this, snapshot);
            return std::unexpected(EngineError::internal(std::string(id), std::move(message)));
        }
        command_depth -= 1;
    } else {
        // An internal failure here travels up to the enclosing top-level guard.
        command_depth += 1;
        result = spec->run(command, params);
        command_depth -= 1;
    }
    if (!result) return result;

    if (command_depth == 0 && !prefs.new_art_basic) {
        if (const DocState* state = active_doc()) {
            std::optional<NodeId> first = state->selection.target;
            if (!first && !state->selection.ids.empty()) first = state->selection.ids.front();
            if (first && state->document->node(*first)) neighbours::take_new_art_look(*this, *first);
        }
    }

    if (spec->acting && command_depth == 0) {
        const DocState* state = active_doc();
        if (!state || !state->interaction) journal.push_back(JournalEntry{std::string(id), noted(params)});
    }

    if (command_depth == 0 && !applying_actions && tool && tool->wants_text()) neighbours::tool_after_command(*this);
    return result;
}

EngineResult<nlohmann::json> Session::preview(std::string_view id, const nlohmann::json& params) {
    DocState* state = active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    if (!state->interaction) return std::unexpected(EngineError::message_text("no interaction in progress"));

    // Every preview starts from the gesture's start, never from the last preview.
    state->document = state->interaction->snapshot;
    state->selection = state->interaction->selection;

    std::string run_id(id);
    nlohmann::json run_params = params;
    const bool shape = std::find(PERSPECTIVE_SHAPES.begin(), PERSPECTIVE_SHAPES.end(), id) != PERSPECTIVE_SHAPES.end();
    if (shape && neighbours::perspective_draws_shapes(*state->document)) {
        run_id = "perspective.draw";
        run_params = nlohmann::json{{"command", std::string(id)}, {"params", params}};
    }

    auto result = execute(run_id, run_params);
    nlohmann::json noted_params = noted(run_params);

    DocState* after = active_doc();
    if (!after) return std::unexpected(EngineError::no_document());
    if (after->interaction) after->interaction->last_preview = PreviewedCommand{run_id, std::move(noted_params)};
    return result;
}

}  // namespace tarnolite_engine
