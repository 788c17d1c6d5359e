// Parameter readers of Document Setup that other commands share: the bleed
// and the raster background. Each takes the calling command's id, which its
// InvalidParams error carries.
#pragma once

#include <array>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/char_position.hpp"
#include "tarnolite/doc/setup.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_doc {
class Document;
}
namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::docsetup {

// The most bleed on one side, in points.
inline constexpr double MAX_BLEED = 72.0;

// A bleed [top, bottom, left, right] starting from `current`: one number for
// every side, an array of four, or an object naming some of `top`, `bottom`,
// `left` and `right` (keys taken in alphabetical order); each side 0 to 72.
[[nodiscard]] EngineResult<std::array<double, 4>> bleed_param(const nlohmann::json& value,
                                                              std::array<double, 4> current,
                                                              std::string_view command);

// "transparent" or "white", ASCII case ignored.
[[nodiscard]] EngineResult<tarnolite_doc::setup::Background> background_param(const nlohmann::json& value,
                                                                              std::string_view command);

// ---- Document Setup (setup.cpp); refusals are `document.setup`'s

// `document.setup`: no parameters report the setup; parameters are checked
// (language first, then the others in key order) and applied as one step.
[[nodiscard]] EngineResult<nlohmann::json> setup(const Command& command, const nlohmann::json& params);
// The setup and the document's units as the command reports them.
nlohmann::json setup_json(const tarnolite_doc::Document& doc);
// Text runs and named character styles take the setup's script and
// small-caps metrics; changed text is laid out again.
void restamp_scripts(tarnolite_doc::Document& doc);
// {double?, single?}: each two quote characters, over `current`.
[[nodiscard]] EngineResult<tarnolite_doc::setup::Quotes> quotes_param(const nlohmann::json& value,
                                                                     tarnolite_doc::setup::Quotes current);
// {size?: 1–500, position?: −500–500} over `current`.
[[nodiscard]] EngineResult<tarnolite_doc::text::ScriptMetrics> script_param(std::string_view key, const nlohmann::json& value,
                                                                           tarnolite_doc::text::ScriptMetrics current);
// A JSON number from `minimum` to `maximum`.
[[nodiscard]] EngineResult<double> percent(std::string_view label, const nlohmann::json& value, double minimum,
                                           double maximum);

}  // namespace tarnolite_engine::cmd::docsetup
