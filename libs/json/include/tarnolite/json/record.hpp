// Records declared once by a field list: reading, writing and equality.
//
// Include this from .cpp files only (never from a public header): it holds
// the templates that bind a field list to a record type. A record lists its
// fields once, in the order they are written and read by position:
//
//   constexpr tarnolite_json::FieldDef WIRE_POINT_FIELDS[] = {
//       tarnolite_json::field<&WirePoint::x>("x"),
//       tarnolite_json::field<&WirePoint::y>("y").optional().omit(Omit::WhenDefault),
//   };
//   constexpr tarnolite_json::RecordFields WIRE_POINT{"WirePoint", WIRE_POINT_FIELDS};
//
//   Result<WirePoint> p = read_record<WirePoint>(value, WIRE_POINT);
//   write_record(writer, WIRE_POINT, point);
//   bool same = record_equal(WIRE_POINT, a, b);
//
// Reading follows reader.hpp's record rules: the object form matches keys
// exactly (unknown keys skipped, a known key given twice refused, the first
// required key absent reported); the array form takes the fields by position
// (trailing optional fields may be left off). The record's options choose the
// forms it accepts and how surplus array elements are worded (Surplus below).
//
// A field is built by `field<&R::member>("key")` and refined by chaining:
//   .optional()          reading leaves the record's default when absent
//   .omit(Omit::...)     writing leaves it out: WhenDefault (equal to the
//                        member of a default-made record), WhenEmpty (an empty
//                        optional, vector or string, or a type with an
//                        is_empty_value of its own)
//   .omit_if<Pred>()     writing leaves it out when Pred(member) is true
//   .unwritten()         never written (state that is read but not saved)
//   .equal_by<Eq>()      equality by Eq(a, b) instead of ==
// Members are read with `read_value(ValueRef, T&)` and written with
// `write_value(Writer&, const T&)`: overloads exist here for numbers, bool,
// strings, optionals and vectors; a record type provides its own two
// functions in its namespace (found by argument-dependent lookup). A
// write_value returning Result<void> makes the field fallible.
// `enum_field<&R::member, NAMES>("key")` reads and writes an enumeration by
// its names. `custom_field<&R::member, Read, Write>("key")` names the
// functions instead:
// Read is ValueRef -> Result<T> (or (ValueRef, Context&) -> Result<T>, for
// readers handed a context through read_record), Write is
// (Writer&, const T&) -> void or Result<void>; either may be nullptr for the
// default. `optional_field<&R::member, Read, Write>("key")` is the same for an
// optional member whose value has its own functions (null reads as none, an
// empty one is left out). `computed_field<R, Read, Write, Skip>("key")` reads
// and writes a key through the whole record, for a key that is not one member.
// `read_tuple<T, N>` reads an array of exactly N elements.
//
// Two kinds of fields have no key of their own:
//   rest_field<&R::member, Add, Members>()  takes every member whose key no
//       field knows (Add(member, key, value) -> Result<void>) and writes the
//       members of the object Members(member) returns at its place in the list
//   memory_field<&R::member>()  compared by record_equal, never read or written
//
// Equality derived from the list compares every field with its equality
// (== unless equal_by): a record whose operator== calls record_equal cannot
// forget a field that is read and written.
//
// The engine itself is compiled once (record.cpp); each field costs a few
// small function instantiations in the .cpp that declares it.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/base/try.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_json {

enum class Presence : std::uint8_t { Required, Optional };
enum class Omit : std::uint8_t { Never, WhenDefault, WhenEmpty };

// What a field of the list stands for.
enum class FieldRole : std::uint8_t {
    Keyed,   // one member "key" (or one element of the array form)
    Rest,    // every member no other field knows
    Memory,  // state kept in memory only: compared, never read or written
};

// How the array form words elements beyond the record's fields.
enum class Surplus : std::uint8_t {
    // Inside content buffered by an enclosing tagged record: "invalid length
    // 9, expected 8 elements in sequence"; elsewhere "invalid length 9,
    // expected fewer elements in array".
    Counted,
    // As Counted, except that an array read straight from text stops the text
    // reader at its first surplus element: the syntax fault "trailing
    // characters" there.
    BySource,
    // Always "invalid length n, expected fewer elements in array".
    FewerElements,
};

enum class Forms : std::uint8_t { ObjectOrArray, ObjectOnly };

