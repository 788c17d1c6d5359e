#include "numbers.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

namespace tarnolite_cli {

std::optional<double> parse_number(std::string_view text) {
    // from_chars takes no "+" and does take "nan(chars)", which is no number
    // a person types.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
    }
    if (text.empty() || text.find('(') != std::string_view::npos) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Out of range: what a decimal reader rounds to (infinity for huge
    // texts, zero or a subnormal for tiny ones). The program keeps the "C"
    // locale, so strtod reads the same grammar.
    if (error == std::errc::result_out_of_range && end == text.data() + text.size()) {
        return std::strtod(std::string(text).c_str(), nullptr);
    }
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> parse_index(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

nlohmann::json number_value(double value) {
    if (!std::isfinite(value)) return nullptr;
    return value;
}

}  // namespace tarnolite_cli
