// The colour value of the whole system: exactly one of four models (Rgb, Cmyk,
// Gray, Lab) with single-precision components and no alpha. Components are
// never clamped when a colour is built or read; each conversion states where
// it clamps. Display RGB of Rgb and Cmyk colours and every conversion to Lab
// consult the active colour management (tarnolite_color::cms); everything else
// is fixed single-precision arithmetic. All operations are pure and may be
// called from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tarnolite/color/components.hpp"

namespace tarnolite_color {

class Color {
public:
    using Value = std::variant<Rgb, Cmyk, Gray, Lab>;

    // RGB black: a colour always holds one model.
    constexpr Color() = default;
    constexpr Color(Rgb v) : m_value(v) {}
    constexpr Color(Cmyk v) : m_value(v) {}
    constexpr Color(Gray v) : m_value(v) {}
    constexpr Color(Lab v) : m_value(v) {}

    static constexpr Color rgb(float r, float g, float b) { return Rgb{r, g, b}; }
    static constexpr Color cmyk(float c, float m, float y, float k) { return Cmyk{c, m, y, k}; }
    static constexpr Color gray(float k) { return Gray{k}; }
    static constexpr Color lab(float l, float a, float b) { return Lab{l, a, b}; }

    constexpr Model model() const { return static_cast<Model>(m_value.index()); }
    constexpr const Value& value() const { return m_value; }

    // The model's components, or null when the colour holds another model.
    constexpr const Rgb* if_rgb() const { return std::get_if<Rgb>(&m_value); }
    constexpr const Cmyk* if_cmyk() const { return std::get_if<Cmyk>(&m_value); }
    constexpr const Gray* if_gray() const { return std::get_if<Gray>(&m_value); }
    constexpr const Lab* if_lab() const { return std::get_if<Lab>(&m_value); }

    // Same model and every component equal as a float (NaN never equal).
    bool operator==(const Color&) const = default;

    // Display RGB (sRGB), nominally 0..1; only the Lab path is guaranteed to
    // lie within 0..1.
    Rgb to_rgb() const;
    // The plain formulas, whatever the active colour management says.
    Rgb to_rgb_uncalibrated() const;
    Cmyk to_cmyk() const;
    Lab to_lab() const;
    Hsb to_hsb() const;
    static Color from_hsb(float h, float s, float v);

    // "#" and six lower-case hexadecimal digits.
    std::string to_hex() const;
    // Hexadecimal text (#rgb, #rrggbb, #rrggbbaa with the alpha ignored) or
    // one of five names; absent when the text is not a colour.
    static std::optional<Color> from_hex(std::string_view text);

    // Red in the lowest byte, then green, blue and alpha.
    std::uint32_t to_rgba8(float opacity) const;

    // The colour in `target`; an exact copy when it already is in that model.
    Color in_model(Model target) const;
    // The colour at tint fraction t (clamped to 0..1), same model.
    Color tinted(float t) const;
    // An Rgb colour between the display RGB of the two; t is not clamped.
    Color lerp(const Color& other, float t) const;
    Color invert_keep_model() const;
    Color complement_keep_model() const;

private:
    Value m_value{};
};

// `color` converted into the model of `reference`.
Color keep_model(const Color& reference, const Color& color);

// True exactly when the six coefficients (a, b, c, d, e, f) are 1, 0, 0, 1, 0, 0.
bool is_identity(const std::array<double, 6>& affine);

// round(clamp(t, 0, 1) * 100), halves away from zero.
float tint_percent(float t);

}  // namespace tarnolite_color
