#include "tarnolite/color/libraries/builtin.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include <fmt/format.h>

#include "tarnolite/color/harmony/harmony.hpp"

namespace tarnolite_color::libraries {

using swatch::Swatch;
using swatch::SwatchGroup;

const std::array<NamedHue, 12> HUES{{{"Red", 25},
                                     {"Orange", 55},
                                     {"Amber", 75},
                                     {"Yellow", 100},
                                     {"Lime", 125},
                                     {"Green", 145},
                                     {"Teal", 180},
                                     {"Cyan", 205},
                                     {"Azure", 235},
                                     {"Blue", 265},
                                     {"Violet", 295},
                                     {"Magenta", 330}}};

const std::array<BuiltinLibrary, 14> BUILTIN_LIBRARIES{{
    {"web-safe-216", "Web Safe 216", "builtIn"},
    {"grays-neutrals", "Grays and Neutrals", "builtIn"},
    {"earth-tones", "Earth Tones", "builtIn"},
    {"skin-tone-ramps", "Skin Tone Ramps", "builtIn"},
    {"pastels", "Pastels", "builtIn"},
    {"brights", "Brights", "builtIn"},
    {"metallic-gradients", "Metallic Gradients", "builtIn"},
    {"perceptual-scales", "Perceptual Scales", "builtIn"},
    {"harmony-sets", "Harmony Sets", "builtIn"},
    {"spectrum-gradients", "Spectrum Gradients", "gradients"},
    {"sky-gradients", "Sky Gradients", "gradients"},
    {"neutral-gradients", "Neutral Gradients", "gradients"},
    {"duotone-gradients", "Duotone Gradients", "gradients"},
    {"radial-glows", "Radial Glows", "gradients"},
}};

namespace {

struct Encoded {
    double r, g, b;
};

Encoded oklch_encoded(double l, double c, double h) {
    const double rad = h * std::numbers::pi / 180.0;
    const double a = c * std::cos(rad);
    const double b = c * std::sin(rad);
    const double l_ = l + 0.3963377774 * a + 0.2158037573 * b;
    const double m_ = l - 0.1055613458 * a - 0.0638541728 * b;
    const double s_ = l - 0.0894841775 * a - 1.2914855480 * b;
    const double lc = l_ * l_ * l_, mc = m_ * m_ * m_, sc = s_ * s_ * s_;
    const double r = 4.0767416621 * lc - 3.3077115913 * mc + 0.2309699292 * sc;
    const double g = -1.2684380046 * lc + 2.6097574011 * mc - 0.3413193965 * sc;
    const double bl = -0.0041960863 * lc - 0.7034186147 * mc + 1.7076147010 * sc;
    const auto encode = [](double x) { return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055; };
    return {encode(r), encode(g), encode(bl)};
}

bool inside(const Encoded& e) {
    const auto ok = [](double v) { return v >= -0.0001 && v <= 1.0001; };
    return ok(e.r) && ok(e.g) && ok(e.b);
}

float quantise(double v) {
    const double byte = std::clamp(std::round(std::clamp(v, 0.0, 1.0) * 255.0), 0.0, 255.0);
    return static_cast<float>(byte / 255.0);
}

Color rgb8(int r, int g, int b) { return Color(Rgb{r / 255.0f, g / 255.0f, b / 255.0f}); }
Color grey(float k) { return Color(Gray{k}); }

Swatch solid(std::string name, Color color) { return Swatch{std::move(name), Paint::solid(color), false, false}; }

SwatchLibrary web_safe() {
    SwatchLibrary lib;
    for (int r = 0; r <= 255; r += 51)
        for (int g = 0; g <= 255; g += 51)
            for (int b = 0; b <= 255; b += 51) lib.swatches.push_back(solid(fmt::format("#{:02X}{:02X}{:02X}", r, g, b), rgb8(r, g, b)));
    return lib;
}

SwatchLibrary grays() {
    SwatchLibrary lib;
    SwatchGroup g{"Grays", {}};
    for (int k = 0; k <= 100; k += 5) g.swatches.push_back(solid(fmt::format("K={}", k), grey(static_cast<float>(k) / 100.0f)));
    lib.groups.push_back(std::move(g));
    lib.groups.push_back(ramp("Warm Gray", 0.012, 70));
    lib.groups.push_back(ramp("Cool Gray", 0.015, 250));
    SwatchGroup n{"Neutrals", {}};
    const struct { const char* name; double l, c, h; } neutrals[] = {
        {"Ivory", 0.96, 0.02, 95}, {"Linen", 0.92, 0.02, 70}, {"Oat", 0.86, 0.035, 80}, {"Greige", 0.72, 0.02, 75},
        {"Stone", 0.66, 0.015, 95}, {"Taupe", 0.56, 0.03, 50}, {"Slate", 0.48, 0.025, 250}, {"Charcoal", 0.30, 0.01, 260}};
    for (const auto& v : neutrals) n.swatches.push_back(solid(v.name, oklch(v.l, v.c, v.h)));
    lib.groups.push_back(std::move(n));
    return lib;
}

SwatchLibrary earth() {
    SwatchLibrary lib;
    const struct { const char* name; double c, h; } rows[] = {{"Clay", 0.10, 40}, {"Terracotta", 0.13, 35}, {"Ochre", 0.11, 80},
                                                             {"Umber", 0.06, 60}, {"Sand", 0.05, 85}, {"Olive", 0.08, 115},
                                                             {"Moss", 0.07, 130}};
    for (const auto& row : rows) {
        SwatchGroup g{row.name, {}};
        for (int i = 1; i <= 6; ++i) {
            const double t = (i - 1) / 5.0;
            const double f = 1.0 - 0.4 * (2.0 * t - 1.0) * (2.0 * t - 1.0);
            g.swatches.push_back(solid(fmt::format("{} {}", row.name, i), oklch(0.86 - 0.52 * t, row.c * f, row.h)));
        }
        lib.groups.push_back(std::move(g));
    }
    return lib;
}

SwatchLibrary skin() {
    SwatchLibrary lib;
    const struct { const char* name; double c, h; } rows[] = {{"Rosy", 0.075, 35}, {"Neutral", 0.07, 55}, {"Golden", 0.08, 70}, {"Olive", 0.06, 85}};
    for (const auto& row : rows) {
        SwatchGroup g{row.name, {}};
        for (int i = 1; i <= 8; ++i) {
            const double t = (i - 1) / 7.0;
            g.swatches.push_back(solid(fmt::format("{} {}", row.name, i),
                                       oklch(0.93 - 0.61 * t, (0.45 + 0.75 * t - 0.35 * t * t) * row.c, row.h - 8.0 * t)));
        }
        lib.groups.push_back(std::move(g));
    }
    return lib;
}

SwatchLibrary rows(const char* a, double la, double ca, const char* b, double lb, double cb) {
    SwatchLibrary lib;
    lib.groups.push_back(hue_row(a, la, ca));
    lib.groups.push_back(hue_row(b, lb, cb));
    return lib;
}

SwatchLibrary metallic() {
    SwatchLibrary lib;
    const struct { const char* name; double l, c, h; } metals[] = {
        {"Gold", 0.78, 0.12, 85},  {"Silver", 0.80, 0.005, 250}, {"Bronze", 0.62, 0.09, 65}, {"Copper", 0.64, 0.12, 45},
        {"Brass", 0.76, 0.10, 95}, {"Chrome", 0.72, 0.012, 230}, {"Rose Gold", 0.76, 0.07, 30}, {"Gunmetal", 0.45, 0.015, 250},
        {"Platinum", 0.86, 0.008, 90}, {"Pewter", 0.60, 0.01, 200}};
    for (const auto& m : metals) {
        const auto at = [&](double dl) { return oklch(std::clamp(m.l + dl, 0.05, 0.98), m.c, m.h); };
        lib.swatches.push_back(gradient_swatch(m.name, gradient::GradientKind::Linear,
                                               {{at(0.16), 0.0f, 1.0f}, {at(0.0), 0.3f, 1.0f}, {at(-0.2), 0.5f, 1.0f},
                                                {at(0.12), 0.72f, 1.0f}, {at(-0.06), 1.0f, 1.0f}}));
    }
    return lib;
}

SwatchLibrary perceptual() {
    SwatchLibrary lib;
    const auto add = [&](const char* name, std::initializer_list<Oklch> points) {
        const std::vector<Oklch> p(points);
        lib.groups.push_back(scale(name, p));
    };
    add("Ember", {{0.22, 0.10, 300}, {0.55, 0.18, 30}, {0.93, 0.15, 100}});
    add("Lagoon", {{0.25, 0.07, 265}, {0.60, 0.12, 200}, {0.93, 0.12, 130}});
    add("Dusk", {{0.20, 0.08, 280}, {0.60, 0.15, 330}, {0.92, 0.07, 60}});
    add("Moss", {{0.25, 0.05, 150}, {0.92, 0.07, 110}});
    add("Ink", {{0.20, 0.02, 260}, {0.96, 0.01, 260}});
    add("Clay to Teal", {{0.45, 0.12, 40}, {0.96, 0.01, 80}, {0.45, 0.09, 200}});
    add("Plum to Olive", {{0.40, 0.11, 330}, {0.96, 0.01, 90}, {0.45, 0.09, 120}});
    return lib;
}

SwatchLibrary harmonies() {
    SwatchLibrary lib;
    const struct { const char* name; Color color; } bases[] = {{"Coral", Color(Rgb{0.94f, 0.38602662f, 0.3008f})},
                                                               {"Teal", Color(Rgb{0.1736f, 0.62f, 0.59024f})}};
    const char* rules[] = {"Complementary", "Split Complementary", "Analogous", "Triad", "Tetrad", "Pentagram"};
    for (const auto& base : bases) {
        for (const char* rule : rules) {
            const auto harmony = harmony::Harmony::parse(rule);
            SwatchGroup g{fmt::format("{} {}", rule, base.name), {}};
            if (harmony) {
                std::size_t i = 0;
                for (const Color& c : harmony->apply(base.color)) {
                    const Rgb v = c.to_rgb();
                    g.swatches.push_back(solid(fmt::format("{} {}", g.name, ++i),
                                               Color(Rgb{quantise(v.r), quantise(v.g), quantise(v.b)})));
                }
            }
            lib.groups.push_back(std::move(g));
        }
    }
    return lib;
}

SwatchLibrary spectrum() {
    SwatchLibrary lib;
    std::vector<Color> stops;
    for (double h = 25; h <= 385; h += 60) stops.push_back(oklch(0.72, 0.4, h));
    lib.swatches.push_back(even("Spectrum", stops));
    lib.swatches.push_back(even("Soft Spectrum", {oklch(0.88, 0.08, 25), rgb8(190, 237, 190), oklch(0.86, 0.08, 265),
                                                  oklch(0.88, 0.08, 25)}));
    for (std::size_t i = 0; i < HUES.size(); ++i) {
        const NamedHue& a = HUES[i];
        const NamedHue& b = HUES[(i + 2) % 12];
        lib.swatches.push_back(even(fmt::format("{} to {}", a.name, b.name), {oklch(0.7, 0.4, a.hue), oklch(0.7, 0.4, b.hue)}));
    }
    return lib;
}

SwatchLibrary sky() {
    SwatchLibrary lib;
    const auto add = [&](const char* name, std::initializer_list<Oklch> points) {
        std::vector<Color> colors;
        for (const Oklch& p : points) colors.push_back(oklch(p.l, p.c, p.h));
        lib.swatches.push_back(even(name, colors));
    };
    add("Dawn", {{0.45, 0.08, 280}, {0.72, 0.12, 350}, {0.90, 0.09, 75}});
    add("Noon", {{0.55, 0.13, 250}, {0.78, 0.09, 235}, {0.95, 0.03, 220}});
    add("Sunset", {{0.35, 0.09, 300}, {0.62, 0.18, 20}, {0.85, 0.15, 70}});
    add("Dusk", {{0.25, 0.07, 275}, {0.48, 0.10, 310}, {0.70, 0.10, 30}});
    add("Night", {{0.15, 0.04, 270}, {0.30, 0.07, 265}});
    add("Overcast", {{0.62, 0.015, 240}, {0.86, 0.01, 230}});
    return lib;
}

SwatchLibrary neutral_gradients() {
    using K = gradient::GradientKind;
    SwatchLibrary lib;
    lib.swatches = {
        gradient_swatch("White to Black", K::Linear, {{grey(0), 0, 1}, {grey(1), 1, 1}}),
        gradient_swatch("Light Grays", K::Linear, {{grey(0), 0, 1}, {grey(0.4f), 1, 1}}),
        gradient_swatch("Dark Grays", K::Linear, {{grey(0.6f), 0, 1}, {grey(1), 1, 1}}),
        gradient_swatch("Warm Grays", K::Linear, {{rgb8(244, 237, 230), 0, 1}, {rgb8(50, 45, 39), 1, 1}}),
        gradient_swatch("Cool Grays", K::Linear, {{rgb8(231, 240, 248), 0, 1}, {rgb8(40, 47, 53), 1, 1}}),
        gradient_swatch("Fade to Transparent", K::Linear, {{grey(1), 0, 1}, {grey(1), 1, 0}}),
        gradient_swatch("White Fade", K::Linear, {{grey(0), 0, 1}, {grey(0), 1, 0}}),
        gradient_swatch("Vignette", K::Radial, {{grey(1), 0, 0}, {grey(1), 0.6f, 0}, {grey(1), 1, 0.7f}}),
    };
    return lib;
}

SwatchLibrary duotones() {
    SwatchLibrary lib;
    lib.swatches = {
        even("Coral and Navy", {rgb8(237, 118, 101), rgb8(11, 38, 125)}),
        even("Plum and Lime", {rgb8(107, 22, 103), rgb8(193, 233, 117)}),
        even("Teal and Gold", {oklch(0.5, 0.15, 190), rgb8(244, 201, 71)}),
        even("Indigo and Peach", {rgb8(38, 22, 117), oklch(0.86, 0.15, 55)}),
        even("Forest and Rose", {oklch(0.35, 0.15, 150), oklch(0.8, 0.15, 0)}),
    };
    return lib;
}

SwatchLibrary glows() {
    SwatchLibrary lib;
    for (const NamedHue& h : HUES) {
        const Color c = oklch(0.78, 0.2, h.hue);
        lib.swatches.push_back(gradient_swatch(fmt::format("{} Glow", h.name), gradient::GradientKind::Radial,
                                               {{Color(Rgb{1, 1, 1}), 0, 1}, {c, 0.25f, 1}, {c, 1, 0}}));
    }
    return lib;
}

const std::vector<std::shared_ptr<const SwatchLibrary>>& libs() {
    static const std::vector<std::shared_ptr<const SwatchLibrary>> built = [] {
        SwatchLibrary (*builders[])() = {web_safe, grays, earth, skin,
                                         [] { return rows("Pastel", 0.91, 0.055, "Soft", 0.84, 0.085); },
                                         [] { return rows("Vivid", 0.72, 0.4, "Deep", 0.52, 0.4); },
                                         metallic, perceptual, harmonies, spectrum, sky, neutral_gradients, duotones, glows};
        std::vector<std::shared_ptr<const SwatchLibrary>> out;
        for (std::size_t i = 0; i < BUILTIN_LIBRARIES.size(); ++i) {
            SwatchLibrary lib = builders[i]();
            lib.name = std::string(BUILTIN_LIBRARIES[i].name);
            out.push_back(std::make_shared<const SwatchLibrary>(std::move(lib)));
        }
        return out;
    }();
    return built;
}

}  // namespace

Color oklch(double l, double c, double h) {
    Encoded e = oklch_encoded(l, c, h);
    if (!inside(e)) {
        double lo = 0.0, hi = c;
        for (int i = 0; i < 24; ++i) {
            const double mid = (lo + hi) / 2.0;
            if (inside(oklch_encoded(l, mid, h))) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        e = oklch_encoded(l, lo, h);
    }
    return Color(Rgb{quantise(e.r), quantise(e.g), quantise(e.b)});
}

SwatchGroup scale(std::string_view name, std::span<const Oklch> points) {
    SwatchGroup g{std::string(name), {}};
    const std::size_t n = points.size();
    if (n < 2) return g;
    std::vector<std::array<double, 3>> lab;
    for (const Oklch& p : points) {
        const double rad = p.h * std::numbers::pi / 180.0;
        lab.push_back({p.l, p.c * std::cos(rad), p.c * std::sin(rad)});
    }
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0 * static_cast<double>(n - 1);
        const auto k = std::min(static_cast<std::size_t>(std::floor(t)), n - 2);
        const double u = t - static_cast<double>(k);
        double v[3];
        for (int j = 0; j < 3; ++j) v[j] = lab[k][j] + (lab[k + 1][j] - lab[k][j]) * u;
        const double c = std::hypot(v[1], v[2]);
        const double h = std::atan2(v[2], v[1]) * 180.0 / std::numbers::pi;
        g.swatches.push_back(solid(fmt::format("{} {}", name, i + 1), oklch(v[0], c, h)));
    }
    return g;
}

SwatchGroup ramp(std::string_view name, double chroma, double hue) {
    SwatchGroup g{std::string(name), {}};
    for (int i = 0; i <= 8; ++i) g.swatches.push_back(solid(fmt::format("{} {}", name, i + 1), oklch(0.95 - 0.7 * i / 8.0, chroma, hue)));
    return g;
}

SwatchGroup hue_row(std::string_view name, double l, double c) {
    SwatchGroup g{std::string(name), {}};
    for (const NamedHue& h : HUES) g.swatches.push_back(solid(fmt::format("{} {}", name, h.name), oklch(l, c, h.hue)));
    return g;
}

Swatch even(std::string_view name, const std::vector<Color>& colors) {
    std::vector<StopDef> stops;
    const std::size_t n = colors.size();
    for (std::size_t i = 0; i < n; ++i) {
        stops.push_back({colors[i], n <= 1 ? 0.0f : static_cast<float>(static_cast<double>(i) / static_cast<double>(n - 1)), 1.0f});
    }
    return gradient_swatch(name, gradient::GradientKind::Linear, stops);
}

Swatch gradient_swatch(std::string_view name, gradient::GradientKind kind, const std::vector<StopDef>& stops) {
    gradient::GradientPaint paint;
    paint.gradient.kind = kind;
    for (const StopDef& s : stops) {
        gradient::GradientStop stop;
        stop.offset = s.offset;
        stop.color = s.color;
        stop.opacity = s.opacity;
        paint.gradient.stops.push_back(std::move(stop));
    }
    return Swatch{std::string(name), Paint::gradient(std::move(paint)), false, false};
}

std::shared_ptr<const SwatchLibrary> builtin_library(std::string_view id) {
    for (std::size_t i = 0; i < BUILTIN_LIBRARIES.size(); ++i) {
        if (BUILTIN_LIBRARIES[i].id == id) return libs()[i];
    }
    return nullptr;
}

}  // namespace tarnolite_color::libraries
