// What a session and its open documents keep of Data Recovery: the session's
// claim on its own area of the store, and each document's record of its last
// recovery copy. Kept light: the session and DocState headers include it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "tarnolite/engine/cmd/recovery_store.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine::cmd::recovery {

// An open document's last recovery copy: its stem and the very document
// snapshot written into it, so that "changed since the copy" is a comparison
// of two shared pointers.
struct RecoveryCopy {
    std::string name;
    std::shared_ptr<const tarnolite_doc::Document> document;
};

// The session's claim on its area.
struct Own {
    std::string area;
    // Kept so that a later change of the configured store is noticed.
    StorePtr store;
    // The area's lock, or the announcement of a store that cannot lock.
    HolderPtr holder;
    // The store cannot lock: the area is held by a heartbeat that each
    // `file.recovery.save` renews.
    bool by_heartbeat = false;
};

struct Recovery {
    // A default folder set by an embedding host, used when the preference is
    // empty; the command-line program never sets it.
    std::optional<std::string> folder;
    std::optional<Own> own;
    // A store installed by an embedding host; wins over the preference.
    StorePtr installed;
    // The last heartbeat this session wrote into each area.
    std::map<std::string, std::int64_t> beats;
};

}  // namespace tarnolite_engine::cmd::recovery
