// Small text helpers shared by the server's modules.
#pragma once

#include <string_view>

#include "tarnolite/base/text.hpp"

namespace tarnolite_mcp::text {

// Without ASCII white space at either end.
inline std::string_view trim(std::string_view s) { return tarnolite_base::text::trim(s); }

}  // namespace tarnolite_mcp::text
