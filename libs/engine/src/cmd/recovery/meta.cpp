// The copy metadata and its JSON text. Written indented with every key
// present; read leniently (missing keys take defaults, unknown keys are
// skipped) but a key given twice is refused, since either value could be the
// one meant.
#include <algorithm>
#include <cstdint>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/recovery/recovery.hpp"
#include "tarnolite/base/try.hpp"

namespace tarnolite_engine::cmd::recovery {

namespace {

using json = nlohmann::json;

constexpr const char* KEYS[] = {"title", "path", "format", "saved", "imported_from", "import_losses"};

std::string kind_of(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return fmt::format("boolean `{}`", v.get<bool>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return fmt::format("integer `{}`", v.dump());
        case json::value_t::number_float: return fmt::format("floating point `{}`", v.dump());
        case json::value_t::string: return fmt::format("string {}", v.dump());
        case json::value_t::array: return "sequence";
        case json::value_t::object: return "map";
        default: return "value";
    }
}

std::string invalid(const json& v, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", kind_of(v), expected);
}

std::expected<std::string, std::string> text_field(const json& v) {
    if (!v.is_string()) return std::unexpected(invalid(v, "a string"));
    return v.get<std::string>();
}

std::expected<std::optional<std::string>, std::string> optional_text(const json& v) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) return std::unexpected(invalid(v, "a string"));
    return v.get<std::string>();
}

std::expected<std::optional<std::int64_t>, std::string> optional_seconds(const json& v) {
    if (v.is_null()) return std::nullopt;
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(u);
        return std::unexpected(fmt::format("invalid value: integer `{}`, expected i64", u));
    }
    return std::unexpected(invalid(v, "i64"));
}

std::expected<std::vector<std::string>, std::string> texts(const json& v) {
    if (!v.is_array()) return std::unexpected(invalid(v, "a sequence"));
    std::vector<std::string> out;
    for (const json& item : v) {
        if (!item.is_string()) return std::unexpected(invalid(item, "a string"));
        out.push_back(item.get<std::string>());
    }
    return out;
}

// Sets one field from its value, by position in KEYS.
std::expected<void, std::string> set_field(Meta& meta, std::size_t field, const json& v) {
    switch (field) {
        case 0: meta.title = TARNOLITE_TRY(text_field(v)); break;
        case 1: meta.path = TARNOLITE_TRY(optional_text(v)); break;
        case 2: meta.format = TARNOLITE_TRY(text_field(v)); break;
        case 3: meta.saved = TARNOLITE_TRY(optional_seconds(v)); break;
        case 4: meta.imported_from = TARNOLITE_TRY(optional_text(v)); break;
        case 5: meta.import_losses = TARNOLITE_TRY(texts(v)); break;
        default: break;
    }
    return {};
}

}  // namespace

std::string Meta::to_text() const {
    nlohmann::ordered_json out;
    out["title"] = title;
    out["path"] = path ? nlohmann::ordered_json(*path) : nlohmann::ordered_json(nullptr);
    out["format"] = format;
    out["saved"] = saved ? nlohmann::ordered_json(*saved) : nlohmann::ordered_json(nullptr);
    out["imported_from"] = imported_from ? nlohmann::ordered_json(*imported_from) : nlohmann::ordered_json(nullptr);
    out["import_losses"] = import_losses;
    return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::expected<Meta, std::string> Meta::parse(std::string_view text) {
    // The parser keeps the last of repeated keys, so repeats are caught while
    // parsing, on the outermost object only.
    std::optional<std::string> repeated;
    std::set<std::string> seen;
    auto watch = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && depth == 1 && !repeated) {
            std::string key = parsed.get<std::string>();
            if (!seen.insert(key).second) repeated = std::move(key);
        }
        return true;
    };
    json value;
    try {
        value = json::parse(text.begin(), text.end(), watch);
    } catch (const json::exception& e) {
        return std::unexpected(std::string(e.what()));
    }
    Meta meta;
    if (value.is_object()) {
        if (repeated) {
            const bool known = std::find(std::begin(KEYS), std::end(KEYS), *repeated) != std::end(KEYS);
            if (known) return std::unexpected(fmt::format("duplicate field `{}`", *repeated));
        }
        for (std::size_t i = 0; i < std::size(KEYS); ++i) {
            if (const auto it = value.find(KEYS[i]); it != value.end()) TARNOLITE_TRY(set_field(meta, i, *it));
        }
        return meta;
    }
    if (value.is_array()) {
        if (value.size() > std::size(KEYS)) {
            return std::unexpected(
                fmt::format("invalid length {}, expected fewer elements in array", value.size()));
        }
        for (std::size_t i = 0; i < value.size(); ++i) TARNOLITE_TRY(set_field(meta, i, value[i]));
        return meta;
    }
    return std::unexpected(invalid(value, "struct Meta"));
}

}  // namespace tarnolite_engine::cmd::recovery
