#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tarnolite/color/blend/blend.hpp"
#include "tarnolite/color/blend/blend_mode.hpp"

namespace tarnolite_color::blend {
namespace {

float lum(const Rgb& c) { return (0.3f * c.r + 0.59f * c.g) + 0.11f * c.b; }

TEST(BlendModeNames, NamesLabelsAndOrder) {
    const auto all = BlendMode::all();
    ASSERT_EQ(all.size(), 16u);
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].index(), i);
    EXPECT_EQ(BlendMode().index(), 0u);
    EXPECT_EQ(BlendMode(BlendMode::ColorBurn).name(), "ColorBurn");
    EXPECT_EQ(BlendMode(BlendMode::ColorBurn).label(), "Color Burn");
    EXPECT_EQ(BlendMode(BlendMode::SoftLight).label(), "Soft Light");
    EXPECT_EQ(BlendMode(BlendMode::Luminosity).name(), "Luminosity");
    EXPECT_TRUE(BlendMode(BlendMode::Exclusion).is_separable());
    EXPECT_FALSE(BlendMode(BlendMode::Hue).is_separable());
    // Every label parses back to its own mode, and so does every name.
    for (const BlendMode mode : all) {
        EXPECT_EQ(BlendMode::parse(mode.label()), mode) << mode.name();
        EXPECT_EQ(BlendMode::parse(mode.name()), mode) << mode.name();
    }
}

TEST(BlendModeNames, Parse) {
    struct Case {
        const char* text;
        std::optional<BlendMode> expected;
    };
    const Case cases[] = {
        {"Color Burn", BlendMode::ColorBurn},
        {"color-burn", BlendMode::ColorBurn},
        {"COLOR_BURN", BlendMode::ColorBurn},
        {"colorburn", BlendMode::ColorBurn},
        {"ColorBurn", BlendMode::ColorBurn},
        {"soft light", BlendMode::SoftLight},
        {" -_multiply_- ", BlendMode::Multiply},
        {"color", BlendMode::Color},
        {"Colour Burn", std::nullopt},
        {"", std::nullopt},
        {"\tnormal", std::nullopt},
        {"normal\n", std::nullopt},
        {"MULTİPLY", std::nullopt},  // non-ASCII letters are not folded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BlendMode::parse(c.text), c.expected);
    }
}

TEST(BlendSeparable, ChannelFormulas) {
    struct Case {
        BlendMode mode;
        float cb, cs, expected;
    };
    const Case cases[] = {
        {BlendMode::Normal, 0.3f, -0.2f, 0.0f},
        {BlendMode::Normal, 0.3f, 1.4f, 1.0f},
        {BlendMode::Multiply, 1.5f, 0.5f, 0.5f},
        {BlendMode::Darken, 0.3f, 0.6f, 0.3f},
        {BlendMode::Lighten, 0.3f, 0.6f, 0.6f},
        {BlendMode::Screen, 0.5f, 0.5f, 0.75f},
        {BlendMode::ColorDodge, 0.0f, 1.0f, 0.0f},
        {BlendMode::ColorDodge, 0.2f, 1.0f, 1.0f},
        {BlendMode::ColorDodge, 0.2f, 0.5f, 0.4f},
        {BlendMode::ColorDodge, 0.6f, 0.5f, 1.0f},
        {BlendMode::ColorBurn, 1.0f, 0.0f, 1.0f},
        {BlendMode::ColorBurn, 0.5f, 0.0f, 0.0f},
        {BlendMode::ColorBurn, 0.5f, 0.5f, 0.0f},
        {BlendMode::ColorBurn, 0.75f, 0.5f, 0.5f},
        {BlendMode::SoftLight, 0.3f, 0.5f, 0.3f},
        {BlendMode::SoftLight, 0.25f, 1.0f, 0.5f},  // polynomial D at the branch point
        {BlendMode::SoftLight, 0.36f, 1.0f, 0.6f},  // D = √Cb
        {BlendMode::SoftLight, 0.5f, 0.0f, 0.25f},
        {BlendMode::HardLight, 0.3f, 0.5f, 0.3f},
        {BlendMode::HardLight, 0.5f, 1.0f, 1.0f},
        {BlendMode::Overlay, 0.5f, 0.7f, 0.7f},
        {BlendMode::Overlay, 1.0f, 0.25f, 1.0f},
        {BlendMode::Difference, 0.2f, 0.7f, 0.5f},
        {BlendMode::Difference, -3.0f, 0.7f, 0.7f},
        {BlendMode::Exclusion, 0.5f, 0.5f, 0.5f},
        {BlendMode::Exclusion, 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode.name() << " " << c.cb << " " << c.cs);
        const Rgb out = blend_rgb(c.mode, {c.cb, c.cb, c.cb}, {c.cs, c.cs, c.cs});
        EXPECT_FLOAT_EQ(out.r, c.expected);
        EXPECT_EQ(out.r, out.g);
        EXPECT_EQ(out.r, out.b);
    }
}

