// Shared pieces of the JSON readers and writers of the node records: a
// record given as an object (keys matched exactly after unescaping, unknown
// keys skipped with their values, a repeated known key refused) or as an
// array of its fields in declaration order, with the generic messages of our
// JSON reader. The records themselves are field lists (tarnolite/json/record.hpp).
//
// Surplus array elements are worded by where the array stands: read from a
// document's text (a node read straight from the file and its own records)
// they are the syntax fault "trailing characters" at the first surplus
// element; inside content buffered by an enclosing tagged record (every kind
// payload and everything under it) they count against the record's fields
// ("invalid length 9, expected 8 elements in sequence"); in an in-memory
// value (command parameters) "fewer elements in array".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tarnolite/base/text.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::json_detail {

using tarnolite_json::Error;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

// How surplus array elements are worded: by where the array stands (above),
// or always as for an in-memory value (records that their owners first take
// whole as a value of their own, like a path's live shape).
using tarnolite_json::Surplus;

// A record of a document (object or array form), its surplus array elements
// worded by where the array stands.
constexpr tarnolite_json::RecordFields doc_record(std::string_view name,
                                                std::span<const tarnolite_json::FieldDef> fields) {
    return {name, fields, tarnolite_json::Forms::ObjectOrArray, Surplus::BySource};
}

// A value read straight from document text (not buffered by an enclosing
// tagged record).
inline bool from_text(ValueRef v) { return v.from_tree() && !v.buffered(); }

// Fails when elements are left in `array` after `consumed` of them were
// taken as the `count` fields of a record.
inline Result<void> no_surplus(ValueRef array, std::size_t consumed, std::size_t count,
                               Surplus style = Surplus::BySource) {
    return tarnolite_json::expect_no_surplus(array, consumed, count, style);
}

// ---- positions in document text

// Where the text reader stands once it has read the value `v` (which must
// come from a tree): just after its last byte. With `then_close`, white space
// after it is passed over too, and a closing bracket that follows (the value
// was its container's last) is taken as well.
tarnolite_json::Position after_value(ValueRef v, bool then_close);

// ---- values

// null as none, else `read`.
template <class F>
auto read_opt(ValueRef v, F&& read) -> Result<std::optional<typename decltype(read(v))::value_type>> {
    using T = typename decltype(read(v))::value_type;
    if (v.is_null()) return std::optional<T>();
    return std::optional<T>(TARNOLITE_TRY(read(v)));
}

inline Result<std::optional<std::string>> read_opt_string(ValueRef v) { return read_opt(v, tarnolite_json::read_string); }
inline Result<std::optional<double>> read_opt_f64(ValueRef v) { return read_opt(v, tarnolite_json::read_f64); }
inline Result<std::optional<std::uint32_t>> read_opt_u32(ValueRef v) { return read_opt(v, tarnolite_json::read_u32); }
inline Result<std::optional<std::uint64_t>> read_opt_u64(ValueRef v) { return read_opt(v, tarnolite_json::read_u64); }

// An enumeration without data: its name, or {"name": null} (buffered content
// also takes {"name": {}}).
template <class E>
Result<E> read_unit_enum(ValueRef v, std::span<const std::string_view> names) {
    return tarnolite_json::read_enum<E>(v, names);
}
template <class E, std::size_t N>
void write_name(Writer& w, E v, const std::string_view (&names)[N]) {
    w.string(names[static_cast<std::size_t>(v)]);
}

// A point or vector: {"x", "y"} (both required, other keys skipped) or [x, y].
Result<tarnolite_geom::Point> read_point(ValueRef v);
void write_point(Writer& w, tarnolite_geom::Point p);

// An affine map [a, b, c, d, e, f]: exactly six numbers.
Result<tarnolite_geom::Affine> read_affine(ValueRef v, Surplus style = Surplus::BySource);
void write_affine(Writer& w, const tarnolite_geom::Affine& xf);
bool is_identity(const tarnolite_geom::Affine& xf);

// A rectangle {"x0", "y0", "x1", "y1"} or [x0, y0, x1, y1].
Result<tarnolite_geom::Rect> read_rect(ValueRef v);
void write_rect(Writer& w, const tarnolite_geom::Rect& r);

// A list of points, each {"x", "y"} or [x, y].
Result<std::vector<tarnolite_geom::Point>> read_points(ValueRef v);
void write_points(Writer& w, const std::vector<tarnolite_geom::Point>& points);

// A list of unsigned integers.
Result<std::vector<std::uint64_t>> read_u64_list(ValueRef v);
void write_u64_list(Writer& w, std::span<const std::uint64_t> list);

// The value as compact JSON text, numbers from text as they were written.
std::string compact_text(ValueRef v);

// Exactly one Unicode scalar value; else "invalid value: ..., expected a character".
Result<char32_t> read_char(ValueRef v);
using tarnolite_base::text::utf8_of;

}  // namespace tarnolite_doc::json_detail
