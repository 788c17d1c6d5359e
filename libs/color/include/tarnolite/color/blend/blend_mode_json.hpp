// The JSON form of a blend mode: a string holding the member's name, exactly
// as written ("ColorBurn"; case-sensitive, labels not accepted), or on reading
// also an object whose one member is that name with the value null. Records
// hold a mode under the key "blend" and leave the key out when the mode is
// Normal, in every output alike.
#pragma once

#include <string_view>

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_color::blend {

inline constexpr std::string_view BLEND_KEY = "blend";

void write_blend_mode(tarnolite_json::Writer& out, BlendMode mode);

// Unknown names fail with the unknown-variant error listing the sixteen names.
[[nodiscard]] tarnolite_json::Result<BlendMode> read_blend_mode(tarnolite_json::ValueRef value);

// Writes the "blend" key and the mode inside an open object, unless the mode
// is Normal.
void write_blend_member(tarnolite_json::Writer& out, BlendMode mode);

}  // namespace tarnolite_color::blend
