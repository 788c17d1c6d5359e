// The command catalogue: every command the engine can run, 724 records in a
// fixed order, built once on first use and never changed afterwards.
//
// The records' texts (id, label, menu, parameter reference, shortcut, acting
// flag) are data in one table. Each command group contributes its handlers and
// enabling checks through its `specs` function, listed in one place in the
// catalogue's source; a record whose group has not contributed yet answers
// "not built yet" from its enabling check, so it is listed in its place but
// never runs.
#pragma once

#include <span>
#include <string_view>

#include "tarnolite/engine/command_spec.hpp"

namespace tarnolite_engine::cmd {

// The reason of a command whose handler is not part of the program yet.
inline constexpr std::string_view NOT_BUILT_YET = "not built yet";

// The catalogue in catalogue order; it lives until the process ends.
std::span<const CommandSpec> command_specs();

// The first record whose id equals `id` byte for byte, or null. No prefix
// match, no case folding, no aliases.
const CommandSpec* find_spec(std::string_view id);

// The catalogue record of `id` as its command group offers it: the texts of
// the catalogue table with the group's check and handler. `id` must be one
// of the table's ids.
CommandSpec record(std::string_view id, EnablingCheck check, Handler run);

}  // namespace tarnolite_engine::cmd
