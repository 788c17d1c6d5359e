// The edit transaction: one road for every change of a document.
#include <utility>

#include "refresh_passes.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/canvas.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {

using tarnolite_doc::Document;
using tarnolite_doc::selection::Selection;

namespace {

// Puts the selection back when the edit leaves by an internal failure: the
// document itself is only replaced once everything has succeeded.
class SelectionRestore {
public:
    SelectionRestore(Selection& live, const Selection& before) : m_live(live), m_before(before) {}
    ~SelectionRestore() {
        if (m_armed) m_live = m_before;
    }
    void disarm() { m_armed = false; }

private:
    Selection& m_live;
    const Selection& m_before;
    bool m_armed = true;
};

}  // namespace

EngineResult<void> Session::edit_with(std::string_view label, const EditFn& edit) {
    DocState* state = active_doc();
    if (!state) return std::unexpected(EngineError::no_document());

    const DocPtr before = state->document;
    const Selection selection_before = state->selection;
    SelectionRestore restore(state->selection, selection_before);

    // The snapshot always shares the document, so the record is copied here;
    // its nodes stay shared until the edit changes them.
    auto working = std::make_shared<Document>(*before);

    auto fail = [&](EngineError error) -> EngineResult<void> {
        state->selection = selection_before;
        restore.disarm();
        return std::unexpected(std::move(error));
    };

    if (auto done = edit(*working, state->selection); !done) return fail(std::move(done).error());
    if (auto refreshed = passes::shaper_refresh(*before, *working); !refreshed) {
        return fail(std::move(refreshed).error());
    }
    passes::run_refresh_passes(*before, *working);
    if (!doc_sane(*working, *state) || !changes_sane(*before, *working)) {
        return fail(EngineError::message_text(std::string(CANVAS_MESSAGE)));
    }

    restore.disarm();
    state->selection.prune(*working);
    state->document = std::move(working);
    state->revision += 1;
    if (!state->interaction) state->push_undo(HistoryEntry{selection_before, std::string(label), before});
    return {};
}

}  // namespace tarnolite_engine
