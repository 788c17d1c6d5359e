// The modifier keys held during a pointer or key event.
#pragma once

#include <expected>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_tools {

struct Mods {
    bool shift = false;
    bool alt = false;
    bool cmd = false;
    bool ctrl = false;
    bool space = false;

    bool operator==(const Mods&) const = default;

    // An object with any of the keys shift, alt, cmd, ctrl and space (each a
    // boolean; missing keys are false, other keys ignored), or an array of up
    // to five booleans in that order. Anything else is refused with the
    // reader's message.
    [[nodiscard]] static std::expected<Mods, std::string> from_json(const nlohmann::json& value);
};

}  // namespace tarnolite_tools
