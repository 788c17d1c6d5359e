// Narrowing the engine's command catalogue for the listing tools.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_mcp::tools {

// The entries of `catalogue` (the answer of "engine.commands") that the call's
// `arguments` ask for, whole and in catalogue order; the catalogue unchanged
// when it is not an array.
//
// `filter` (a string) keeps the entries whose id, label or menu path (its
// string items joined with single spaces) contains it, all compared in full
// Unicode lower case; `enabledOnly` true drops the entries whose `enabled` is
// false. Other types of either argument count as absent.
nlohmann::json filter_commands(const nlohmann::json& catalogue, const nlohmann::json& arguments);

}  // namespace tarnolite_mcp::tools
