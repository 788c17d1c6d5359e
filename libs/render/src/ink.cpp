#include "tarnolite/render/ink.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/cms/lab.hpp"

namespace tarnolite_render::ink {

using tarnolite_color::Color;

namespace {

// k / 255 for every byte value k, as the division gives it.
constexpr std::array<float, 256> EIGHT_BIT = [] {
    std::array<float, 256> t{};
    for (int k = 0; k < 256; ++k) t[k] = static_cast<float>(k) / 255.0f;
    return t;
}();

// The value rounded to the nearest of the 256 levels: std::round(c × 255) / 255
// without the library call or a branch on the (unpredictable) rounding; x
// minus its integer part is exact in this range, and a -0 stays -0.
[[gnu::always_inline]] inline float quantise(float v) {
    const float c = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    const float x = c * 255.0f;
    const int whole = static_cast<int>(x);
    const int k = whole + static_cast<int>(x - static_cast<float>(whole) >= 0.5f);
    return std::copysign(EIGHT_BIT[static_cast<std::size_t>(k)], x);
}

std::uint8_t byte_of(float v) {
    const float c = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

// Ink amounts of RGB and Lab colours, per thread, for the colour management
// they were computed with.
struct Separated {
    std::shared_ptr<const tarnolite_color::cms::Cms> cms;
    struct Key {
        std::uint8_t model = 0;
        std::array<std::uint32_t, 3> bits{};
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t h = k.model;
            for (auto b : k.bits) h = (h ^ b) * 0x100000001B3ull;
            return h;
        }
    };
    std::unordered_map<Key, std::array<float, 4>, KeyHash> memo;
};

thread_local Separated SEPARATED;

}  // namespace

std::array<float, 4> inks(const Color& color) {
    if (const auto* c = color.if_cmyk()) return {c->c, c->m, c->y, c->k};
    if (const auto* g = color.if_gray()) return {0.0f, 0.0f, 0.0f, g->k};
    auto cms = tarnolite_color::cms::active();
    if (SEPARATED.cms != cms) {
        SEPARATED.memo.clear();
        SEPARATED.cms = cms;
    } else if (SEPARATED.memo.size() >= 4096) {
        SEPARATED.memo.clear();
    }
    Separated::Key key;
    if (const auto* r = color.if_rgb()) {
        key = {0, {std::bit_cast<std::uint32_t>(r->r), std::bit_cast<std::uint32_t>(r->g),
                   std::bit_cast<std::uint32_t>(r->b)}};
    } else if (const auto* l = color.if_lab()) {
        key = {1, {std::bit_cast<std::uint32_t>(l->l), std::bit_cast<std::uint32_t>(l->a),
                   std::bit_cast<std::uint32_t>(l->b)}};
    }
    if (const auto it = SEPARATED.memo.find(key); it != SEPARATED.memo.end()) return it->second;
    const tarnolite_color::Cmyk k = cms->to_cmyk(color, cms->settings().intent);
    const std::array<float, 4> amounts{k.c, k.m, k.y, k.k};
    SEPARATED.memo.emplace(key, amounts);
    return amounts;
}

raster::Rgba Ink::color(const tarnolite_color::Color& color, float alpha) const {
    switch (m_value) {
        case Value::Color: {
            const tarnolite_color::Rgb rgb = color.to_rgb();
            return {quantise(rgb.r), quantise(rgb.g), quantise(rgb.b), quantise(alpha)};
        }
        case Value::Cmy: {
            const auto a = inks(color);
            return {quantise(1.0f - a[0]), quantise(1.0f - a[1]), quantise(1.0f - a[2]), quantise(alpha)};
        }
        case Value::K: {
            const auto a = inks(color);
            const float g = quantise(1.0f - a[3]);
            return {g, g, g, quantise(alpha)};
        }
    }
    return {};
}

std::array<std::uint8_t, 4> Ink::fixed8(const std::array<std::uint8_t, 4>& rgba) const {
    if (m_value == Value::Color) return rgba;
    const tarnolite_color::Lab lab = tarnolite_color::cms::lab::srgb_to_lab(
        {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f});
    const auto a = inks(tarnolite_color::Color(lab));
    if (m_value == Value::Cmy) return {byte_of(1.0f - a[0]), byte_of(1.0f - a[1]), byte_of(1.0f - a[2]), rgba[3]};
    const std::uint8_t g = byte_of(1.0f - a[3]);
    return {g, g, g, rgba[3]};
}

}  // namespace tarnolite_render::ink
