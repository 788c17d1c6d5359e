#include "tarnolite/engine/steps.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tarnolite_engine::steps {

namespace {

using nlohmann::json;

// Beyond this many containers below the top, values are copied as they are.
constexpr std::size_t MAX_DEPTH = 64;

struct Last {};
using StepRef = std::variant<std::uint64_t, Last>;

struct Name {
    std::string_view text;
};
struct Index {
    std::uint64_t value = 0;
};
using Segment = std::variant<Name, Index>;

struct Reference {
    StepRef step;
    std::vector<Segment> path;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_name_char(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Decimal digits that fit 64 bits; leading zeros are fine.
std::optional<std::uint64_t> to_u64(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::size_t count_while(std::string_view text, std::size_t from, bool (*accept)(char)) {
    std::size_t at = from;
    while (at < text.size() && accept(text[at])) ++at;
    return at - from;
}

// The reference that `text` spells to its last character, if it is one.
std::optional<Reference> parse_reference(std::string_view text) {
    if (text.empty() || text[0] != '$') return std::nullopt;
    Reference reference;
    std::size_t at = 1;
    const std::size_t digits = count_while(text, at, is_digit);
    if (digits > 0) {
        const auto number = to_u64(text.substr(at, digits));
        if (!number) return std::nullopt;
        reference.step = *number;
        at += digits;
    } else if (text.substr(at, 4) == "last") {
        reference.step = Last{};
        at += 4;
    } else {
        return std::nullopt;
    }

    while (at < text.size()) {
        if (text[at] == '.') {
            const std::size_t length = count_while(text, at + 1, is_name_char);
            if (length == 0) return std::nullopt;
            reference.path.emplace_back(Name{text.substr(at + 1, length)});
            at += 1 + length;
        } else if (text[at] == '[') {
            std::size_t start = at + 1;
            if (start < text.size() && text[start] == '+') ++start;
            const std::size_t length = count_while(text, start, is_digit);
            const std::size_t close = start + length;
            if (length == 0 || close >= text.size() || text[close] != ']') return std::nullopt;
            const auto index = to_u64(text.substr(start, length));
            if (!index) return std::nullopt;
            reference.path.emplace_back(Index{*index});
            at = close + 1;
        } else {
            return std::nullopt;
        }
    }
    return reference;
}

const json* element(const json& array, std::uint64_t index) {
    if (!array.is_array() || index >= array.size()) return nullptr;
    return &array[static_cast<std::size_t>(index)];
}

const json* select(const json& from, const Segment& segment) {
    if (const Index* index = std::get_if<Index>(&segment)) return element(from, index->value);
    const std::string_view name = std::get<Name>(segment).text;
    if (from.is_object()) {
        const auto it = from.find(name);
        return it == from.end() ? nullptr : &*it;
    }
    if (from.is_array()) {
        if (count_while(name, 0, is_digit) != name.size()) return nullptr;
        const auto index = to_u64(name);
        return index ? element(from, *index) : nullptr;
    }
    return nullptr;
}

std::expected<json, std::string> resolve_string(const std::string& text, std::span<const json> results) {
    if (text.starts_with("$$")) return json(text.substr(1));
    const auto reference = parse_reference(text);
    if (!reference) return json(text);

    std::uint64_t step = 0;
    bool exists = false;
    if (const std::uint64_t* number = std::get_if<std::uint64_t>(&reference->step)) {
        step = *number;
        exists = step < results.size();
    } else if (!results.empty()) {
        step = results.size() - 1;
        exists = true;
    }
    if (!exists) {
        return std::unexpected(fmt::format(
            "`{}`: there is no step {} before this one (steps count from 0; write $$ for a literal $)", text, step));
    }

    const json* current = &results[static_cast<std::size_t>(step)];
    for (const Segment& segment : reference->path) {
        current = select(*current, segment);
        if (current == nullptr) {
            return std::unexpected(
                fmt::format("`{}`: step {}'s result has no such value (write $$ for a literal $)", text, step));
        }
    }
    return *current;
}

}  // namespace

std::expected<json, std::string> resolve(const json& value, std::span<const json> results) {
    return resolve_at(value, results, 0);
}

std::expected<json, std::string> resolve_at(const json& value, std::span<const json> results, std::size_t depth) {
    if (depth > MAX_DEPTH) return value;
    if (value.is_array()) {
        json out = json::array();
        for (const json& item : value) {
            auto resolved = resolve_at(item, results, depth + 1);
            if (!resolved) return resolved;
            out.push_back(std::move(*resolved));
        }
        return out;
    }
    if (value.is_object()) {
        json out = json::object();
        for (const auto& [key, item] : value.items()) {
            auto resolved = resolve_at(item, results, depth + 1);
            if (!resolved) return resolved;
            out[key] = std::move(*resolved);
        }
        return out;
    }
    if (value.is_string()) return resolve_string(value.get_ref<const std::string&>(), results);
    return value;
}

}  // namespace tarnolite_engine::steps
