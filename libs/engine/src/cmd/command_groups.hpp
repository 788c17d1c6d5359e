// The command groups whose handlers are part of the program, in one list
// (command_groups.cpp). Adding a group: declare its table here, define it in
// the group's own folder (src/cmd/<group>/commands.cpp) and append it to the
// list.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cmd/command_group.hpp"

namespace tarnolite_engine::cmd {

namespace help {
extern const CommandGroup COMMANDS;
}
namespace edit {
extern const CommandGroup COMMANDS;
}
namespace newdoc {
extern const CommandGroup COMMANDS;
}
namespace docmenu {
extern const CommandGroup COMMANDS;
}
namespace recovery {
extern const CommandGroup COMMANDS;
}
namespace fileio {
extern const CommandGroup COMMANDS;
}
namespace colormgmt {
extern const CommandGroup COMMANDS;
}
namespace fonts {
extern const CommandGroup COMMANDS;
}
namespace create {
extern const CommandGroup COMMANDS;
}
namespace typecmd {
extern const CommandGroup COMMANDS;
}
namespace select {
extern const CommandGroup COMMANDS;
}
namespace object {
extern const CommandGroup COMMANDS;
}
namespace menucmds {
extern const CommandGroup COMMANDS;
}

namespace docinfo {
extern const CommandGroup COMMANDS;
}
namespace docsetup {
extern const CommandGroup COMMANDS;
}
namespace path {
extern const CommandGroup COMMANDS;
}
namespace pathops {
extern const CommandGroup COMMANDS;
}
namespace cut {
extern const CommandGroup COMMANDS;
}
namespace clipboard {
extern const CommandGroup COMMANDS;
}

// Every built group, each once.
std::span<const CommandGroup* const> built_groups();

// What is wrong with a list of groups against the catalogue table and the
// check table, one sentence per fault, in list order: a group listed twice, a
// handler missing, an id with no catalogue row, a row of another group, an id
// given twice (in one group or two), a built row whose check name has no
// entry in the check table, a row of a listed group given neither a handler
// nor a place in `later`. Empty when all is well.
std::vector<std::string> group_faults(std::span<const CommandGroup* const> groups);

}  // namespace tarnolite_engine::cmd
