// The session's tool host: the records it exchanges with the front ends and
// the table of tool options kept across tool switches. The tools themselves
// are `tarnolite_tools::Tool` objects; the host's operations are methods of
// `Session` (tool_host.cpp, tool_events.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/tools/tool.hpp"
#include "tarnolite/tools/tool_context.hpp"

namespace tarnolite_engine::tooling {

using Tool = tarnolite_tools::Tool;

// A tool that does nothing and answers its id.
class InertTool final : public Tool {
public:
    explicit InertTool(std::string id) : m_id(std::move(id)) {}
    std::string_view id() const override { return m_id; }

private:
    std::string m_id;
};

// What a front end knows of the window a tool works in. The defaults are
// those of a front end without a window (the headless back end and a new
// session).
struct ToolView {
    std::optional<tarnolite_tools::Viewport> viewport;
    // Screen pixels per document point.
    double zoom = 1.0;
    bool outline = false;
    bool smart_guides = true;
    bool show_guides = true;
    bool snap_to_grid = false;
    bool show_bounding_box = true;
    bool snap_to_pixel = false;
    bool snap_to_point = true;
    bool show_corner_widget = true;

    bool operator==(const ToolView&) const = default;
};

// What a tool asks of the user interface beside its edits; the back ends
// carry the requests out.
struct UiRequest {
    struct Dialog {
        std::string name;
        tarnolite_doc::JsonValue params;
        bool operator==(const Dialog&) const = default;
    };
    struct SelectTool {
        std::string id;
        bool operator==(const SelectTool&) const = default;
    };
    struct Status {
        std::string message;
        bool operator==(const Status&) const = default;
    };

    std::variant<Dialog, SelectTool, Status> value;

    bool operator==(const UiRequest&) const = default;
};

using UiRequests = std::vector<UiRequest>;

// One row of the kept tool options: the tools it applies to, the settings key
// they share (their own id when absent) and the option names kept, in order.
struct KeptOptionsRow {
    std::span<const std::string_view> tools;
    std::optional<std::string_view> shared_key;
    std::span<const std::string_view> options;

    bool applies_to(std::string_view tool_id) const;
    // The shared key, else the tool's own id.
    std::string_view settings_key(std::string_view tool_id) const;
};

// Which options of which tools survive tool and document switches, as entries
// of the preference `toolSettings`. Options not listed are never kept.
extern const std::array<KeptOptionsRow, 17> KEPT_TOOL_OPTIONS;

// The selection tools: the last of them made current is the one swapped in
// for a moment when Cmd is held at a press.
inline constexpr std::array<std::string_view, 3> SELECTION_TOOLS = {"selection", "groupSelection",
                                                                    "directSelection"};

}  // namespace tarnolite_engine::tooling
