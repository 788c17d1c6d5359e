// The JSON form of appearances and of the records inside them.
//
// An appearance is an object {"items": [...], "effects": [...],
// "contents_index": n} ("items" always written, the other two only when not
// empty / present), or on reading also the array [items, effects,
// contents_index]. Each item is one object tagged by "kind" ("fill" or
// "stroke", written first, read at any position) holding the item's own keys;
// on reading an item may also be an array whose first element is the tag.
// Fill and stroke items leave out every field that holds its default; effect
// entries always write "id", "params" and "visible".
//
// Every reader takes text (a tree), buffered content or an in-memory value.
// An appearance read from an in-memory value is read as parsed content: its
// item tags may then also be the variant indices 0 and 1, and an array form
// with too many elements reports "N elements in sequence". Read from text,
// failures carry the line and column of the offending value.
//
// Writers write into any sink of tarnolite_json::Writer; text sinks get the
// keys in declaration order, the in-memory sink holds them sorted.
#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::appearance {

// ---- whole appearances
[[nodiscard]] tarnolite_json::Result<Appearance> read_appearance(tarnolite_json::ValueRef v);
// One object, at the place the caller opened (a key's value or an element).
void write_appearance(tarnolite_json::Writer& w, const Appearance& a);
// The appearance as an in-memory value.
nlohmann::json appearance_value(const Appearance& a);

// An optional appearance (the "paint" of a shaper edit): null for none.
[[nodiscard]] tarnolite_json::Result<std::optional<Appearance>> read_optional_appearance(tarnolite_json::ValueRef v);
void write_optional_appearance(tarnolite_json::Writer& w, const std::optional<Appearance>& a);

// ---- items
[[nodiscard]] tarnolite_json::Result<AppearanceItem> read_item(tarnolite_json::ValueRef v);
void write_item(tarnolite_json::Writer& w, const AppearanceItem& item);

// Item bodies: the content of an item without its "kind" tag (an object or
// an array of the fields by position).
[[nodiscard]] tarnolite_json::Result<FillLayer> read_fill_layer(tarnolite_json::ValueRef body);
[[nodiscard]] tarnolite_json::Result<StrokeLayer> read_stroke_layer(tarnolite_json::ValueRef body);
// The item's keys (without "kind") inside an object the caller has opened.
void write_fill_fields(tarnolite_json::Writer& w, const FillLayer& fill);
void write_stroke_fields(tarnolite_json::Writer& w, const StrokeLayer& stroke);

// ---- live effect lists
[[nodiscard]] tarnolite_json::Result<std::vector<Effect>> read_effects(tarnolite_json::ValueRef v);
// The list as an array value (the caller writes the key "effects" when it
// writes the list as a field).
void write_effects(tarnolite_json::Writer& w, const std::vector<Effect>& effects);
nlohmann::json effects_value(const std::vector<Effect>& effects);

// ---- hooks for record field lists (record.hpp)
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, Appearance& out);
void write_value(tarnolite_json::Writer& w, const Appearance& a);

}  // namespace tarnolite_doc::appearance
