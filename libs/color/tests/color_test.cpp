#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/cms/lab.hpp"
#include "tarnolite/color/color.hpp"

namespace tarnolite_color {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

std::string describe(const Color& c) {
    switch (c.model()) {
        case Model::Rgb: return testing::PrintToString(std::array{c.if_rgb()->r, c.if_rgb()->g, c.if_rgb()->b});
        case Model::Cmyk: {
            const Cmyk& v = *c.if_cmyk();
            return "cmyk" + testing::PrintToString(std::array{v.c, v.m, v.y, v.k});
        }
        case Model::Gray: return "gray " + testing::PrintToString(c.if_gray()->k);
        case Model::Lab: return "lab" + testing::PrintToString(std::array{c.if_lab()->l, c.if_lab()->a, c.if_lab()->b});
    }
    return {};
}

// The model and the bit patterns of the components, so NaN and -0 compare exactly.
std::vector<std::uint32_t> bits(const Color& c) {
    std::vector<std::uint32_t> out{static_cast<std::uint32_t>(c.model())};
    const auto add = [&](float v) { out.push_back(std::bit_cast<std::uint32_t>(v)); };
    std::visit([&](const auto& v) {
        if constexpr (requires { v.r; }) { add(v.r); add(v.g); add(v.b); }
        else if constexpr (requires { v.c; }) { add(v.c); add(v.m); add(v.y); add(v.k); }
        else if constexpr (requires { v.l; }) { add(v.l); add(v.a); add(v.b); }
        else { add(v.k); }
    }, c.value());
    return out;
}

// Runs a test body under device CMYK and restores the defaults afterwards.
class DeviceCmyk : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cms::set_active({.cmyk = cms::DEVICE_CMYK_PROFILE_NAME}).has_value()); }
    void TearDown() override { ASSERT_TRUE(cms::set_active(cms::ColorSettings{}).has_value()); }
};

TEST(ColorValue, ModelsAndEquality) {
    const Color c = Color::cmyk(0, 1, 1, 0);
    EXPECT_EQ(c.model(), Model::Cmyk);
    ASSERT_NE(c.if_cmyk(), nullptr);
    EXPECT_EQ(c.if_rgb(), nullptr);
    EXPECT_EQ(c, Color(Cmyk{0, 1, 1, 0}));
    // Same components in another model are another colour.
    EXPECT_NE(Color::rgb(0, 0, 0), Color::lab(0, 0, 0));
    EXPECT_EQ(Color::gray(-0.0f), Color::gray(0.0f));
    EXPECT_NE(Color::gray(NaN), Color::gray(NaN));
    // Nothing is clamped on construction.
    EXPECT_EQ(Color::rgb(2.5f, -1, NaN).if_rgb()->r, 2.5f);
    EXPECT_EQ(Color().model(), Model::Rgb);
}

