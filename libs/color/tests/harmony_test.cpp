#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/color.hpp"
#include "tarnolite/color/harmony/guide.hpp"
#include "tarnolite/color/harmony/harmony.hpp"

namespace tarnolite_color::harmony {
namespace {

void expect_rgb_near(const Color& actual, const Rgb& expected, float tolerance = 1e-6f) {
    ASSERT_EQ(actual.model(), Model::Rgb);
    EXPECT_NEAR(actual.if_rgb()->r, expected.r, tolerance);
    EXPECT_NEAR(actual.if_rgb()->g, expected.g, tolerance);
    EXPECT_NEAR(actual.if_rgb()->b, expected.b, tolerance);
}

// The id rule applied to a title: first word's first letter lower-cased,
// later words' first letters upper-cased, joined.
std::string id_from_title(std::string_view title) {
    std::string out;
    bool first_word = true;
    bool word_start = true;
    for (const char ch : title) {
        if (ch == ' ') {
            word_start = true;
            first_word = false;
            continue;
        }
        if (word_start) {
            out.push_back(first_word ? static_cast<char>(std::tolower(ch)) : static_cast<char>(std::toupper(ch)));
        } else {
            out.push_back(ch);
        }
        word_start = false;
    }
    return out;
}

TEST(HarmonyRules, TableShape) {
    const auto all = Harmony::all();
    ASSERT_EQ(all.size(), 21u);
    const std::size_t colours[] = {2, 4, 3, 3, 3, 3, 5, 5, 5, 3, 5, 5, 4, 4, 4, 4, 4, 2, 4, 3, 5};
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(std::string(all[i].title()));
        EXPECT_EQ(all[i].index(), i);
        EXPECT_EQ(all[i].id(), id_from_title(all[i].title()));
        EXPECT_EQ(all[i].apply(Color::rgb(0.8f, 0.3f, 0.1f)).size(), colours[i]);
    }
    EXPECT_EQ(Harmony(Harmony::HighContrast2).id(), "highContrast2");
    EXPECT_EQ(Harmony(Harmony::SplitComplementary).title(), "Split Complementary");
}

TEST(HarmonyRules, Parse) {
    struct Case {
        const char* text;
        std::optional<Harmony> expected;
    };
    const Case cases[] = {
        {"Complementary 2", Harmony::Complementary2},
        {"complementary2", Harmony::Complementary2},
        {"COMPLEMENTARY 2", Harmony::Complementary2},
        {" Comple\tmentary \n 2\r\n", Harmony::Complementary2},
        {"\u3000complementary\u00a02\u2028", Harmony::Complementary2},
        {"Complementary-2", std::nullopt},
        {"Complementary_2", std::nullopt},
        {"", std::nullopt},
        {"splitComplementary", Harmony::SplitComplementary},
        {"SPLITCOMPLEMENTARY", Harmony::SplitComplementary},
        {"Split-Complementary", std::nullopt},
        {"complementary", Harmony::Complementary},
        {"pentagram", Harmony::Pentagram},
        {"High Contrast 3", Harmony::HighContrast3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Harmony::parse(c.text), c.expected);
    }
}

TEST(HarmonyRules, VariationParse) {
    EXPECT_EQ(Variation::parse("warmCool"), Variation::WarmCool);
    EXPECT_EQ(Variation::parse("WARMCOOL"), Variation::WarmCool);
    EXPECT_EQ(Variation::parse("tintsshades"), Variation::TintsShades);
    EXPECT_EQ(Variation::parse("vividMuted"), Variation::VividMuted);
    EXPECT_EQ(Variation::parse("warm Cool"), std::nullopt);
    EXPECT_EQ(Variation::parse("warm-cool"), std::nullopt);
    EXPECT_EQ(Variation::parse(" warmCool"), std::nullopt);
    EXPECT_EQ(Variation::parse("warmCool\n"), std::nullopt);
    EXPECT_EQ(Variation::parse(""), std::nullopt);
}

TEST(HarmonyApply, Hues) {
    const Color red = Color::rgb(1, 0, 0);
    const std::vector<Color> complementary = Harmony(Harmony::Complementary).apply(red);
    ASSERT_EQ(complementary.size(), 2u);
    EXPECT_EQ(complementary[0], red);
    EXPECT_EQ(complementary[1], Color::rgb(0, 1, 1));

    const std::vector<Color> triad = Harmony(Harmony::Triad).apply(red);
    ASSERT_EQ(triad.size(), 3u);
    EXPECT_EQ(triad[1], Color::rgb(0, 1, 0));
    EXPECT_EQ(triad[2], Color::rgb(0, 0, 1));

    // A negative offset wraps below 0°: red − 30° is 330°.
    const std::vector<Color> analogous = Harmony(Harmony::Analogous).apply(red);
    expect_rgb_near(analogous[1], {1, 0.5f, 0});
    expect_rgb_near(analogous[2], {1, 0, 0.5f});

    // Saturation and brightness factors.
    const std::vector<Color> mono = Harmony(Harmony::Monochromatic).apply(red);
    expect_rgb_near(mono[1], {1, 0.5f, 0.5f});
    expect_rgb_near(mono[2], {0.6f, 0, 0});
}

TEST(HarmonyApply, GreyBaseGivesGreys) {
    const Color grey = Color::rgb(0.4f, 0.4f, 0.4f);
    for (const Harmony rule : Harmony::all()) {
        SCOPED_TRACE(std::string(rule.title()));
        for (const Color& c : rule.apply(grey)) {
            const Rgb v = *c.if_rgb();
            EXPECT_EQ(v.r, v.g);
            EXPECT_EQ(v.g, v.b);
        }
    }
}

TEST(HarmonyApply, ContrastRule) {
    const auto partner_brightness = [](float brightness) {
        const Color base = Color::from_hsb(200, 0.5f, brightness);
        return Harmony(Harmony::HighContrast).apply(base)[1].to_hsb().b;
    };
    EXPECT_FLOAT_EQ(partner_brightness(0.5f), 0.15f);
    EXPECT_FLOAT_EQ(partner_brightness(0.4f), 0.82f);
    EXPECT_FLOAT_EQ(partner_brightness(1.0f), 0.3f);
    EXPECT_FLOAT_EQ(partner_brightness(0.0f), 0.7f);
}

TEST(HarmonyApply, KeepsBaseModel) {
    const Color base = Color::cmyk(0.1f, 0.8f, 0.6f, 0.2f);
    const std::vector<Color> colors = Harmony(Harmony::Tetrad).apply(base);
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[0], base);
    for (const Color& c : colors) EXPECT_EQ(c.model(), Model::Cmyk);

