// The colour-management commands: the working spaces and their profiles
// (`edit.colorSettings`, `color.loadProfile`, `edit.assignProfile`) and the
// colour queries (`color.convert`, `color.gamutCheck`). Settings are
// process-wide, not part of any document, and never an undo step.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/color/cms/intent.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_doc {
class Document;
}
namespace tarnolite_color {
class Color;
}
namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::colormgmt {

// No intent (none given, or not a string), the intent, or the command's
// refusal "unknown intent `{}`".
[[nodiscard]] EngineResult<std::optional<tarnolite_color::cms::Intent>> intent_param(const Command& command,
                                                                                  const nlohmann::json& params);
// The document's RGB and CMYK tags, the legacy name read as its successor.
std::pair<std::optional<std::string>, std::optional<std::string>> doc_profiles(const tarnolite_doc::Document& doc);
// A colour's components as stored: [r, g, b], [c, m, y, k], [k] or [L, a, b].
std::vector<float> values(const tarnolite_color::Color& color);

[[nodiscard]] EngineResult<nlohmann::json> color_settings(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> load_profile(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> assign_profile(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> convert_color(const Command& command, const nlohmann::json& params);
[[nodiscard]] EngineResult<nlohmann::json> gamut_check(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::colormgmt
