#include "tarnolite/color/recolor/method.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "recolor/recolor_math.hpp"
#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/recolor/tint.hpp"

namespace tarnolite_color::recolor {

namespace {

struct MethodName {
    Method::Value value;
    std::string_view id;
    std::string_view normalised_id;
    std::string_view normalised_title;
};

constexpr std::array<MethodName, 5> METHODS{{
    {Method::Exact, "exact", "exact", "exact"},
    {Method::PreserveTints, "preserveTints", "preservetints", "preservetints"},
    {Method::ScaleTints, "scaleTints", "scaletints", "scaletints"},
    {Method::TintsShades, "tintsShades", "tintsshades", "tintsandshades"},
    {Method::HueShift, "hueShift", "hueshift", "hueshift"},
}};

// Non-ASCII characters that are neither letters nor digits, so that a title
// written with a no-break space, an en dash or typographic punctuation still
// matches. Every other non-ASCII character is kept as a letter, which can only
// make a match fail.
bool is_non_ascii_separator(char32_t c) {
    return c == 0x85 ||
           (c >= 0xA0 && c <= 0xBF && c != 0xAA && c != 0xB2 && c != 0xB3 && c != 0xB5 && c != 0xB9 &&
            c != 0xBA && c != 0xBC && c != 0xBD && c != 0xBE) ||
           c == 0xD7 || c == 0xF7 || c == 0x1680 || (c >= 0x2000 && c <= 0x206F) ||
           (c >= 0x3000 && c <= 0x3004) || (c >= 0x3008 && c <= 0x3020) || (c >= 0xFF01 && c <= 0xFF0F) ||
           (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

// Letters and digits only, ASCII letters lower-cased. A non-ASCII letter is
// kept as the marker byte 0x80, which no method name contains.
std::string normalise(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            ++i;
            if (b0 >= 'A' && b0 <= 'Z')
                out += static_cast<char>(b0 - 'A' + 'a');
            else if ((b0 >= 'a' && b0 <= 'z') || (b0 >= '0' && b0 <= '9'))
                out += static_cast<char>(b0);
            continue;
        }
        std::size_t len = 1;
        char32_t c = 0xFFFD;
        if ((b0 & 0xE0) == 0xC0)
            len = 2, c = b0 & 0x1F;
        else if ((b0 & 0xF0) == 0xE0)
            len = 3, c = b0 & 0x0F;
        else if ((b0 & 0xF8) == 0xF0)
            len = 4, c = b0 & 0x07;
        if (i + len > text.size()) len = 1, c = 0xFFFD;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) {
                len = 1;
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (b & 0x3F);
        }
        i += len;
        if (!is_non_ascii_separator(c)) out += '\x80';
    }
    return out;
}

struct LabChroma {
    float l;
    float chroma;
};

std::vector<LabChroma> lab_of(std::span<const Color> colors) {
    const std::shared_ptr<const cms::Cms> engine = cms::active();
    std::vector<LabChroma> out;
    out.reserve(colors.size());
    for (const Color& c : colors) {
        const Lab lab = engine->lab(c);
        out.push_back({lab.l, std::hypot(lab.a, lab.b)});
    }
    return out;
}

float mean_of(const std::vector<LabChroma>& labs) {
    if (labs.empty()) return 0.0f;
    float sum = 0.0f;
    for (const LabChroma& v : labs) sum += v.l;
    return sum / static_cast<float>(labs.size());
}

float hue_of(const Color& color) {
    const Rgb rgb = color.to_rgb();
    return detail::hsb_hue(rgb.r, rgb.g, rgb.b);
}

// The target at tint t in its own model; t = 1 is the target itself.
Color tint_target(const Color& target, float t) {
    if (t == 1.0f) return target;
    if (const Rgb* c = target.if_rgb()) {
        return Color::rgb(c->r + (1.0f - c->r) * (1.0f - t), c->g + (1.0f - c->g) * (1.0f - t),
                          c->b + (1.0f - c->b) * (1.0f - t));
    }
    if (const Cmyk* c = target.if_cmyk()) return Color::cmyk(c->c * t, c->m * t, c->y * t, c->k * t);
    if (const Gray* c = target.if_gray()) return Color::gray(c->k * t);
    const Lab& c = *target.if_lab();
    return Color::lab(100.0f - (100.0f - c.l) * t, c.a * t, c.b * t);
}

// The target darkened by s toward black: CMYK keeps its chromatic inks and
// adds black.
Color shade_target(const Color& target, float s) {
    if (const Rgb* c = target.if_rgb())
        return Color::rgb(c->r * (1.0f - s), c->g * (1.0f - s), c->b * (1.0f - s));
    if (const Cmyk* c = target.if_cmyk()) return Color::cmyk(c->c, c->m, c->y, c->k + s * (1.0f - c->k));
    if (const Gray* c = target.if_gray()) return Color::gray(c->k + s * (1.0f - c->k));
    const Lab& c = *target.if_lab();
    return Color::lab(c.l * (1.0f - s), c.a * (1.0f - s), c.b * (1.0f - s));
}

}  // namespace