// How the array form words a required element that is missing.
enum class ShortArray : std::uint8_t {
    Struct,    // "invalid length 1, expected struct Name with 2 elements"
    Tuple,     // "invalid length 1, expected an array of length 2"
    Sequence,  // "invalid length 1, expected 2 elements in sequence"
};

struct FieldDef {
    std::string_view key;
    Presence presence = Presence::Required;
    FieldRole role = FieldRole::Keyed;
    // The context is what the caller handed read_record (null without one).
    Result<void> (*read)(ValueRef, void* record, void* context) = nullptr;
    // One of the two writers (none for memory fields).
    void (*write)(Writer&, const void* record) = nullptr;
    Result<void> (*try_write)(Writer&, const void* record) = nullptr;
    bool (*omit)(const void* record) = nullptr;  // null: always written
    bool (*equal)(const void* a, const void* b) = nullptr;
    // Rest fields only.
    Result<void> (*read_rest)(std::string_view key, ValueRef, void* record) = nullptr;
    const nlohmann::json& (*rest_members)(const void* record) = nullptr;
};

struct RecordFields {
    std::string_view name;  // as the messages name it: "struct <name>"
    std::span<const FieldDef> fields;
    Forms forms = Forms::ObjectOrArray;
    Surplus surplus = Surplus::Counted;
    ShortArray short_array = ShortArray::Struct;
};

// Told of each key a record writes before it is written, and of the end of
// the record: lets a writer refuse output (a value no reader would take back)
// and name the entry that holds it.
class WriteWatch {
public:
    virtual Result<void> before_key(std::string_view key) = 0;
    virtual Result<void> at_end() = 0;

protected:
    ~WriteWatch() = default;
};

// ---- the engine, shared by every record

[[nodiscard]] Result<void> read_record_into(ValueRef v, const RecordFields& shape, void* record,
                                            void* context = nullptr);
// The fields only, inside an object the caller has opened (the members of a
// tagged variant beside its tag). A field writer failing here is a broken
// invariant: records with fallible fields go through try_write_fields.
void write_fields_from(Writer& w, const RecordFields& shape, const void* record);
[[nodiscard]] Result<void> try_write_fields_from(Writer& w, const RecordFields& shape, const void* record,
                                                 WriteWatch* watch = nullptr);
bool records_equal(const RecordFields& shape, const void* a, const void* b);

// The error for elements left in `array` after `consumed` of them were taken
// as the `count` fields of a record, worded by `style`.
Error surplus_error(ValueRef array, std::size_t consumed, std::size_t count, Surplus style);
[[nodiscard]] inline Result<void> expect_no_surplus(ValueRef array, std::size_t consumed, std::size_t count,
                                                    Surplus style) {
    if (array.size() <= consumed) return {};
    return std::unexpected(surplus_error(array, consumed, count, style));
}

// ---- typed entry points

template <class R>
[[nodiscard]] Result<R> read_record(ValueRef v, const RecordFields& shape) {
    R record{};
    TARNOLITE_TRY(read_record_into(v, shape, &record));
    return record;
}

template <class R, class C>
[[nodiscard]] Result<R> read_record(ValueRef v, const RecordFields& shape, C& context) {
    R record{};
    TARNOLITE_TRY(read_record_into(v, shape, &record, &context));
    return record;
}

template <class R>
void write_record(Writer& w, const RecordFields& shape, const R& record) {
    w.begin_object();
    write_fields_from(w, shape, &record);
    w.end_object();
}

template <class R>
[[nodiscard]] Result<void> try_write_record(Writer& w, const RecordFields& shape, const R& record,
                                            WriteWatch* watch = nullptr) {
    w.begin_object();
    TARNOLITE_TRY(try_write_fields_from(w, shape, &record, watch));
    w.end_object();
    return {};
}

template <class R>
void write_fields(Writer& w, const RecordFields& shape, const R& record) {
    write_fields_from(w, shape, &record);
}

template <class R>
[[nodiscard]] Result<void> try_write_fields(Writer& w, const RecordFields& shape, const R& record) {
    return try_write_fields_from(w, shape, &record);
}

template <class R>
bool record_equal(const RecordFields& shape, const R& a, const R& b) {
    return records_equal(shape, &a, &b);
}

// ---- member readers and writers for common types