    const std::vector<Color> lab = Harmony(Harmony::Triad).apply(Color::lab(60, 40, 20));
    for (const Color& c : lab) EXPECT_EQ(c.model(), Model::Lab);
}

TEST(HarmonyTheme, PadsToFive) {
    const Color base = Color::rgb(0.8f, 0.3f, 0.1f);
    const GuideOptions theme_options{.steps = 4, .amount = 50, .variation = Variation::TintsShades};
    // Rules with five colours give them unchanged.
    for (const Harmony rule : {Harmony(Harmony::Monochromatic), Harmony(Harmony::Shades), Harmony(Harmony::Analogous2),
                               Harmony(Harmony::Triad2), Harmony(Harmony::Triad3), Harmony(Harmony::Pentagram)}) {
        SCOPED_TRACE(std::string(rule.title()));
        const std::vector<Color> colors = rule.apply(base);
        const std::array<Color, 5> theme = rule.theme(base);
        EXPECT_TRUE(std::equal(theme.begin(), theme.end(), colors.begin(), colors.end()));
    }
    for (const Harmony rule : {Harmony(Harmony::Complementary), Harmony(Harmony::HighContrast)}) {
        SCOPED_TRACE(std::string(rule.title()));
        const std::vector<Color> c = rule.apply(base);
        const std::array<Color, 5> expected{c[0], variation(c[0], theme_options, 3), variation(c[0], theme_options, -3),
                                            c[1], variation(c[1], theme_options, -3)};
        EXPECT_EQ(rule.theme(base), expected);
    }
    // Three colours: one tint of the base, one shade of the second.
    const std::vector<Color> t = Harmony(Harmony::Triad).apply(base);
    const std::array<Color, 5> triad{t[0], variation(t[0], theme_options, 3), t[1], variation(t[1], theme_options, -3),
                                     t[2]};
    EXPECT_EQ(Harmony(Harmony::Triad).theme(base), triad);
    // Four colours: a tint of the base at the end of its column.
    const std::vector<Color> q = Harmony(Harmony::Tetrad).apply(base);
    const std::array<Color, 5> tetrad{q[0], variation(q[0], theme_options, 3), q[1], q[2], q[3]};
    EXPECT_EQ(Harmony(Harmony::Tetrad).theme(base), tetrad);
    // The theme's extra colours are 37.5 % of the way to white or black.
    expect_rgb_near(variation(Color::rgb(0, 0, 0), theme_options, 3), {0.375f, 0.375f, 0.375f});
}

