#include "tarnolite/tools/mods.hpp"

#include <array>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tarnolite_tools {

namespace {

constexpr std::array<bool Mods::*, 5> FIELDS = {&Mods::shift, &Mods::alt, &Mods::cmd, &Mods::ctrl, &Mods::space};
constexpr std::array<std::string_view, 5> NAMES = {"shift", "alt", "cmd", "ctrl", "space"};

std::string wrong_type(const nlohmann::json& value, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", value.type_name(), expected);
}

}  // namespace

std::expected<Mods, std::string> Mods::from_json(const nlohmann::json& value) {
    Mods mods;
    if (value.is_object()) {
        for (std::size_t i = 0; i < NAMES.size(); ++i) {
            const auto it = value.find(NAMES[i]);
            if (it == value.end()) continue;
            if (!it->is_boolean()) return std::unexpected(wrong_type(*it, "a boolean"));
            mods.*FIELDS[i] = it->get<bool>();
        }
        return mods;
    }
    if (value.is_array()) {
        if (value.size() > FIELDS.size()) {
            return std::unexpected(
                fmt::format("invalid length {}, expected struct Mods with 5 elements", value.size()));
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_boolean()) return std::unexpected(wrong_type(value[i], "a boolean"));
            mods.*FIELDS[i] = value[i].get<bool>();
        }
        return mods;
    }
    return std::unexpected(wrong_type(value, "struct Mods"));
}

}  // namespace tarnolite_tools
