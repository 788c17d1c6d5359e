// Readers and writers of plain records derived from one field list.
//
// Include this from .cpp files only (never from a public header): it holds
// the templates that bind a field list to a record type. A record lists its
// fields once, in declaration order, and gets both directions:
//
//   constexpr tarnolite_json::FieldSpec WIRE_POINT_FIELDS[] = {
//       tarnolite_json::field<&WirePoint::x>("x"),
//       tarnolite_json::field<&WirePoint::y>("y"),
//   };
//   constexpr tarnolite_json::RecordSpec WIRE_POINT{"WirePoint", WIRE_POINT_FIELDS};
//
//   Result<WirePoint> p = read_record<WirePoint>(value, WIRE_POINT);
//   write_record(writer, WIRE_POINT, point);
//
// Each field names its key, its member, whether reading requires it
// (Presence::Required) or leaves the record's default (Presence::Optional),
// and when writing leaves it out (Omit::Never, Omit::WhenDefault: equal to a
// default-constructed record's member, Omit::WhenEmpty: an empty optional,
// vector or string). Members are read with `read_value(ValueRef, T&)` and
// written with `write_value(Writer&, const T&)`: overloads exist for numbers,
// bool, strings, optionals and vectors; a record type provides its own two
// functions in its namespace (found by argument-dependent lookup), or a field
// names explicit functions with custom_field. Records whose JSON has quirks
// are better written by hand with walk_fields and SequenceReader.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/base/try.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_json {

enum class Presence : std::uint8_t { Required, Optional };
enum class Omit : std::uint8_t { Never, WhenDefault, WhenEmpty };

struct FieldSpec {
    std::string_view key;
    Presence presence = Presence::Required;
    Result<void> (*read)(ValueRef, void*) = nullptr;
    void (*write)(Writer&, const void*) = nullptr;
    bool (*omit)(const void*) = nullptr;  // null: always written
};

struct RecordSpec {
    std::string_view name;  // as the messages name it: "struct <name>"
    std::span<const FieldSpec> fields;
};

// The engine behind read_record / write_record, shared by every record.
[[nodiscard]] Result<void> read_record_into(ValueRef v, const RecordSpec& spec, void* record);
void write_record_from(Writer& w, const RecordSpec& spec, const void* record);

template <class R>
[[nodiscard]] Result<R> read_record(ValueRef v, const RecordSpec& spec) {
    R record{};
    TARNOLITE_TRY(read_record_into(v, spec, &record));
    return record;
}

template <class R>
void write_record(Writer& w, const RecordSpec& spec, const R& record) {
    write_record_from(w, spec, &record);
}

// ---- member readers and writers for common types

inline Result<void> read_value(ValueRef v, double& out) {
    out = TARNOLITE_TRY(read_f64(v));
    return {};
}
inline Result<void> read_value(ValueRef v, float& out) {
    out = TARNOLITE_TRY(read_f32(v));
    return {};
}
inline Result<void> read_value(ValueRef v, bool& out) {
    out = TARNOLITE_TRY(read_bool(v));
    return {};
}
inline Result<void> read_value(ValueRef v, std::string& out) {
    out = TARNOLITE_TRY(read_string(v));
    return {};
}
inline Result<void> read_value(ValueRef v, std::uint8_t& out) {
    out = TARNOLITE_TRY(read_u8(v));
    return {};
}
inline Result<void> read_value(ValueRef v, std::uint16_t& out) {
    out = TARNOLITE_TRY(read_u16(v));
    return {};
}
inline Result<void> read_value(ValueRef v, std::uint32_t& out) {
    out = TARNOLITE_TRY(read_u32(v));
    return {};
}
inline Result<void> read_value(ValueRef v, std::uint64_t& out) {
    out = TARNOLITE_TRY(read_u64(v));
    return {};
}
inline Result<void> read_value(ValueRef v, std::int32_t& out) {
    out = TARNOLITE_TRY(read_i32(v));
    return {};
}
inline Result<void> read_value(ValueRef v, std::int64_t& out) {
    out = TARNOLITE_TRY(read_i64(v));
    return {};
}
template <class T>
Result<void> read_value(ValueRef v, std::optional<T>& out) {
    if (v.is_null()) {
        out.reset();
        return {};
    }
    T value{};
    TARNOLITE_TRY(read_value(v, value));
    out = std::move(value);
    return {};
}
template <class T>
Result<void> read_value(ValueRef v, std::vector<T>& out) {
    TARNOLITE_TRY(expect_array(v));
    out.clear();
    out.reserve(v.size());
    for (ValueRef e : v.elements()) TARNOLITE_TRY(read_value(e, out.emplace_back()));
    return {};
}

