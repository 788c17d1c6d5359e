#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/export/export.hpp"
#include "cmd/param_fields.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/cmd/export_pipeline.hpp"
#include "tarnolite/engine/cmd/fileio/files.hpp"
#include "tarnolite/engine/cmd/fileio/losses.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::fileio::export_ {

namespace {

// Where a file goes and in what format: each a string, anything else unset.
struct Target {
    std::optional<std::string> path;
    std::optional<std::string> format;
};
constexpr ParamField TARGET_FIELDS[] = {
    param<&Target::path, lenient_text>("path"),
    param<&Target::format, lenient_text>("format"),
};

}  // namespace

EngineResult<const tarnolite_doc::Document*> source(const Session& session, std::string_view,
                                                    const nlohmann::json& params, std::string_view command) {
    const DocState* state = session.active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    // The selection alone is cut out of the document once that copy is part
    // of the program; until then asking for it is refused rather than
    // answered with the whole document.
    if (params.is_object()) {
        const auto it = params.find("selectedOnly");
        if (it != params.end() && *it == true) {
            return std::unexpected(bad(command, "selectedOnly can't be exported yet: export the whole document"));
        }
    }
    return state->document.get();
}

EngineResult<nlohmann::json> export_(const Command& command, const nlohmann::json& params) {
    Session& session = command.session();
    const Target target = TARNOLITE_TRY(read_params<Target>(command, params, TARGET_FIELDS));
    const std::optional<std::string>& path = target.path;
    if (path) {
        const DocState* state = session.active_doc();
        if (!state) return std::unexpected(EngineError::no_document());
        TARNOLITE_TRY(load::check_not_lossy_overwrite(*state, *path, params, command.id()));
    }
    const std::optional<std::string>& format_name = target.format;
    auto chosen = writable_format(format_name ? std::optional<std::string_view>(*format_name) : std::nullopt,
                                  path ? std::optional<std::string_view>(*path) : std::nullopt);
    if (!chosen) return std::unexpected(command.bad(std::move(chosen).error()));
    const Format& format = **chosen;

    // PDF presets are expanded into the parameters here once the PDF writer
    // is part of the program.
    const tarnolite_doc::Document* document = TARNOLITE_TRY(source(session, format.id, params, command.id()));
    const encode::Encoded encoded = TARNOLITE_TRY(encode::encode_all(*document, format.id, params));

    const std::string name = default_name(document->title, format.extensions.front());
    const nlohmann::json extra{{"format", format.id}, {"warnings", encoded.warnings}};
    return write_encoded(path, name, *document, encoded, extra);
}

}  // namespace tarnolite_engine::cmd::fileio::export_
