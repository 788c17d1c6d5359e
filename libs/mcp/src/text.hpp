// Small text helpers shared by the server's modules.
#pragma once

#include <string_view>

namespace tarnolite_mcp::text {

// Without ASCII white space at either end.
constexpr std::string_view trim(std::string_view s) {
    constexpr std::string_view SPACE = " \t\n\r\f\v";
    const std::size_t first = s.find_first_not_of(SPACE);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(SPACE) - first + 1);
}

}  // namespace tarnolite_mcp::text
