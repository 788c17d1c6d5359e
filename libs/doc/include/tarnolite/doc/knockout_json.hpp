// The JSON form of the knockout-group setting. Read leniently: true is On,
// false Neutral, and the strings "neutral", "off" and "on" are taken with
// surrounding white space and ASCII letter case ignored; anything else fails
// with "invalid knockout {}" quoting the value as compact JSON. Written as
// "off" or "on"; records leave Neutral out.
#pragma once

#include <optional>
#include <string_view>

#include "tarnolite/doc/knockout.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::node {

// `Knockout::from_value`.
std::optional<Knockout> knockout_from_value(tarnolite_json::ValueRef v);
// `Knockout::deserialize`.
[[nodiscard]] tarnolite_json::Result<Knockout> read_knockout(tarnolite_json::ValueRef v);
// "neutral", "off" or "on".
std::string_view knockout_name(Knockout k);
void write_knockout(tarnolite_json::Writer& w, Knockout k);

}  // namespace tarnolite_doc::node