TEST(GuideVariation, Kinds) {
    const GuideOptions tints{.steps = 2, .amount = 100, .variation = Variation::TintsShades};
    const Color colour = Color::rgb(0.5f, 0.25f, 0.0f);
    EXPECT_EQ(variation(colour, tints, 0), colour);
    // Outermost step at amount 100 goes 90 % of the way.
    expect_rgb_near(variation(colour, tints, 2), {0.95f, 0.925f, 0.9f});
    expect_rgb_near(variation(colour, tints, -2), {0.05f, 0.025f, 0.0f});
    // Half-way step, and steps beyond the range stop at the outermost strength.
    expect_rgb_near(variation(colour, tints, 1), {0.725f, 0.5875f, 0.45f});
    EXPECT_EQ(variation(colour, tints, 7), variation(colour, tints, 2));
    // At amount 0 the outermost step still reaches 10 %; steps 0 counts as 1.
    expect_rgb_near(variation(colour, {.steps = 0, .amount = -5, .variation = Variation::TintsShades}, 1),
                    {0.55f, 0.325f, 0.1f});
    // The most negative step neither overflows nor goes past the outermost strength.
    EXPECT_EQ(variation(colour, tints, INT32_MIN), variation(colour, tints, -2));

    const GuideOptions warm{.steps = 1, .amount = 100, .variation = Variation::WarmCool};
    expect_rgb_near(variation(Color::rgb(0, 0, 0), warm, 1), {0.54f, 0.297f, 0.054f});
    expect_rgb_near(variation(Color::rgb(0, 0, 0), warm, -1), {0.108f, 0.243f, 0.54f});

    const GuideOptions vivid{.steps = 1, .amount = 50, .variation = Variation::VividMuted};
    const Color grey = Color::rgb(0.6f, 0.6f, 0.6f);
    // A vivid grey turns toward red (hue 0) with saturation t = 0.5.
    expect_rgb_near(variation(grey, vivid, 1), {0.6f, 0.3f, 0.3f});
    EXPECT_EQ(variation(grey, vivid, -1), grey);
    // Variations keep the colour's model.
    EXPECT_EQ(variation(Color::gray(0.5f), tints, 1).model(), Model::Gray);
}

TEST(GuideCreate, RowsAndClamping) {
    const Color base = Color::rgb(0.2f, 0.5f, 0.8f);
    const Guide small = Guide::create(base, Harmony::Triad, {.steps = 0, .amount = 50});
    ASSERT_EQ(small.colors.size(), 3u);
    ASSERT_EQ(small.grid.size(), 3u);
    for (std::size_t i = 0; i < small.grid.size(); ++i) {
        ASSERT_EQ(small.grid[i].size(), 3u);
        EXPECT_EQ(small.grid[i][1], small.colors[i]);
    }
    const Guide big = Guide::create(base, Harmony::Complementary, {.steps = 50, .amount = 50});
    EXPECT_EQ(big.grid[0].size(), 41u);

    const GuideOptions over{.steps = 3, .amount = 150, .variation = Variation::WarmCool};
    const Guide clamped = Guide::create(base, Harmony::Complementary, over);
    EXPECT_EQ(clamped.grid[0].front(), variation(base, {.steps = 3, .amount = 100, .variation = Variation::WarmCool}, -3));
    EXPECT_EQ(clamped.grid[0].back(), variation(base, {.steps = 3, .amount = 100, .variation = Variation::WarmCool}, 3));
}

