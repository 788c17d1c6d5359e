// One open document: the shared Document that commands edit copy-on-write,
// the document as last saved, the selection, the undo history, and the panel
// and file state that belong to that document.
//
// A document is modified exactly when `document` and `saved` are not the same
// shared object: identity, not content. Every successful edit replaces
// `document` by a new object, so it becomes modified; saving stores the
// current object as `saved`.
//
// `uid` identifies the open document for as long as it is open (data
// recovery, the link memory and the appearance focus refer to it); it comes
// from the process-wide counter NEXT_DOC_UID and is never reused.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/doc/saved_view.hpp"
#include "tarnolite/doc/selection.hpp"
#include "tarnolite/engine/cmd/recovery_state.hpp"
#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/engine/history.hpp"
#include "tarnolite/engine/interaction.hpp"
#include "tarnolite/engine/paint_memory.hpp"

namespace tarnolite_engine {

// Starts at 1; every DocState takes its value and adds one.
extern std::atomic<std::uint64_t> NEXT_DOC_UID;

// The Layers-panel rows left open (expanded).
struct OpenRows {
    std::set<tarnolite_doc::node::NodeId> ids;

    bool operator==(const OpenRows&) const = default;

    // What to store with the document when it is saved: nothing when exactly
    // the top-level layers are open (the default state), else the open
    // containers in ascending id order (possibly none: every row closed).
    std::optional<std::vector<tarnolite_doc::node::NodeId>> saved(const tarnolite_doc::Document& doc) const;
};

// What Transform Again repeats.
struct TransformAgain {
    enum class Kind : std::uint8_t { Transform = 0, TransformWithCopy = 1, None = 2 };

    std::array<double, 6> matrix{1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    Kind kind = Kind::None;
    std::optional<tarnolite_doc::JsonValue> value;
};

// The last Select Same request: criterion, options and text.
struct SelectSameRequest {
    std::string criterion;
    tarnolite_doc::JsonValue options;
    std::string text;
};

// What Reselect repeats: the last Select Same command run on the document,
// its parameters and the selection just before it ran.
struct Reselect {
    std::string command;
    tarnolite_doc::JsonValue params;
    std::vector<tarnolite_doc::node::NodeId> basis;
};

class DocState {
public:
    // Takes the document's stored open rows and last view out of it (into
    // `open_rows` and `last_view`) and picks the current layer: the topmost
    // top-level layer that is visible and unlocked, else the topmost one.
    DocState(tarnolite_doc::Document document, std::optional<std::string> file_path);

    DocPtr document;
    DocPtr saved;
    tarnolite_doc::selection::Selection selection;
    History history;
    std::optional<UndoGroup> undo_group;
    std::optional<Interaction> interaction;
    // As stored; `current_layer()` checks that it still names a layer.
    std::optional<tarnolite_doc::node::NodeId> current_layer_id;
    std::optional<tarnolite_doc::node::NodeId> isolated_group;
    // As stored; `highlighted_rows()` drops objects that are gone.
    std::vector<tarnolite_doc::node::NodeId> highlighted_row_ids;
    std::optional<std::string> highlighted_variable;
    OpenRows open_rows;
    std::optional<std::string> file_path;
    std::string format = "tarnolite";
    std::optional<tarnolite_doc::SavedView> last_view;
    std::vector<std::string> import_warnings;
    std::optional<std::string> lossy_source;
    std::optional<SelectSameRequest> last_select_same;
    // Written only by the Select Same commands; read by select.reselect.
    std::optional<Reselect> reselect;
    TransformAgain transform_again;
    std::map<std::string, tarnolite_doc::JsonValue> format_options;
    std::uint64_t revision = 1;
    std::uint64_t uid = 0;
    bool transparency_grid = false;
    // The opacity mask shown alone instead of the art (View Opacity Mask).
    bool view_opacity_mask = false;
    bool recovered = false;
    bool converted = false;
    // The document's last Data Recovery copy, if it has one.
    std::optional<cmd::recovery::RecoveryCopy> recovery_copy;

    bool modified() const { return document != saved; }

    // The file name of the path (else the document's title); for a converted
    // or recovered document its stem followed by " [Converted]" or " [Recovered]".
    std::string title() const;
    // Gives `saved` an empty document of its own, so the state stays modified
    // until it is saved.
    void mark_unsaved();
    std::optional<tarnolite_doc::node::NodeId> current_layer() const;
    std::vector<tarnolite_doc::node::NodeId> highlighted_rows() const;
    // Where new objects go: the isolated group, else the current layer when it
    // and its ancestry are visible and unlocked, else the topmost visible
    // unlocked top-level layer, else the topmost layer.
    std::optional<tarnolite_doc::node::NodeId> insertion_parent() const;

    // Records one undo step, keeping the history within its limit and
    // clearing the redo steps; inside an undo group only the group's first
    // step is kept.
    void push_undo(HistoryEntry entry);

    // The history moves under Undo and Redo: the newest step is taken off one
    // list, the current document and selection go onto the other under the
    // step's label, the step's document and selection become current, the
    // revision rises and the selection is pruned. Answers the step's label, or
    // the Message "nothing to undo" / "nothing to redo" with nothing changed.
    EngineResult<std::string> undo();
    EngineResult<std::string> redo();

    // Ends an interaction taken out of this state as one undo step with its
    // label, snapshot and start selection, and raises the revision; nothing
    // is recorded when the gesture left the snapshot itself in place.
    void keep_interaction(Interaction interaction);
    // Takes the open interaction out and puts back its snapshot and the
    // selection, layer, isolation and panel rows of its start (revision + 1);
    // the history is untouched.
    void undo_interaction();

    // Whether the Fill and Stroke proxies show differing paints for the
    // selection: through the item at `index` of each selected object when the
    // Appearance panel's focus is valid for it, else through each painted
    // object's own paint.
    MixedPair proxy_mixed(bool focus_valid, std::size_t index) const;
};

}  // namespace tarnolite_engine
