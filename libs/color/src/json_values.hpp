// Hand-written record readers of the colour layer: a record given as an
// object (keys matched exactly, unknown keys skipped with their values, a
// repeated known key refused) or as an array of its fields in declaration
// order, with the generic messages of our JSON reader. Inside content that an
// enclosing tagged record buffered (a paint's payload), surplus array
// elements are counted against the record's field count; elsewhere they are
// "fewer elements in array".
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
#include "tarnolite/json/writer.hpp"

namespace tarnolite_color::json_detail {

using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

struct RecordShape {
    // As the messages name it: "struct <name>".
    std::string_view name;
    std::span<const std::string_view> keys;
    // Bit i set: field i must be present.
    std::uint32_t required = 0;
};

// Surplus elements after `count` fields of an array form.
inline Result<void> no_surplus(ValueRef array, std::size_t consumed, std::size_t count) {
    const std::size_t size = array.size();
    if (size <= consumed) return {};
    if (array.buffered()) {
        return std::unexpected(array.invalid_length(size, tarnolite_json::elements_in_sequence(count)));
    }
    return std::unexpected(array.invalid_length(size, "fewer elements in array"));
}

// Calls on_field(index, value) -> Result<void> for every field given, in
// input order, and checks the required ones.
template <class F>
Result<void> read_record_fields(ValueRef v, const RecordShape& shape, F&& on_field) {
    const std::size_t n = shape.keys.size();
    if (v.is_object()) {
        const tarnolite_json::FieldSet seen =
            TARNOLITE_TRY(tarnolite_json::walk_fields(v, shape.keys, on_field));
        for (std::size_t i = 0; i < n; ++i) {
            if ((shape.required >> i & 1u) != 0 && !seen.test(i)) {
                return std::unexpected(v.missing_field(shape.keys[i]));
            }
        }
        return {};
    }
    if (v.is_array()) {
        tarnolite_json::SequenceReader elements(v);
        for (std::size_t i = 0; i < n; ++i) {
            const std::optional<ValueRef> e = elements.next();
            if (!e) {
                if ((shape.required >> i & 1u) != 0) {
                    return std::unexpected(
                        v.invalid_length(i, tarnolite_json::struct_with_elements(shape.name, n)));
                }
                continue;
            }
            TARNOLITE_TRY(on_field(i, *e));
        }
        return no_surplus(v, elements.consumed(), n);
    }
    return std::unexpected(v.invalid_type(tarnolite_json::struct_text(shape.name)));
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
