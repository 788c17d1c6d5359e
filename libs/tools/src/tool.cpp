#include "tarnolite/tools/tool.hpp"

#include <nlohmann/json.hpp>

namespace tarnolite_tools {

Tool::~Tool() = default;

Actions Tool::pointer(const ToolContext&, const PointerEvent&) { return {}; }
Actions Tool::key(const ToolContext&, Key, Mods) { return {}; }
std::vector<Overlay> Tool::overlays(const ToolContext&) const { return {}; }
Cursor Tool::cursor(const ToolContext&, double, double, Mods) const { return 0; }
nlohmann::json Tool::options() const { return nullptr; }
void Tool::set_option(std::string_view, const nlohmann::json&) {}
bool Tool::busy() const { return false; }
bool Tool::transforming() const { return false; }
bool Tool::claims_key(const ToolContext&, Key) const { return false; }
bool Tool::wants_text() const { return false; }
Actions Tool::text_input(const ToolContext&, std::string_view) { return {}; }
Actions Tool::ime_preedit(const ToolContext&, std::string_view, std::optional<std::pair<std::size_t, std::size_t>>) {
    return {};
}
bool Tool::composing() const { return false; }
std::optional<std::pair<tarnolite_geom::Point, tarnolite_geom::Point>> Tool::ime_caret(const ToolContext&) const {
    return std::nullopt;
}
void Tool::notify(const ToolContext&, std::string_view) {}
Actions Tool::deactivate(const ToolContext&) { return {}; }
Actions Tool::after_command(const ToolContext&) { return {}; }
Actions Tool::tick(const ToolContext&, double) { return {}; }
bool Tool::wants_ticks() const { return false; }

}  // namespace tarnolite_tools
