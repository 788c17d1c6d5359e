// Parameter readers of Document Setup that other commands share: the bleed
// and the raster background. Each takes the calling command's id, which its
// InvalidParams error carries.
#pragma once

#include <array>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/setup.hpp"
#include "tarnolite/engine/engine_error.hpp"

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

}  // namespace tarnolite_engine::cmd::docsetup
