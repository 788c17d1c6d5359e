// The interface of the interactive tools. The session owns exactly one
// current tool, builds a context for every call and carries out the actions
// the tool answers; the host that draws the canvas asks for overlays, the
// cursor and text input. Every operation but `id` has a default that does
// nothing, answers nothing or answers false.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/geom/point.hpp"
#include "tarnolite/tools/action.hpp"
#include "tarnolite/tools/key.hpp"
#include "tarnolite/tools/mods.hpp"
#include "tarnolite/tools/overlay.hpp"
#include "tarnolite/tools/pointer_event.hpp"
#include "tarnolite/tools/tool_context.hpp"

namespace tarnolite_tools {

using Actions = std::vector<Action>;

class Tool {
public:
    virtual ~Tool();

    // The tool's catalogue id, a constant text.
    virtual std::string_view id() const = 0;
    virtual Actions pointer(const ToolContext& ctx, const PointerEvent& event);
    virtual Actions key(const ToolContext& ctx, Key key, Mods mods);
    virtual std::vector<Overlay> overlays(const ToolContext& ctx) const;
    virtual Cursor cursor(const ToolContext& ctx, double x, double y, Mods mods) const;
    // The tool's options as one JSON value (an object, possibly empty); null
    // by default.
    virtual nlohmann::json options() const;
    // Options the tool does not know are ignored.
    virtual void set_option(std::string_view key, const nlohmann::json& value);
    // A gesture or edit is under way.
    virtual bool busy() const;
    virtual bool transforming() const;
    // The tool wants this key even when idle, before shortcuts.
    virtual bool claims_key(const ToolContext& ctx, Key key) const;
    // The tool is editing text.
    virtual bool wants_text() const;
    virtual Actions text_input(const ToolContext& ctx, std::string_view text);
    virtual Actions ime_preedit(const ToolContext& ctx, std::string_view text,
                                std::optional<std::pair<std::size_t, std::size_t>> range);
    virtual bool composing() const;
    virtual std::optional<std::pair<tarnolite_geom::Point, tarnolite_geom::Point>> ime_caret(
        const ToolContext& ctx) const;
    virtual void notify(const ToolContext& ctx, std::string_view message);
    // What the tool must do before it stops being current.
    virtual Actions deactivate(const ToolContext& ctx);
    // Called after a command ran while the tool wants text.
    virtual Actions after_command(const ToolContext& ctx);
    virtual Actions tick(const ToolContext& ctx, double seconds);
    virtual bool wants_ticks() const;
};

}  // namespace tarnolite_tools
