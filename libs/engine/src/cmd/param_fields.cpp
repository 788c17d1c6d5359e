#include "cmd/param_fields.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tarnolite_engine::cmd {

using tarnolite_json::Kind;
using tarnolite_json::ValueRef;

namespace {

std::optional<std::uint64_t> non_negative_integer(ValueRef v) {
    if (v.kind() == Kind::Unsigned) return v.as_unsigned();
    return std::nullopt;
}

}  // namespace

ParamResult<void> read_params_into(const nlohmann::json& params, std::span<const ParamField> fields, void* record) {
    const std::optional<ValueRef> object =
        params.is_object() ? std::optional<ValueRef>(ValueRef(params)) : std::nullopt;
    for (const ParamField& field : fields) {
        if (field.check) {
            TARNOLITE_TRY(field.check(record));
            continue;
        }
        bool stored = false;
        if (object) {
            if (const auto member = object->find(field.key)) {
                stored = TARNOLITE_TRY(field.read(field.key, *member, record));
            }
        }
        if (!stored && !field.missing.empty()) return std::unexpected(std::string(field.missing));
    }
    return {};
}

ParamResult<void> read_params_by_key_into(const nlohmann::json& params, std::span<const ParamField> fields,
                                          std::string_view unknown, void* record) {
    if (!params.is_object()) return {};
    for (const tarnolite_json::Member& member : ValueRef(params).members()) {
        const ParamField* field = nullptr;
        for (const ParamField& f : fields) {
            if (!f.check && f.key == member.key) field = &f;
        }
        if (!field) return std::unexpected(fmt::format(fmt::runtime(unknown), member.key));
        const bool stored = TARNOLITE_TRY(field->read(field->key, member.value, record));
        if (!stored && !field->missing.empty()) return std::unexpected(std::string(field->missing));
    }
    for (const ParamField& field : fields) {
        if (field.check) TARNOLITE_TRY(field.check(record));
    }
    return {};
}

ParamRead<std::uint64_t> lenient_index(std::string_view, ValueRef v) { return non_negative_integer(v); }

ParamRead<bool> lenient_bool(std::string_view, ValueRef v) {
    if (!v.is_bool()) return std::nullopt;
    return v.as_bool();
}

ParamRead<std::string> lenient_text(std::string_view, ValueRef v) {
    if (!v.is_string()) return std::nullopt;
    return std::string(v.as_string());
}

ParamRead<std::uint64_t> count(std::string_view key, ValueRef v) {
    if (v.is_null()) return std::nullopt;
    if (auto n = non_negative_integer(v)) return n;
    return std::unexpected(fmt::format("`{}` must be a non-negative integer", key));
}

ParamRead<std::string> text(std::string_view key, ValueRef v) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) return std::unexpected(fmt::format("`{}` must be a string", key));
    return std::string(v.as_string());
}

}  // namespace tarnolite_engine::cmd
