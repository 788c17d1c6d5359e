#include "tarnolite/color/harmony/harmony.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "tarnolite/color/harmony/guide.hpp"
#include "unicode_space.hpp"

namespace tarnolite_color::harmony {
namespace {

using D = Harmony::Derived;

struct RuleRow {
    std::string_view title;
    std::string_view id;
    std::array<D, 4> derived;
    std::size_t count;
};

constexpr D CONTRAST{.hue = 0.0f, .saturation = 1.0f, .brightness = 1.0f, .contrast = true};

constexpr D d(float hue, float saturation = 1.0f, float brightness = 1.0f) {
    return {.hue = hue, .saturation = saturation, .brightness = brightness, .contrast = false};
}

constexpr D c(float hue) {
    D v = CONTRAST;
    v.hue = hue;
    return v;
}

constexpr std::array<RuleRow, Harmony::COUNT> RULES{{
    {"Complementary", "complementary", {d(180)}, 1},
    {"Complementary 2", "complementary2", {d(0, 0.5f), d(180), d(180, 0.5f)}, 3},
    {"Split Complementary", "splitComplementary", {d(150), d(210)}, 2},
    {"Left Complement", "leftComplement", {d(-30), d(150)}, 2},
    {"Right Complement", "rightComplement", {d(30), d(210)}, 2},
    {"Analogous", "analogous", {d(30), d(-30)}, 2},
    {"Analogous 2", "analogous2", {d(30), d(60), d(-30), d(-60)}, 4},
    {"Monochromatic", "monochromatic", {d(0, 0.5f), d(0, 1, 0.6f), d(0, 0.25f), d(0, 1, 0.35f)}, 4},
    {"Shades", "shades", {d(0, 1, 0.8f), d(0, 1, 0.6f), d(0, 1, 0.4f), d(0, 1, 0.2f)}, 4},
    {"Triad", "triad", {d(120), d(240)}, 2},
    {"Triad 2", "triad2", {d(120), d(120, 0.5f), d(240), d(240, 0.5f)}, 4},
    {"Triad 3", "triad3", {d(120), d(120, 1, 0.6f), d(240), d(240, 1, 0.6f)}, 4},
    {"Tetrad", "tetrad", {d(60), d(180), d(240)}, 3},
    {"Tetrad 2", "tetrad2", {d(90), d(180), d(270)}, 3},
    {"Tetrad 3", "tetrad3", {d(30), d(180), d(210)}, 3},
    {"Compound", "compound", {d(40), d(160), d(200)}, 3},
    {"Compound 2", "compound2", {d(-40), d(160), d(200)}, 3},
    {"High Contrast", "highContrast", {c(180)}, 1},
    {"High Contrast 2", "highContrast2", {c(0), d(180), c(180)}, 3},
    {"High Contrast 3", "highContrast3", {c(120), c(240)}, 2},
    {"Pentagram", "pentagram", {d(72), d(144), d(216), d(288)}, 4},
}};

std::string normalise(std::string_view text) {
    std::string out = detail::remove_white_space(text);
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return out;
}

}  // namespace

std::array<Harmony, Harmony::COUNT> Harmony::all() {
    std::array<Harmony, COUNT> out;
    for (std::size_t i = 0; i < COUNT; ++i) out[i] = Harmony(static_cast<Rule>(i));
    return out;
}

std::optional<Harmony> Harmony::parse(std::string_view text) {
    const std::string wanted = normalise(text);
    for (const Harmony rule : all()) {
        if (normalise(rule.title()) == wanted) return rule;
    }
    return std::nullopt;
}

std::string_view Harmony::title() const { return RULES[index()].title; }

std::string_view Harmony::id() const { return RULES[index()].id; }

std::span<const Harmony::Derived> Harmony::derived() const {
    const RuleRow& row = RULES[index()];
    return std::span<const Derived>(row.derived.data(), row.count);
}

std::vector<Color> Harmony::apply(const Color& base) const {
    const Hsb hsb = base.to_hsb();
    std::vector<Color> out;
    out.reserve(1 + RULES[index()].count);
    out.push_back(base);
    for (const Derived& rule : derived()) {
        float hue = std::fmod(hsb.h + rule.hue, 360.0f);
        if (hue < 0.0f) hue += 360.0f;
        const float saturation = std::clamp(hsb.s * rule.saturation, 0.0f, 1.0f);
        float brightness = 0.0f;
        if (rule.contrast) {
            brightness = hsb.b >= 0.5f ? 0.3f * hsb.b : 0.7f + 0.3f * hsb.b;
        } else {
            brightness = hsb.b * rule.brightness;
        }
        brightness = std::clamp(brightness, 0.0f, 1.0f);
        out.push_back(Color::from_hsb(hue, saturation, brightness).in_model(base.model()));
    }
    return out;
}

std::array<Color, 5> Harmony::theme(const Color& base) const {
    const std::vector<Color> colors = apply(base);
    const std::size_t n = colors.size();
    std::vector<std::vector<Color>> columns;
    columns.reserve(n);
    for (const Color& color : colors) columns.push_back({color});
    // Extra colours go round the columns: the first pass alternates tint,
    // shade, tint... by column, the next pass the other way round.
    const GuideOptions options{.steps = 4, .amount = 50.0f, .variation = Variation::TintsShades};
    for (std::size_t j = 0; n < 5 && j < 5 - n; ++j) {
        const std::size_t f = j % n;
        const std::int32_t step = ((j / n) + f) % 2 == 0 ? 3 : -3;
        columns[f].push_back(variation(colors[f], options, step));
    }
    std::array<Color, 5> out{};
    std::size_t k = 0;
    for (const std::vector<Color>& column : columns) {
        for (const Color& color : column) {
            if (k == out.size()) return out;
            out[k++] = color;
        }
    }
    return out;
}

}  // namespace tarnolite_color::harmony
