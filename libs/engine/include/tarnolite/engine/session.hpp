// The engine's whole mutable state: the open documents with their undo
// histories, the active document, the current tool, the preferences, the
// clipboard and the bookkeeping of the command that is running. One session
// serves one client; every command runs against it through `execute` with
// exclusive access, and the session takes no locks.
//
// The active index, when present, lies inside `documents`: every operation
// that removes a document recomputes it.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/doc/selection.hpp"
#include "tarnolite/doc/units.hpp"
#include "tarnolite/engine/cmd/clipboard.hpp"
#include "tarnolite/engine/command_spec.hpp"
#include "tarnolite/engine/doc_state.hpp"
#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/engine/prefs.hpp"
#include "tarnolite/engine/tooling.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine {

// One acting command as the user ran it: its id and its parameters merged
// with the values its handler noted, so that a replay repeats it exactly.
struct JournalEntry {
    std::string id;
    tarnolite_doc::JsonValue params;

    bool operator==(const JournalEntry&) const = default;
};

enum class RollBack : bool { No, Yes };

class Session {
public:
    // No open document, the selection tool current, default preferences and
    // an empty clipboard.
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::vector<DocState> documents;
    std::optional<std::size_t> active_index;
    Prefs prefs;
    cmd::clipboard::Clipboard clipboard;
    std::vector<JournalEntry> journal;
    std::unique_ptr<tooling::Tool> tool;
    // True while the actions of a tool are being applied.
    bool applying_actions = false;
    std::vector<std::string> recent_urls;
    std::optional<std::string> language_override;
    // When present, closed or replaced documents are moved here instead of
    // being dropped; cleared at the start of every top-level command.
    std::optional<std::vector<DocState>> closed_stash;
    bool guides_locked = false;
    bool slices_locked = false;
    // Values the running command notes for its journal entry (an object).
    tarnolite_doc::JsonValue notes;
    // How many `execute` calls are running.
    std::uint32_t command_depth = 0;
    // The command depth at which `note_journal` records.
    std::uint32_t journal_depth = 1;
    std::uint32_t untitled_counter = 0;

    // ---- open documents

    // The active document, or null.
    const DocState* active_doc() const;
    DocState* active_doc();
    // The active document, or NoDocument.
    EngineResult<const DocState*> doc() const;
    EngineResult<DocState*> doc_mut();

    // Appends a new DocState (undo limit from `historyStates`), makes it
    // active and answers its index.
    std::size_t add_document(tarnolite_doc::Document document, std::optional<std::string> file_path);
    // False, and nothing done, when the index names no open document.
    bool close_document(std::size_t index);
    // A fresh state for the document in the old one's place, keeping its uid,
    // undo limit, format, format options, converted flag, last view, lossy
    // source, import warnings and open rows; the revision rises by one.
    bool replace_document(std::size_t index, tarnolite_doc::Document document);

    // Records (key, value) for the journal entry of the running command when
    // it runs at the journal depth; drops the value otherwise.
    void note_journal(std::string key, nlohmann::json value);
    // Takes the notes out and merges them with `value`: an object is laid over
    // the notes (its own entries win), null becomes the notes (or stays null
    // without notes), anything else is returned unchanged.
    nlohmann::json noted(nlohmann::json value);

    // ---- commands

    // Runs the catalogued command `id`: unknown ids and refused enabling
    // checks are errors; a top-level call runs under the guard that turns an
    // internal failure into the Internal error and puts back the active
    // document as it was before the command; acting commands are journaled.
    EngineResult<nlohmann::json> execute(std::string_view id, const nlohmann::json& params);
    // Runs a command as the live preview of the open pointer gesture, always
    // starting from the gesture's snapshot.
    EngineResult<nlohmann::json> preview(std::string_view id, const nlohmann::json& params);
    // Every catalogue record's report against this session, in catalogue order.
    std::vector<cmd::CommandInfo> commands() const;

    // ---- the edit transaction

    using EditFn = std::function<EngineResult<void>(tarnolite_doc::Document&, tarnolite_doc::selection::Selection&)>;

    // Runs `edit` on a copy-on-write copy of the active document and on its
    // selection, then the refresh passes and the canvas check; on success the
    // result becomes current, the selection is pruned, the revision rises and
    // one undo step labelled `label` is pushed (none while a pointer gesture
    // is open). On any error the document and selection are put back.
    EngineResult<void> edit_with(std::string_view label, const EditFn& edit);

    // `edit_with` for an edit function answering EngineResult<T>.
    template <class F>
    auto edit(std::string_view label, F&& f)
        -> std::invoke_result_t<F&, tarnolite_doc::Document&, tarnolite_doc::selection::Selection&>;

    // Closes the undo group of every open document; with roll back, each one
    // that recorded a change goes back to its state before the group and the
    // journal loses the entries made during it.
    void end_undo_group(RollBack roll_back);

    // Sets the active document's units as one undo step "Document Setup";
    // nothing happens when it already has them.
    EngineResult<void> set_document_units(tarnolite_doc::Unit unit);
};

template <class F>
auto Session::edit(std::string_view label, F&& f)
    -> std::invoke_result_t<F&, tarnolite_doc::Document&, tarnolite_doc::selection::Selection&> {
    using Result = std::invoke_result_t<F&, tarnolite_doc::Document&, tarnolite_doc::selection::Selection&>;
    using Value = typename Result::value_type;
    if constexpr (std::is_void_v<Value>) {
        return edit_with(label, std::ref(f));
    } else {
        std::optional<Value> out;
        auto done = edit_with(label, [&](tarnolite_doc::Document& doc,
                                         tarnolite_doc::selection::Selection& sel) -> EngineResult<void> {
            auto r = f(doc, sel);
            if (!r) return std::unexpected(std::move(r).error());
            out.emplace(std::move(*r));
            return {};
        });
        if (!done) return std::unexpected(std::move(done).error());
        return std::move(*out);
    }
}

}  // namespace tarnolite_engine
