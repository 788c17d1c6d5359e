#include "tarnolite/color/swatch.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "tarnolite/base/internal_error.hpp"

namespace tarnolite_color::swatch {

namespace {

struct NamedHex {
    std::string_view name;
    std::string_view hex;
};

// Loose solid swatches after "[None]", in panel order.
constexpr std::array<NamedHex, 32> SOLID_SWATCHES{{
    {"White", "#ffffff"},   {"Black", "#000000"},      {"Red", "#ed1c24"},       {"Orange Red", "#f15a24"},
    {"Orange", "#f7931e"},  {"Amber", "#fbb03b"},      {"Yellow", "#fcee21"},    {"Yellow Green", "#d9e021"},
    {"Lime", "#8cc63f"},    {"Green", "#39b54a"},      {"Emerald", "#009245"},   {"Teal", "#006837"},
    {"Aqua", "#22b573"},    {"Cyan Green", "#00a99d"}, {"Cyan", "#29abe2"},      {"Azure", "#0071bc"},
    {"Blue", "#2e3192"},    {"Indigo", "#1b1464"},     {"Violet", "#662d91"},    {"Purple", "#93278f"},
    {"Magenta", "#9e005d"}, {"Rose", "#d4145a"},       {"Pink", "#ed1e79"},      {"Brown", "#c7b299"},
    {"Tan", "#998675"},     {"Coffee", "#736357"},     {"Chocolate", "#534741"}, {"Sand", "#c69c6d"},
    {"Copper", "#a67c52"},  {"Rust", "#8c6239"},       {"Walnut", "#754c24"},    {"Espresso", "#603813"},
}};

struct GradientSwatch {
    std::string_view name;
    std::string_view start;
    std::string_view end;
    gradient::GradientKind kind;
};

constexpr std::array<GradientSwatch, 4> GRADIENT_SWATCHES{{
    {"White, Black", "#ffffff", "#000000", gradient::GradientKind::Linear},
    {"Radial White, Black", "#ffffff", "#000000", gradient::GradientKind::Radial},
    {"Sunset", "#fbb03b", "#d4145a", gradient::GradientKind::Linear},
    {"Ocean", "#29abe2", "#2e3192", gradient::GradientKind::Linear},
}};

constexpr std::array<NamedHex, 5> BRIGHTS{{
    {"Bright Red", "#ff1d25"},
    {"Bright Yellow", "#ffe600"},
    {"Bright Green", "#00e676"},
    {"Bright Blue", "#2979ff"},
    {"Bright Violet", "#d500f9"},
}};

constexpr std::array<int, 9> GRAY_PERCENTS{90, 80, 70, 60, 50, 40, 30, 20, 10};

Color hex_color(std::string_view hex) {
    const std::optional<Color> c = Color::from_hex(hex);
    TARNOLITE_CHECK(c.has_value());
    return *c;
}

Swatch solid_swatch(std::string_view name, Color color) {
    return Swatch{.name = std::string(name), .paint = Paint::solid(color)};
}

Swatch gradient_swatch(const GradientSwatch& entry) {
    gradient::GradientPaint paint;
    paint.gradient.kind = entry.kind;
    paint.gradient.stops.push_back(gradient::GradientStop{.offset = 0.0f, .color = hex_color(entry.start)});
    paint.gradient.stops.push_back(gradient::GradientStop{.offset = 1.0f, .color = hex_color(entry.end)});
    return Swatch{.name = std::string(entry.name), .paint = Paint::gradient(std::move(paint))};
}

float whole_percent(float x) { return std::round(100.0f * std::clamp(x, 0.0f, 1.0f)) / 100.0f; }

// Naive black generation from the colour's display RGB, rounded to whole
// percents as the swatch panel shows them.
Color to_cmyk_percent(const Color& rgb_color) {
    const Rgb rgb = rgb_color.to_rgb();
    const float k = 1.0f - std::max({rgb.r, rgb.g, rgb.b});
    if (k >= 1.0f) return Color::cmyk(0.0f, 0.0f, 0.0f, 1.0f);
    const float c = (1.0f - rgb.r - k) / (1.0f - k);
    const float m = (1.0f - rgb.g - k) / (1.0f - k);
    const float y = (1.0f - rgb.b - k) / (1.0f - k);
    return Color::cmyk(whole_percent(c), whole_percent(m), whole_percent(y), whole_percent(k));
}

void convert_rgb_to_cmyk(Color& color) {
    if (color.model() == Model::Rgb) color = to_cmyk_percent(color);
}

void convert_swatch_to_cmyk(Swatch& swatch) {
    if (Paint::Solid* s = swatch.paint.if_solid()) {
        convert_rgb_to_cmyk(s->color);
    } else if (gradient::GradientPaint* g = swatch.paint.if_gradient()) {
        for (gradient::GradientStop& stop : g->gradient.stops) convert_rgb_to_cmyk(stop.color);
    }
}

}  // namespace

const Swatch& registration() {
    // A function-local static: built once, and concurrent first callers wait.
    static const Swatch instance{
        .name = std::string(REGISTRATION_NAME),
        .paint = Paint::solid(Color::cmyk(1.0f, 1.0f, 1.0f, 1.0f)),
        .global = true,
        .spot = false,
    };
    return instance;
}

const Swatch* find_swatch(const std::vector<Swatch>& swatches, const std::vector<SwatchGroup>& groups,
                          std::string_view name) {
    for (const Swatch& s : swatches) {
        if (s.name == name) return &s;
    }
    for (const SwatchGroup& g : groups) {
        for (const Swatch& s : g.swatches) {
            if (s.name == name) return &s;
        }
    }
    return name == REGISTRATION_NAME ? &registration() : nullptr;
}

SwatchSet base_swatches() {
    SwatchSet set;
    set.swatches.reserve(1 + SOLID_SWATCHES.size() + GRADIENT_SWATCHES.size());
    set.swatches.push_back(Swatch{.name = "[None]", .paint = Paint::none()});
    for (const NamedHex& s : SOLID_SWATCHES) set.swatches.push_back(solid_swatch(s.name, hex_color(s.hex)));
    for (const GradientSwatch& g : GRADIENT_SWATCHES) set.swatches.push_back(gradient_swatch(g));

    SwatchGroup grays{.name = "Grays"};
    for (int p : GRAY_PERCENTS) {
        grays.swatches.push_back(
            solid_swatch(fmt::format("K={}", p), Color::gray(static_cast<float>(p) / 100.0f)));
    }
    SwatchGroup brights{.name = "Brights"};
    for (const NamedHex& s : BRIGHTS) brights.swatches.push_back(solid_swatch(s.name, hex_color(s.hex)));

    set.groups.push_back(std::move(grays));
    set.groups.push_back(std::move(brights));
    return set;
}

SwatchSet default_swatches(bool cmyk) {
    SwatchSet set = base_swatches();
    if (!cmyk) return set;
    for (Swatch& s : set.swatches) convert_swatch_to_cmyk(s);
    for (SwatchGroup& g : set.groups) {
        for (Swatch& s : g.swatches) convert_swatch_to_cmyk(s);
    }
    return set;
}

}  // namespace tarnolite_color::swatch