inline Result<void> read_value(ValueRef v, double& out) {
    out = TARNOLITE_TRY(read_f64(v));
    return {};
}
inline Result<void> read_value(ValueRef v, float& out) {
    out = TARNOLITE_TRY(read_f32_in_range(v));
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
template <auto M>
using RecordOf = typename MemberOf<decltype(M)>::Record;
template <auto M>
using TypeOf = typename MemberOf<decltype(M)>::Type;

// What Omit::WhenEmpty asks of a member: other types give their own
// is_empty_value in their namespace (found by argument-dependent lookup).
template <class T>
bool is_empty_value(const std::optional<T>& v) { return !v.has_value(); }
template <class T>
bool is_empty_value(const std::vector<T>& v) { return v.empty(); }
inline bool is_empty_value(const std::string& v) { return v.empty(); }

// One default-made record per type, for the WhenDefault rule.
template <class R>
const R& default_record() {
    static const R record{};
    return record;
}

// The context type of a reader (ValueRef, Context&) -> Result<T>.
template <class F>
struct ContextOf;
template <class Ret, class C>
struct ContextOf<Ret (*)(ValueRef, C&)> {
    using Type = C;
};
template <class Ret, class R, class C>
struct ContextOf<Ret (*)(ValueRef, R&, C&)> {
    using Type = C;
};

// ---- readers

template <auto M>
Result<void> read_member(ValueRef v, void* record, void*) {
    return read_value(v, static_cast<RecordOf<M>*>(record)->*M);
}

template <auto M, auto Read>
Result<void> read_member_with(ValueRef v, void* record, void* context) {
    if constexpr (requires(ValueRef x) { Read(x); }) {
        (void)context;
        static_cast<RecordOf<M>*>(record)->*M = TARNOLITE_TRY(Read(v));
    } else {
        // (ValueRef, Context&): the context the record's reader was handed.
        using Context = typename ContextOf<decltype(Read)>::Type;
        static_cast<RecordOf<M>*>(record)->*M = TARNOLITE_TRY(Read(v, *static_cast<Context*>(context)));
    }
    return {};
}

template <auto M, auto Read>
Result<void> read_optional_member(ValueRef v, void* record, void*) {
    auto& out = static_cast<RecordOf<M>*>(record)->*M;
    if (v.is_null()) {
        out.reset();
        return {};
    }
    out = TARNOLITE_TRY(Read(v));
    return {};
}

template <class R, auto Read>
Result<void> read_through(ValueRef v, void* record, void* context) {
    if constexpr (requires(ValueRef x, R& r) { Read(x, r); }) {
        (void)context;
        return Read(v, *static_cast<R*>(record));
    } else {
        using Context = typename ContextOf<decltype(Read)>::Type;
        return Read(v, *static_cast<R*>(record), *static_cast<Context*>(context));
    }
}

// ---- writers

template <class T>
concept FallibleWrite = requires(Writer& w, const T& v) {
    { write_value(w, v) } -> std::same_as<Result<void>>;
};

template <auto M>
void write_member(Writer& w, const void* record) {
    write_value(w, static_cast<const RecordOf<M>*>(record)->*M);
}
template <auto M>
Result<void> try_write_member(Writer& w, const void* record) {
    return write_value(w, static_cast<const RecordOf<M>*>(record)->*M);
}
template <auto M, auto Write>
void write_member_with(Writer& w, const void* record) {
    Write(w, static_cast<const RecordOf<M>*>(record)->*M);
}
template <auto M, auto Write>
Result<void> try_write_member_with(Writer& w, const void* record) {
    return Write(w, static_cast<const RecordOf<M>*>(record)->*M);
}
template <auto M, auto Write>
void write_present_member(Writer& w, const void* record) {
    Write(w, *(static_cast<const RecordOf<M>*>(record)->*M));
}
template <class R, auto Write>
void write_through(Writer& w, const void* record) {
    Write(w, *static_cast<const R*>(record));
}

// ---- omission and equality

template <auto M>
bool omit_default(const void* record) {
    return static_cast<const RecordOf<M>*>(record)->*M == default_record<RecordOf<M>>().*M;
}
template <class T>
concept HasEmptyValue = requires(const T& a) { is_empty_value(a); };

template <auto M>
bool omit_empty(const void* record) {
    return is_empty_value(static_cast<const RecordOf<M>*>(record)->*M);
}
template <auto M, auto Pred>
bool omit_when(const void* record) {
    return Pred(static_cast<const RecordOf<M>*>(record)->*M);
}
inline bool omit_always(const void*) { return true; }
template <class R, auto Skip>
bool omit_through(const void* record) {
    return Skip(*static_cast<const R*>(record));
}
inline bool equal_always(const void*, const void*) { return true; }

template <auto M>
bool equal_member(const void* a, const void* b) {
    return static_cast<const RecordOf<M>*>(a)->*M == static_cast<const RecordOf<M>*>(b)->*M;
}
template <auto M, auto Eq>
bool equal_member_by(const void* a, const void* b) {
    return Eq(static_cast<const RecordOf<M>*>(a)->*M, static_cast<const RecordOf<M>*>(b)->*M);
}

template <auto M>
constexpr auto default_equal() -> bool (*)(const void*, const void*) {
    if constexpr (requires(const TypeOf<M>& a) { a == a; }) {
        return &equal_member<M>;
    } else {
        return nullptr;
    }
}

// ---- enumerations written by name

template <class E, const auto& Names>
Result<E> read_named(ValueRef v) {
    return read_enum<E>(v, Names);
}
template <class E, const auto& Names>
void write_named(Writer& w, const E& value) {
    w.string(Names[static_cast<std::size_t>(value)]);
}

// ---- rest fields

template <auto M, auto Add>
Result<void> read_rest_member(std::string_view key, ValueRef v, void* record) {
    return Add(static_cast<RecordOf<M>*>(record)->*M, key, v);
}
template <auto M, auto Members>
const nlohmann::json& rest_members_of(const void* record) {
    return Members(static_cast<const RecordOf<M>*>(record)->*M);
}

}  // namespace detail

