#include "tarnolite/tools/key.hpp"

#include <array>
#include <string>

namespace tarnolite_tools {

namespace {

struct KeyName {
    std::string_view name;
    KeyCode code;
};

constexpr std::array<KeyName, 19> KEY_NAMES = {{
    {"enter", KeyCode::Enter},
    {"return", KeyCode::Enter},
    {"escape", KeyCode::Escape},
    {"esc", KeyCode::Escape},
    {"backspace", KeyCode::Backspace},
    {"delete", KeyCode::Delete},
    {"up", KeyCode::Up},
    {"arrowup", KeyCode::Up},
    {"down", KeyCode::Down},
    {"arrowdown", KeyCode::Down},
    {"left", KeyCode::Left},
    {"arrowleft", KeyCode::Left},
    {"right", KeyCode::Right},
    {"arrowright", KeyCode::Right},
    {"[", KeyCode::BracketLeft},
    {"bracketleft", KeyCode::BracketLeft},
    {"openbracket", KeyCode::BracketLeft},
    {"]", KeyCode::BracketRight},
    {"bracketright", KeyCode::BracketRight},
}};

}  // namespace

std::optional<Key> Key::from_name(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9') {
        return digit_key(static_cast<std::uint8_t>(lower[0] - '0'));
    }
    if (lower == "closebracket") return Key{KeyCode::BracketRight, 0};
    if (lower == "tab") return Key{KeyCode::Tab, 0};
    for (const KeyName& k : KEY_NAMES) {
        if (k.name == lower) return Key{k.code, 0};
    }
    return std::nullopt;
}

}  // namespace tarnolite_tools
