// The JSON form of a colour: an object tagged by "model", then the model's
// components as numbers, every one always written:
//
//   {"model": "rgb", "r": 1.0, "g": 0.5, "b": 0.1}      {"model": "gray", "k": 0.2}
//   {"model": "cmyk", "c": 0.0, "m": 1.0, "y": 1.0, "k": 0.0}
//   {"model": "lab", "l": 50.0, "a": -20.0, "b": 30.0}
//
// Text gives each component its own shortest 32-bit form (0.1, not the digits
// of its 64-bit widening); an in-memory value holds the widened number and
// its keys sorted. Components are neither clamped nor range-checked.
//
// Reading accepts the "model" member anywhere among the keys (other keys,
// another model's letters included, are skipped), or an array of the model
// name followed by the components in writing order. Inside content buffered
// by an enclosing tagged record the tag may also be the model number (0 rgb,
// 1 cmyk, 2 gray, 3 lab). Errors are the JSON layer's with the expectations
// "internally tagged enum Color", "variant identifier", "variant index 0 <= i
// < 4", "struct variant Color::Rgb with 3 elements" (and the like for each
// model) and "f32" for a component. A non-finite component is written as
// null, which the reader refuses.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "tarnolite/color/color.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_color {

// "rgb", "cmyk", "gray" or "lab".
std::string_view model_name(Model model);

// `Color::serialize`: into any sink of the writer.
void write_color(tarnolite_json::Writer& w, const Color& color);
// `Color::deserialize`: from text, an in-memory value or buffered content.
[[nodiscard]] tarnolite_json::Result<Color> read_color(tarnolite_json::ValueRef v);
// A list of colours: an array, each element a colour; the first bad element
// fails the whole list.
[[nodiscard]] tarnolite_json::Result<std::vector<Color>> read_color_list(tarnolite_json::ValueRef v);
// A pair of colours: an array of exactly two.
[[nodiscard]] tarnolite_json::Result<std::array<Color, 2>> read_color_pair(tarnolite_json::ValueRef v);
void write_color_list(tarnolite_json::Writer& w, const std::vector<Color>& colors);

// Hooks for records declared with tarnolite/json/record.hpp.
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, Color& out);
void write_value(tarnolite_json::Writer& w, const Color& color);

}  // namespace tarnolite_color
