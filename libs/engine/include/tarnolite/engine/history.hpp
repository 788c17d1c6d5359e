// The undo history of one open document and its undo group.
//
// A step holds the document and selection from before a change (shared, never
// copied) and the label of the command that made it. Undo steps and redo steps
// are both kept oldest first; at most `limit` undo steps are kept, the oldest
// going first.
//
// An undo group makes several edits one step: inside it only the first step is
// kept, so one undo goes back to before the group. Ending it with roll back
// puts the document back as it was before the group and drops the journal
// entries made during it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tarnolite/doc/selection.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine {

using DocPtr = std::shared_ptr<const tarnolite_doc::Document>;

struct HistoryEntry {
    tarnolite_doc::selection::Selection selection;
    std::string label;
    DocPtr document;
};

inline constexpr std::size_t DEFAULT_UNDO_LIMIT = 500;

struct History {
    std::vector<HistoryEntry> undo;
    std::vector<HistoryEntry> redo;
    std::size_t limit = DEFAULT_UNDO_LIMIT;
};

struct UndoGroup {
    // The shared document of the group's step: absent until the first step
    // inside the group is pushed.
    DocPtr document;
    // The session's journal length when the group was opened.
    std::size_t journal_length = 0;
    // The document and selection before the group's first change, kept apart
    // from the step itself: with an undo limit of 0 the step is dropped at once,
    // and a roll back must still find the state to put back.
    DocPtr start_document;
    std::optional<tarnolite_doc::selection::Selection> start_selection;
};

}  // namespace tarnolite_engine
