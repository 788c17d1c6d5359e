// Recolour methods, the per-row mapping of artwork colours and the preserve
// options that keep white, black and grey out of the rows.
//
// A recolour row holds some current colours of the artwork and one new
// colour; the row's method decides how each current colour takes the new
// one. The key colour of a row is the colour the new colour stands in for,
// picked by Lab lightness and chroma from the active colour management. All
// arithmetic is single precision and nothing here fails.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tarnolite/color/color.hpp"

namespace tarnolite_color::recolor {

class Method {
public:
    enum Value : std::uint8_t { Exact, PreserveTints, ScaleTints, TintsShades, HueShift };

    constexpr Method(Value value = Exact) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // Matches the id or the title ("Hue Shift", "Tints and Shades"), keeping
    // only letters and digits and ignoring ASCII case.
    static std::optional<Method> parse(std::string_view text);
    // "exact", "preserveTints", "scaleTints", "tintsShades" or "hueShift".
    std::string_view id() const;
    // The row's key colour, unchanged; none for an empty row. Ties go to the
    // earlier colour.
    std::optional<Color> key_color(std::span<const Color> colors) const;

private:
    Value m_value;
};

// The five ids joined by "|", as the recolour commands list them.
inline constexpr std::string_view METHOD_IDS = "exact|preserveTints|scaleTints|tintsShades|hueShift";

// The mapping of one row: built once when a recolour starts, then only read.
struct RowMap {
    // In the model it was given in.
    Color new_color{};
    // The row's key colour, or the new colour itself for a row without colours.
    Color key_color{};
    // Mean Lab L of the row's colours for tintsShades; 0 for the others.
    float mean_lightness = 0.0f;
    // Hue of the new colour minus hue of the key colour, degrees, not wrapped.
    float hue_shift = 0.0f;
    Method method{};

    static RowMap make(Method method, std::span<const Color> colors, const Color& new_color);

    // What the colour becomes, in the colour's own model.
    Color map(const Color& color) const;
};

// Which classes of colour stay out of the recolour rows.
struct Preserve {
    bool white = true;
    bool black = true;
    bool grays = false;

    // The flag of the colour's class (white, black or grey, tested in that
    // order in the colour's own model); false for a colour in no class.
    bool keeps(const Color& color) const;
};

}  // namespace tarnolite_color::recolor
