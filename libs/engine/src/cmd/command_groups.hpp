// The command groups whose handlers are part of the program, in one list.
#pragma once

#include <vector>

#include "tarnolite/engine/command_spec.hpp"

namespace tarnolite_engine::cmd {

// The records of every built group, each as its group's `specs` gives it.
std::vector<CommandSpec> built_group_specs();

}  // namespace tarnolite_engine::cmd
