#include "cmd/recovery/native_io.hpp"

#include <nlohmann/json.hpp>

#include "cmd/fileio/load.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/engine/doc_state.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::recovery::native_io {

EngineResult<fileio::save::SaveJob> job(const Session& session, const DocState& state, const std::string& file_name) {
    fileio::save::SavePlan plan;
    plan.format = fileio::format_by_id("tarnolite");
    plan.name = file_name;
    plan.path = state.file_path;
    return fileio::save::job_for(session, state, plan);
}

std::expected<std::vector<std::uint8_t>, std::string> encode(const fileio::save::SaveJob& job) {
    auto encoded = job.encode();
    if (!encoded) return std::unexpected(encoded.error().message());
    if (encoded->files.empty()) return std::unexpected(std::string("nothing encoded"));
    return std::move(encoded->files.front().bytes);
}

std::expected<Read, std::string> read(std::span<const std::uint8_t> bytes) {
    auto loaded = fileio::load::native_file(bytes);
    if (!loaded) return std::unexpected(loaded.error().message());
    return Read{std::move(loaded->document), std::move(loaded->warnings)};
}

// TEMPORARY SEAM: linked files are resolved once the link commands are part
// of the program (opening does the same); until then nothing is reported
// missing, modified or updated.
nlohmann::json resolve_links(tarnolite_doc::Document&, const std::optional<std::string>&, bool) {
    nlohmann::json out = nlohmann::json::object();
    out["missingLinks"] = nlohmann::json::array();
    out["modifiedLinks"] = nlohmann::json::array();
    out["updatedLinks"] = nlohmann::json::array();
    return out;
}

}  // namespace tarnolite_engine::cmd::recovery::native_io
