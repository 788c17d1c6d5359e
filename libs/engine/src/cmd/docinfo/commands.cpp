#include "cmd/command_groups.hpp"
#include "cmd/docinfo/docinfo.hpp"

namespace tarnolite_engine::cmd::docinfo {

namespace {

constexpr GroupHandler HANDLERS[] = {
    {"document.info", info},
    {"object.makePixelPerfect", pixel_perfect},
};

}  // namespace

constinit const CommandGroup COMMANDS{"docinfo", HANDLERS, {}};

}  // namespace tarnolite_engine::cmd::docinfo
