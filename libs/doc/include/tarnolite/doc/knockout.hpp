// The knockout-group setting of an object.
#pragma once

#include <cstdint>

namespace tarnolite_doc::node {

enum class Knockout : std::uint8_t { Neutral, Off, On };

}  // namespace tarnolite_doc::node