TEST(GuideCreate, WhiteAndBlackRowsSaturate) {
    const GuideOptions options{.steps = 5, .amount = 100, .variation = Variation::TintsShades};
    const Guide white = Guide::create(Color::rgb(1, 1, 1), Harmony::Complementary, options);
    for (std::size_t k = 6; k < 11; ++k) EXPECT_EQ(white.grid[0][k], Color::rgb(1, 1, 1)) << k;
    const Guide black = Guide::create(Color::rgb(0, 0, 0), Harmony::Complementary, options);
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(black.grid[0][k], Color::rgb(0, 0, 0)) << k;
}

TEST(GuideLimited, SnapsToSwatchSet) {
    const Guide guide = Guide::create(Color::rgb(0.9f, 0.2f, 0.1f), Harmony::Complementary,
                                      {.steps = 2, .amount = 100, .variation = Variation::TintsShades});
    const Guide unchanged = Guide::limited(guide, {});
    EXPECT_EQ(unchanged.colors, guide.colors);
    EXPECT_EQ(unchanged.grid, guide.grid);

    const SwatchSetEntry only{Color::gray(0.5f), Color::gray(0.5f).to_lab()};
    const Guide single = Guide::limited(guide, std::span(&only, 1));
    for (const auto& row : single.grid) {
        for (const Color& c : row) EXPECT_EQ(c, only.color);
    }
    for (const Color& c : single.colors) EXPECT_EQ(c, only.color);

    const Color white = Color::rgb(1, 1, 1);
    const Color black = Color::rgb(0, 0, 0);
    const Color red = Color::rgb(1, 0, 0);
    const Color cyan = Color::rgb(0, 1, 1);
    const std::vector<SwatchSetEntry> set{{white, white.to_lab()}, {black, black.to_lab()},
                                          {red, red.to_lab()},     {cyan, cyan.to_lab()}};
    const Guide snapped = Guide::limited(guide, set);
    ASSERT_EQ(snapped.grid.size(), 2u);
    EXPECT_EQ(snapped.grid[0].front(), black);
    EXPECT_EQ(snapped.grid[0][2], red);
    EXPECT_EQ(snapped.grid[0].back(), white);
    EXPECT_EQ(snapped.grid[1].front(), black);
    EXPECT_EQ(snapped.grid[1][2], cyan);
    EXPECT_EQ(snapped.grid[1].back(), white);
    for (std::size_t i = 0; i < snapped.colors.size(); ++i) EXPECT_EQ(snapped.colors[i], snapped.grid[i][2]);
}

TEST(GuideLimited, TiesAndOddShapes) {
    // Two entries with the same Lab: the first wins.
    const Color grey = Color::rgb(0.5f, 0.5f, 0.5f);
    const std::vector<SwatchSetEntry> twins{{Color::gray(0.25f), grey.to_lab()}, {Color::gray(0.75f), grey.to_lab()}};
    Guide guide{.colors = {grey}, .grid = {{grey, grey, grey}}};
    const Guide tie = Guide::limited(guide, twins);
    EXPECT_EQ(tie.grid[0], (std::vector<Color>(3, Color::gray(0.25f))));
    EXPECT_EQ(tie.colors[0], Color::gray(0.25f));

    // Only rows that have a harmony colour are processed; a short row keeps its colour.
    const Guide ragged{.colors = {grey, grey}, .grid = {{grey, grey, grey}, {grey}, {grey}}};
    const Guide out = Guide::limited(ragged, twins);
    EXPECT_EQ(out.grid[1][0], Color::gray(0.25f));
    EXPECT_EQ(out.colors[1], grey);
    EXPECT_EQ(out.grid[2][0], grey);
}

}  // namespace
}  // namespace tarnolite_color::harmony
