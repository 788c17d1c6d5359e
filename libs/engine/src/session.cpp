#include "tarnolite/engine/session.hpp"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "neighbours.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/tools/factory.hpp"

namespace tarnolite_engine {

using tarnolite_doc::Document;

Session::Session() : notes(nlohmann::json::object()) {
    neighbours::install_placed_document_hooks();
    tool = tarnolite_tools::create("selection");
}

Session::~Session() = default;

const DocState* Session::active_doc() const {
    if (!active_index || *active_index >= documents.size()) return nullptr;
    return &documents[*active_index];
}

DocState* Session::active_doc() {
    if (!active_index || *active_index >= documents.size()) return nullptr;
    return &documents[*active_index];
}

EngineResult<const DocState*> Session::doc() const {
    if (const DocState* state = active_doc()) return state;
    return std::unexpected(EngineError::no_document());
}

EngineResult<DocState*> Session::doc_mut() {
    if (DocState* state = active_doc()) return state;
    return std::unexpected(EngineError::no_document());
}

std::size_t Session::add_document(Document document, std::optional<std::string> file_path) {
    neighbours::refresh_text_bounds(document);
    neighbours::reset_tool_for_doc_switch(*this);
    DocState state(std::move(document), std::move(file_path));
    state.history.limit = prefs.history_states;
    documents.push_back(std::move(state));
    active_index = documents.size() - 1;
    return *active_index;
}

bool Session::close_document(std::size_t index) {
    if (index >= documents.size()) return false;
    neighbours::reset_tool_for_doc_switch(*this);
    neighbours::recovery_forget(*this, documents[index].uid);
    DocState removed = std::move(documents[index]);
    documents.erase(documents.begin() + static_cast<std::ptrdiff_t>(index));
    if (documents.empty()) {
        active_index.reset();
    } else {
        active_index = std::min(index, documents.size() - 1);
    }
    if (closed_stash) closed_stash->push_back(std::move(removed));
    return true;
}

bool Session::replace_document(std::size_t index, Document document) {
    if (index >= documents.size()) return false;
    neighbours::refresh_text_bounds(document);
    if (active_index == index) neighbours::reset_tool_for_doc_switch(*this);
    DocState& old = documents[index];
    DocState fresh(std::move(document), old.file_path);
    fresh.history.limit = old.history.limit;
    fresh.uid = old.uid;
    fresh.revision = old.revision + 1;
    fresh.format = old.format;
    fresh.format_options = old.format_options;
    fresh.converted = old.converted;
    fresh.last_view = old.last_view;
    fresh.lossy_source = old.lossy_source;
    fresh.import_warnings = old.import_warnings;
    fresh.open_rows = old.open_rows;
    DocState replaced = std::exchange(old, std::move(fresh));
    if (closed_stash) closed_stash->push_back(std::move(replaced));
    return true;
}

void Session::note_journal(std::string key, nlohmann::json value) {
    if (command_depth != journal_depth) return;
    nlohmann::json& map = notes.get_mut();
    if (!map.is_object()) map = nlohmann::json::object();
    map[std::move(key)] = std::move(value);
}

nlohmann::json Session::noted(nlohmann::json value) {
    nlohmann::json taken = std::exchange(notes.get_mut(), nlohmann::json::object());
    if (!taken.is_object()) taken = nlohmann::json::object();
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) taken[key] = std::move(member);
        return taken;
    }
    if (value.is_null()) return taken.empty() ? nlohmann::json() : taken;
    return value;
}

std::vector<cmd::CommandInfo> Session::commands() const {
    std::vector<cmd::CommandInfo> out;
    const auto specs = cmd::command_specs();
    out.reserve(specs.size());
    for (const cmd::CommandSpec& spec : specs) out.push_back(spec.info(*this));
    return out;
}

void Session::end_undo_group(RollBack roll_back) {
    std::optional<std::size_t> journal_length;
    for (DocState& state : documents) {
        std::optional<UndoGroup> group = std::exchange(state.undo_group, std::nullopt);
        if (roll_back == RollBack::No || !group || !group->start_document) continue;
        auto& undo = state.history.undo;
        if (group->document && !undo.empty() && undo.back().document == group->document) undo.pop_back();
        // The state before the group's first change, also when the undo limit
        // has already dropped the group's step.
        state.document = group->start_document;
        state.selection = std::move(*group->start_selection);
        state.revision += 1;
        journal_length = group->journal_length;
    }
    if (journal_length && journal.size() >= *journal_length) journal.resize(*journal_length);
}

EngineResult<void> Session::set_document_units(tarnolite_doc::Unit unit) {
    const DocState* state = active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    if (state->document->units == unit) return {};
    auto set_units = [unit](Document& doc, tarnolite_doc::selection::Selection&) -> EngineResult<void> {
        doc.units = unit;
        return {};
    };
    return edit_with("Document Setup", set_units);
}

}  // namespace tarnolite_engine
