// One key press handed to a tool.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnolite_tools {

// Home and End come only from the desktop host.
enum class KeyCode : std::uint8_t {
    Enter,
    Escape,
    Backspace,
    Delete,
    Up,
    Down,
    Left,
    Right,
    BracketLeft,
    BracketRight,
    Tab,
    Home,
    End,
    Digit,
};

struct Key {
    KeyCode code = KeyCode::Enter;
    // 0 to 9 for Digit; 0 otherwise.
    std::uint8_t digit = 0;

    bool operator==(const Key&) const = default;

    static constexpr Key digit_key(std::uint8_t d) { return Key{KeyCode::Digit, d}; }

    // The key a host key name stands for, matched after ASCII lower-casing:
    // "enter"/"return", "escape"/"esc", "backspace", "delete", "up"/"arrowup",
    // "down"/"arrowdown", "left"/"arrowleft", "right"/"arrowright",
    // "["/"bracketleft"/"openbracket", "]"/"bracketright"/"closebracket",
    // "tab" and the digits "0" to "9". Any other text names no tool key.
    static std::optional<Key> from_name(std::string_view name);
};

}  // namespace tarnolite_tools
