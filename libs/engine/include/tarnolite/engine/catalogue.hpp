// The command catalogue: every command the engine can run, 724 records in a
// fixed order, built once on first use and never changed afterwards.
//
// The records' texts (id, label, menu, parameter reference, shortcut, acting
// flag) and the names of their enabling checks are data in one table; the
// checks are found by those names in the check table. Each command group
// contributes only its handlers, through its group table (see "Adding a
// command group" in docs/contributing.md); a record without a handler answers
// "not built yet" from its enabling check, so it is listed in its place but
// never runs. Lookup by id goes through an index.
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
const CommandSpec* find_command(std::string_view id);

}  // namespace tarnolite_engine::cmd
