// Save planning: which format, options, target, suggested name and folder a
// save uses, decided and checked before anything is encoded.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/fileio/save.hpp"
#include "cmd/param_fields.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/engine/cmd/fileio/losses.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/engine/file_access.hpp"
#include "tarnolite/engine/prefs.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::fileio::save {

namespace {

// The PDF options a `pdf` or `ai` save reads besides its option rows.
constexpr std::array<std::string_view, 18> PDF_KEYS = {
    "artboard",   "artboards",       "range",       "useArtboards", "preset",   "standard",
    "compatibility", "preserveEditing", "compression", "marks",        "bleed",    "output",
    "advanced",   "security",        "includeNonPrinting", "createLayers", "flattenerPreset", "flattener",
};

std::string save_list() {
    std::string out;
    for (std::string_view id : SAVE_FORMATS) {
        if (!out.empty()) out += ", ";
        out += id;
    }
    return out;
}

bool is_save_format(std::string_view id) {
    return std::find(SAVE_FORMATS.begin(), SAVE_FORMATS.end(), id) != SAVE_FORMATS.end();
}

// Where a file goes and in what format: each a string, anything else unset.
struct Target {
    std::optional<std::string> path;
    std::optional<std::string> format;
};
constexpr ParamField TARGET_FIELDS[] = {
    param<&Target::path, lenient_text>("path"),
    param<&Target::format, lenient_text>("format"),
};

// The SVG options of a value: its members named like the SVG option rows
// (but `svg`) that are not null, then the members of its `svg` object over
// them.
std::expected<OptionMap, std::string> svg_options_map(const Format& svg, const nlohmann::json& value) {
    OptionMap out;
    if (!value.is_object()) return out;
    for (const FormatOption& row : svg.options) {
        if (row.name == "svg") continue;
        const auto it = value.find(std::string(row.name));
        if (it != value.end() && !it->is_null()) out[std::string(row.name)] = *it;
    }
    const auto nested = value.find("svg");
    if (nested != value.end() && !nested->is_null()) {
        if (!nested->is_object()) {
            return std::unexpected(std::string("`svg` must be an object of SVG options (see document.formats)"));
        }
        for (const auto& [key, member] : nested->items()) out[key] = member;
    }
    return out;
}

std::optional<std::string> env_text(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace

std::string_view command_id(SaveKind kind) {
    switch (kind) {
        case SaveKind::Save: return "document.save";
        case SaveKind::SaveAs: return "file.saveAs";
        case SaveKind::Copy: return "file.saveCopy";
        case SaveKind::Template: return "file.saveAsTemplate";
    }
    return "document.save";
}

std::expected<const Format*, std::string> save_format_of(std::string_view text) {
    const Format* found = format(text);
    if (!found) return std::unexpected(fmt::format("unknown format `{}` (Save writes {})", text, save_list()));
    if (!is_save_format(found->id)) {
        return std::unexpected(
            fmt::format("Save writes {}, not {}: use document.export for other formats", save_list(), found->label));
    }
    return found;
}

bool reads_option(const Format& format, std::string_view key) {
    for (const FormatOption& row : format.options) {
        if (row.name == key) return true;
    }
    if (format.id != "pdf" && format.id != "ai") return false;
    // The member names of the PDF export settings join this list when the
    // PDF writer is part of the program.
    return std::find(PDF_KEYS.begin(), PDF_KEYS.end(), key) != PDF_KEYS.end();
}

std::optional<std::string> home_folder() {
    // Only a value that is valid text counts; an empty HOME gives none
    // without falling back.
    std::optional<std::string> home = env_text("HOME");
    if (!home) home = env_text("USERPROFILE");
    if (!home || home->empty()) return std::nullopt;
    return home;
}

std::optional<std::string> templates_folder(const Prefs& prefs) {
    if (!prefs.templates_folder.empty()) return prefs.templates_folder;
    const auto home = home_folder();
    if (!home) return std::nullopt;
    return (std::filesystem::path(*home) / "Documents" / "Tarnolite Templates").string();
}

std::optional<std::string> templates_dialog_folder(const Prefs& prefs) {
    const auto folder = templates_folder(prefs);
    if (!folder) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_directory(*folder, ec)) {
        // A refusal or a failure only moves the answer up to an ancestor.
        if (file_access::check_write(*folder)) std::filesystem::create_directories(*folder, ec);
    }
    for (std::filesystem::path at(*folder); !at.empty(); at = at.parent_path()) {
        if (std::filesystem::is_directory(at, ec)) return at.string();
        if (at == at.parent_path()) break;
    }
    return home_folder();
}

EngineResult<SavePlan> save_plan(Session& session, SaveKind kind, const nlohmann::json& params) {
    const DocState* state = session.active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    const std::string_view id = command_id(kind);

    auto read = read_params<Target>(params, TARGET_FIELDS);
    if (!read) return std::unexpected(bad(id, std::move(read).error()));
    const Target& target = *read;
    const std::optional<std::string>& path = target.path;
    const std::optional<std::string>& format_param = target.format;

    std::string format_text;
    if (kind == SaveKind::Template) {
        format_text = "template";
    } else if (format_param) {
        format_text = *format_param;
    } else if (path) {
        const auto ext = extension(*path);
        const Format* by_ext = ext && !ext->empty() ? format(*ext) : nullptr;
        format_text = by_ext ? std::string(by_ext->id) : state->format;
    } else {
        format_text = state->format;
    }
    auto chosen = save_format_of(format_text);
    if (!chosen) return std::unexpected(bad(id, std::move(chosen).error()));
    const Format& fmt_record = **chosen;

    SavePlan plan;
    plan.kind = kind;
    plan.format = &fmt_record;

    if (params.is_object() && params.contains("options") && !params.at("options").is_null()) {
        const nlohmann::json& given = params.at("options");
        if (!given.is_object()) return std::unexpected(bad(id, "options must be an object (see file.formatOptions)"));
        for (const auto& [key, value] : given.items()) {
            if (reads_option(fmt_record, key)) plan.options[key] = value;
        }
    }
    if (fmt_record.id == "svg" || fmt_record.id == "svgz") {
        nlohmann::json gathered = nlohmann::json::object();
        for (const auto& [key, value] : plan.options) gathered[key] = value.get();
        auto from_options = svg_options_map(fmt_record, gathered);
        if (!from_options) return std::unexpected(bad(id, std::move(from_options).error()));
        auto from_params = svg_options_map(fmt_record, params);
        if (!from_params) return std::unexpected(bad(id, std::move(from_params).error()));
        plan.options = std::move(*from_options);
        for (auto& [key, value] : *from_params) plan.options[key] = std::move(value);
    } else if (params.is_object()) {
        for (const auto& [key, value] : params.items()) {
            if (value.is_null() || key == "path" || !reads_option(fmt_record, key)) continue;
            plan.options[key] = value;
        }
    }
    if (plan.options.empty() && fmt_record.id == state->format) plan.options = state->format_options;

    if (path) {
        plan.path = path;
    } else if (kind == SaveKind::Save && !state->converted && !state->recovered && fmt_record.id == state->format) {
        plan.path = state->file_path;
    }

    const std::string stem = path_stem(state->file_path ? *state->file_path : state->document->title);
    const std::string_view ext = fmt_record.extensions.front();
    switch (kind) {
        case SaveKind::Save:
        case SaveKind::SaveAs: plan.name = fmt::format("{}.{}", stem, ext); break;
        case SaveKind::Copy: plan.name = fmt::format("{} copy.{}", stem, ext); break;
        case SaveKind::Template: plan.name = fmt::format("{} template.{}", stem, ext); break;
    }

    if (kind == SaveKind::Template) {
        plan.folder = templates_dialog_folder(session.prefs);
    } else if (state->file_path) {
        std::string parent = std::filesystem::path(*state->file_path).parent_path().string();
        if (!parent.empty()) plan.folder = std::move(parent);
    }

    plan.modified = TARNOLITE_TRY(date_param(params, "modified", id));

    if (plan.path) TARNOLITE_TRY(load::check_not_lossy_overwrite(*state, *plan.path, params, id));
    return plan;
}

}  // namespace tarnolite_engine::cmd::fileio::save
