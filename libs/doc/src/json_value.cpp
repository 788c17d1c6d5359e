#include "tarnolite/doc/json_value.hpp"

#include <nlohmann/json.hpp>

#include "tarnolite/base/sole_holder.hpp"

namespace tarnolite_doc {

JsonValue::JsonValue() = default;
JsonValue::JsonValue(const nlohmann::json& value) : m_value(std::make_shared<nlohmann::json>(value)) {}
JsonValue::JsonValue(nlohmann::json&& value) : m_value(std::make_shared<nlohmann::json>(std::move(value))) {}
JsonValue::JsonValue(const JsonValue& other) = default;
JsonValue::JsonValue(JsonValue&& other) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue& other) = default;
JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;
JsonValue::~JsonValue() = default;

const nlohmann::json& JsonValue::get() const {
    static const nlohmann::json NULL_VALUE;
    return m_value ? *m_value : NULL_VALUE;
}
nlohmann::json& JsonValue::get_mut() {
    if (!m_value) {
        m_value = std::make_shared<nlohmann::json>();
    } else if (!tarnolite_base::sole_holder(m_value)) {
        m_value = std::make_shared<nlohmann::json>(*m_value);
    }
    return *m_value;
}
bool JsonValue::is_null() const { return get().is_null(); }
bool JsonValue::is_empty_object() const { return get().is_null() || (get().is_object() && get().empty()); }
bool JsonValue::operator==(const JsonValue& other) const { return json_equal(get(), other.get()); }

bool json_equal(const nlohmann::json& a, const nlohmann::json& b) {
    using T = nlohmann::json::value_t;
    // Integers are one representation whether signed or unsigned; floats another.
    auto is_int = [](const nlohmann::json& j) { return j.is_number_integer(); };
    if (is_int(a) || is_int(b)) {
        if (!is_int(a) || !is_int(b)) return false;
        if (a.is_number_unsigned() && b.is_number_unsigned()) return a.get<std::uint64_t>() == b.get<std::uint64_t>();
        if (!a.is_number_unsigned() && !b.is_number_unsigned()) return a.get<std::int64_t>() == b.get<std::int64_t>();
        const auto& u = a.is_number_unsigned() ? a : b;
        const auto& s = a.is_number_unsigned() ? b : a;
        const std::int64_t sv = s.get<std::int64_t>();
        return sv >= 0 && static_cast<std::uint64_t>(sv) == u.get<std::uint64_t>();
    }
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case T::null: return true;
        case T::boolean: return a.get<bool>() == b.get<bool>();
        case T::string: return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
        case T::number_float: return a.get<double>() == b.get<double>();
        case T::array: {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (!json_equal(a[i], b[i])) return false;
            }
            return true;
        }
        case T::object: {
            if (a.size() != b.size()) return false;
            for (auto it = a.begin(); it != a.end(); ++it) {
                const auto other = b.find(it.key());
                if (other == b.end() || !json_equal(*it, *other)) return false;
            }
            return true;
        }
        case T::binary: return a == b;
        default: return false;
    }
}

}  // namespace tarnolite_doc
