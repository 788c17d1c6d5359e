// Closing and activating open documents. Neither records a history step:
// closing drops the document with its history (no question about unsaved
// changes), activation changes only which document commands work on.
#include <nlohmann/json.hpp>

#include "tarnolite/engine/cmd/edit.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::edit {

namespace {

// A non-negative JSON integer under `key`.
std::optional<std::size_t> index_param(const nlohmann::json& params, std::string_view key) {
    if (!params.is_object()) return std::nullopt;
    const auto it = params.find(key);
    if (it == params.end()) return std::nullopt;
    if (it->is_number_unsigned()) return static_cast<std::size_t>(it->get<std::uint64_t>());
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0) {
        return static_cast<std::size_t>(it->get<std::int64_t>());
    }
    return std::nullopt;
}

}  // namespace

EngineResult<nlohmann::json> file_close(Session& session, const nlohmann::json& params) {
    std::optional<std::size_t> index = index_param(params, "index");
    if (!index) index = session.active_index;
    if (!index) return std::unexpected(EngineError::no_document());
    if (!session.close_document(*index)) return std::unexpected(bad("file.close", "no such document"));
    return nullptr;
}

EngineResult<nlohmann::json> doc_activate(Session& session, const nlohmann::json& params) {
    constexpr std::string_view ID = "document.activate";
    const std::optional<std::size_t> index = index_param(params, "index");
    if (!index) return std::unexpected(bad(ID, "missing index"));
    if (*index >= session.documents.size()) return std::unexpected(bad(ID, "no such document"));
    // The tool starts afresh on another document, but keeps its state when the
    // active one is activated again.
    if (session.active_index != index) session.reset_tool_for_doc_switch();
    session.active_index = *index;
    return nullptr;
}

}  // namespace tarnolite_engine::cmd::edit
