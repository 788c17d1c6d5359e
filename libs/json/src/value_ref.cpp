#include "tarnolite/json/value_ref.hpp"

#include <cstring>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace tarnolite_json {

namespace detail {

using ObjectIt = nlohmann::json::object_t::const_iterator;
static_assert(sizeof(ObjectIt) == sizeof(std::uintptr_t) && std::is_trivially_copyable_v<ObjectIt>,
              "an object iterator must fit the opaque handle");

namespace {
std::uintptr_t to_handle(ObjectIt it) {
    std::uintptr_t h;
    std::memcpy(&h, &it, sizeof h);
    return h;
}
ObjectIt from_handle(std::uintptr_t h) {
    ObjectIt it;
    std::memcpy(static_cast<void*>(&it), &h, sizeof h);
    return it;
}
}  // namespace

Kind json_kind(const nlohmann::json* v) {
    switch (v->type()) {
        case nlohmann::json::value_t::boolean: return Kind::Bool;
        case nlohmann::json::value_t::number_unsigned: return Kind::Unsigned;
        case nlohmann::json::value_t::number_integer:
            return v->get_ref<const nlohmann::json::number_integer_t&>() < 0 ? Kind::Negative : Kind::Unsigned;
        case nlohmann::json::value_t::number_float: return Kind::Float;
        case nlohmann::json::value_t::string: return Kind::String;
        case nlohmann::json::value_t::array: return Kind::Array;
        case nlohmann::json::value_t::object: return Kind::Object;
        default: return Kind::Null;
    }
}

bool json_bool(const nlohmann::json* v) { return v->get_ref<const nlohmann::json::boolean_t&>(); }

std::uint64_t json_unsigned(const nlohmann::json* v) {
    if (v->is_number_unsigned()) return v->get_ref<const nlohmann::json::number_unsigned_t&>();
    return static_cast<std::uint64_t>(v->get_ref<const nlohmann::json::number_integer_t&>());
}

std::int64_t json_negative(const nlohmann::json* v) {
    if (v->is_number_integer() && !v->is_number_unsigned()) {
        return v->get_ref<const nlohmann::json::number_integer_t&>();
    }
    return static_cast<std::int64_t>(v->get_ref<const nlohmann::json::number_unsigned_t&>());
}

double json_float(const nlohmann::json* v) { return v->get_ref<const nlohmann::json::number_float_t&>(); }

std::string_view json_string(const nlohmann::json* v) { return v->get_ref<const nlohmann::json::string_t&>(); }

std::size_t json_size(const nlohmann::json* v) {
    if (v->is_array() || v->is_object()) return v->size();
    return 0;
}

const nlohmann::json* json_element(const nlohmann::json* v, std::size_t i) {
    return &v->get_ref<const nlohmann::json::array_t&>()[i];
}

std::uintptr_t json_members_begin(const nlohmann::json* v) {
    return to_handle(v->get_ref<const nlohmann::json::object_t&>().begin());
}

std::uintptr_t json_members_end(const nlohmann::json* v) {
    return to_handle(v->get_ref<const nlohmann::json::object_t&>().end());
}

std::uintptr_t json_members_next(std::uintptr_t it) { return to_handle(std::next(from_handle(it))); }

std::string_view json_member_key(std::uintptr_t it) { return from_handle(it)->first; }

const nlohmann::json* json_member_value(std::uintptr_t it) { return &from_handle(it)->second; }

}  // namespace detail

std::string_view ValueRef::number_text() const {
    if (!from_tree() || !is_number()) return {};
    return tree().number_text(node());
}

std::size_t ValueRef::size() const {
    if ((m_flags & SKIP_KEY) != 0) {
        std::size_t n = 0;
        for (auto it = members().begin(), e = members().end(); it != e; ++it) ++n;
        return n;
    }
    const std::size_t n = from_tree() ? node().low() : detail::json_size(json());
    if ((m_flags & SKIP_FIRST) != 0) return n - std::min<std::size_t>(n, skip());
    return n;
}

std::optional<ValueRef> ValueRef::find(std::string_view key) const {
    for (const Member& m : members()) {
        if (detail::key_equals(m.key, key)) return m.value;
    }
    return std::nullopt;
}

ValueRef ValueRef::without_key(std::string_view key) const {
    ValueRef v = *this;
    v.m_flags |= SKIP_KEY;
    v.m_skip_key = key.data();
    v.set_skip(static_cast<std::uint32_t>(key.size()));
    return v;
}

ValueRef ValueRef::without_first() const {
    ValueRef v = *this;
    v.set_skip((v.m_flags & SKIP_FIRST) != 0 ? v.skip() + 1 : 1);
    v.m_flags |= SKIP_FIRST;
    return v;
}

void ValueRef::to_json(nlohmann::json& out) const {
    switch (kind()) {
        case Kind::Null: out = nullptr; return;
        case Kind::Bool: out = as_bool(); return;
        case Kind::Unsigned: out = as_unsigned(); return;
        case Kind::Negative: out = as_negative(); return;
        case Kind::Float: out = as_float(); return;
        case Kind::String: out = std::string(as_string()); return;
        case Kind::Array: {
            nlohmann::json::array_t arr;
            for (ValueRef e : elements()) e.to_json(arr.emplace_back());
            out = std::move(arr);
            return;
        }
        case Kind::Object: {
            nlohmann::json::object_t obj;
            for (const Member& m : members()) {
                nlohmann::json v;
                m.value.to_json(v);
                obj.insert_or_assign(std::string(m.key), std::move(v));
            }
            out = std::move(obj);
            return;
        }
    }
}

std::optional<Position> ValueRef::position() const {
    if (!from_tree()) return std::nullopt;
    return tree().position(index());
}

Error ValueRef::locate(Error e) const {
    if (!from_tree()) return e;
    return std::move(e).at(tree().position(index()));
}

Unexpected ValueRef::unexpected() const {
    switch (kind()) {
        case Kind::Null: return Unexpected::unit();
        case Kind::Bool: return Unexpected::boolean(as_bool());
        case Kind::Unsigned: return Unexpected::unsigned_integer(as_unsigned());
        case Kind::Negative: return Unexpected::signed_integer(as_negative());
        case Kind::Float: return Unexpected::floating(as_float());
        case Kind::String: return Unexpected::string(as_string());
        case Kind::Array: return Unexpected::sequence();
        case Kind::Object: return Unexpected::map();
    }
    return Unexpected::unit();
}

Error Member::locate_key(Error e) const {
    if (!value.from_tree()) return e;
    return std::move(e).at(value.tree().position(value.index() - 1));
}

}  // namespace tarnolite_json
