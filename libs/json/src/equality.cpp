#include "tarnolite/json/equality.hpp"

#include <nlohmann/json.hpp>

namespace tarnolite_json {

namespace {

bool is_integer(const nlohmann::json& v) { return v.is_number_integer(); }

bool integers_equal(const nlohmann::json& a, const nlohmann::json& b) {
    const bool a_neg = !a.is_number_unsigned() && a.get<std::int64_t>() < 0;
    const bool b_neg = !b.is_number_unsigned() && b.get<std::int64_t>() < 0;
    if (a_neg != b_neg) return false;
    if (a_neg) return a.get<std::int64_t>() == b.get<std::int64_t>();
    return a.get<std::uint64_t>() == b.get<std::uint64_t>();
}

}  // namespace

bool json_equal(const nlohmann::json& a, const nlohmann::json& b) {
    if (is_integer(a) || is_integer(b)) return is_integer(a) && is_integer(b) && integers_equal(a, b);
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case nlohmann::json::value_t::number_float: return a.get<double>() == b.get<double>();
        case nlohmann::json::value_t::array: {
            const auto& x = a.get_ref<const nlohmann::json::array_t&>();
            const auto& y = b.get_ref<const nlohmann::json::array_t&>();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (!json_equal(x[i], y[i])) return false;
            }
            return true;
        }
        case nlohmann::json::value_t::object: {
            const auto& x = a.get_ref<const nlohmann::json::object_t&>();
            const auto& y = b.get_ref<const nlohmann::json::object_t&>();
            if (x.size() != y.size()) return false;
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
                if (i->first != j->first || !json_equal(i->second, j->second)) return false;
            }
            return true;
        }
        default: return a == b;
    }
}

}  // namespace tarnolite_json
