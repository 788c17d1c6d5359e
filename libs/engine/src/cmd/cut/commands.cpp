#include "cmd/command_groups.hpp"
#include "cmd/cut/cut.hpp"

namespace tarnolite_engine::cmd::cut {
namespace {

constexpr GroupHandler HANDLERS[] = {
    {"path.mirrorCut", mirror_cut},
    {"path.lineCut", line_cut},
    {"path.rectCut", rect_cut},
};

}  // namespace

constinit const CommandGroup COMMANDS{"cut", HANDLERS, {}};

}  // namespace tarnolite_engine::cmd::cut
