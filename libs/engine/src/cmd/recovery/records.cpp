// The records open documents keep of their copies, and the operations that
// make copies go once they are no longer needed. None of them fails: a copy
// that cannot be deleted is simply no longer referred to.
#include <algorithm>

#include "cmd/recovery/recovery.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::recovery {

void forget(Session& session, std::uint64_t serial) {
    const auto it = std::find_if(session.documents.begin(), session.documents.end(),
                                 [&](const DocState& state) { return state.uid == serial; });
    if (it == session.documents.end()) return;
    std::optional<RecoveryCopy> record = std::exchange(it->recovery_copy, std::nullopt);
    if (!record) return;
    remove_copy(session, record->name);
}

void forget_clean(Session& session) {
    std::vector<std::uint64_t> serials;
    for (const DocState& state : session.documents) {
        if (state.recovery_copy && !state.modified()) serials.push_back(state.uid);
    }
    for (std::uint64_t serial : serials) forget(session, serial);
}

void remove_copy(Session& session, std::string_view stem) {
    if (!session.recovery.own) return;
    // The claim's own store: the configured one may have changed since.
    RecoveryStore& store = *session.recovery.own->store;
    (void)store.remove(std::string(stem) + ".tarnolite");
    (void)store.remove(std::string(stem) + ".json");
}

void repair(Session& session) {
    if (!session.recovery.own) return;
    auto ids = session.recovery.own->store->list();
    if (!ids) return;
    for (DocState& state : session.documents) {
        if (!state.recovery_copy) continue;
        const std::string copy = state.recovery_copy->name + ".tarnolite";
        if (std::find(ids->begin(), ids->end(), copy) == ids->end()) state.recovery_copy.reset();
    }
}

}  // namespace tarnolite_engine::cmd::recovery
