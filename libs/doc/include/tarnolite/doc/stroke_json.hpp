// The JSON forms of the stroke model's value types and of the stroke item.
//
// Enumerations are written as their variant names ("Round", "Outside", "Tip")
// and read from that name exactly, or from an object whose one member is the
// name with a null payload (in buffered content also an empty object).
// Dashes are objects {"pattern", "offset", "align_corners"}, every key always
// written; arrowheads their names; profiles {"points": [[t, l, r], ...]} or
// {"points": [[t, p], ...]}; a saved profile {"name", "profile"}. Records
// are also read from arrays of their fields by position.
//
// Readers take text, buffered content or in-memory values; a few messages
// depend on which (see tarnolite/json/reader.hpp). Stroke items are always
// read as buffered content, the body of their appearance item.
#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/stroke.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::appearance {

// ---- enumerations
[[nodiscard]] tarnolite_json::Result<LineCap> read_line_cap(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<LineJoin> read_line_join(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<StrokeAlign> read_stroke_align(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<ArrowAlign> read_arrow_align(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<StrokeGradientMode> read_stroke_gradient_mode(tarnolite_json::ValueRef v);
void write_line_cap(tarnolite_json::Writer& w, LineCap v);
void write_line_join(tarnolite_json::Writer& w, LineJoin v);
void write_stroke_align(tarnolite_json::Writer& w, StrokeAlign v);
void write_arrow_align(tarnolite_json::Writer& w, ArrowAlign v);
void write_stroke_gradient_mode(tarnolite_json::Writer& w, StrokeGradientMode v);

// ---- dashes
[[nodiscard]] tarnolite_json::Result<Dash> read_dash(tarnolite_json::ValueRef v);
// null reads as no dash.
[[nodiscard]] tarnolite_json::Result<std::optional<Dash>> read_optional_dash(tarnolite_json::ValueRef v);
// All three keys. A number that is not finite cannot travel in JSON: a
// pattern entry is written as -1 (so the pattern stays undashed, as it was)
// and the offset as 0, so that what is written always reads back.
void write_dash(tarnolite_json::Writer& w, const Dash& dash);
// The dash, or null when there is none.
void write_optional_dash(tarnolite_json::Writer& w, const std::optional<Dash>& dash);

// ---- arrowheads
[[nodiscard]] tarnolite_json::Result<Arrowhead> read_arrowhead(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<std::optional<Arrowhead>> read_optional_arrowhead(tarnolite_json::ValueRef v);
void write_arrowhead(tarnolite_json::Writer& w, Arrowhead head);
// The name as a JSON string, or null when there is none.
nlohmann::json arrowhead_value(const std::optional<Arrowhead>& head);

// ---- profiles
[[nodiscard]] tarnolite_json::Result<WidthProfile> read_width_profile(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<PressureProfile> read_pressure_profile(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<SavedProfile> read_saved_profile(tarnolite_json::ValueRef v);
// The preferences' "widthProfiles" array.
[[nodiscard]] tarnolite_json::Result<std::vector<SavedProfile>> read_saved_profiles(tarnolite_json::ValueRef v);
void write_width_profile(tarnolite_json::Writer& w, const WidthProfile& profile);
void write_pressure_profile(tarnolite_json::Writer& w, const PressureProfile& profile);
void write_saved_profile(tarnolite_json::Writer& w, const SavedProfile& saved);
void write_saved_profiles(tarnolite_json::Writer& w, const std::vector<SavedProfile>& saved);

// ---- hooks for record field lists (record.hpp)
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, LineCap& out);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, LineJoin& out);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, Dash& out);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, Arrowhead& out);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, WidthProfile& out);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, PressureProfile& out);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, SavedProfile& out);
void write_value(tarnolite_json::Writer& w, LineCap v);
void write_value(tarnolite_json::Writer& w, LineJoin v);
void write_value(tarnolite_json::Writer& w, const Dash& v);
void write_value(tarnolite_json::Writer& w, Arrowhead v);
void write_value(tarnolite_json::Writer& w, const WidthProfile& v);
void write_value(tarnolite_json::Writer& w, const PressureProfile& v);
void write_value(tarnolite_json::Writer& w, const SavedProfile& v);

}  // namespace tarnolite_doc::appearance
