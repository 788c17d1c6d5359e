#include "tarnolite/json/reader.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "tarnolite/json/number.hpp"

namespace tarnolite_json {

Result<float> read_f32(ValueRef v) {
    switch (v.kind()) {
        case Kind::Float: return narrow_to_f32(v.as_float());
        case Kind::Unsigned: return static_cast<float>(v.as_unsigned());
        case Kind::Negative: return static_cast<float>(v.as_negative());
        default: return std::unexpected(v.invalid_type("f32"));
    }
}

Result<float> read_f32_in_range(ValueRef v) {
    const float f = TARNOLITE_TRY(read_f32(v));
    if (!std::isinf(f)) return f;
    return std::unexpected(v.locate(Error::custom(fmt::format(
        "invalid value: floating point `{}`, expected an f32 between -3.4028235e38 and 3.4028235e38",
        v.as_float()))));
}

namespace {

template <class Int>
Result<Int> read_integer(ValueRef v, std::string_view name) {
    switch (v.kind()) {
        case Kind::Unsigned: {
            const std::uint64_t u = v.as_unsigned();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
                return std::unexpected(v.invalid_value(name));
            }
            return static_cast<Int>(u);
        }
        case Kind::Negative: {
            const std::int64_t i = v.as_negative();
            if constexpr (std::is_unsigned_v<Int>) {
                return std::unexpected(v.invalid_value(name));
            } else {
                if (i < static_cast<std::int64_t>(std::numeric_limits<Int>::min())) {
                    return std::unexpected(v.invalid_value(name));
                }
                return static_cast<Int>(i);
            }
        }
        default: return std::unexpected(v.invalid_type(name));
    }
}

}  // namespace

Result<std::uint8_t> read_u8(ValueRef v) { return read_integer<std::uint8_t>(v, "u8"); }
Result<std::uint16_t> read_u16(ValueRef v) { return read_integer<std::uint16_t>(v, "u16"); }
Result<std::uint32_t> read_u32(ValueRef v) { return read_integer<std::uint32_t>(v, "u32"); }
Result<std::uint64_t> read_u64(ValueRef v) { return read_integer<std::uint64_t>(v, "u64"); }
Result<std::size_t> read_usize(ValueRef v) { return read_integer<std::size_t>(v, "usize"); }
Result<std::int8_t> read_i8(ValueRef v) { return read_integer<std::int8_t>(v, "i8"); }
Result<std::int16_t> read_i16(ValueRef v) { return read_integer<std::int16_t>(v, "i16"); }
Result<std::int32_t> read_i32(ValueRef v) { return read_integer<std::int32_t>(v, "i32"); }
Result<std::int64_t> read_i64(ValueRef v) { return read_integer<std::int64_t>(v, "i64"); }

Result<bool> read_bool(ValueRef v) {
    if (!v.is_bool()) return std::unexpected(v.invalid_type("a boolean"));
    return v.as_bool();
}

Result<std::string> read_string(ValueRef v) {
    if (!v.is_string()) return std::unexpected(v.invalid_type("a string"));
    return std::string(v.as_string());
}

Result<std::string_view> read_str(ValueRef v) {
    if (!v.is_string()) return std::unexpected(v.invalid_type("a string"));
    return v.as_string();
}

Result<void> read_unit(ValueRef v) {
    if (v.is_null()) return {};
    // Buffered content lets an empty object stand for a unit.
    if (v.buffered() && v.is_object() && v.size() == 0) return {};
    return std::unexpected(v.invalid_type("unit"));
}

Result<void> expect_array(ValueRef v) {
    if (!v.is_array()) return std::unexpected(v.invalid_type("a sequence"));
    return {};
}

Result<void> expect_length(ValueRef v, std::size_t n) {
    TARNOLITE_TRY(expect_array(v));
    const std::size_t size = v.size();
    if (size < n) return std::unexpected(v.invalid_length(size, fmt::format("an array of length {}", n)));
    if (size > n) return std::unexpected(too_many_elements(v, n));
    return {};
}

Error too_many_elements(ValueRef array, std::size_t expected) {
    // Buffered content counts the surplus against the elements taken;
    // elsewhere the reader only knows there were too many.
    if (array.buffered()) return array.invalid_length(array.size(), elements_in_sequence(expected));
    return array.invalid_length(array.size(), "fewer elements in array");
}

Result<void> SequenceReader::finish() const {
    if (m_it == m_end) return {};
    return std::unexpected(too_many_elements(m_array, m_consumed));
}

Result<std::size_t> read_unit_variant(ValueRef v, std::span<const std::string_view> names) {
    switch (v.kind()) {
        case Kind::String: {
            const std::string_view s = v.as_string();
            const std::size_t i = field_index(s, names);
            if (i == NO_FIELD) return std::unexpected(v.unknown_variant(s, names));
            return i;
        }
        case Kind::Object: {
            auto members = v.members();
            auto it = members.begin();
            const auto end = members.end();
            if (it == end) return std::unexpected(v.invalid_value("map with a single key"));
            const Member m = *it;
            if (++it != end) return std::unexpected(v.invalid_value("map with a single key"));
            const std::size_t i = field_index(m.key, names);
            if (i == NO_FIELD) return std::unexpected(m.locate_key(Error::unknown_variant(m.key, names)));
            TARNOLITE_TRY(read_unit(m.value));
            return i;
        }
        default: return std::unexpected(v.invalid_type("string or map"));
    }
}

Result<std::size_t> read_variant_identifier(ValueRef tag, std::span<const std::string_view> names) {
    if (tag.is_string()) {
        const std::string_view s = tag.as_string();
        const std::size_t i = field_index(s, names);
        if (i == NO_FIELD) return std::unexpected(tag.unknown_variant(s, names));
        return i;
    }
    if (tag.buffered() && tag.kind() == Kind::Unsigned) {
        const std::uint64_t i = tag.as_unsigned();
        if (i >= names.size()) {
            return std::unexpected(tag.invalid_value(fmt::format("variant index 0 <= i < {}", names.size())));
        }
        return static_cast<std::size_t>(i);
    }
    return std::unexpected(tag.invalid_type("variant identifier"));
}

Result<Tagged> read_tagged(ValueRef v, std::string_view tag_key, std::string_view enum_name,
                           std::span<const std::string_view> names) {
    if (v.is_object()) {
        std::optional<std::size_t> variant;
        for (const Member& m : v.members()) {
            if (!detail::key_equals(m.key, tag_key)) continue;
            if (variant) return std::unexpected(m.locate_key(Error::duplicate_field(tag_key)));
            variant = TARNOLITE_TRY(read_variant_identifier(m.value, names));
        }
        if (!variant) return std::unexpected(v.missing_field(tag_key));
        return Tagged{*variant, v.without_key(tag_key).as_buffered()};
    }
    if (v.is_array()) {
        auto elements = v.elements();
        if (elements.begin() == elements.end()) return std::unexpected(v.missing_field(tag_key));
        const std::size_t variant = TARNOLITE_TRY(read_variant_identifier(*elements.begin(), names));
        return Tagged{variant, v.without_first().as_buffered()};
    }
    return std::unexpected(v.invalid_type(fmt::format("internally tagged enum {}", enum_name)));
}

}  // namespace tarnolite_json
