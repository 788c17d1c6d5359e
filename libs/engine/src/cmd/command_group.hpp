// A command group: the handlers of the catalogue rows whose group column
// names it. The catalogue table keeps every text of a row (label, menu,
// parameter reference, shortcut, acting flag) and the name of its enabling
// check; a group brings only the code that runs it.
//
// Each group lists its rows in catalogue order, each exactly once: the
// built ones with their handlers, the others in `later`, where they answer
// "not built yet". The catalogue test holds every group to that.
#pragma once

#include <span>
#include <string_view>

#include "tarnolite/engine/command_spec.hpp"

namespace tarnolite_engine::cmd {

struct GroupHandler {
    std::string_view id;
    Handler run = nullptr;
};

struct CommandGroup {
    // The catalogue's group column, e.g. "edit" or "fileio::pdf".
    std::string_view name;
    std::span<const GroupHandler> handlers;
    // The group's rows whose handlers are not part of the program yet.
    std::span<const std::string_view> later;
};

}  // namespace tarnolite_engine::cmd
