// "completion/complete": candidates for a prompt argument or a resource
// template's variable, from a fixed list or from a live list fetched afresh
// from the back end. Completion never fails: whatever cannot be resolved
// (unknown reference, back end refusing, application gone) gives no values.
//
// Matching lower-cases with full Unicode case mapping: candidates whose
// lower-cased form begins with the typed text, in candidate order; when none
// does and something was typed, those that contain it anywhere.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/mcp/backend.hpp"
#include "tarnolite/mcp/prompts.hpp"

namespace tarnolite_mcp::prompts {

// Elements of a fetched list looked at (object ids excepted).
inline constexpr std::size_t LIVE_LIMIT = 800;
// Values returned by one completion.
inline constexpr std::size_t COMPLETION_LIMIT = 100;

// The Formats list ("tarnolite", then every later writable format id of the
// format registry) comes from the program, not from the back end.
using FormatIds = std::span<const std::string>;

std::vector<std::string> resolve(const Values& values, backend::Backend& backend, FormatIds formats);
// Empty when the back end fails.
std::vector<std::string> live_values(backend::Backend& backend, Live list, FormatIds formats);
// `ids_in` of the result of engine command `command` (run with empty params)
// under `key`; empty when the back end fails.
std::vector<std::string> names(backend::Backend& backend, std::string_view command, std::string_view key);
// The "id" (else "name") strings of the object elements of an array: `value`
// itself, or the array under `key`. At most LIVE_LIMIT elements are looked at;
// an element whose "id" is not a string is skipped.
std::vector<std::string> ids_in(const nlohmann::json& value, std::optional<std::string_view> key);

// The result {"completion": {"hasMore", "total", "values"}} for the params.
nlohmann::json complete(const nlohmann::json& params, backend::Backend& backend, FormatIds formats);

}  // namespace tarnolite_mcp::prompts