TEST(BlendSeparable, ResultsStayInRange) {
    const float values[] = {-1.0f, 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f};
    for (const BlendMode mode : BlendMode::all()) {
        if (!mode.is_separable()) continue;
        for (const float cb : values) {
            for (const float cs : values) {
                const float v = blend_rgb(mode, {cb, cb, cb}, {cs, cs, cs}).r;
                EXPECT_GE(v, 0.0f) << mode.name() << " " << cb << " " << cs;
                EXPECT_LE(v, 1.0f) << mode.name() << " " << cb << " " << cs;
            }
        }
    }
}

TEST(BlendNonSeparable, SetLum) {
    // Shifted components inside 0..1: a plain shift.
    const Rgb shifted = set_lum({0.2f, 0.4f, 0.6f}, lum({0.2f, 0.4f, 0.6f}) + 0.1f);
    EXPECT_FLOAT_EQ(shifted.r, 0.3f);
    EXPECT_FLOAT_EQ(shifted.g, 0.5f);
    EXPECT_FLOAT_EQ(shifted.b, 0.7f);
    // A grey cannot be clipped toward its own luminosity: the guarded branches.
    EXPECT_EQ(set_lum({0.5f, 0.5f, 0.5f}, 1.5f), (Rgb{1, 1, 1}));
    EXPECT_EQ(set_lum({0.5f, 0.5f, 0.5f}, -0.5f), (Rgb{0, 0, 0}));
    // Red brought to luminosity 0.5 is clipped, keeping the luminosity.
    const Rgb red = set_lum({1, 0, 0}, 0.5f);
    EXPECT_FLOAT_EQ(red.r, 1.0f);
    EXPECT_NEAR(red.g, 0.2f / 0.7f, 1e-6f);
    EXPECT_NEAR(lum(red), 0.5f, 1e-6f);
    // Blue to a dark luminosity gets a negative component clipped.
    const Rgb blue = set_lum({0, 0, 1}, 0.05f);
    EXPECT_GE(std::fmin(std::fmin(blue.r, blue.g), blue.b), 0.0f);
    EXPECT_NEAR(lum(blue), 0.05f, 1e-6f);
}

TEST(BlendNonSeparable, Modes) {
    const Rgb backdrop{0.2f, 0.6f, 0.4f};
    const float l = lum(backdrop);
    const Rgb grey{0.7f, 0.7f, 0.7f};
    // A grey source has no saturation to give: the result is the grey of Lum(Cb).
    EXPECT_EQ(blend_rgb(BlendMode::Hue, backdrop, grey), (Rgb{l, l, l}));
    EXPECT_EQ(blend_rgb(BlendMode::Saturation, grey, backdrop),
              (Rgb{lum(grey), lum(grey), lum(grey)}));
    // Color keeps the source's hue and saturation at the backdrop's luminosity.
    const Rgb color = blend_rgb(BlendMode::Color, {0.5f, 0.5f, 0.5f}, {1, 0, 0});
    EXPECT_FLOAT_EQ(color.r, 1.0f);
    EXPECT_NEAR(lum(color), 0.5f, 1e-6f);
    // Luminosity is Color with the roles swapped.
    EXPECT_EQ(blend_rgb(BlendMode::Luminosity, {1, 0, 0}, {0.5f, 0.5f, 0.5f}), color);
    // Non-separable modes see the inputs unclamped.
    const Rgb wide = blend_rgb(BlendMode::Luminosity, {0.5f, 0.5f, 0.5f}, {2, 2, 2});
    EXPECT_EQ(wide, (Rgb{1, 1, 1}));
    EXPECT_EQ(blend_rgb(BlendMode::Color, {0.5f, 0.5f, 0.5f}, {3, 3, 3}), (Rgb{0.5f, 0.5f, 0.5f}));
}

