// Step references: later steps of a command list naming parts of earlier
// steps' results.
//
// A string value that is, as a whole, "$" followed by a step number (decimal
// digits) or "last", then zero or more segments ".name" (ASCII letters,
// digits, underscore) or "[index]" (decimal digits, optional leading "+"), is
// replaced by a copy of the value it selects in that step's result: a number
// stays a number, an object an object. A string that begins with "$$" loses
// its first "$". Every other string, keys of objects and references nested
// more than 64 levels deep pass through unchanged. The caller's value is
// never changed; the first reference that selects nothing, in value order,
// is the error.
#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_engine::steps {

// `value` with its step references replaced, or the message naming the
// first one that cannot be resolved. `results` holds one value per earlier
// step, step 0 first.
[[nodiscard]] std::expected<nlohmann::json, std::string> resolve(const nlohmann::json& value,
                                                                 std::span<const nlohmann::json> results);

// The same, for a value found `depth` arrays and objects below the top.
[[nodiscard]] std::expected<nlohmann::json, std::string> resolve_at(const nlohmann::json& value,
                                                                    std::span<const nlohmann::json> results,
                                                                    std::size_t depth);

}  // namespace tarnolite_engine::steps
