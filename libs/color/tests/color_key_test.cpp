#include "tarnolite/color/recolor/color_key.hpp"

#include <limits>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

namespace tarnolite_color::recolor {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

TEST(ColorKeyOf, QuantisesClampsAndFormats) {
    struct Case {
        Color color;
        std::array<std::int32_t, 4> values;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Color::rgb(1, 0, 0), {25500, 0, 0, 0}, "rgb 255 0 0"},
        {Color::cmyk(0, 1, 1, 0), {0, 10000, 10000, 0}, "cmyk 0 100 100 0"},
        {Color::gray(0.4f), {4000, 0, 0, 0}, "gray 40"},
        {Color::lab(55, 60, -40), {5500, 6000, -4000, 0}, "lab 55 60 -40"},
        {Color::rgb(0.5f, 0, 1), {12750, 0, 25500, 0}, "rgb 127.5 0 255"},
        {Color::lab(50, -0.05f, 0), {5000, -5, 0, 0}, "lab 50 -0.05 0"},
        {Color::cmyk(0.123456f, 0, 0, 0), {1235, 0, 0, 0}, "cmyk 12.35 0 0 0"},
        // Out-of-range components clamp, except Lab a and b.
        {Color::rgb(1.2f, -0.1f, 0), {25500, 0, 0, 0}, "rgb 255 0 0"},
        {Color::lab(120, 300, -250), {10000, 30000, -25000, 0}, "lab 100 300 -250"},
        // NaN counts as 0; huge Lab values saturate instead of overflowing.
        {Color::rgb(NaN, 0.5f, 0), {0, 12750, 0, 0}, "rgb 0 127.5 0"},
        {Color::lab(NaN, INF, -INF), {0, 2147483647, -2147483647 - 1, 0}, "lab 0 21474836.47 -21474836.48"},
        {Color::lab(0, 1e30f, 0), {0, 2147483647, 0, 0}, "lab 0 21474836.47 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ColorKey key = ColorKey::of(c.color);
        EXPECT_EQ(key.model, c.color.model());
        EXPECT_EQ(key.values, c.values);
        EXPECT_EQ(key.fmt(), c.text);
    }
}

TEST(ColorKeyOf, ModelsNeverShareAKey) {
    EXPECT_NE(ColorKey::of(Color::rgb(1, 0, 0)), ColorKey::of(Color::cmyk(0, 1, 1, 0)));
    EXPECT_NE(ColorKey::of(Color::gray(0)), ColorKey::of(Color::cmyk(0, 0, 0, 0)));
    EXPECT_EQ(ColorKey::of(Color::rgb(1, 0, 0)), ColorKey::of(Color::rgb(1.0001f, 0, 0)));
}

TEST(ColorKeyParse, AcceptsTheTextForms) {
    const std::optional<ColorKey> red = ColorKey::of(Color::rgb(1, 0, 0));
    struct Case {
        std::string text;
        std::optional<ColorKey> key;
    };
    const std::vector<Case> cases = {
        {"rgb 255 0 0", red},
        {"RGB 255 0 0", red},
        {"Rgb 255 0 0", red},
        {"  rgb\t255   0\n0  ", red},
        {"rgb +255 0 0", red},
        {"rgb 255.0 .0 0.", red},
        {"rgb 2.55e2 0 0", red},
        // Unicode whitespace separates words too (no-break and ideographic space).
        {"rgb\xC2\xA0" "255\xE3\x80\x80" "0 0", red},
        {"rgb 300 -5 0", red},
        {"rgb 12.345 0 0", ColorKey{Model::Rgb, {1235, 0, 0, 0}}},
        {"cmyk 0 100 100 0", ColorKey::of(Color::cmyk(0, 1, 1, 0))},
        {"gray 40", ColorKey::of(Color::gray(0.4f))},
        {"lab 55 60 -40", ColorKey::of(Color::lab(55, 60, -40))},
        {"lab 50 1e-50 0", ColorKey::of(Color::lab(50, 0, 0))},
        {"grey 40", std::nullopt},
        {"rgb 255 0", std::nullopt},
        {"rgb 255 0 0 0", std::nullopt},
        {"gray 40 40", std::nullopt},
        {"rgb nan 0 0", std::nullopt},
        {"rgb inf 0 0", std::nullopt},
        {"rgb 1e50 0 0", std::nullopt},
        {"rgb 255, 0, 0", std::nullopt},
        {"rgb . 0 0", std::nullopt},
        {"rgb 1e 0 0", std::nullopt},
        {"rgb -+1 0 0", std::nullopt},
        {"rgb", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"hsb 1 2 3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorKey::parse(c.text), c.key);
    }
}

TEST(ColorKeyParse, TextFormRoundTrips) {
    std::mt19937 gen(20240517);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> signed_ab(-128.0f, 128.0f);
    for (int i = 0; i < 400; ++i) {
        const std::array<Color, 4> colors{
            Color::rgb(unit(gen), unit(gen), unit(gen)),
            Color::cmyk(unit(gen), unit(gen), unit(gen), unit(gen)),
            Color::gray(unit(gen)),
            Color::lab(100.0f * unit(gen), signed_ab(gen), signed_ab(gen)),
        };
        for (const Color& c : colors) {
            const ColorKey key = ColorKey::of(c);
            const std::optional<ColorKey> back = ColorKey::parse(key.fmt());
            ASSERT_TRUE(back.has_value()) << key.fmt();
            ASSERT_EQ(*back, key) << key.fmt();
        }
    }
}

TEST(ColorKeyToColor, GivesTheQuantisedColour) {
    EXPECT_EQ(ColorKey::of(Color::rgb(0.123456f, 0, 0)).to_color(), Color::rgb(3148.0f / 25500.0f, 0, 0));
    EXPECT_EQ(ColorKey::parse("cmyk 0 100 100 0")->to_color(), Color::cmyk(0, 1, 1, 0));
    EXPECT_EQ(ColorKey::parse("gray 40")->to_color(), Color::gray(0.4f));
    EXPECT_EQ(ColorKey::parse("lab 55 60 -40")->to_color(), Color::lab(55, 60, -40));
}

TEST(ColorKeyHash, GroupsEqualKeys) {
    std::unordered_map<ColorKey, int> counts;
    for (const Color& c : {Color::rgb(1, 0, 0), Color::rgb(1.00001f, 0, 0), Color::cmyk(0, 1, 1, 0),
                           Color::rgb(0.999999f, 0, 0)}) {
        ++counts[ColorKey::of(c)];
    }
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[ColorKey::of(Color::rgb(1, 0, 0))], 3);
}

}  // namespace
}  // namespace tarnolite_color::recolor
