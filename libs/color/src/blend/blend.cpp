#include "tarnolite/color/blend/blend.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_color::blend {
namespace {

// 2^-23: below this a ClipColor divisor counts as vanished.
constexpr float CLIP_GUARD = 1.1920929e-7f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float blend_channel(BlendMode mode, float cb, float cs) {
    cb = clamp01(cb);
    cs = clamp01(cs);
    switch (mode) {
        case BlendMode::Normal:
            return cs;
        case BlendMode::Darken:
            return std::fmin(cb, cs);
        case BlendMode::Multiply:
            return cb * cs;
        case BlendMode::ColorBurn:
            // The backdrop is tested first: a white backdrop stays white.
            if (cb >= 1.0f) return 1.0f;
            if (cs <= 0.0f) return 0.0f;
            return 1.0f - std::fmin(1.0f, (1.0f - cb) / cs);
        case BlendMode::Lighten:
            return std::fmax(cb, cs);
        case BlendMode::Screen:
            return cb + cs - cb * cs;
        case BlendMode::ColorDodge:
            // The backdrop is tested first: a black backdrop stays black.
            if (cb <= 0.0f) return 0.0f;
            if (cs >= 1.0f) return 1.0f;
            return std::fmin(1.0f, cb / (1.0f - cs));
        case BlendMode::Overlay: {
            if (cb <= 0.5f) return 2.0f * cb * cs;
            const float t = 2.0f * cb - 1.0f;
            return cs + t - cs * t;
        }
        case BlendMode::SoftLight: {
            if (cs <= 0.5f) return cb - (1.0f - 2.0f * cs) * cb * (1.0f - cb);
            const float d = cb <= 0.25f ? ((16.0f * cb - 12.0f) * cb + 4.0f) * cb : std::sqrt(cb);
            return cb + (2.0f * cs - 1.0f) * (d - cb);
        }
        case BlendMode::HardLight: {
            if (cs <= 0.5f) return 2.0f * cb * cs;
            const float t = 2.0f * cs - 1.0f;
            return cb + t - cb * t;
        }
        case BlendMode::Difference:
            return std::fabs(cb - cs);
        case BlendMode::Exclusion:
            return cb + cs - 2.0f * cb * cs;
        case BlendMode::Hue:
        case BlendMode::Saturation:
        case BlendMode::Color:
        case BlendMode::Luminosity:
            break;
    }
    return cs;
}

float max3(const Rgb& c) { return std::fmax(std::fmax(c.r, c.g), c.b); }
float min3(const Rgb& c) { return std::fmin(std::fmin(c.r, c.g), c.b); }

float lum(const Rgb& c) { return (0.3f * c.r + 0.59f * c.g) + 0.11f * c.b; }

float sat(const Rgb& c) { return max3(c) - min3(c); }

Rgb set_sat(const Rgb& c, float s) {
    const float mx = max3(c);
    const float mn = min3(c);
    if (mx <= mn) return {0.0f, 0.0f, 0.0f};
    const float range = mx - mn;
    return {(c.r - mn) * s / range, (c.g - mn) * s / range, (c.b - mn) * s / range};
}

}  // namespace

Rgb set_lum(const Rgb& color, float l) {
    const float d = l - lum(color);
    Rgb c{color.r + d, color.g + d, color.b + d};
    const float lm = lum(c);
    const float n = min3(c);
    const float x = max3(c);
    if (n < 0.0f) {
        if (lm - n > CLIP_GUARD) {
            const float scale = lm - n;
            c = {lm + (c.r - lm) * lm / scale, lm + (c.g - lm) * lm / scale, lm + (c.b - lm) * lm / scale};
        } else {
            c = {c.r < 0.0f ? 0.0f : c.r, c.g < 0.0f ? 0.0f : c.g, c.b < 0.0f ? 0.0f : c.b};
        }
    }
    if (x > 1.0f) {
        if (x - lm > CLIP_GUARD) {
            const float scale = x - lm;
            const float room = 1.0f - lm;
            c = {lm + (c.r - lm) * room / scale, lm + (c.g - lm) * room / scale, lm + (c.b - lm) * room / scale};
        } else {
            c = {c.r > 1.0f ? 1.0f : c.r, c.g > 1.0f ? 1.0f : c.g, c.b > 1.0f ? 1.0f : c.b};
        }
    }
    return c;
}

Rgb blend_rgb(BlendMode mode, const Rgb& backdrop, const Rgb& source) {
    switch (mode) {
        case BlendMode::Hue:
            return set_lum(set_sat(source, sat(backdrop)), lum(backdrop));
        case BlendMode::Saturation:
            return set_lum(set_sat(backdrop, sat(source)), lum(backdrop));
        case BlendMode::Color:
            return set_lum(source, lum(backdrop));
        case BlendMode::Luminosity:
            return set_lum(backdrop, lum(source));
        default:
            return {blend_channel(mode, backdrop.r, source.r), blend_channel(mode, backdrop.g, source.g),
                    blend_channel(mode, backdrop.b, source.b)};
    }
}

Rgba composite(BlendMode mode, const Rgba& backdrop, const Rgba& source) {
    const float ab = clamp01(backdrop.a);
    const float as = clamp01(source.a);
    const float ao = as + ab * (1.0f - as);
    if (ao <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    const Rgb b = blend_rgb(mode, {backdrop.r, backdrop.g, backdrop.b}, {source.r, source.g, source.b});
    const auto channel = [&](float cb, float cs, float blended) {
        return ((1.0f - as) * ab * cb + as * ((1.0f - ab) * cs + ab * blended)) / ao;
    };
    return {channel(backdrop.r, source.r, b.r), channel(backdrop.g, source.g, b.g),
            channel(backdrop.b, source.b, b.b), ao};
}

Cmyk planes_cmyk(const Rgb& rgb, float k) {
    return {clamp01(1.0f - rgb.r), clamp01(1.0f - rgb.g), clamp01(1.0f - rgb.b), clamp01(1.0f - k)};
}

}  // namespace tarnolite_color::blend
