// Numbers typed on the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_cli {

// A decimal floating-point number, the whole text: an optional sign, digits
// with an optional fraction and exponent, or inf, infinity and nan in any
// letter case. No white space.
std::optional<double> parse_number(std::string_view text);

// Decimal digits with an optional leading "+", fitting 64 bits.
std::optional<std::uint64_t> parse_index(std::string_view text);

// A number as a parameter value: null when it is not finite.
nlohmann::json number_value(double value);

}  // namespace tarnolite_cli
