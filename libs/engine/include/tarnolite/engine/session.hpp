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
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/doc/selection.hpp"
#include "tarnolite/doc/sides.hpp"
#include "tarnolite/doc/units.hpp"
#include "tarnolite/engine/cmd/clipboard.hpp"
#include "tarnolite/engine/cmd/recovery_state.hpp"
#include "tarnolite/engine/command_spec.hpp"
#include "tarnolite/engine/doc_state.hpp"
#include "tarnolite/engine/draw_mode.hpp"
#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/engine/paint_memory.hpp"
#include "tarnolite/engine/prefs.hpp"
#include "tarnolite/engine/tooling.hpp"
#include "tarnolite/tools/paint_defaults.hpp"

namespace tarnolite_doc {
class Document;
struct GraphicStyle;
}

namespace tarnolite_engine::cmd::newart {
struct NewArt;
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
    // View > Hide Slices, shared by every open document.
    bool slices_hidden = false;
    // Data Recovery: the store in use and this session's claim on its area.
    cmd::recovery::Recovery recovery;

    // The current fill and stroke and the look of new art, and what the
    // session remembers of paints (paint_memory.cpp).
    tarnolite_tools::PaintDefaults paint_defaults;
    PaintMemory paint_memory;
    // The drawing mode and the Draw Inside target (view.drawMode).
    DrawModeState drawing;

    // The tool host (tool_host.cpp, tool_events.cpp): the tool set aside while
    // a temporary selection tool is current, the last selection tool made
    // current, the view of the last pointer event, a tool failure waiting for
    // the next event, and whether the press hit the perspective plane widget.
    std::unique_ptr<tooling::Tool> lent_tool;
    std::optional<std::string> last_selection_tool;
    tooling::ToolView tool_view;
    std::optional<EngineError> pending_tool_error;
    bool widget_click = false;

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

    // ---- the object selection (select.cpp)

    using SelectFn = std::function<void(tarnolite_doc::selection::Selection&, const tarnolite_doc::Document&)>;

    // The one way a command changes the active document's object selection:
    // forgets the Appearance panel's active item, applies `change` and prunes
    // the selection, moves the current layer to the editable layer holding the
    // last selected object when the id list changed, raises the revision
    // (always) and drops a puppet warp record made for another selection.
    // Never an undo step, never makes the document count as modified.
    // NoDocument, with nothing changed but the forgotten item, without an
    // active document.
    EngineResult<void> select(const SelectFn& change);
    // `select` with a change that selects exactly `ids` (first place of a
    // repeated id kept).
    EngineResult<void> select_ids(std::span<const tarnolite_doc::node::NodeId> ids);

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

    // ---- pointer interactions (interaction.cpp)

    // Opens a gesture on the active document with its undo label; a gesture
    // already open keeps its own label and snapshot.
    EngineResult<void> begin_interaction(std::string_view label);
    // Ends the gesture as one undo step holding its last preview (none when
    // nothing was previewed or nothing changed) and journals that preview.
    EngineResult<void> commit_interaction();
    // Ends the gesture and puts back the document as it was at its start.
    EngineResult<void> cancel_interaction();
    // Remembers the paint used during the gesture, if any.
    void remember_pending_paint();

    // ---- paint memory and the look of new art (paint_memory.cpp)

    // The Appearance panel's active item, while it applies to the active
    // document's targets and lies within the focused object's items.
    std::optional<std::size_t> appearance_item() const;
    // The object (and item) whose paint the Fill (stroke false) or Stroke
    // proxy shows.
    std::optional<ProxySource> proxy_source(tarnolite_doc::PaintSide side) const;
    ProxyPair proxy_paints() const;
    MixedPair proxy_mixed() const;
    // Remembers a used paint: at once, or at the commit of an open gesture.
    void remember_paint(const tarnolite_color::Paint& paint);
    void remember_paint_now(const tarnolite_color::Paint& paint);
    // The look new art would use, if any.
    std::optional<tarnolite_doc::appearance::Appearance> new_art_template() const;
    // Makes a look the new-art template and its fill, stroke and width current.
    void take_new_art(const tarnolite_doc::appearance::Appearance& appearance, float opacity,
                      tarnolite_color::blend::BlendMode blend, std::optional<std::string> style, bool inherited);
    cmd::newart::NewArt new_art_look(const tarnolite_color::Paint& fill, const tarnolite_color::Paint& stroke,
                                     double width) const;
    // A graphic style applied with nothing selected.
    void new_art_style(const tarnolite_doc::GraphicStyle& style, bool add);
    // The template to edit in place (made when there is none).
    tarnolite_doc::appearance::Appearance& new_art_template_mut();
    tarnolite_doc::appearance::StrokeLayer new_art_stroke() const;
    // The stroke the Stroke panel shows.
    std::optional<tarnolite_doc::appearance::StrokeLayer> shown_stroke() const;
    void select_freeform_point(std::optional<std::size_t> point);
    std::optional<std::size_t> selected_freeform_point() const;
    std::optional<std::size_t> selected_stop() const;
    // The context a stop or point selection is kept with.
    PaintContextKey paint_context_key() const;

    // ---- the tool host (tool_host.cpp)

    // Makes a tool current; the perspective tools first show the grid.
    EngineResult<void> select_tool(std::string_view id, const tooling::ToolView& view);
    EngineResult<void> switch_tool(std::string_view id, const tooling::ToolView& view);
    // Ends a temporary tool swap.
    EngineResult<void> give_back_tool(const tooling::ToolView& view);
    std::string_view tool_id() const;
    bool tool_busy() const;
    // Sets one option on the current tool and keeps the kept ones.
    void set_tool_option(std::string_view name, const nlohmann::json& value);
    nlohmann::json tool_options_of(std::string_view id);
    nlohmann::json set_tool_options(std::optional<std::string_view> id, const nlohmann::json& values);
    // The host command "tool.setOption"; fails only with "unknown tool `{}`".
    std::expected<nlohmann::json, std::string> set_tool_option_cmd(const nlohmann::json& params);
    // Copies a tool's kept options into `toolSettings`, and back.
    static void store_tool_settings(Prefs& prefs, const tooling::Tool& tool);
    static void restore_tool_settings(const std::map<std::string, tarnolite_doc::JsonValue>& settings,
                                      tooling::Tool& tool);
    // A fresh tool of the same kind when the active document changes.
    void reset_tool_for_doc_switch();

    // ---- tool events (tool_events.cpp)

    EngineResult<tooling::UiRequests> pointer(const tarnolite_tools::PointerEvent& event,
                                              const tooling::ToolView& view);
    EngineResult<tooling::UiRequests> tool_key(tarnolite_tools::Key key, tarnolite_tools::Mods mods,
                                               const tooling::ToolView& view);
    bool tool_claims_key(tarnolite_tools::Key key, const tooling::ToolView& view);
    // A timer tick while the pointer is held, `hold` seconds.
    EngineResult<tooling::UiRequests> tool_tick(double hold, const tooling::ToolView& view);
    EngineResult<tooling::UiRequests> apply_actions(const tarnolite_tools::Actions& actions);
    // The context of one tool call; needs an active document.
    tarnolite_tools::ToolContext tool_context(const tooling::ToolView& view) const;
    // Lets a text-editing tool follow a top-level command.
    void after_command_step();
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
