#include "cmd/command_groups.hpp"
#include "cmd/docsetup/docsetup.hpp"

namespace tarnolite_engine::cmd::docsetup {

namespace {

constexpr GroupHandler HANDLERS[] = {
    {"document.setup", setup},
};

}  // namespace

constinit const CommandGroup COMMANDS{"docsetup", HANDLERS, {}};

}  // namespace tarnolite_engine::cmd::docsetup
