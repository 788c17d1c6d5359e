#include "cmd/command_groups.hpp"
#include "cmd/recovery/recovery.hpp"

namespace tarnolite_engine::cmd::recovery {

namespace {

constexpr GroupHandler HANDLERS[] = {
    {"file.recovery.save", save},
    {"file.recovery.list", list},
    {"file.recovery.restore", restore},
    {"file.recovery.discard", discard},
};

}  // namespace

constinit const CommandGroup COMMANDS{"recovery", HANDLERS, {}};

}  // namespace tarnolite_engine::cmd::recovery
