// Forward declarations of the JSON layer, for headers that only pass its
// types along.
#pragma once

#include <expected>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_json {

class Error;
class Tree;
class ValueRef;
class Writer;
template <class T>
using Result = std::expected<T, Error>;

}  // namespace tarnolite_json
