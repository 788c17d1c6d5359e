// Saved selections: named lists of objects kept with the document (at most
// 25, names unique and case-sensitive), saved, recalled, renamed, deleted
// and listed.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/docmenu/docmenu.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::docmenu {

using nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::SavedSelection;
using tarnolite_doc::selection::Selection;

namespace {

constexpr std::size_t MOST_SAVED = 25;

std::optional<std::string> given_name(const json& params, std::string_view key) {
    if (!params.is_object()) return std::nullopt;
    const auto it = params.find(key);
    if (it == params.end() || !it->is_string()) return std::nullopt;
    return SavedSelection::clean_name(it->get_ref<const std::string&>());
}

std::optional<std::size_t> find_saved(const std::vector<SavedSelection>& saved, std::string_view name) {
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i].name == name) return i;
    }
    return std::nullopt;
}

}  // namespace

Availability has_saved_selection(const Session& session) {
    const DocState* state = session.active_doc();
    if (!state) return unavailable("no document open");
    if (state->document->saved_selections.empty()) return unavailable("no saved selections");
    return available();
}

EngineResult<json> selection_save(const Command& command, const json& params) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const std::vector<SavedSelection>& saved = std::as_const(state->document->saved_selections);
    const std::string name = given_name(params, "name").value_or(SavedSelection::default_name(saved));
    const auto replaced = find_saved(saved, name);
    if (!replaced && saved.size() >= MOST_SAVED) {
        return std::unexpected(command.bad(fmt::format("a document keeps at most {} saved selections", MOST_SAVED)));
    }
    SavedSelection record{name, state->selection.ids};
    TARNOLITE_TRY(session.edit("Save Selection", [&](Document& doc, Selection&) -> EngineResult<void> {
        if (replaced) {
            doc.saved_selections[*replaced] = std::move(record);
        } else {
            doc.saved_selections.push_back(std::move(record));
        }
        return {};
    }));
    return json{{"name", name}};
}

EngineResult<json> selection_recall(const Command& command, const json& params) {
    Session& session = command.session();
    const json* name = params.is_object() && params.contains("name") ? &params["name"] : nullptr;
    if (!name || !name->is_string()) return std::unexpected(command.bad("missing name"));
    const DocState* state = TARNOLITE_TRY(session.doc());
    const std::vector<SavedSelection>& saved = std::as_const(state->document->saved_selections);
    const auto index = find_saved(saved, name->get_ref<const std::string&>());
    if (!index) return std::unexpected(command.bad(fmt::format("no saved selection `{}`", name->get_ref<const std::string&>())));
    const std::vector<tarnolite_doc::node::NodeId> objects = saved[*index].objects;
    TARNOLITE_TRY(session.select([&](Selection& selection, const Document& doc) {
        selection.clear();
        for (const auto id : objects) {
            if (doc.node(id)) selection.add(id);
        }
    }));
    return json{{"count", session.active_doc()->selection.ids.size()}};
}

EngineResult<json> selection_edit_saved(const Command& command, const json& params) {
    Session& session = command.session();
    const json single = json::array({params});
    const json& edits = params.is_object() && params.contains("edits") && params["edits"].is_array() ? params["edits"] : single;
    const DocState* state = TARNOLITE_TRY(session.doc());
    const std::vector<SavedSelection>& before = std::as_const(state->document->saved_selections);
    std::vector<SavedSelection> after = before;
    std::vector<bool> deleted(before.size(), false);
    for (const json& edit : edits) {
        const auto name = edit.is_object() && edit.contains("name") && edit["name"].is_string()
                              ? std::optional<std::string>(edit["name"].get<std::string>())
                              : std::nullopt;
        if (!name) return std::unexpected(command.bad("missing name"));
        const auto index = find_saved(before, *name);
        if (!index) return std::unexpected(command.bad(fmt::format("no saved selection `{}`", *name)));
        if (const auto it = edit.find("delete"); it != edit.end() && it->is_boolean() && it->get<bool>()) {
            deleted[*index] = true;
            continue;
        }
        if (deleted[*index]) continue;
        if (auto renamed = given_name(edit, "newName")) after[*index].name = std::move(*renamed);
    }
    std::vector<SavedSelection> kept;
    std::set<std::string> names;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (deleted[i]) continue;
        if (!names.insert(after[i].name).second) {
            return std::unexpected(command.bad(fmt::format("two saved selections would be named `{}`", after[i].name)));
        }
        kept.push_back(std::move(after[i]));
    }
    if (kept == before) return nullptr;
    TARNOLITE_TRY(session.edit("Edit Selection", [&](Document& doc, Selection&) -> EngineResult<void> {
        doc.saved_selections = std::move(kept);
        return {};
    }));
    return nullptr;
}

EngineResult<json> selection_saved_list(const Command& command, const json&) {
    const DocState* state = TARNOLITE_TRY(command.session().doc());
    json names = json::array();
    for (const SavedSelection& record : std::as_const(state->document->saved_selections)) names.push_back(record.name);
    return names;
}

}  // namespace tarnolite_engine::cmd::docmenu
