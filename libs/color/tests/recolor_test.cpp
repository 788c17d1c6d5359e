#include "tarnolite/color/recolor/method.hpp"

#include "tarnolite/color/cms/cms.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnolite_color::recolor {
namespace {

// Components within `tolerance`, same model.
::testing::AssertionResult color_near(const Color& actual, const Color& expected, float tolerance = 1e-5f) {
    if (actual.model() != expected.model()) return ::testing::AssertionFailure() << "models differ";
    auto comps = [](const Color& c) -> std::vector<float> {
        if (const Rgb* v = c.if_rgb()) return {v->r, v->g, v->b};
        if (const Cmyk* v = c.if_cmyk()) return {v->c, v->m, v->y, v->k};
        if (const Gray* v = c.if_gray()) return {v->k};
        const Lab* v = c.if_lab();
        return {v->l, v->a, v->b};
    };
    const std::vector<float> a = comps(actual), e = comps(expected);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(std::fabs(a[i] - e[i]) <= tolerance)) {
            return ::testing::AssertionFailure() << "component " << i << ": " << a[i] << " vs " << e[i];
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(RecolorMethod, ParsesIdsAndTitles) {
    struct Case {
        std::string text;
        std::optional<Method> method;
    };
    const std::vector<Case> cases = {
        {"exact", Method::Exact},
        {"Exact", Method::Exact},
        {"preserveTints", Method::PreserveTints},
        {"Preserve Tints", Method::PreserveTints},
        {"scale_tints", Method::ScaleTints},
        {"tintsShades", Method::TintsShades},
        {"Tints and Shades", Method::TintsShades},
        {"tints & shades", Method::TintsShades},
        {"hue shift", Method::HueShift},
        {"hue-shift", Method::HueShift},
        {"HUE_SHIFT", Method::HueShift},
        {"Hue\xE2\x80\x93Shift", Method::HueShift},    // en dash
        {"hue\xC2\xA0shift", Method::HueShift},        // no-break space
        {"hu\xC3\xA9shift", std::nullopt},             // a letter is kept
        {"", std::nullopt},
        {"exact1", std::nullopt},
        {"scale", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Method> m = Method::parse(c.text);
        ASSERT_EQ(m.has_value(), c.method.has_value());
        if (m) {
            EXPECT_EQ(*m, *c.method);
        }
    }
}

TEST(RecolorMethod, IdsRoundTrip) {
    std::string joined;
    for (Method m : {Method::Exact, Method::PreserveTints, Method::ScaleTints, Method::TintsShades, Method::HueShift}) {
        EXPECT_EQ(Method::parse(m.id()), m);
        joined += (joined.empty() ? "" : "|") + std::string(m.id());
    }
    EXPECT_EQ(joined, METHOD_IDS);
}

TEST(RecolorKeyColor, ByMethod) {
    const Color black = Color::rgb(0, 0, 0);
    const Color grey = Color::rgb(0.5f, 0.5f, 0.5f);
    const Color white = Color::rgb(1, 1, 1);
    const std::vector<Color> bgw{grey, black, white};
    for (Method m : {Method::Exact, Method::PreserveTints, Method::ScaleTints}) {
        SCOPED_TRACE(std::string(m.id()));
        EXPECT_EQ(m.key_color(bgw), black);
    }
    EXPECT_EQ(Method(Method::TintsShades).key_color(std::vector<Color>{black, grey, white}), grey);
    EXPECT_FALSE(Method(Method::Exact).key_color({}).has_value());

    // Equal lightness: the more chromatic; fully equal: the first.
    const Color lab_grey = Color::lab(50, 0, 0);
    const Color lab_red = Color::lab(50, 40, 0);
    EXPECT_EQ(Method(Method::Exact).key_color(std::vector<Color>{lab_grey, lab_red}), lab_red);
    const Color lab_red2 = Color::lab(50, 0, 40);
    EXPECT_EQ(Method(Method::Exact).key_color(std::vector<Color>{lab_red2, lab_red}), lab_red2);
    // Hue shift prefers chroma over darkness.
    EXPECT_EQ(Method(Method::HueShift).key_color(std::vector<Color>{Color::lab(10, 0, 0), Color::lab(80, 0, 30)}),
              Color::lab(80, 0, 30));
}

TEST(RecolorRowMap, ExactGivesTheNewColourInEachModel) {
    const Color red = Color::rgb(1, 0, 0);
    const RowMap row = RowMap::make(Method::Exact, std::vector<Color>{Color::cmyk(0.2f, 0, 0, 0)}, red);
    EXPECT_EQ(row.map(Color::cmyk(0.2f, 0, 0, 0)), red.in_model(Model::Cmyk));
    EXPECT_EQ(row.map(Color::rgb(0.3f, 0.3f, 0.3f)), red);
    EXPECT_EQ(row.mean_lightness, 0.0f);

    const RowMap empty = RowMap::make(Method::Exact, {}, red);
    EXPECT_EQ(empty.key_color, red);
    EXPECT_EQ(empty.hue_shift, 0.0f);
}

TEST(RecolorRowMap, TintMethods) {
    const Color key = Color::rgb(1, 0, 0);
    const Color half = Color::rgb(1, 0.5f, 0.5f);
    const Color other = Color::rgb(0.5f, 0.5f, 0.5f);
    const Color blue = Color::rgb(0, 0, 1);
    // The grey is darker than red, so it stays out of the row to keep red the key.
    const std::vector<Color> colors{half, key};

    const RowMap scale = RowMap::make(Method::ScaleTints, colors, blue);
    EXPECT_EQ(scale.key_color, key);
    EXPECT_TRUE(color_near(scale.map(half), Color::rgb(0.5f, 0.5f, 1)));
    EXPECT_EQ(scale.map(key), blue);
    // The grey is not a tint but still scales by its best-fitting tint (0.5).
    EXPECT_TRUE(color_near(scale.map(other), Color::rgb(0.5f, 0.5f, 1)));

    const RowMap preserve = RowMap::make(Method::PreserveTints, colors, blue);
    EXPECT_TRUE(color_near(preserve.map(half), Color::rgb(0.5f, 0.5f, 1)));
    EXPECT_EQ(preserve.map(other), blue);

    // A CMYK artwork colour takes the CMYK form of the new colour at its tint.
    const RowMap cmyk = RowMap::make(Method::ScaleTints, std::vector<Color>{Color::cmyk(0, 1, 1, 0)},
                                     Color::cmyk(1, 0, 0, 0));
    EXPECT_TRUE(color_near(cmyk.map(Color::cmyk(0, 0.25f, 0.25f, 0)), Color::cmyk(0.25f, 0, 0, 0)));
}

TEST(RecolorRowMap, TintsAndShadesAroundTheMeanLightness) {
    const std::vector<Color> row{Color::lab(20, 0, 0), Color::lab(50, 0, 0), Color::lab(80, 0, 0)};
    const RowMap map = RowMap::make(Method::TintsShades, row, Color::rgb(0.2f, 0.4f, 0.6f));
    EXPECT_FLOAT_EQ(map.mean_lightness, 50.0f);
    EXPECT_EQ(map.key_color, Color::lab(50, 0, 0));
    // A colour at the mean lightness becomes exactly the new colour.
    EXPECT_EQ(map.map(Color::lab(50, 0, 0)), Color::rgb(0.2f, 0.4f, 0.6f).in_model(Model::Lab));

    struct Case {
        Color in;
        Color out;
    };
    const Color new_cmyk = Color::rgb(0.2f, 0.4f, 0.6f).in_model(Model::Cmyk);
    const Cmyk& nc = *new_cmyk.if_cmyk();
    const std::vector<Case> cases = {
        {Color::rgb(1, 1, 1), Color::rgb(1, 1, 1)},
        {Color::cmyk(0, 0, 0, 0), Color::cmyk(0, 0, 0, 0)},
        {Color::gray(0), Color::gray(0)},
        {Color::lab(100, 0, 0), Color::lab(100, 0, 0)},
        {Color::rgb(0, 0, 0), Color::rgb(0, 0, 0)},
        {Color::gray(1), Color::gray(1)},
        {Color::lab(0, 0, 0), Color::lab(0, 0, 0)},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(color_near(map.map(cases[i].in), cases[i].out, 2e-4f));
    }

    // A darker CMYK colour keeps the new colour's chromatic inks and adds black.
    const Color dark = Color::cmyk(0, 0, 0, 1);
    const float s = std::fmin(1.0f, (50.0f - cms::active()->lab(dark).l) / 50.0f);
    ASSERT_GT(s, 0.0f);
    EXPECT_TRUE(color_near(map.map(dark), Color::cmyk(nc.c, nc.m, nc.y, nc.k + s * (1.0f - nc.k)), 1e-5f));
}

TEST(RecolorRowMap, TintsAndShadesWithExtremeMeans) {
    // Every colour white: the mean is 100 and nothing divides by zero.
    const RowMap white = RowMap::make(Method::TintsShades, std::vector<Color>{Color::lab(100, 0, 0)},
                                      Color::rgb(1, 0, 0));
    EXPECT_TRUE(color_near(white.map(Color::lab(100, 0, 0)), Color::rgb(1, 0, 0).in_model(Model::Lab), 1e-3f));
    const RowMap black = RowMap::make(Method::TintsShades, std::vector<Color>{Color::lab(0, 0, 0)},
                                      Color::rgb(1, 0, 0));
    EXPECT_TRUE(color_near(black.map(Color::lab(0, 0, 0)), Color::rgb(1, 0, 0).in_model(Model::Lab), 1e-3f));
}

TEST(RecolorRowMap, HueShiftTurnsHues) {
    const Color red = Color::rgb(1, 0, 0);
    const Color light_red = Color::rgb(1, 0.5f, 0.5f);
    const Color black = Color::rgb(0, 0, 0);
    const Color blue = Color::rgb(0, 0, 1);
    const RowMap map = RowMap::make(Method::HueShift, std::vector<Color>{red, light_red, black}, blue);
    EXPECT_EQ(map.key_color, red);
    EXPECT_FLOAT_EQ(map.hue_shift, 240.0f);
    EXPECT_EQ(map.map(red), blue);
    EXPECT_TRUE(color_near(map.map(light_red), Color::rgb(0.5f, 0.5f, 1)));
    EXPECT_EQ(map.map(black), black);
    EXPECT_EQ(map.map(Color::gray(0.3f)), Color::gray(0.3f));

    // The shift is a plain difference; wrapping happens when it is applied.
    const Color hue350 = Color::rgb(1, 0, 1.0f / 6.0f);
    const Color hue10 = Color::rgb(1, 1.0f / 6.0f, 0);
    const RowMap wrap = RowMap::make(Method::HueShift, std::vector<Color>{hue350}, hue10);
    EXPECT_NEAR(wrap.hue_shift, -340.0f, 1e-3f);
    EXPECT_TRUE(color_near(wrap.map(Color::rgb(0.5f, 0, 0.5f / 6.0f)), Color::rgb(0.5f, 0.5f / 6.0f, 0), 1e-5f));
}

TEST(RecolorPreserve, ClassesByModel) {
    struct Case {
        Color color;
        bool kept_by_default;
        bool kept_with_grays;
    };
    const std::vector<Case> cases = {
        {Color::rgb(0.997f, 0.996f, 1), true, true},
        {Color::cmyk(0.003f, 0, 0, 0), true, true},
        {Color::cmyk(0.2f, 0.1f, 0, 1), true, true},
        {Color::rgb(0.004f, 0, 0.005f), true, true},
        {Color::rgb(0.5f, 0.503f, 0.5f), false, true},
        {Color::cmyk(0, 0, 0, 0.5f), false, true},
        {Color::gray(0.004f), true, true},
        {Color::gray(0.995f), true, true},
        {Color::gray(0.5f), false, true},
        {Color::lab(99.6f, 3, 0), false, false},
        {Color::lab(99.6f, 0.4f, -0.5f), true, true},
        {Color::lab(0.4f, 30, 0), true, true},
        {Color::lab(50, 0.2f, 0.5f), false, true},
        {Color::rgb(1, 0, 0), false, false},
        {Color::cmyk(0.5f, 0, 0, 0.2f), false, false},
    };
    const Preserve defaults;
    const Preserve all{.white = true, .black = true, .grays = true};
    const Preserve none{.white = false, .black = false, .grays = false};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(defaults.keeps(cases[i].color), cases[i].kept_by_default);
        EXPECT_EQ(all.keeps(cases[i].color), cases[i].kept_with_grays);
        EXPECT_FALSE(none.keeps(cases[i].color));
    }
}

}  // namespace
}  // namespace tarnolite_color::recolor
