// The tool catalogue: the 90 tools the application knows, in 27 toolbar
// groups, each with its id, label, icon name and optional shortcut. Fixed
// data, in toolbar order; the first tool of a group leads it.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tarnolite_tools::catalog {

struct ToolInfo {
    std::string_view id;
    std::string_view label;
    std::string_view icon;
    // "V", "Shift+C", "\\"; none for tools without a toolbar shortcut.
    std::optional<std::string_view> shortcut;
};

inline constexpr std::size_t GROUP_COUNT = 27;
inline constexpr std::size_t TOOL_COUNT = 90;

// The groups in toolbar order.
std::span<const std::span<const ToolInfo>> groups();

// The record with exactly this id (case-sensitive), or null.
const ToolInfo* tool_info(std::string_view id);

}  // namespace tarnolite_tools::catalog