TEST(ColorToRgb, UnmanagedPaths) {
    EXPECT_EQ(Color::gray(0.25f).to_rgb(), (Rgb{0.75f, 0.75f, 0.75f}));
    EXPECT_EQ(Color::gray(1.5f).to_rgb(), (Rgb{-0.5f, -0.5f, -0.5f}));
    EXPECT_EQ(Color::rgb(1.5f, -0.25f, 0.5f).to_rgb(), (Rgb{1.5f, -0.25f, 0.5f}));
    EXPECT_EQ(Color::lab(100, 0, 0).to_rgb(), (Rgb{1, 1, 1}));
    EXPECT_EQ(Color::lab(0, 0, 0).to_rgb(), (Rgb{0, 0, 0}));
    // The Lab path always lies within 0..1.
    const Rgb wild = Color::lab(150, 300, -400).to_rgb();
    for (const float v : {wild.r, wild.g, wild.b}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST(ColorToRgb, GenericCmykGoesThroughColourManagement) {
    const Color red = Color::cmyk(0, 1, 1, 0);
    EXPECT_EQ(red.to_rgb(), cms::active()->display_rgb(red));
    EXPECT_NE(red.to_rgb(), (Rgb{1, 0, 0}));
    // The plain formulas whatever the settings.
    EXPECT_EQ(red.to_rgb_uncalibrated(), (Rgb{1, 0, 0}));
    EXPECT_EQ(Color::cmyk(0.5f, 0, 0, 0.5f).to_rgb_uncalibrated(), (Rgb{0.25f, 0.5f, 0.5f}));
    // No clamping on the device formula.
    EXPECT_EQ(Color::cmyk(-1, 0, 2, 0).to_rgb_uncalibrated(), (Rgb{2, 1, -1}));
    EXPECT_EQ(Color::lab(100, 0, 0).to_rgb_uncalibrated(), (Rgb{1, 1, 1}));
}

TEST_F(DeviceCmyk, DeviceFormulaWithoutClamping) {
    EXPECT_EQ(Color::cmyk(0, 1, 1, 0).to_rgb(), (Rgb{1, 0, 0}));
    EXPECT_EQ(Color::cmyk(0.5f, 0, 0, 0.5f).to_rgb(), (Rgb{0.25f, 0.5f, 0.5f}));
    EXPECT_EQ(Color::cmyk(-1, 0, 2, 0).to_rgb(), (Rgb{2, 1, -1}));
    EXPECT_EQ(Color::lab(100, 0, 0).to_rgb(), (Rgb{1, 1, 1}));
}

TEST(ColorToCmyk, NaiveBlackGeneration) {
    struct Case {
        Color color;
        Cmyk expected;
    };
    const Case cases[] = {
        {Color::rgb(0, 0, 0), {0, 0, 0, 1}},
        {Color::rgb(1, 0, 0), {0, 1, 1, 0}},
        {Color::rgb(1, 1, 1), {0, 0, 0, 0}},
        {Color::rgb(0.5f, 0.25f, 0), {0, 0.5f, 1, 0.5f}},
        {Color::rgb(-0.5f, -1, -2), {0, 0, 0, 1}},  // k above 1
        {Color::rgb(NaN, 1, 0), {0, 0, 1, 0}},      // the NaN channel is passed over for k
        {Color::gray(0.25f), {0, 0, 0, 0.25f}},
        {Color::cmyk(2, -1, NaN, 0.5f), {2, -1, NaN, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.color));
        const Cmyk v = c.color.to_cmyk();
        if (std::isnan(c.expected.y)) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(v.y), std::bit_cast<std::uint32_t>(c.expected.y));
            EXPECT_EQ(v.c, c.expected.c);
            EXPECT_EQ(v.k, c.expected.k);
            continue;
        }
        if (std::isnan(c.color.if_rgb() ? c.color.if_rgb()->r : 0.0f)) {
            EXPECT_EQ(v.k, 0.0f);
            EXPECT_EQ(v.y, 1.0f);
            continue;
        }
        EXPECT_EQ(v, c.expected);
    }
}

TEST(ColorInModel, Conversions) {
    EXPECT_EQ(Color::rgb(1, 1, 1).in_model(Model::Gray), Color::gray(0));
    EXPECT_EQ(Color::rgb(0, 0, 0).in_model(Model::Gray), Color::gray(1));
    // Weighted sum: 1 - 0.299 for pure red.
    EXPECT_EQ(Color::rgb(1, 0, 0).in_model(Model::Gray), Color::gray(1.0f - ((0.299f + 0.0f) + 0.0f)));
    EXPECT_EQ(Color::rgb(2, 2, 2).in_model(Model::Gray), Color::gray(0));
    EXPECT_EQ(Color::rgb(0, 0, 0).in_model(Model::Cmyk), Color::cmyk(0, 0, 0, 1));
    EXPECT_EQ(Color::rgb(1, 0, 0).in_model(Model::Cmyk), Color::cmyk(0, 1, 1, 0));
    EXPECT_EQ(Color::gray(0.25f).in_model(Model::Rgb), Color::rgb(0.75f, 0.75f, 0.75f));
    EXPECT_EQ(Color::rgb(0.2f, 0.4f, 0.6f).in_model(Model::Lab),
              Color(cms::lab::srgb_to_lab({0.2f, 0.4f, 0.6f})));
    EXPECT_EQ(Color::rgb(0.2f, 0.4f, 0.6f).to_lab(), cms::lab::srgb_to_lab({0.2f, 0.4f, 0.6f}));
    EXPECT_EQ(Color::cmyk(0, 0, 0, 0).to_lab(), (Lab{100, 0, 0}));
    EXPECT_EQ(Color::lab(50, 300, NaN).to_lab().a, 300.0f);
}

