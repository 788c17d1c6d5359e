#include "tarnolite/color/color.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "numeric.hpp"
#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/cms/lab.hpp"
#include "unicode_space.hpp"

namespace tarnolite_color {
namespace {

using detail::max3;
using detail::min3;

Rgb device_cmyk(const Cmyk& v) {
    return {(1.0f - v.c) * (1.0f - v.k), (1.0f - v.m) * (1.0f - v.k), (1.0f - v.y) * (1.0f - v.k)};
}

Rgb gray_rgb(const Gray& v) {
    const float x = 1.0f - v.k;
    return {x, x, x};
}

// Naive black generation from display RGB.
Cmyk rgb_to_cmyk(const Rgb& v) {
    const float k = 1.0f - max3(v.r, v.g, v.b);
    if (k >= 1.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
    const float d = 1.0f - k;
    return {(1.0f - v.r - k) / d, (1.0f - v.g - k) / d, (1.0f - v.b - k) / d, k};
}

Rgb inverse(const Rgb& v) { return {1.0f - v.r, 1.0f - v.g, 1.0f - v.b}; }

int hex_digit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Two bytes as an unsigned 8-bit hexadecimal number; a plus sign and a single
// digit is accepted too, a minus sign never.
int hex_byte(char first, char second) {
    if (first == '+') return hex_digit(second);
    const int hi = hex_digit(first);
    const int lo = hex_digit(second);
    if (hi < 0 || lo < 0) return -1;
    return hi * 16 + lo;
}

using tarnolite_base::text::ascii_lower;

}  // namespace

Rgb Color::to_rgb() const {
    switch (model()) {
        case Model::Rgb:
            // The hot path: with an sRGB working space nothing shared is touched.
            if (cms::RGB_IS_SRGB.load(std::memory_order_relaxed)) return *if_rgb();
            return cms::active()->display_rgb(*this);
        case Model::Cmyk:
            if (cms::CMYK_IS_DEVICE.load(std::memory_order_relaxed)) return device_cmyk(*if_cmyk());
            return cms::active()->display_rgb(*this);
        case Model::Gray:
            return gray_rgb(*if_gray());
        case Model::Lab:
            return cms::lab::lab_to_srgb(*if_lab());
    }
    return {};
}

Rgb Color::to_rgb_uncalibrated() const {
    switch (model()) {
        case Model::Rgb: return *if_rgb();
        case Model::Cmyk: return device_cmyk(*if_cmyk());
        case Model::Gray: return gray_rgb(*if_gray());
        case Model::Lab: return cms::lab::lab_to_srgb(*if_lab());
    }
    return {};
}

Cmyk Color::to_cmyk() const {
    if (const Cmyk* v = if_cmyk()) return *v;
    return rgb_to_cmyk(to_rgb());
}

Lab Color::to_lab() const {
    if (const Lab* v = if_lab()) return *v;
    return cms::active()->lab(*this);
}

Hsb Color::to_hsb() const {
    const Rgb v = to_rgb();
    const float max = max3(v.r, v.g, v.b);
    const float min = min3(v.r, v.g, v.b);
    const float d = max - min;
    float hue = 0.0f;
    if (!(d <= 0.0f)) {
        if (max == v.r) {
            float rem = std::fmod((v.g - v.b) / d, 6.0f);
            if (rem < 0.0f) rem += 6.0f;
            hue = 60.0f * rem;
        } else if (max == v.g) {
            hue = 60.0f * ((v.b - v.r) / d + 2.0f);
        } else {
            hue = 60.0f * ((v.r - v.g) / d + 4.0f);
        }
    }
    const float saturation = max <= 0.0f ? 0.0f : d / max;
    return {hue, saturation, max};
}

Color Color::from_hsb(float h, float s, float v) {
    float hp = std::fmod(h, 360.0f);
    if (hp < 0.0f) hp += 360.0f;
    const float p = hp / 60.0f;
    const float c = s * v;
    const float x = c * (1.0f - std::fabs(std::fmod(p, 2.0f) - 1.0f));
    const float m = v - c;
    Rgb out;
    switch (detail::saturating_i32(p)) {
        case 0: out = {c, x, 0.0f}; break;
        case 1: out = {x, c, 0.0f}; break;
        case 2: out = {0.0f, c, x}; break;
        case 3: out = {0.0f, x, c}; break;
        case 4: out = {x, 0.0f, c}; break;
        default: out = {c, 0.0f, x}; break;
    }
    return Rgb{out.r + m, out.g + m, out.b + m};
}

std::string Color::to_hex() const {
    static constexpr char DIGITS[] = "0123456789abcdef";
    const Rgb v = to_rgb();
    std::string text = "#";
    for (const float channel : {v.r, v.g, v.b}) {
        const std::uint8_t byte = detail::unit_to_byte(channel);
        text.push_back(DIGITS[byte >> 4]);
        text.push_back(DIGITS[byte & 0x0F]);
    }
    return text;
}

std::optional<Color> Color::from_hex(std::string_view text) {
    const std::string_view trimmed = detail::trim_white_space(text);
    if (trimmed.empty()) return std::nullopt;
    {
        const std::string lower = ascii_lower(trimmed);
        if (lower == "red") return Color::rgb(1.0f, 0.0f, 0.0f);
        if (lower == "green") return Color::rgb(0.0f, 128.0f / 255.0f, 0.0f);
        if (lower == "blue") return Color::rgb(0.0f, 0.0f, 1.0f);
        if (lower == "black") return Color::rgb(0.0f, 0.0f, 0.0f);
        if (lower == "white") return Color::rgb(1.0f, 1.0f, 1.0f);
    }
    std::string_view digits = trimmed;
    if (digits.front() == '#') digits.remove_prefix(1);
    if (digits.size() == 3) {
        float channels[3];
        for (std::size_t i = 0; i < 3; ++i) {
            const int d = hex_digit(digits[i]);
            if (d < 0) return std::nullopt;
            channels[i] = static_cast<float>(17 * d) / 255.0f;
        }
        return Color::rgb(channels[0], channels[1], channels[2]);
    }
    if (digits.size() == 6 || digits.size() == 8) {
        // In the eight-digit form the last pair (alpha) is ignored whatever it holds.
        float channels[3];
        for (std::size_t i = 0; i < 3; ++i) {
            const int n = hex_byte(digits[2 * i], digits[2 * i + 1]);
            if (n < 0) return std::nullopt;
            channels[i] = static_cast<float>(n) / 255.0f;
        }
        return Color::rgb(channels[0], channels[1], channels[2]);
    }
    return std::nullopt;
}

std::uint32_t Color::to_rgba8(float opacity) const {
    const Rgb v = to_rgb();
    return static_cast<std::uint32_t>(detail::unit_to_byte(v.r)) |
           static_cast<std::uint32_t>(detail::unit_to_byte(v.g)) << 8 |
           static_cast<std::uint32_t>(detail::unit_to_byte(v.b)) << 16 |
           static_cast<std::uint32_t>(detail::unit_to_byte(opacity)) << 24;
}

Color Color::in_model(Model target) const {
    if (target == model()) return *this;
    switch (target) {
        case Model::Cmyk:
            return to_cmyk();
        case Model::Gray: {
            const Rgb v = to_rgb();
            // The weights sum to exactly 1 in single precision, so white gives 0.
            const float k = 1.0f - ((0.299f * v.r + 0.587f * v.g) + 0.114f * v.b);
            return Gray{std::clamp(k, 0.0f, 1.0f)};
        }
        case Model::Lab:
            return cms::active()->lab(*this);
        case Model::Rgb:
            return to_rgb();
    }
    return *this;
}

Color Color::tinted(float t) const {
    const float f = std::clamp(t, 0.0f, 1.0f);
    if (f == 1.0f) return *this;
    switch (model()) {
        case Model::Rgb: {
            const Rgb& v = *if_rgb();
            const auto tint = [f](float x) { return x + (1.0f - x) * (1.0f - f); };
            return Rgb{tint(v.r), tint(v.g), tint(v.b)};
        }
        case Model::Cmyk: {
            const Cmyk& v = *if_cmyk();
            return Cmyk{v.c * f, v.m * f, v.y * f, v.k * f};
        }
        case Model::Gray:
            return Gray{if_gray()->k * f};
        case Model::Lab: {
            const Lab& v = *if_lab();
            return Lab{100.0f - (100.0f - v.l) * f, v.a * f, v.b * f};
        }
    }
    return *this;
}

Color Color::lerp(const Color& other, float t) const {
    const Rgb a = to_rgb();
    const Rgb b = other.to_rgb();
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Color Color::invert_keep_model() const {
    switch (model()) {
        case Model::Rgb:
            return inverse(to_rgb());
        case Model::Gray:
            return Gray{1.0f - if_gray()->k};
        case Model::Cmyk:
            return Color(inverse(to_rgb())).to_cmyk();
        case Model::Lab:
            return Color(inverse(to_rgb())).in_model(Model::Lab);
    }
    return *this;
}

Color Color::complement_keep_model() const {
    const auto complement = [](float x, float y, float z, float& ox, float& oy, float& oz) {
        const float s = max3(x, y, z) + min3(x, y, z);
        ox = std::clamp(s - x, 0.0f, 1.0f);
        oy = std::clamp(s - y, 0.0f, 1.0f);
        oz = std::clamp(s - z, 0.0f, 1.0f);
    };
    switch (model()) {
        case Model::Rgb: {
            const Rgb& v = *if_rgb();
            Rgb out;
            complement(v.r, v.g, v.b, out.r, out.g, out.b);
            return out;
        }
        case Model::Cmyk: {
            const Cmyk& v = *if_cmyk();
            Cmyk out{0.0f, 0.0f, 0.0f, v.k};
            complement(v.c, v.m, v.y, out.c, out.m, out.y);
            return out;
        }
        case Model::Gray:
            return *this;
        case Model::Lab: {
            const Lab& v = *if_lab();
            return Lab{v.l, -v.a, -v.b};
        }
    }
    return *this;
}

Color keep_model(const Color& reference, const Color& color) { return color.in_model(reference.model()); }

bool is_identity(const std::array<double, 6>& affine) {
    return affine[0] == 1.0 && affine[1] == 0.0 && affine[2] == 0.0 && affine[3] == 1.0 &&
           affine[4] == 0.0 && affine[5] == 0.0;
}

float tint_percent(float t) { return std::round(std::clamp(t, 0.0f, 1.0f) * 100.0f); }

}  // namespace tarnolite_color
