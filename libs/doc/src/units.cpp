#include "tarnolite/doc/units.hpp"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text_util.hpp"

namespace tarnolite_doc {
namespace {

struct UnitRow {
    std::string_view json;
    std::string_view display;
    std::string_view abbreviation;
    double points;
    int decimals;
};

constexpr std::array<UnitRow, Unit::COUNT> UNIT_TABLE{{
    {"Points", "Points", "pt", 1.0, 3},
    {"Picas", "Picas", "p", 12.0, 3},
    {"Inches", "Inches", "in", 72.0, 4},
    {"Millimeters", "Millimeters", "mm", 72.0 / 25.4, 4},
    {"Centimeters", "Centimeters", "cm", 72.0 / 2.54, 4},
    {"Pixels", "Pixels", "px", 1.0, 3},
    {"FeetInches", "Feet & Inches", "ft", 864.0, 4},
    {"Meters", "Meters", "m", 72000.0 / 25.4, 4},
    {"Yards", "Yards", "yd", 2592.0, 4},
    {"Feet", "Feet", "ft", 864.0, 4},
}};

const UnitRow& row(Unit u) { return UNIT_TABLE[static_cast<std::size_t>(static_cast<Unit::Value>(u))]; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

using tarnolite_base::text::iequals_ascii;

// The whole text as a decimal number (optional sign, digits with an optional
// fraction, optional exponent) or inf, infinity, nan in any letter case.
std::optional<double> read_number(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const std::string_view body = s.substr(i);
    if (iequals_ascii(body, "inf") || iequals_ascii(body, "infinity")) {
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    if (iequals_ascii(body, "nan")) return negative ? -std::nan("") : std::nan("");
    std::size_t digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    // strtod gives the nearest double, infinity on overflow and zero on underflow.
    const std::string copy(s);
    return std::strtod(copy.c_str(), nullptr);
}

std::optional<Unit> suffix_unit(std::string_view s) {
    if (s == "pt") return Unit::Points;
    if (s == "p" || s == "pc") return Unit::Picas;
    if (s == "in" || s == "\"") return Unit::Inches;
    if (s == "mm") return Unit::Millimeters;
    if (s == "cm") return Unit::Centimeters;
    if (s == "px") return Unit::Pixels;
    if (s == "ft" || s == "'") return Unit::Feet;
    if (s == "m") return Unit::Meters;
    if (s == "yd") return Unit::Yards;
    return std::nullopt;
}

std::string reduce_name(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if ((c >= 'a' && c <= 'z') || is_digit(c)) {
            out.push_back(c);
        }
    }
    return out;
}

// Plain decimal with exactly `decimals` digits, rounded from the exact binary
// value with ties to even (glibc's printf does exactly that).
std::string fixed(double v, int decimals) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    const int n = std::snprintf(nullptr, 0, "%.*f", decimals, v);
    std::string out(static_cast<std::size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, "%.*f", decimals, v);
    return out;
}

}  // namespace

std::string_view Unit::json_name() const { return row(*this).json; }
std::string_view Unit::display_name() const { return row(*this).display; }
std::string_view Unit::abbreviation() const { return row(*this).abbreviation; }
double Unit::points_per_unit() const { return row(*this).points; }

std::optional<Unit> Unit::from_json_name(std::string_view name) {
    for (int i = 0; i < COUNT; ++i) {
        if (UNIT_TABLE[static_cast<std::size_t>(i)].json == name) return Unit(static_cast<Value>(i));
    }
    return std::nullopt;
}

std::optional<Unit> Unit::named(std::string_view text) {
    const std::string reduced = reduce_name(text);
    for (int i = 0; i < COUNT; ++i) {
        const UnitRow& r = UNIT_TABLE[static_cast<std::size_t>(i)];
        if (reduced == reduce_name(r.display) || reduced == r.abbreviation) return Unit(static_cast<Value>(i));
    }
    return std::nullopt;
}

std::optional<double> Unit::parse(std::string_view text) const {
    const auto v = parse_measure(text, *this);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::string Unit::number(double points) const {
    std::string s = fixed(points / points_per_unit(), row(*this).decimals);
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

std::string Unit::format(double points) const {
    return number(points) + " " + std::string(abbreviation());
}

std::string Unit::readout(double points) const {
    return fixed(points / points_per_unit(), 2) + " " + std::string(abbreviation());
}

double Unit::ruler_step(double zoom) const {
    static constexpr std::array<double, 18> STEPS{0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,    2,    5,
                                                  10,   25,   50,   100, 200, 500, 1000, 2000, 5000};
    for (double s : STEPS) {
        if ((s * points_per_unit()) * zoom >= 50.0) return s;
    }
    return 10000.0;
}

double Unit::snap_to_ruler_tick(double points, double zoom) const {
    const double tick = ruler_step(zoom) / 10.0 * points_per_unit();
    return std::round(points / tick) * tick;
}

std::string_view color_mode_name(ColorMode mode) { return mode == ColorMode::Cmyk ? "Cmyk" : "Rgb"; }

std::optional<ColorMode> color_mode_from_json_name(std::string_view name) {
    if (name == "Rgb") return ColorMode::Rgb;
    if (name == "Cmyk") return ColorMode::Cmyk;
    return std::nullopt;
}

std::optional<std::pair<double, std::optional<Unit>>> number_unit(std::string_view text) {
    const std::string_view t = detail::trim(text);
    std::size_t run = 0;
    while (run < t.size() && (t[run] == '-' || t[run] == '.' || is_digit(t[run]))) ++run;
    const auto value = read_number(t.substr(0, run));
    if (!value) return std::nullopt;
    const std::string_view rest = detail::trim(t.substr(run));
    if (rest.empty()) return std::pair{*value, std::optional<Unit>{}};
    const auto unit = suffix_unit(rest);
    if (!unit) return std::nullopt;
    return std::pair{*value, std::optional<Unit>{unit}};
}

namespace {

// Each operator splits the text and reads both sides again, so a text made of
// many operators would nest as deep as it is long. No measurement a person
// types comes near this; beyond it the text is not a measurement.
constexpr int MAX_OPERATOR_DEPTH = 64;

std::optional<double> parse_measure_at(std::string_view text, Unit default_unit, int depth);

}  // namespace

std::optional<double> parse_measure(std::string_view text, Unit default_unit) {
    return parse_measure_at(text, default_unit, 0);
}

namespace {

std::optional<double> parse_measure_at(std::string_view text, Unit default_unit, int depth) {
    if (depth > MAX_OPERATOR_DEPTH) return std::nullopt;
    const std::string_view t = detail::trim(text);
    for (char op : {'+', '-', '*', '/'}) {
        const std::size_t at = t.rfind(op);
        if (at == std::string_view::npos || at == 0) continue;
        const std::string_view left = t.substr(0, at);
        const std::string_view right = t.substr(at + 1);
        if (op == '+' || op == '-') {
            const auto a = parse_measure_at(left, default_unit, depth + 1);
            const auto b = parse_measure_at(right, default_unit, depth + 1);
            if (!a || !b) return std::nullopt;
            return op == '+' ? *a + *b : *a - *b;
        }
        const auto factor = number_unit(right);
        if (!factor) return std::nullopt;
        const auto a = parse_measure_at(left, factor->second.value_or(default_unit), depth + 1);
        if (!a) return std::nullopt;
        if (op == '*') return *a * factor->first;
        if (factor->first == 0.0) return std::nullopt;
        return *a / factor->first;
    }
    // Picas and points: "1p6" is one pica and six points, whatever the default.
    const std::size_t p = t.find('p');
    if (p != std::string_view::npos && p != 0) {
        const auto a = read_number(detail::trim(t.substr(0, p)));
        const std::string_view b_text = detail::trim(t.substr(p + 1));
        const auto b = b_text.empty() ? std::optional<double>(0.0) : read_number(b_text);
        if (a && b) return *a * 12.0 + *b;
    }
    const auto nu = number_unit(t);
    if (!nu) return std::nullopt;
    return nu->first * nu->second.value_or(default_unit).points_per_unit();
}

}  // namespace

}  // namespace tarnolite_doc
