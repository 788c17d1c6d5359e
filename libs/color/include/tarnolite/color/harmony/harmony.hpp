// Colour harmony rules: each of the 21 rules turns a base colour into a short
// list of related colours by turning its hue and scaling its saturation and
// brightness; a theme pads that list to five colours with tints and shades.
// Derived colours keep the base's model. Pure functions of their arguments
// and of the active colour management (display RGB).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tarnolite/color/color.hpp"

namespace tarnolite_color::harmony {

class Harmony {
public:
    enum class Rule : std::uint8_t {
        Complementary,
        Complementary2,
        SplitComplementary,
        LeftComplement,
        RightComplement,
        Analogous,
        Analogous2,
        Monochromatic,
        Shades,
        Triad,
        Triad2,
        Triad3,
        Tetrad,
        Tetrad2,
        Tetrad3,
        Compound,
        Compound2,
        HighContrast,
        HighContrast2,
        HighContrast3,
        Pentagram,
    };
    using enum Rule;

    static constexpr std::size_t COUNT = 21;

    // One derived colour: hue offset in degrees, saturation factor, and a
    // brightness factor or the contrast rule (dark bases get light partners
    // and light bases dark ones).
    struct Derived {
        float hue = 0.0f;
        float saturation = 1.0f;
        float brightness = 1.0f;
        bool contrast = false;
    };

    constexpr Harmony() = default;
    constexpr Harmony(Rule rule) : m_rule(rule) {}
    constexpr operator Rule() const { return m_rule; }
    constexpr std::size_t index() const { return static_cast<std::size_t>(m_rule); }

    static std::array<Harmony, COUNT> all();

    // The rule whose title matches after removing all Unicode white space and
    // lower-casing ASCII letters on both sides; ids match the same way.
    // Hyphens and underscores are kept, so they defeat the match.
    static std::optional<Harmony> parse(std::string_view text);

    // "High Contrast 2"
    std::string_view title() const;
    // "highContrast2"
    std::string_view id() const;
    // One to four derived colours, in order.
    std::span<const Derived> derived() const;

    // The base colour unchanged, then each derived colour in the base's model.
    std::vector<Color> apply(const Color& base) const;
    // Exactly five colours: the harmony colours, each followed by tints or
    // shades of itself as needed.
    std::array<Color, 5> theme(const Color& base) const;

private:
    Rule m_rule = Rule::Complementary;
};

}  // namespace tarnolite_color::harmony