std::optional<Method> Method::parse(std::string_view text) {
    const std::string n = normalise(text);
    for (const MethodName& m : METHODS) {
        if (n == m.normalised_id || n == m.normalised_title) return Method(m.value);
    }
    return std::nullopt;
}

std::string_view Method::id() const {
    for (const MethodName& m : METHODS) {
        if (m.value == m_value) return m.id;
    }
    return "exact";
}

std::optional<Color> Method::key_color(std::span<const Color> colors) const {
    if (colors.empty()) return std::nullopt;
    const std::vector<LabChroma> labs = lab_of(colors);
    const float mean = m_value == TintsShades ? mean_of(labs) : 0.0f;
    auto score = [&](const LabChroma& v) {
        switch (m_value) {
        case TintsShades: return std::fabs(v.l - mean);
        case HueShift: return v.l - 1000.0f * v.chroma;
        default: return 1000.0f * v.l - v.chroma;
        }
    };
    std::size_t best = 0;
    float best_score = score(labs[0]);
    for (std::size_t i = 1; i < labs.size(); ++i) {
        const float s = score(labs[i]);
        if (detail::total_less(s, best_score)) {
            best = i;
            best_score = s;
        }
    }
    return colors[best];
}

RowMap RowMap::make(Method method, std::span<const Color> colors, const Color& new_color) {
    RowMap row;
    row.method = method;
    row.new_color = new_color;
    row.key_color = method.key_color(colors).value_or(new_color);
    row.mean_lightness = method == Method::TintsShades ? mean_of(lab_of(colors)) : 0.0f;
    row.hue_shift = hue_of(new_color) - hue_of(row.key_color);
    return row;
}

Color RowMap::map(const Color& color) const {
    const Color target = new_color.in_model(color.model());
    switch (method) {
    case Method::Exact: return target;
    case Method::PreserveTints:
        if (!is_tint(color, key_color)) return target;
        return tint_target(target, std::clamp(tint_of(color, key_color), 0.0f, 1.0f));
    case Method::ScaleTints: return tint_target(target, std::clamp(tint_of(color, key_color), 0.0f, 1.0f));
    case Method::TintsShades: {
        const float l = cms::active()->lab(color).l;
        const float d = l - mean_lightness;
        if (d >= 0.0f) {
            const float t = 1.0f - d / std::fmax(100.0f - mean_lightness, 0.001f);
            return tint_target(target, std::clamp(t, 0.0f, 1.0f));
        }
        // Ranges below 0.001 count as 0.001, so a mean of 0 cannot divide by zero.
        const float s = std::fmin(1.0f, -d / std::fmax(mean_lightness, 0.001f));
        return shade_target(target, s);
    }
    case Method::HueShift: {
        if (color == key_color) return target;
        const Rgb rgb = color.to_rgb();
        const float v = std::fmax(rgb.r, std::fmax(rgb.g, rgb.b));
        const float c = v - std::fmin(rgb.r, std::fmin(rgb.g, rgb.b));
        const float h = detail::hsb_hue(rgb.r, rgb.g, rgb.b);
        const float s = v <= 0.0f ? 0.0f : c / v;
        // Greys, black and white have no hue to turn.
        if (!(s > 0.0f)) return color;
        const Rgb turned = detail::hue_chroma_to_rgb(h + hue_shift, s * v, v);
        return Color(turned).in_model(color.model());
    }
    }
    return target;
}

bool Preserve::keeps(const Color& color) const {
    constexpr float LOW = 0.005f;
    constexpr float HIGH = 0.995f;
    if (const Rgb* c = color.if_rgb()) {
        const float hi = std::fmax(c->r, std::fmax(c->g, c->b));
        const float lo = std::fmin(c->r, std::fmin(c->g, c->b));
        if (lo >= HIGH) return white;
        if (hi <= LOW) return black;
        if (hi - lo <= LOW) return grays;
        return false;
    }
    if (const Cmyk* c = color.if_cmyk()) {
        const float chromatic = std::fmax(c->c, std::fmax(c->m, c->y));
        if (std::fmax(chromatic, c->k) <= LOW) return white;
        if (c->k >= HIGH) return black;
        if (chromatic <= LOW) return grays;
        return false;
    }
    if (const Gray* c = color.if_gray()) {
        if (c->k <= LOW) return white;
        if (c->k >= HIGH) return black;
        return grays;
    }
    const Lab& c = *color.if_lab();
    const float ab = std::fmax(std::fabs(c.a), std::fabs(c.b));
    if (c.l >= 99.5f && ab <= 0.5f) return white;
    if (c.l <= 0.5f) return black;
    if (ab <= 0.5f) return grays;
    return false;
}

}  // namespace tarnolite_color::recolor
