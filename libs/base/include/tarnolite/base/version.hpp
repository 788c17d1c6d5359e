#pragma once

#include <string_view>

namespace tarnolite_base {

// The program's version, also the MCP server's.
inline constexpr std::string_view VERSION = "0.8.0";

}  // namespace tarnolite_base
