// Typed readers over a ValueRef, with the generic errors of our JSON reader.
//
// Primitives: read_f64 / read_f32 take any number (an integer converted to the
// nearest value of the width, a fraction rounded from its nearest 64-bit
// value); integers are range-checked ("invalid value: integer `300`, expected
// u8"); a float where an integer is expected, or any other kind, is an invalid
// type. Expectation texts: "f64", "f32", "u8".."u64", "usize", "i8".."i64",
// "a boolean", "a string", "a sequence", "unit".
//
// Records (the usual rules of our JSON records):
// - object form: members matched to known keys exactly; unknown keys skipped
//   with their values; a known key given twice is "duplicate field `k`"
//   (only text sources can hold one); a required key absent is "missing
//   field `k`", the first in declaration order.
// - array form: the fields in declaration order; trailing fields with a
//   default may be left off; a required field missing is "invalid length i,
//   expected struct Name with N elements"; an extra element is "invalid
//   length n, expected fewer elements in array" (buffered: "... expected N
//   elements in sequence").
// - anything else: "invalid type: ..., expected struct Name".
// walk_fields and SequenceReader serve hand-written readers; record.hpp
// derives whole readers and writers from a field list.
//
// Enumerations without data: a string equal to a name (case included), or an
// object whose single member has the name as key and null as value (an empty
// object too when buffered). Other strings: unknown variant; an object of
// zero or several members: "invalid value: map, expected map with a single
// key"; anything else: "invalid type: ..., expected string or map".
//
// Internally tagged records: read_tagged finds the tag member anywhere in the
// object (or takes an array's first element), reads it as a variant name, and
// hands back the rest as buffered content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/base/try.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_json {

// Inline: it is the readers' most frequent call, mostly on a float.
[[nodiscard]] inline Result<double> read_f64(ValueRef v) {
    switch (v.kind()) {
        case Kind::Float: return v.as_float();
        case Kind::Unsigned: return static_cast<double>(v.as_unsigned());
        case Kind::Negative: return static_cast<double>(v.as_negative());
        default: return std::unexpected(v.invalid_type("f64"));
    }
}
[[nodiscard]] Result<float> read_f32(ValueRef v);
// `read_f32` refusing a number past the single-precision range, which it
// would give as an infinity no file can hold: record fields read this way, so
// that whatever opens also saves.
[[nodiscard]] Result<float> read_f32_in_range(ValueRef v);
[[nodiscard]] Result<std::uint8_t> read_u8(ValueRef v);
[[nodiscard]] Result<std::uint16_t> read_u16(ValueRef v);
[[nodiscard]] Result<std::uint32_t> read_u32(ValueRef v);
[[nodiscard]] Result<std::uint64_t> read_u64(ValueRef v);
[[nodiscard]] Result<std::size_t> read_usize(ValueRef v);
[[nodiscard]] Result<std::int8_t> read_i8(ValueRef v);
[[nodiscard]] Result<std::int16_t> read_i16(ValueRef v);
[[nodiscard]] Result<std::int32_t> read_i32(ValueRef v);
[[nodiscard]] Result<std::int64_t> read_i64(ValueRef v);
[[nodiscard]] Result<bool> read_bool(ValueRef v);
[[nodiscard]] Result<std::string> read_string(ValueRef v);
// A view into the source (valid while the tree or value lives).
[[nodiscard]] Result<std::string_view> read_str(ValueRef v);
// null (or, buffered, an empty object).
[[nodiscard]] Result<void> read_unit(ValueRef v);

// The array itself, or "invalid type: ..., expected a sequence".
[[nodiscard]] Result<void> expect_array(ValueRef v);
// An array of exactly n elements: fewer give "invalid length k, expected an
// array of length n", more the error of too_many_elements.
[[nodiscard]] Result<void> expect_length(ValueRef v, std::size_t n);

// An array that goes on after `expected` elements: "invalid length k,
// expected fewer elements in array", or when buffered "invalid length k,
// expected 2 elements in sequence".
Error too_many_elements(ValueRef array, std::size_t expected);

// Every element read by `read` (a callable ValueRef -> Result<T>), in order;
// the first failure ends the read.
template <class T, class F>
[[nodiscard]] Result<std::vector<T>> read_vec(ValueRef v, F&& read) {
    TARNOLITE_TRY(expect_array(v));
    std::vector<T> out;
    out.reserve(v.size());
    for (ValueRef e : v.elements()) out.push_back(TARNOLITE_TRY(read(e)));
    return out;
}

