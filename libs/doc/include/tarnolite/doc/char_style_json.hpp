// The JSON form of character styles and of the position and alignment types
// they hold.
//
// A character style is an object of 28 keys in declaration order, or an array
// of the values in that order. "font_family", "size" and "fill" are required;
// the writer always writes 14 keys ("font_family", "font_style", "size",
// "tracking", "baseline_shift", "h_scale", "v_scale", "rotation", "fill",
// "stroke", "stroke_width", "underline", "strikethrough", "all_caps") and the
// others only when they differ from their default; an absent optional value
// is left out, never written as null.
//
// A position is tagged by "kind": {"kind": "normal"}, or {"kind":
// "superscript", "size": 58.3, "position": 33.3} with the metrics beside the
// tag. Inside a node (buffered content) the tag may also be the variant's
// index. The alignment is the string of its name.
#pragma once

#include "tarnolite/doc/char_style.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::text {

[[nodiscard]] tarnolite_json::Result<CharStyle> read_char_style(tarnolite_json::ValueRef v);
void write_char_style(tarnolite_json::Writer& w, const CharStyle& style);

[[nodiscard]] tarnolite_json::Result<CharPosition> read_char_position(tarnolite_json::ValueRef v);
void write_char_position(tarnolite_json::Writer& w, const CharPosition& position);

// Metrics on their own: {"size", "position"}, both required, or [size, position].
[[nodiscard]] tarnolite_json::Result<ScriptMetrics> read_script_metrics(tarnolite_json::ValueRef v);
void write_script_metrics(tarnolite_json::Writer& w, const ScriptMetrics& metrics);

[[nodiscard]] tarnolite_json::Result<CharAlign> read_char_align(tarnolite_json::ValueRef v);
void write_char_align(tarnolite_json::Writer& w, CharAlign align);

}  // namespace tarnolite_doc::text
