#include <nlohmann/json.hpp>

#include "cmd/docmenu/docmenu.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::docmenu {

EngineResult<nlohmann::json> close_all(const Command& command, const nlohmann::json&) {
    Session& session = command.session();
    const std::size_t open = session.documents.size();
    while (!session.documents.empty()) session.close_document(session.documents.size() - 1);
    return nlohmann::json{{"closed", open}};
}

}  // namespace tarnolite_engine::cmd::docmenu