// null as absent, else `read`.
template <class T, class F>
[[nodiscard]] Result<std::optional<T>> read_option(ValueRef v, F&& read) {
    if (v.is_null()) return std::optional<T>();
    return std::optional<T>(TARNOLITE_TRY(read(v)));
}

// Elements of an array form taken one at a time.
class SequenceReader {
public:
    explicit SequenceReader(ValueRef array)
        : m_array(array), m_it(array.elements().begin()), m_end(array.elements().end()) {}
    std::optional<ValueRef> next() {
        if (m_it == m_end) return std::nullopt;
        ValueRef v = *m_it;
        ++m_it;
        ++m_consumed;
        return v;
    }
    std::size_t consumed() const { return m_consumed; }
    // Fails with too_many_elements when elements remain.
    [[nodiscard]] Result<void> finish() const;

private:
    ValueRef m_array;
    ElementIterator m_it;
    ElementIterator m_end;
    std::size_t m_consumed = 0;
};

// Which known fields have been seen (up to MAX_FIELDS per record).
class FieldSet {
public:
    static constexpr std::size_t MAX_FIELDS = 256;
    bool test(std::size_t i) const { return (m_bits[i / 64] >> (i % 64)) & 1; }
    void set(std::size_t i) { m_bits[i / 64] |= std::uint64_t{1} << (i % 64); }

private:
    std::uint64_t m_bits[MAX_FIELDS / 64] = {};
};

inline constexpr std::size_t NO_FIELD = static_cast<std::size_t>(-1);

// Index of `key` among `keys`, or NO_FIELD.
inline std::size_t field_index(std::string_view key, std::span<const std::string_view> keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (detail::key_equals(keys[i], key)) return i;
    }
    return NO_FIELD;
}

enum class Repeats : std::uint8_t {
    Refuse,    // a known key given twice is a duplicate field
    LastWins,  // each occurrence is handed over; the last one stands
};

// Walks an object's members in order and calls on_field(index, value) ->
// Result<void> for each known key; unknown keys are skipped. Returns the set
// of fields seen. The caller checks required fields afterwards.
template <class F>
[[nodiscard]] Result<FieldSet> walk_fields(ValueRef object, std::span<const std::string_view> keys,
                                           F&& on_field, Repeats repeats = Repeats::Refuse) {
    FieldSet seen;
    for (const Member& m : object.members()) {
        const std::size_t i = field_index(m.key, keys);
        if (i == NO_FIELD) continue;
        if (repeats == Repeats::Refuse && seen.test(i)) {
            return std::unexpected(m.locate_key(Error::duplicate_field(keys[i])));
        }
        seen.set(i);
        TARNOLITE_TRY(on_field(i, m.value));
    }
    return seen;
}

// An enumeration without data: the index of its name among `names`.
[[nodiscard]] Result<std::size_t> read_unit_variant(ValueRef v, std::span<const std::string_view> names);

template <class E>
[[nodiscard]] Result<E> read_enum(ValueRef v, std::span<const std::string_view> names) {
    return static_cast<E>(TARNOLITE_TRY(read_unit_variant(v, names)));
}

// A variant's name given as a tag: a string among `names`; when buffered
// also its index as a non-negative integer ("invalid value: integer `4`,
// expected variant index 0 <= i < 4" beyond). Anything else is "invalid type:
// ..., expected variant identifier".
[[nodiscard]] Result<std::size_t> read_variant_identifier(ValueRef tag, std::span<const std::string_view> names);

struct Tagged {
    std::size_t variant;  // index into the names
    ValueRef body;        // the record without its tag, buffered
};

// An internally tagged record: an object holding `tag_key` anywhere among its
// members (repeated: duplicate field; absent: missing field), or an array
// whose first element is the tag (empty: missing field). Anything else is
// "invalid type: ..., expected internally tagged enum <enum_name>".
[[nodiscard]] Result<Tagged> read_tagged(ValueRef v, std::string_view tag_key, std::string_view enum_name,
                                         std::span<const std::string_view> names);

}  // namespace tarnolite_json