inline void write_value(Writer& w, double v) { w.f64(v); }
inline void write_value(Writer& w, float v) { w.f32(v); }
inline void write_value(Writer& w, bool v) { w.boolean(v); }
inline void write_value(Writer& w, const std::string& v) { w.string(v); }
inline void write_value(Writer& w, std::uint8_t v) { w.u64(v); }
inline void write_value(Writer& w, std::uint16_t v) { w.u64(v); }
inline void write_value(Writer& w, std::uint32_t v) { w.u64(v); }
inline void write_value(Writer& w, std::uint64_t v) { w.u64(v); }
inline void write_value(Writer& w, std::int32_t v) { w.i64(v); }
inline void write_value(Writer& w, std::int64_t v) { w.i64(v); }
template <class T>
void write_value(Writer& w, const std::optional<T>& v) {
    if (v) {
        write_value(w, *v);
    } else {
        w.null();
    }
}
template <class T>
void write_value(Writer& w, const std::vector<T>& v) {
    w.begin_array();
    for (const T& e : v) write_value(w, e);
    w.end_array();
}

namespace detail {

template <class>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

template <class T>
bool is_empty_value(const std::optional<T>& v) { return !v.has_value(); }
template <class T>
bool is_empty_value(const std::vector<T>& v) { return v.empty(); }
inline bool is_empty_value(const std::string& v) { return v.empty(); }

template <auto M>
Result<void> read_member(ValueRef v, void* record) {
    using R = typename MemberOf<decltype(M)>::Record;
    return read_value(v, static_cast<R*>(record)->*M);
}

template <auto M>
void write_member(Writer& w, const void* record) {
    using R = typename MemberOf<decltype(M)>::Record;
    write_value(w, static_cast<const R*>(record)->*M);
}

template <auto M, auto Read>
Result<void> read_member_with(ValueRef v, void* record) {
    using R = typename MemberOf<decltype(M)>::Record;
    static_cast<R*>(record)->*M = TARNOLITE_TRY(Read(v));
    return {};
}

template <auto M, auto Write>
void write_member_with(Writer& w, const void* record) {
    using R = typename MemberOf<decltype(M)>::Record;
    Write(w, static_cast<const R*>(record)->*M);
}

template <auto M>
bool omit_default(const void* record) {
    using R = typename MemberOf<decltype(M)>::Record;
    static const R defaults{};
    return static_cast<const R*>(record)->*M == defaults.*M;
}

template <auto M>
bool omit_empty(const void* record) {
    using R = typename MemberOf<decltype(M)>::Record;
    return is_empty_value(static_cast<const R*>(record)->*M);
}

using OmitFn = bool (*)(const void*);

// An omission rule the member's type cannot support stops compilation of the
// constexpr field list (the throw is not a constant expression).
template <auto M>
constexpr OmitFn omit_function(Omit omit) {
    using T = typename MemberOf<decltype(M)>::Type;
    switch (omit) {
        case Omit::WhenDefault:
            if constexpr (requires(const T& a) { a == a; }) {
                return &omit_default<M>;
            } else {
                throw "Omit::WhenDefault needs a member type with ==";
            }
        case Omit::WhenEmpty:
            if constexpr (requires(const T& a) { is_empty_value(a); }) {
                return &omit_empty<M>;
            } else {
                throw "Omit::WhenEmpty needs an optional, a vector or a string";
            }
        case Omit::Never: break;
    }
    return nullptr;
}

}  // namespace detail

// A field read and written through read_value / write_value.
template <auto M>
constexpr FieldSpec field(std::string_view key, Presence presence = Presence::Required, Omit omit = Omit::Never) {
    return {key, presence, &detail::read_member<M>, &detail::write_member<M>, detail::omit_function<M>(omit)};
}

// A field with its own functions: Read is ValueRef -> Result<T>, Write is
// (Writer&, const T&) -> void.
template <auto M, auto Read, auto Write>
constexpr FieldSpec custom_field(std::string_view key, Presence presence = Presence::Required,
                                 Omit omit = Omit::Never) {
    return {key, presence, &detail::read_member_with<M, Read>, &detail::write_member_with<M, Write>,
            detail::omit_function<M>(omit)};
}

}  // namespace tarnolite_json