TEST(ColorInModel, OwnModelIsBitExactCopy) {
    const Color colors[] = {Color::rgb(2.5f, -1, -0.0f), Color::cmyk(NaN, 1.5f, -2, 0.1f), Color::gray(7),
                            Color::lab(150, -300, 1e30f)};
    for (const Color& c : colors) {
        SCOPED_TRACE(describe(c));
        const Color copy = c.in_model(c.model());
        EXPECT_EQ(bits(copy), bits(c));
        EXPECT_EQ(keep_model(c, c).model(), c.model());
    }
    // keep_model converts into the reference's model.
    EXPECT_EQ(keep_model(Color::gray(0.5f), Color::rgb(1, 1, 1)), Color::gray(0));
    EXPECT_EQ(keep_model(Color::rgb(0, 0, 0), Color::rgb(0.1f, 0.2f, 0.3f)), Color::rgb(0.1f, 0.2f, 0.3f));
}

TEST(ColorHsb, ToHsb) {
    struct Case {
        Color color;
        Hsb expected;
    };
    const Case cases[] = {
        {Color::rgb(1, 0, 1), {300, 1, 1}},
        {Color::rgb(0, 0, 1), {240, 1, 1}},
        {Color::rgb(0, 1, 0), {120, 1, 1}},
        {Color::rgb(1, 0, 0), {0, 1, 1}},
        {Color::rgb(0.5f, 0.5f, 0.5f), {0, 0, 0.5f}},
        {Color::rgb(0, 0, 0), {0, 0, 0}},
        {Color::rgb(1, 1, 0), {60, 1, 1}},      // red and green tie: the red rule
        {Color::rgb(1, 0, 0.5f), {330, 1, 1}},  // negative remainder gets 6 added
        {Color::rgb(-1, -1, -2), {60, 0, -1}},  // max ≤ 0: saturation 0
        {Color::gray(0.75f), {0, 0, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.color));
        const Hsb v = c.color.to_hsb();
        EXPECT_FLOAT_EQ(v.h, c.expected.h);
        EXPECT_FLOAT_EQ(v.s, c.expected.s);
        EXPECT_FLOAT_EQ(v.b, c.expected.b);
    }
    // A NaN channel is passed over by max and min, then carried by the hue.
    const Hsb nan = Color::rgb(NaN, 1, 0).to_hsb();
    EXPECT_TRUE(std::isnan(nan.h));
    EXPECT_EQ(nan.s, 1.0f);
    EXPECT_EQ(nan.b, 1.0f);
}

TEST(ColorHsb, FromHsb) {
    struct Case {
        Hsb hsb;
        Rgb expected;
    };
    const Case cases[] = {
        {{-120, 1, 1}, {0, 0, 1}},
        {{360, 1, 1}, {1, 0, 0}},
        {{300, 1, 1}, {1, 0, 1}},
        {{0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}},
        {{60, 1, 1}, {1, 1, 0}},
        {{180, 1, 0.5f}, {0, 0.5f, 0.5f}},
        {{720 + 240, 1, 1}, {0, 0, 1}},
        {{30, 2, 1}, {1, 0, -1}},  // saturation is not clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hsb.h << " " << c.hsb.s << " " << c.hsb.b);
        const Color v = Color::from_hsb(c.hsb.h, c.hsb.s, c.hsb.b);
        ASSERT_EQ(v.model(), Model::Rgb);
        EXPECT_FLOAT_EQ(v.if_rgb()->r, c.expected.r);
        EXPECT_FLOAT_EQ(v.if_rgb()->g, c.expected.g);
        EXPECT_FLOAT_EQ(v.if_rgb()->b, c.expected.b);
    }
    // A NaN hue falls into sector 0 rather than anywhere undefined.
    const Color nan_hue = Color::from_hsb(NaN, 1, 1);
    EXPECT_EQ(nan_hue.if_rgb()->r, 1.0f);
    EXPECT_EQ(nan_hue.if_rgb()->b, 0.0f);
    // A tiny negative hue wraps to 360 in float and lands in the last sector.
    const Color wrapped = Color::from_hsb(-1e-6f, 1, 1);
    EXPECT_EQ(wrapped.if_rgb()->r, 1.0f);
    EXPECT_EQ(wrapped.if_rgb()->g, 0.0f);
}

