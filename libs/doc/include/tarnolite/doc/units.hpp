// Measurement units and colour mode of a document, and the conversions of
// lengths between points (1/72 inch, the unit of every stored length) and the
// user's units: reading typed measurements ("210 mm", "1p6", "8.5 in / 2"),
// resolving unit names leniently, and writing lengths for reports, readouts and
// rulers. Everything here is a pure function over constant tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarnolite_doc {

class Unit {
public:
    // Declared order decides ties when a name is matched.
    enum Value : std::uint8_t {
        Points,
        Picas,
        Inches,
        Millimeters,
        Centimeters,
        Pixels,
        FeetInches,
        Meters,
        Yards,
        Feet,
    };
    static constexpr int COUNT = 10;

    constexpr Unit(Value v = Points) : m_value(v) {}  // NOLINT: behaves as the enumeration
    constexpr operator Value() const { return m_value; }

    // Name of the JSON form ("FeetInches").
    std::string_view json_name() const;
    // Name in reports and the text `named` matches ("Feet & Inches").
    std::string_view display_name() const;
    // "pt", "p", "in", "mm", "cm", "px", "ft", "m", "yd", "ft".
    std::string_view abbreviation() const;
    double points_per_unit() const;

    // Exactly one of the JSON names, letter case included.
    static std::optional<Unit> from_json_name(std::string_view name);
    // ASCII letters and digits only, case folded, against the display names and
    // abbreviations in declared order.
    static std::optional<Unit> named(std::string_view text);

    // `parse_measure` with this unit as the default, when present and finite.
    std::optional<double> parse(std::string_view text) const;
    // The value in this unit with its number of decimals, trailing zeros cut ("210").
    std::string number(double points) const;
    // `number`, a space and the abbreviation ("210 mm").
    std::string format(double points) const;
    // Two decimals, a space and the abbreviation ("210.00 mm").
    std::string readout(double points) const;
    // The labelled step of a ruler at `zoom`, in this unit.
    double ruler_step(double zoom) const;
    // `points` moved to the nearest tenth of the ruler step, in points.
    double snap_to_ruler_tick(double points, double zoom) const;

private:
    Value m_value;
};

enum class ColorMode : std::uint8_t { Rgb, Cmyk };

// "Rgb" or "Cmyk": both the JSON name and the display text.
std::string_view color_mode_name(ColorMode mode);
std::optional<ColorMode> color_mode_from_json_name(std::string_view name);

// A typed length in points: a number with an optional unit, picas and points,
// or sums, differences, products and quotients of these; none when the text is
// not a measurement. The result may be infinite or not a number.
std::optional<double> parse_measure(std::string_view text, Unit default_unit);

// One number with the unit its suffix names (none without a suffix); the
// number is not converted.
std::optional<std::pair<double, std::optional<Unit>>> number_unit(std::string_view text);

}  // namespace tarnolite_doc
