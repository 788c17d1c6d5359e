// Which store the session uses: an installed one, else the `recoveryFolder`
// preference, else the host's default folder.
#include <nlohmann/json.hpp>

#include "cmd/recovery/recovery.hpp"
#include "cmd/recovery/text.hpp"
#include "tarnolite/engine/cmd/folder_store.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::recovery {

StorePtr store(const Session& session) {
    if (session.recovery.installed) return session.recovery.installed;
    const std::string_view folder = text::trim(session.prefs.recovery_folder);
    if (!folder.empty()) return std::make_shared<FolderStore>(std::filesystem::path(std::string(folder)));
    if (session.recovery.folder) return std::make_shared<FolderStore>(std::filesystem::path(*session.recovery.folder));
    return nullptr;
}

Availability has_store(const Session& session) {
    if (store(session)) return available();
    return unavailable(std::string(NO_STORE_REASON));
}

EngineResult<StorePtr> need_store(const Command& command) {
    if (StorePtr found = store(command.session())) return found;
    return std::unexpected(command.bad(std::string(NO_STORE_REASON)));
}

}  // namespace tarnolite_engine::cmd::recovery