TEST(ColorHex, ToHex) {
    struct Case {
        Color color;
        const char* text;
    };
    const Case cases[] = {
        {Color::rgb(1, 0.5f, 0), "#ff8000"},
        {Color::rgb(1.2f, -0.1f, 0.5f), "#ff0080"},
        {Color::rgb(0, 0, 0), "#000000"},
        {Color::rgb(NaN, 1.0f / 255.0f, 0.999f), "#0001ff"},
        {Color::gray(0.25f), "#bfbfbf"},
        {Color::lab(100, 0, 0), "#ffffff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.color.to_hex(), c.text);
    }
}

TEST(ColorHex, FromHex) {
    constexpr float F = 15.0f / 255.0f;
    constexpr float HALF = 128.0f / 255.0f;
    struct Case {
        const char* text;
        std::optional<Rgb> expected;
    };
    const Case cases[] = {
        {"#FFF", Rgb{1, 1, 1}},
        {"fff", Rgb{1, 1, 1}},
        {"  #fff  ", Rgb{1, 1, 1}},
        {"\t\n#fff\r\u00a0\u3000", Rgb{1, 1, 1}},
        {" red ", Rgb{1, 0, 0}},
        {"RED", Rgb{1, 0, 0}},
        {"Red", Rgb{1, 0, 0}},
        {"green", Rgb{0, HALF, 0}},
        {"blue", Rgb{0, 0, 1}},
        {"black", Rgb{0, 0, 0}},
        {"WHITE", Rgb{1, 1, 1}},
        {"#ff8000", Rgb{1, HALF, 0}},
        {"ff8000", Rgb{1, HALF, 0}},
        {"#ff8000cc", Rgb{1, HALF, 0}},
        {"#ff8000zz", Rgb{1, HALF, 0}},
        {"#+f+f+f", Rgb{F, F, F}},
        {"#a1B", Rgb{170.0f / 255.0f, 17.0f / 255.0f, 187.0f / 255.0f}},
        {"#red", std::nullopt},
        {"##fff", std::nullopt},
        {"#12345", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"#", std::nullopt},
        {"#+ff", std::nullopt},
        {"#-f0000", std::nullopt},
        {"#f+0000", std::nullopt},
        {"#ffg", std::nullopt},
        {"purple", std::nullopt},
        {"#ff 000", std::nullopt},
        {"#\xc3\xa9\xc3\xa9\xc3\xa9", std::nullopt},  // six bytes, none of them digits
        {"\xff#fff", std::nullopt},                   // a stray byte is not white space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        const std::optional<Color> v = Color::from_hex(c.text);
        if (!c.expected) {
            EXPECT_FALSE(v.has_value());
            continue;
        }
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(*v, Color(*c.expected));
    }
    EXPECT_EQ(HALF, 0.50196081f);
}

TEST(ColorRgba8, PacksRedLowest) {
    struct Case {
        Color color;
        float opacity;
        std::uint32_t word;
    };
    const Case cases[] = {
        {Color::rgb(1, 0.5f, 0), 0.5f, 0x80'00'80'ffu},
        {Color::rgb(1, 0.5f, 0), 2.0f, 0xff'00'80'ffu},
        {Color::rgb(1, 1, 1), 1.0f, 0xff'ff'ff'ffu},
        {Color::rgb(-1, 2, NaN), NaN, 0x00'00'ff'00u},
        {Color::gray(1), 0.0f, 0x00'00'00'00u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.color));
        EXPECT_EQ(c.color.to_rgba8(c.opacity), c.word);
    }
    // Memory order is red, green, blue, alpha.
    const std::uint32_t word = Color::rgb(1, 0.5f, 0).to_rgba8(0.5f);
    EXPECT_EQ(word & 0xffu, 255u);
    EXPECT_EQ((word >> 8) & 0xffu, 128u);
    EXPECT_EQ(word >> 24, 128u);
}

TEST(ColorTint, Tinted) {
    struct Case {
        Color color;
        float t;
        Color expected;
    };
    const Case cases[] = {
        {Color::cmyk(0, 1, 1, 0.2f), 0.5f, Color::cmyk(0, 0.5f, 0.5f, 0.1f)},
        {Color::rgb(1, 0, 0), 0.5f, Color::rgb(1, 0.5f, 0.5f)},
        {Color::lab(50, 20, -20), 0, Color::lab(100, 0, 0)},
        {Color::gray(0.8f), 0.5f, Color::gray(0.4f)},
        {Color::rgb(0.2f, 0.4f, 0.6f), 0, Color::rgb(1, 1, 1)},
        {Color::cmyk(0.3f, 0.4f, 0.5f, 0.6f), -2, Color::cmyk(0, 0, 0, 0)},
        {Color::gray(0.8f), 0, Color::gray(0)},
        {Color::lab(50, 20, -20), 0.5f, Color::lab(75, 10, -10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.color) + " at " + std::to_string(c.t));
        EXPECT_EQ(c.color.tinted(c.t), c.expected);
    }
    // At or above full strength the colour is returned as it is, even out of range.
    const Color odd = Color::rgb(2, -1, 0.5f);
    EXPECT_EQ(odd.tinted(1.5f), odd);
    EXPECT_EQ(odd.tinted(1.0f), odd);
}

TEST(ColorLerp, AlwaysRgbAndUnclamped) {
    const Color a = Color::rgb(0, 0, 0);
    const Color b = Color::gray(0);  // white
    EXPECT_EQ(a.lerp(b, 0.5f), Color::rgb(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(a.lerp(b, 2.0f), Color::rgb(2, 2, 2));
    const Color mixed = Color::rgb(1, 0, 0).lerp(Color::cmyk(0, 0, 0, 0), 0.5f);
    EXPECT_EQ(mixed.model(), Model::Rgb);
}

TEST(ColorInvert, KeepsModel) {
    EXPECT_EQ(Color::gray(0.25f).invert_keep_model(), Color::gray(0.75f));
    EXPECT_EQ(Color::rgb(1, 0.5f, 0).invert_keep_model(), Color::rgb(0, 0.5f, 1));
    const Color lab = Color::lab(100, 0, 0).invert_keep_model();
    ASSERT_EQ(lab.model(), Model::Lab);
    EXPECT_EQ(lab, Color(cms::lab::srgb_to_lab({0, 0, 0})));
    EXPECT_EQ(Color::cmyk(0, 0, 0, 0).invert_keep_model().model(), Model::Cmyk);
}

TEST_F(DeviceCmyk, InvertCmykThroughDisplayRgb) {
    EXPECT_EQ(Color::cmyk(0, 1, 1, 0).invert_keep_model(), Color::cmyk(1, 0, 0, 0));
    EXPECT_EQ(Color::cmyk(0, 0, 0, 0).invert_keep_model(), Color::cmyk(0, 0, 0, 1));
}

TEST(ColorComplement, OnStoredComponents) {
    struct Case {
        Color color;
        Color expected;
    };
    const Case cases[] = {
        {Color::rgb(1, 0.5f, 0), Color::rgb(0, 0.5f, 1)},
        {Color::lab(50, 20, -30), Color::lab(50, -20, 30)},
        {Color::gray(0.3f), Color::gray(0.3f)},
        {Color::cmyk(1, 0.5f, 0, 0.7f), Color::cmyk(0, 0.5f, 1, 0.7f)},
        {Color::rgb(2, 0.5f, 0.5f), Color::rgb(0.5f, 1, 1)},  // clamped
        {Color::rgb(NaN, 0.2f, 0.6f), Color::rgb(NaN, (0.6f + 0.2f) - 0.2f, (0.6f + 0.2f) - 0.6f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.color));
        const Color v = c.color.complement_keep_model();
        if (const Rgb* rgb = v.if_rgb(); rgb && std::isnan(rgb->r)) {
            EXPECT_EQ(rgb->g, c.expected.if_rgb()->g);
            EXPECT_EQ(rgb->b, c.expected.if_rgb()->b);
            continue;
        }
        EXPECT_EQ(v, c.expected);
    }
}

TEST(ColorFreeFunctions, IsIdentityAndTintPercent) {
    EXPECT_TRUE(is_identity({1, 0, 0, 1, 0, 0}));
    EXPECT_TRUE(is_identity({1, -0.0, 0, 1, 0, -0.0}));
    EXPECT_FALSE(is_identity({1, 0, 0, 1, 1e-12, 0}));
    EXPECT_FALSE(is_identity({1, 0, 0, 1 + 1e-15, 0, 0}));

    EXPECT_EQ(tint_percent(0.5f), 50.0f);
    EXPECT_EQ(tint_percent(1.7f), 100.0f);
    EXPECT_EQ(tint_percent(-0.2f), 0.0f);
    EXPECT_EQ(tint_percent(0.125f), 13.0f);  // 12.5 rounds away from zero
    EXPECT_EQ(tint_percent(0.004f), 0.0f);
}

}  // namespace
}  // namespace tarnolite_color
