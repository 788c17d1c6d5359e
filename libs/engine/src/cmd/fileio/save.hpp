// Saving: the four save commands (`document.save`, `file.saveAs`,
// `file.saveCopy`, `file.saveAsTemplate`), `file.revert` and
// `file.formatOptions`.
//
// A save runs in four steps. `save_plan` turns the parameters and the active
// document into a `SavePlan` (format, options, target, suggested name and
// folder, the File Info date) and refuses everything that can be refused
// before encoding, among it an overwrite of a file whose import lost art.
// `save_job` stamps the dates and prepares the document and the encoder
// parameters; `SaveJob::encode` produces the files (one per save, plus one per
// artboard with `separateArtboards`). The command then writes them (or answers
// them inline), and `SaveJob::complete` records the save on the document,
// forgets its recovery copy and refreshes the documents that place the saved
// file. A failure before the write changes nothing but the stamped dates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/doc/node_fwd.hpp"
#include "tarnolite/engine/cmd/export_encoded.hpp"
#include "tarnolite/engine/command_spec.hpp"
#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/engine/history.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_engine {
class Session;
class DocState;
struct Prefs;
}  // namespace tarnolite_engine

namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::fileio {
struct Format;
}

namespace tarnolite_engine::cmd::fileio::save {

// Which command plans the save; each names its errors by its command id.
enum class SaveKind : std::uint8_t { Save, SaveAs, Copy, Template };

// "document.save", "file.saveAs", "file.saveCopy", "file.saveAsTemplate".
std::string_view command_id(SaveKind kind);

// The registry ids a save may write, in the order the refusals list them.
inline constexpr std::array<std::string_view, 6> SAVE_FORMATS = {"tarnolite", "template", "pdf", "svg", "svgz", "ai"};

// Option maps are ordered by name, as the document remembers them.
using OptionMap = std::map<std::string, tarnolite_doc::JsonValue>;

struct SavePlan {
    SaveKind kind = SaveKind::Save;
    // A record of the static registry; one of the save formats.
    const Format* format = nullptr;
    OptionMap options;
    // None: the encoded data goes back inline.
    std::optional<std::string> path;
    std::string name;
    std::optional<std::string> folder;
    DateParam modified;
};

// The plan of a save on the active document, or the refusal.
[[nodiscard]] EngineResult<SavePlan> save_plan(Session& session, SaveKind kind, const nlohmann::json& params);

// The save format a text names (id or extension, any ASCII case, leading dots
// dropped), or the refusal text.
[[nodiscard]] std::expected<const Format*, std::string> save_format_of(std::string_view text);

// Whether `key` is an option of the format: one of its option rows, or for
// `pdf` and `ai` a PDF export setting.
bool reads_option(const Format& format, std::string_view key);

// `HOME`, else `USERPROFILE`; none when the chosen one is empty.
std::optional<std::string> home_folder();
// `templatesFolder`, else "Documents/Tarnolite Templates" in the home folder.
std::optional<std::string> templates_folder(const Prefs& prefs);
// The templates folder, created when missing; its nearest existing ancestor
// when it cannot be; else the home folder.
std::optional<std::string> templates_dialog_folder(const Prefs& prefs);

struct SaveJob {
    SaveKind kind = SaveKind::Save;
    const Format* format = nullptr;
    // Kept unchanged: they become the document's remembered options.
    OptionMap options;
    std::optional<std::string> path;
    std::string name;
    std::optional<std::string> folder;
    DateParam modified;
    // Artboards (0-based) that get a file of their own, in range order.
    std::vector<std::size_t> artboards;
    // The encoder's parameters: a JSON object.
    tarnolite_doc::JsonValue params;
    DocPtr document;
    // The DocState's document when the job was made: its saved snapshot after
    // a successful save.
    DocPtr snapshot;

    // The document's file, then one per separate artboard.
    [[nodiscard]] EngineResult<encode::Encoded> encode() const;
    [[nodiscard]] EngineResult<encode::Encoded> encode_one(const tarnolite_doc::Document& document) const;
    // Applies a finished save to one DocState (a save or save-as to a file,
    // not a template); otherwise nothing changes.
    void finish(DocState& state) const;
    // After the files were written or returned: finishes the DocState of
    // `serial` (if still open), forgets its recovery copy, refreshes the
    // documents that place the saved native file.
    void complete(Session& session, std::uint64_t serial) const;
};

[[nodiscard]] EngineResult<SaveJob> save_job(Session& session, const SavePlan& plan);
[[nodiscard]] EngineResult<SaveJob> job_for(const Session& session, const DocState& state, const SavePlan& plan);

// Trims a node's subtree in place to the art on one artboard: layers stay
// (and are trimmed in turn), other children stay whole when their visual
// bounds touch the rectangle, edges included.
void keep_on(tarnolite_doc::node::NodePtr& node, const tarnolite_geom::Rect& rect);

// ---- commands

[[nodiscard]] EngineResult<nlohmann::json> save(Session& session, SaveKind kind, const nlohmann::json& params);
Availability can_revert(const Session& session);
[[nodiscard]] EngineResult<nlohmann::json> revert(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> format_options(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::fileio::save
