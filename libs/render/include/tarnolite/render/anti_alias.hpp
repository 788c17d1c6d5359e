// The anti-aliasing choice of a rendering.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnolite_render {

class AntiAlias {
public:
    enum class Value : std::uint8_t {
        // No anti-aliasing.
        None = 0,
        // Anti-aliased art.
        Art = 1,
        // Anti-aliased art, text snapped to the pixel grid.
        Type = 2,
    };
    using enum Value;

    constexpr AntiAlias() = default;
    constexpr AntiAlias(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // "none", "art" or "type" in any ASCII letter case, the whole text.
    static std::optional<AntiAlias> from_id(std::string_view id);

private:
    Value m_value = Value::Art;
};

}  // namespace tarnolite_render