// A field under construction: converts to its FieldDef in a field list.
template <auto M>
struct Field {
    using Type = detail::TypeOf<M>;
    FieldDef def;

    constexpr operator FieldDef() const { return def; }  // NOLINT: the list's element

    constexpr Field optional() const {
        Field f = *this;
        f.def.presence = Presence::Optional;
        return f;
    }
    constexpr Field presence(Presence p) const {
        Field f = *this;
        f.def.presence = p;
        return f;
    }
    // An omission rule the member's type cannot support stops compilation of
    // the constexpr field list (the throw is not a constant expression).
    constexpr Field omit(Omit rule) const {
        Field f = *this;
        switch (rule) {
            case Omit::WhenDefault:
                if constexpr (requires(const Type& a) { a == a; }) {
                    f.def.omit = &detail::omit_default<M>;
                } else {
                    throw "Omit::WhenDefault needs a member type with ==";
                }
                break;
            case Omit::WhenEmpty:
                if constexpr (detail::HasEmptyValue<Type>) {
                    f.def.omit = &detail::omit_empty<M>;
                } else {
                    throw "Omit::WhenEmpty needs an optional, a vector, a string or an is_empty_value of its own";
                }
                break;
            case Omit::Never: f.def.omit = nullptr; break;
        }
        return f;
    }
    template <auto Pred>
    constexpr Field omit_if() const {
        Field f = *this;
        f.def.omit = &detail::omit_when<M, Pred>;
        return f;
    }
    constexpr Field unwritten() const {
        Field f = *this;
        f.def.omit = &detail::omit_always;
        return f;
    }
    template <auto Eq>
    constexpr Field equal_by() const {
        Field f = *this;
        f.def.equal = &detail::equal_member_by<M, Eq>;
        return f;
    }
};

// A field read and written through read_value / write_value; the trailing
// arguments are the older spelling of .presence() and .omit().
template <auto M>
constexpr Field<M> field(std::string_view key, Presence presence = Presence::Required, Omit rule = Omit::Never) {
    using T = detail::TypeOf<M>;
    Field<M> f{FieldDef{key, presence, FieldRole::Keyed, &detail::read_member<M>, nullptr, nullptr, nullptr,
                         detail::default_equal<M>()}};
    if constexpr (detail::FallibleWrite<T>) {
        f.def.try_write = &detail::try_write_member<M>;
    } else {
        f.def.write = &detail::write_member<M>;
    }
    return f.omit(rule);
}

