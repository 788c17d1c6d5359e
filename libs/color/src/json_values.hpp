// JSON helpers of the colour layer's records: the geometry values they hold
// and the optional names. The records themselves are field lists
// (tarnolite/json/record.hpp), read as objects (keys matched exactly,
// unknown keys skipped, a repeated known key refused) or as arrays of their
// fields in declaration order. Inside content that an enclosing tagged
// record buffered (a paint's payload), surplus array elements are counted
// against the record's field count; elsewhere they are "fewer elements in
// array".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tarnolite/base/try.hpp"
#include "tarnolite/color/color.hpp"
#include "tarnolite/color/color_json.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_color::json_detail {

using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

using tarnolite_json::FieldDef;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::field;

// Surplus array elements after `count` fields of an array form.
inline Result<void> no_surplus(ValueRef array, std::size_t consumed, std::size_t count) {
    return tarnolite_json::expect_no_surplus(array, consumed, count, tarnolite_json::Surplus::Counted);
}

// An optional name: null is none, anything else must be a string.
inline Result<std::optional<std::string>> read_optional_string(ValueRef v) {
    if (v.is_null()) return std::optional<std::string>();
    return std::optional<std::string>(TARNOLITE_TRY(tarnolite_json::read_string(v)));
}

// A point: {"x", "y"} or [x, y].
void write_point(Writer& w, const tarnolite_geom::Point& p);
Result<tarnolite_geom::Point> read_point(ValueRef v);

// An affine transform: exactly six numbers a, b, c, d, e, f.
void write_affine(Writer& w, const tarnolite_geom::Affine& xf);
Result<tarnolite_geom::Affine> read_affine(ValueRef v);

}  // namespace tarnolite_color::json_detail
