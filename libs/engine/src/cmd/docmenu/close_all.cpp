#include <nlohmann/json.hpp>

#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/checks.hpp"
#include "tarnolite/engine/cmd/docmenu.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::docmenu {

EngineResult<nlohmann::json> close_all(Session& session, const nlohmann::json&) {
    const std::size_t open = session.documents.size();
    while (!session.documents.empty()) session.close_document(session.documents.size() - 1);
    return nlohmann::json{{"closed", open}};
}

std::vector<CommandSpec> specs() {
    return {
        record("file.closeAll", has_doc, close_all),
    };
}

}  // namespace tarnolite_engine::cmd::docmenu
