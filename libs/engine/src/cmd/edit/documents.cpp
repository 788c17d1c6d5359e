// Closing and activating open documents. Neither records a history step:
// closing drops the document with its history (no question about unsaved
// changes), activation changes only which document commands work on.
#include <nlohmann/json.hpp>

#include "cmd/edit/edit.hpp"
#include "cmd/param_fields.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::edit {

namespace {

struct CloseParams {
    std::optional<std::uint64_t> index;
};
constexpr ParamField CLOSE_FIELDS[] = {
    param<&CloseParams::index, lenient_index>("index"),
};

struct ActivateParams {
    std::uint64_t index = 0;
};
constexpr ParamField ACTIVATE_FIELDS[] = {
    param<&ActivateParams::index, lenient_index>("index", "missing index"),
};

}  // namespace

EngineResult<nlohmann::json> file_close(const Command& command, const nlohmann::json& params) {
    Session& session = command.session();
    const CloseParams p = TARNOLITE_TRY(read_params<CloseParams>(command, params, CLOSE_FIELDS));
    const std::optional<std::size_t> index = p.index ? std::optional<std::size_t>(*p.index) : session.active_index;
    if (!index) return std::unexpected(EngineError::no_document());
    if (!session.close_document(*index)) return std::unexpected(command.bad("no such document"));
    return nullptr;
}

EngineResult<nlohmann::json> doc_activate(const Command& command, const nlohmann::json& params) {
    Session& session = command.session();
    const ActivateParams p = TARNOLITE_TRY(read_params<ActivateParams>(command, params, ACTIVATE_FIELDS));
    if (p.index >= session.documents.size()) return std::unexpected(command.bad("no such document"));
    const auto index = static_cast<std::size_t>(p.index);
    // The tool starts afresh on another document, but keeps its state when the
    // active one is activated again.
    if (session.active_index != index) session.reset_tool_for_doc_switch();
    session.active_index = index;
    return nullptr;
}

}  // namespace tarnolite_engine::cmd::edit
