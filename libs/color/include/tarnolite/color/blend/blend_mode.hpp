// The sixteen blend modes: twelve separable ones that work channel by channel
// and four non-separable ones built on luminosity and saturation. A mode is a
// plain value; `Normal` is the default of every record field holding one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnolite_color::blend {

class BlendMode {
public:
    enum class Value : std::uint8_t {
        Normal,
        Darken,
        Multiply,
        ColorBurn,
        Lighten,
        Screen,
        ColorDodge,
        Overlay,
        SoftLight,
        HardLight,
        Difference,
        Exclusion,
        Hue,
        Saturation,
        Color,
        Luminosity,
    };
    using enum Value;

    static constexpr std::size_t COUNT = 16;

    constexpr BlendMode() = default;
    constexpr BlendMode(Value value) : m_value(value) {}
    // Lets a mode be switched on and compared like the enumeration itself.
    constexpr operator Value() const { return m_value; }
    constexpr std::size_t index() const { return static_cast<std::size_t>(m_value); }

    // Every mode in declaration order.
    static constexpr std::array<BlendMode, COUNT> all() {
        return {Normal,     Darken,    Multiply,   ColorBurn, Lighten, Screen,     ColorDodge, Overlay,
                SoftLight,  HardLight, Difference, Exclusion, Hue,     Saturation, Color,      Luminosity};
    }

    // A mode from user text: its label compared after lower-casing ASCII
    // letters and deleting spaces, underscores and hyphens ("color-burn",
    // "COLOR_BURN" and "Color Burn" all name ColorBurn). Other white space
    // is kept, so it defeats the match.
    static std::optional<BlendMode> parse(std::string_view text);

    // The member's name, as written in JSON: "ColorBurn".
    std::string_view name() const;
    // The mode's name in words: "Color Burn".
    std::string_view label() const;
    // Modes 0 to 11 blend each channel on its own.
    constexpr bool is_separable() const { return m_value < Value::Hue; }

private:
    Value m_value = Value::Normal;
};

}  // namespace tarnolite_color::blend