// A field with its own functions (nullptr: the default for that direction).
template <auto M, auto Read, auto Write>
constexpr Field<M> custom_field(std::string_view key, Presence presence = Presence::Required,
                                Omit rule = Omit::Never) {
    using T = detail::TypeOf<M>;
    Field<M> f{FieldDef{key, presence, FieldRole::Keyed, nullptr, nullptr, nullptr, nullptr,
                         detail::default_equal<M>()}};
    if constexpr (std::is_null_pointer_v<decltype(Read)>) {
        f.def.read = &detail::read_member<M>;
    } else {
        f.def.read = &detail::read_member_with<M, Read>;
    }
    if constexpr (std::is_null_pointer_v<decltype(Write)>) {
        if constexpr (detail::FallibleWrite<T>) {
            f.def.try_write = &detail::try_write_member<M>;
        } else {
            f.def.write = &detail::write_member<M>;
        }
    } else if constexpr (std::is_void_v<decltype(Write(std::declval<Writer&>(), std::declval<const T&>()))>) {
        f.def.write = &detail::write_member_with<M, Write>;
    } else {
        f.def.try_write = &detail::try_write_member_with<M, Write>;
    }
    return f.omit(rule);
}

// An enumeration without data, read and written by its names (reader.hpp's
// enumeration rules): Names is a constant array indexed by the enumerators.
template <auto M, const auto& Names>
constexpr Field<M> enum_field(std::string_view key) {
    using T = detail::TypeOf<M>;
    return custom_field<M, &detail::read_named<T, Names>, &detail::write_named<T, Names>>(key);
}

// An optional member whose value has its own reader and writer: null reads
// as none, an empty member is left out, a present one is written by
// Write(Writer&, const T&). Read is ValueRef -> Result<T>.
template <auto M, auto Read, auto Write>
constexpr Field<M> optional_field(std::string_view key) {
    Field<M> f{FieldDef{key, Presence::Optional, FieldRole::Keyed, &detail::read_optional_member<M, Read>,
                         &detail::write_present_member<M, Write>, nullptr, nullptr, detail::default_equal<M>()}};
    return f.omit(Omit::WhenEmpty);
}

// A key read and written through the whole record rather than one member: a
// flag folded into another member, a value written from several. Read is
// (ValueRef, R&) -> Result<void>, or (ValueRef, R&, Context&) -> Result<void>
// for readers handed a context; Write is (Writer&, const R&) -> void; Skip is
// (const R&) -> bool, true where the key is left out (nullptr: always
// written). The members it touches are compared through their own fields, so
// it takes no part in equality.
template <class R, auto Read, auto Write, auto Skip = nullptr>
constexpr FieldDef computed_field(std::string_view key, Presence presence = Presence::Optional) {
    FieldDef f{key, presence, FieldRole::Keyed, &detail::read_through<R, Read>, &detail::write_through<R, Write>};
    if constexpr (!std::is_null_pointer_v<decltype(Skip)>) f.omit = &detail::omit_through<R, Skip>;
    f.equal = &detail::equal_always;
    return f;
}

// An array of exactly N elements, each read by Read (ValueRef -> Result<T>):
// `expected` names the shape in the type and short-length errors ("an array
// of length 2", "a tuple of size 2"); surplus elements are worded by `style`.
template <class T, std::size_t N, class Read>
[[nodiscard]] Result<std::array<T, N>> read_tuple(ValueRef v, std::string_view expected, Read&& read,
                                                  Surplus style = Surplus::BySource) {
    if (!v.is_array()) return std::unexpected(v.invalid_type(expected));
    std::array<T, N> out{};
    SequenceReader elements(v);
    for (std::size_t i = 0; i < N; ++i) {
        const std::optional<ValueRef> e = elements.next();
        if (!e) return std::unexpected(v.invalid_length(i, expected));
        out[i] = TARNOLITE_TRY(read(*e));
    }
    TARNOLITE_TRY(expect_no_surplus(v, elements.consumed(), N, style));
    return out;
}

// The members no other field knows: Add(T&, key, ValueRef) -> Result<void>
// takes each (every occurrence of a repeated key, in input order); Members
// (const T&) -> const nlohmann::json& gives the object whose members are
// written at this place, in its own order.
template <auto M, auto Add, auto Members>
constexpr Field<M> rest_field() {
    return Field<M>{FieldDef{{}, Presence::Optional, FieldRole::Rest, nullptr, nullptr, nullptr, nullptr,
                              detail::default_equal<M>(), &detail::read_rest_member<M, Add>,
                              &detail::rest_members_of<M, Members>}};
}

// A member kept in memory only: part of record_equal, never read or written.
template <auto M>
constexpr Field<M> memory_field() {
    return Field<M>{FieldDef{{}, Presence::Optional, FieldRole::Memory, nullptr, nullptr, nullptr, nullptr,
                              detail::default_equal<M>()}};
}

}  // namespace tarnolite_json