TEST(BlendComposite, AlphaCases) {
    const Rgba backdrop{0.2f, 0.6f, 0.9f, 1.0f};
    const Rgba source{0.8f, 0.3f, 0.1f, 1.0f};
    for (const BlendMode mode : BlendMode::all()) {
        SCOPED_TRACE(std::string(mode.name()));
        EXPECT_EQ(composite(mode, {0.3f, 0.4f, 0.5f, 0}, {0.6f, 0.7f, 0.8f, 0}), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(composite(mode, {0.3f, 0.4f, 0.5f, -0.3f}, {0.6f, 0.7f, 0.8f, -2}), (Rgba{0, 0, 0, 0}));

        const Rgb b = blend_rgb(mode, {backdrop.r, backdrop.g, backdrop.b}, {source.r, source.g, source.b});
        EXPECT_EQ(composite(mode, backdrop, source), (Rgba{b.r, b.g, b.b, 1}));
        EXPECT_EQ(composite(mode, {backdrop.r, backdrop.g, backdrop.b, 1.7f}, {source.r, source.g, source.b, 3}),
                  (Rgba{b.r, b.g, b.b, 1}));

        const Rgba over_nothing = composite(mode, {backdrop.r, backdrop.g, backdrop.b, 0}, {source.r, source.g, source.b, 0.4f});
        EXPECT_NEAR(over_nothing.r, source.r, 1e-6f);
        EXPECT_NEAR(over_nothing.g, source.g, 1e-6f);
        EXPECT_NEAR(over_nothing.b, source.b, 1e-6f);
        EXPECT_FLOAT_EQ(over_nothing.a, 0.4f);

        const Rgba nothing_over = composite(mode, {backdrop.r, backdrop.g, backdrop.b, 0.6f}, {source.r, source.g, source.b, 0});
        EXPECT_NEAR(nothing_over.r, backdrop.r, 1e-6f);
        EXPECT_NEAR(nothing_over.g, backdrop.g, 1e-6f);
        EXPECT_NEAR(nothing_over.b, backdrop.b, 1e-6f);
        EXPECT_FLOAT_EQ(nothing_over.a, 0.6f);
    }
}

TEST(BlendComposite, HalfTransparentMultiply) {
    // αo = 0.5 + 0.5·0.5 = 0.75; Co = (0.5·0.5·Cb + 0.5·(0.5·Cs + 0.5·Cb·Cs)) / 0.75.
    const Rgba out = composite(BlendMode::Multiply, {0.8f, 0.8f, 0.8f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(out.a, 0.75f);
    EXPECT_FLOAT_EQ(out.r, (0.25f * 0.8f + 0.5f * (0.25f + 0.5f * 0.4f)) / 0.75f);
    // Colours are not clamped by compositing (Normal's blend clamps, the backdrop term does not).
    const Rgba wide = composite(BlendMode::Normal, {2, 2, 2, 1}, {0, 0, 0, 0.5f});
    EXPECT_FLOAT_EQ(wide.r, 1.0f);
}

TEST(BlendPlanes, CmykPlanes) {
    EXPECT_EQ(planes_cmyk({0.2f, 1.5f, -1}, 0.25f), (Cmyk{0.8f, 0, 1, 0.75f}));
    EXPECT_EQ(planes_cmyk({1, 1, 1}, 1), (Cmyk{0, 0, 0, 0}));
}

}  // namespace
}  // namespace tarnolite_color::blend
