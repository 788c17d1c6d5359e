// The JSON form of text objects and of the records only they carry: the text
// kind, runs and inline art, area options, type-on-a-path settings and wrap
// shapes; and of a node's text-wrap setting.
//
// A text object stands inside its node kind, beside "type": "text", with the
// keys "vertical" (only when true), "kind", "xf", "runs", "para" (always),
// "paras" and "wrap" (only when not empty), "area" (only when not the default
// options), "pathEffect" and "pathAlign" (only when not "rainbow" and
// "baseline") and "pathSpacing" (only when not 0). The text kind is tagged by
// its own key "kind": {"kind": "point"}, {"kind": "area", "frame": path},
// {"kind": "onpath", "path": path, "start": s, "end": e}. Every record is also
// read from an array of its fields in declaration order. The cached layout
// results of a text object never travel.
#pragma once

#include <optional>
#include <vector>

#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::text {

// `TextObject::deserialize`: the payload of a text node kind.
[[nodiscard]] tarnolite_json::Result<TextObject> read_text_object(tarnolite_json::ValueRef v);
// The text object's keys inside the kind object the caller has opened.
void write_text_object_fields(tarnolite_json::Writer& w, const TextObject& text);

[[nodiscard]] tarnolite_json::Result<TextKind> read_text_kind(tarnolite_json::ValueRef v);
void write_text_kind(tarnolite_json::Writer& w, const TextKind& kind);

[[nodiscard]] tarnolite_json::Result<std::vector<TextRun>> read_text_runs(tarnolite_json::ValueRef v);
void write_text_runs(tarnolite_json::Writer& w, const std::vector<TextRun>& runs);
[[nodiscard]] tarnolite_json::Result<std::optional<InlineArt>> read_inline_art(tarnolite_json::ValueRef v);
// A run list as an in-memory value (keys sorted); fails when run i holds a
// number without a JSON form, which would not read back.
[[nodiscard]] tarnolite_json::Result<nlohmann::json> runs_value(const std::vector<TextRun>& runs);

[[nodiscard]] tarnolite_json::Result<AreaOptions> read_area_options(tarnolite_json::ValueRef v);
void write_area_options(tarnolite_json::Writer& w, const AreaOptions& area);

[[nodiscard]] tarnolite_json::Result<PathEffect> read_path_effect(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<PathAlign> read_path_align(tarnolite_json::ValueRef v);

// A node's text wrap: {"offset", "invert"} (both always written) or [offset, invert].
[[nodiscard]] tarnolite_json::Result<TextWrap> read_text_wrap(tarnolite_json::ValueRef v);
void write_text_wrap(tarnolite_json::Writer& w, const TextWrap& wrap);

[[nodiscard]] tarnolite_json::Result<std::vector<WrapShape>> read_wrap_shapes(tarnolite_json::ValueRef v);
void write_wrap_shapes(tarnolite_json::Writer& w, const std::vector<WrapShape>& shapes);

}  // namespace tarnolite_doc::text
