// The save commands, `file.revert` and `file.formatOptions`.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/fileio/load.hpp"
#include "cmd/fileio/save.hpp"
#include "cmd/param_fields.hpp"
#include "neighbours.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/cmd/fileio/files.hpp"
#include "tarnolite/engine/cmd/fileio/native.hpp"
#include "tarnolite/engine/cmd/fileio/pdfimport.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/format/base64.hpp"

namespace tarnolite_engine::cmd::fileio::save {

EngineResult<nlohmann::json> save(Session& session, SaveKind kind, const nlohmann::json& params) {
    const SavePlan plan = TARNOLITE_TRY(save_plan(session, kind, params));
    const SaveJob job = TARNOLITE_TRY(save_job(session, plan));
    const DocState* state = session.active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    const std::uint64_t serial = state->uid;

    const encode::Encoded encoded = TARNOLITE_TRY(job.encode());
    const nlohmann::json common{{"format", plan.format->id}, {"warnings", encoded.warnings}};

    nlohmann::json answer;
    if (job.path) {
        answer = TARNOLITE_TRY(write_encoded(job.path, job.name, *job.document, encoded, common));
        // The target exactly as planned, also when separate artboards made
        // several files.
        answer["path"] = *job.path;
    } else {
        answer = TARNOLITE_TRY(write_encoded(std::nullopt, job.name, *job.document, encoded, common));
        answer["name"] = job.name;
        if (job.folder) answer["folder"] = *job.folder;
    }
    job.complete(session, serial);
    // A stamping save answers the date it recorded for the journal, so that a
    // caller sees what a replay will stamp (the note exists only at the top
    // level).
    if (const nlohmann::json& notes = session.notes.get(); notes.is_object() && notes.contains("modified")) {
        answer["modified"] = notes.at("modified");
    }
    return answer;
}

Availability can_revert(const Session& session) {
    const DocState* state = session.active_doc();
    if (!state) return unavailable("no document open");
    if (!state->file_path) return unavailable("the document has never been saved");
    if (state->modified()) return available();
    return unavailable("no changes since the last save");
}

EngineResult<nlohmann::json> revert(const Command& command, const nlohmann::json&) {
    Session& session = command.session();
    const DocState* state = session.active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    if (!state->file_path) return std::unexpected(command.bad("the document has never been saved"));
    const std::string path = *state->file_path;
    const std::size_t index = *session.active_index;
    const std::uint64_t serial = state->uid;

    const std::vector<std::uint8_t> bytes = TARNOLITE_TRY(read_file(path));
    load::Loaded loaded = TARNOLITE_TRY(load::load_with(path, bytes, pdfimport::LoadOptions{}));

    neighbours::recovery_forget(session, serial);
    session.replace_document(index, std::move(loaded.document));
    return nlohmann::json{{"path", path}};
}

namespace {

struct FormatOptionsParams {
    std::optional<std::string> format;
};
constexpr ParamField FORMAT_OPTIONS_FIELDS[] = {
    param<&FormatOptionsParams::format, lenient_text>("format"),
};

}  // namespace

EngineResult<nlohmann::json> format_options(const Command& command, const nlohmann::json& params) {
    const auto p = TARNOLITE_TRY(read_params<FormatOptionsParams>(command, params, FORMAT_OPTIONS_FIELDS));
    Session& session = command.session();
    const DocState* state = session.active_doc();
    const std::string text = p.format ? *p.format : state ? state->format : "tarnolite";
    const Format* found = format(text);
    if (!found || !found->write) {
        return std::unexpected(command.bad(fmt::format("`{}` is no writable format (see document.formats)", text)));
    }
    nlohmann::json row = found->to_json();
    const bool own = state && state->format == found->id;
    const bool native_format = found->id == "tarnolite" || found->id == "template";
    const nlohmann::json pref_params =
        native_format ? native::with_compression_pref(session.prefs, nlohmann::json::object()) : nlohmann::json();
    for (auto& [name, description] : row["options"].items()) {
        nlohmann::json value = nullptr;
        if (own && state->format_options.contains(name)) {
            value = state->format_options.at(name).get();
        } else if (native_format && pref_params.contains(name)) {
            value = pref_params.at(name);
        } else if (description.contains("default")) {
            value = description.at("default");
        }
        description["value"] = std::move(value);
    }
    nlohmann::json save_formats = nlohmann::json::array();
    for (std::string_view id : SAVE_FORMATS) {
        if (const Format* f = format_by_id(id)) {
            save_formats.push_back({{"id", f->id}, {"label", f->label}, {"extensions", f->extensions}});
        }
    }
    row["saveFormats"] = std::move(save_formats);
    return row;
}

}  // namespace tarnolite_engine::cmd::fileio::save
