// Command parameters read into a typed record through a field list.
//
// Include this from .cpp files only: it holds the templates that bind a
// field list to a record. A command lists its parameters once, in the order
// they are checked:
//
//   struct NodeParams {
//       std::uint64_t id = 0;
//       std::optional<std::uint64_t> depth;
//       bool summary = false;
//   };
//   constexpr ParamField NODE_FIELDS[] = {
//       param<&NodeParams::id, lenient_index>("id", "missing id"),
//       param<&NodeParams::depth, count>("depth"),
//       param<&NodeParams::summary, lenient_bool>("summary"),
//   };
//
//   EngineResult<json> doc_node(const Command& command, const json& params) {
//       const NodeParams p = TARNOLITE_TRY(read_params<NodeParams>(command, params, NODE_FIELDS));
//       ...
//
// Each field names its key, the member it fills, the reader of the member's
// value, and the refusal when the parameter is missing (none: optional, the
// member keeps its default). A reader answers the value, nothing (the value
// counts as missing: lenient readers treat a value of the wrong kind so), or
// the words of its refusal; every refusal becomes the command's InvalidParams.
// A `check` entry tests the record read so far at its place in the list, for
// a rule between parameters that must be reported before later ones.
// Parameters that are not a JSON object read as an object without keys.
// Values are read through `tarnolite_json::ValueRef`, so the readers serve
// parsed text and in-memory values alike.
//
// `read_params_by_key` reads the members instead, in the object's own order,
// for a record whose first bad member (in key order) decides the refusal and
// whose unknown keys are refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/base/try.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_engine::cmd {

// A reader's answer for one present member: the value, or none when the
// value counts as missing.
template <class T>
using ParamRead = ParamResult<std::optional<T>>;

struct ParamField {
    std::string_view key;
    // Reads the present member into the record: true when it stored a value.
    ParamResult<bool> (*read)(std::string_view key, tarnolite_json::ValueRef value, void* record) = nullptr;
    // The refusal when the member is missing or counts as missing; empty for
    // an optional parameter.
    std::string_view missing;
    // A check entry (no key, no reader): the rule on the record so far.
    ParamResult<void> (*check)(const void* record) = nullptr;
};

// The engine behind `read_params`, shared by every field list.
[[nodiscard]] ParamResult<void> read_params_into(const nlohmann::json& params, std::span<const ParamField> fields,
                                                 void* record);
// The engine behind `read_params_by_key`: `unknown` is the refusal of a key
// no field names, with `{}` standing for the key.
[[nodiscard]] ParamResult<void> read_params_by_key_into(const nlohmann::json& params,
                                                        std::span<const ParamField> fields,
                                                        std::string_view unknown, void* record);

template <class P>
[[nodiscard]] ParamResult<P> read_params(const nlohmann::json& params, std::span<const ParamField> fields) {
    P record{};
    TARNOLITE_TRY(read_params_into(params, fields, &record));
    return record;
}

// The record, or the refusal as the command's InvalidParams.
template <class P>
[[nodiscard]] EngineResult<P> read_params(const Command& command, const nlohmann::json& params,
                                          std::span<const ParamField> fields) {
    return command.checked(read_params<P>(params, fields));
}

template <class P>
[[nodiscard]] ParamResult<P> read_params_by_key(const nlohmann::json& params, std::span<const ParamField> fields,
                                                std::string_view unknown) {
    P record{};
    TARNOLITE_TRY(read_params_by_key_into(params, fields, unknown, &record));
    return record;
}

// ---- shared readers

// A JSON integer of at least 0; any other value counts as missing.
ParamRead<std::uint64_t> lenient_index(std::string_view key, tarnolite_json::ValueRef v);
// true or false; any other value counts as missing.
ParamRead<bool> lenient_bool(std::string_view key, tarnolite_json::ValueRef v);
// A string; any other value counts as missing.
ParamRead<std::string> lenient_text(std::string_view key, tarnolite_json::ValueRef v);
// null counts as missing; a JSON integer of at least 0, else "`{key}` must be
// a non-negative integer".
ParamRead<std::uint64_t> count(std::string_view key, tarnolite_json::ValueRef v);
// null counts as missing; a string, else "`{key}` must be a string".
ParamRead<std::string> text(std::string_view key, tarnolite_json::ValueRef v);

namespace detail {

template <class>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

template <auto M, auto Read>
ParamResult<bool> read_member(std::string_view key, tarnolite_json::ValueRef v, void* record) {
    using R = typename MemberOf<decltype(M)>::Record;
    auto read = Read(key, v);
    if (!read) return std::unexpected(std::move(read).error());
    if (!*read) return false;
    static_cast<R*>(record)->*M = std::move(**read);
    return true;
}

template <class>
struct CheckOf;
template <class P>
struct CheckOf<ParamResult<void> (*)(const P&)> {
    using Record = P;
};

template <auto Check>
ParamResult<void> check_record(const void* record) {
    using P = typename CheckOf<decltype(Check)>::Record;
    return Check(*static_cast<const P*>(record));
}

inline ParamResult<bool> accept_any(std::string_view, tarnolite_json::ValueRef, void*) { return true; }

}  // namespace detail

// A field whose member takes what `Read` (key, ValueRef) -> ParamRead<T>
// gives; the member is T or std::optional<T>.
template <auto M, auto Read>
constexpr ParamField param(std::string_view key, std::string_view missing = {}) {
    return {key, &detail::read_member<M, Read>, missing};
}

// A key the record accepts with any value and ignores (by-key records refuse
// the keys they do not list).
constexpr ParamField accepted(std::string_view key) { return {key, &detail::accept_any, {}, nullptr}; }

// A rule between parameters, `Check` (const P&) -> ParamResult<void>, tested
// at its place in the list.
template <auto Check>
constexpr ParamField check() {
    return {{}, nullptr, {}, &detail::check_record<Check>};
}

}  // namespace tarnolite_engine::cmd
