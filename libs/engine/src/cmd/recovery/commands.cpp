#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/cmd/recovery.hpp"

namespace tarnolite_engine::cmd::recovery {

std::vector<CommandSpec> specs() {
    return {
        record("file.recovery.save", has_store, save),
        record("file.recovery.list", has_store, list),
        record("file.recovery.restore", has_store, restore),
        record("file.recovery.discard", has_store, discard),
    };
}

}  // namespace tarnolite_engine::cmd::recovery
