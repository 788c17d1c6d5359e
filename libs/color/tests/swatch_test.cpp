#include "tarnolite/color/swatch.hpp"

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tarnolite_color::swatch {
namespace {

// The loose solid swatches of the default set with their RGB hex colour and
// the CMYK percentages of the CMYK set, as users see them in the panel.
struct Expected {
    const char* name;
    const char* hex;
    std::array<int, 4> cmyk;
};

constexpr std::array<Expected, 32> SOLIDS{{
    {"White", "#ffffff", {0, 0, 0, 0}},
    {"Black", "#000000", {0, 0, 0, 100}},
    {"Red", "#ed1c24", {0, 88, 85, 7}},
    {"Orange Red", "#f15a24", {0, 63, 85, 5}},
    {"Orange", "#f7931e", {0, 40, 88, 3}},
    {"Amber", "#fbb03b", {0, 30, 76, 2}},
    {"Yellow", "#fcee21", {0, 6, 87, 1}},
    {"Yellow Green", "#d9e021", {3, 0, 85, 12}},
    {"Lime", "#8cc63f", {29, 0, 68, 22}},
    {"Green", "#39b54a", {69, 0, 59, 29}},
    {"Emerald", "#009245", {100, 0, 53, 43}},
    {"Teal", "#006837", {100, 0, 47, 59}},
    {"Aqua", "#22b573", {81, 0, 36, 29}},
    {"Cyan Green", "#00a99d", {100, 0, 7, 34}},
    {"Cyan", "#29abe2", {82, 24, 0, 11}},
    {"Azure", "#0071bc", {100, 40, 0, 26}},
    {"Blue", "#2e3192", {68, 66, 0, 43}},
    {"Indigo", "#1b1464", {73, 80, 0, 61}},
    {"Violet", "#662d91", {30, 69, 0, 43}},
    {"Purple", "#93278f", {0, 73, 3, 42}},
    {"Magenta", "#9e005d", {0, 100, 41, 38}},
    {"Rose", "#d4145a", {0, 91, 58, 17}},
    {"Pink", "#ed1e79", {0, 87, 49, 7}},
    {"Brown", "#c7b299", {0, 11, 23, 22}},
    {"Tan", "#998675", {0, 12, 24, 40}},
    {"Coffee", "#736357", {0, 14, 24, 55}},
    {"Chocolate", "#534741", {0, 14, 22, 67}},
    {"Sand", "#c69c6d", {0, 21, 45, 22}},
    {"Copper", "#a67c52", {0, 25, 51, 35}},
    {"Rust", "#8c6239", {0, 30, 59, 45}},
    {"Walnut", "#754c24", {0, 35, 69, 54}},
    {"Espresso", "#603813", {0, 42, 80, 62}},
}};

struct ExpectedGradient {
    const char* name;
    gradient::GradientKind kind;
    Expected start;
    Expected end;
};

const std::array<ExpectedGradient, 4> GRADIENTS{{
    {"White, Black", gradient::GradientKind::Linear, SOLIDS[0], SOLIDS[1]},
    {"Radial White, Black", gradient::GradientKind::Radial, SOLIDS[0], SOLIDS[1]},
    {"Sunset", gradient::GradientKind::Linear, SOLIDS[5], SOLIDS[21]},
    {"Ocean", gradient::GradientKind::Linear, SOLIDS[14], SOLIDS[16]},
}};

constexpr std::array<Expected, 5> BRIGHTS{{
    {"Bright Red", "#ff1d25", {0, 89, 85, 0}},
    {"Bright Yellow", "#ffe600", {0, 10, 100, 0}},
    {"Bright Green", "#00e676", {100, 0, 49, 10}},
    {"Bright Blue", "#2979ff", {84, 53, 0, 0}},
    {"Bright Violet", "#d500f9", {14, 100, 0, 2}},
}};

Color expected_color(const Expected& e, bool cmyk) {
    if (!cmyk) return *Color::from_hex(e.hex);
    return Color::cmyk(static_cast<float>(e.cmyk[0]) / 100.0f, static_cast<float>(e.cmyk[1]) / 100.0f,
                       static_cast<float>(e.cmyk[2]) / 100.0f, static_cast<float>(e.cmyk[3]) / 100.0f);
}

void expect_plain_solid(const Swatch& s, const Color& color) {
    const Paint::Solid* solid = s.paint.if_solid();
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->color, color) << solid->color.to_hex();
    EXPECT_FALSE(solid->swatch.has_value());
    EXPECT_EQ(solid->tint, 1.0f);
}

class DefaultSwatchSet : public ::testing::TestWithParam<bool> {};

TEST_P(DefaultSwatchSet, MatchesThePanelListInOrder) {
    const bool cmyk = GetParam();
    const SwatchSet set = default_swatches(cmyk);

    ASSERT_EQ(set.swatches.size(), 37u);
    EXPECT_EQ(set.swatches[0].name, "[None]");
    EXPECT_TRUE(set.swatches[0].paint.is_none());
    for (std::size_t i = 0; i < SOLIDS.size(); ++i) {
        SCOPED_TRACE(SOLIDS[i].name);
        const Swatch& s = set.swatches[1 + i];
        EXPECT_EQ(s.name, SOLIDS[i].name);
        expect_plain_solid(s, expected_color(SOLIDS[i], cmyk));
    }
    for (std::size_t i = 0; i < GRADIENTS.size(); ++i) {
        const ExpectedGradient& e = GRADIENTS[i];
        SCOPED_TRACE(e.name);
        const Swatch& s = set.swatches[33 + i];
        EXPECT_EQ(s.name, e.name);
        const gradient::GradientPaint* g = s.paint.if_gradient();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->gradient.kind, e.kind);
        EXPECT_FALSE(g->geom.has_value());
        EXPECT_EQ(g->angle, 0.0);
        EXPECT_FALSE(g->swatch.has_value());
        EXPECT_FALSE(g->freeform.has_value());
        ASSERT_EQ(g->gradient.stops.size(), 2u);
        EXPECT_EQ(g->gradient.stops[0],
                  (gradient::GradientStop{.offset = 0.0f, .color = expected_color(e.start, cmyk)}));
        EXPECT_EQ(g->gradient.stops[1],
                  (gradient::GradientStop{.offset = 1.0f, .color = expected_color(e.end, cmyk)}));
    }

    ASSERT_EQ(set.groups.size(), 2u);
    const SwatchGroup& grays = set.groups[0];
    EXPECT_EQ(grays.name, "Grays");
    ASSERT_EQ(grays.swatches.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        const int percent = 90 - 10 * static_cast<int>(i);
        SCOPED_TRACE(percent);
        EXPECT_EQ(grays.swatches[i].name, "K=" + std::to_string(percent));
        // Grey stays grey in both sets.
        expect_plain_solid(grays.swatches[i], Color::gray(static_cast<float>(percent) / 100.0f));
    }
    const SwatchGroup& brights = set.groups[1];
    EXPECT_EQ(brights.name, "Brights");
    ASSERT_EQ(brights.swatches.size(), BRIGHTS.size());
    for (std::size_t i = 0; i < BRIGHTS.size(); ++i) {
        SCOPED_TRACE(BRIGHTS[i].name);
        EXPECT_EQ(brights.swatches[i].name, BRIGHTS[i].name);
        expect_plain_solid(brights.swatches[i], expected_color(BRIGHTS[i], cmyk));
    }

    std::set<std::string> names;
    auto check = [&](const Swatch& s) {
        EXPECT_FALSE(s.global) << s.name;
        EXPECT_FALSE(s.spot) << s.name;
        EXPECT_NE(s.name, REGISTRATION_NAME);
        EXPECT_TRUE(names.insert(s.name).second) << "repeated " << s.name;
    };
    for (const Swatch& s : set.swatches) check(s);
    for (const SwatchGroup& g : set.groups) {
        for (const Swatch& s : g.swatches) check(s);
    }
}

TEST_P(DefaultSwatchSet, EachCallIsIndependent) {
    SwatchSet first = default_swatches(GetParam());
    const SwatchSet second = default_swatches(GetParam());
    EXPECT_EQ(first, second);
    first.swatches[2].paint.if_solid()->color = Color::rgb(0.5f, 0.5f, 0.5f);
    first.swatches[33].paint.if_gradient()->gradient.stops.clear();
    EXPECT_NE(first, second);
    EXPECT_EQ(second, default_swatches(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(ColourModes, DefaultSwatchSet, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Cmyk" : "Rgb"; });

TEST(DefaultSwatchSet, RgbSetIsTheBaseSet) { EXPECT_EQ(default_swatches(false), base_swatches()); }

TEST(RegistrationSwatch, IsOneSharedCmykSwatch) {
    const Swatch& first = registration();
    EXPECT_EQ(first.name, "[Registration]");
    EXPECT_EQ(first.paint, Paint::solid(Color::cmyk(1, 1, 1, 1)));
    EXPECT_TRUE(first.global);
    EXPECT_FALSE(first.spot);

    std::vector<const Swatch*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &registration(); });
    for (std::thread& t : threads) t.join();
    for (const Swatch* s : seen) EXPECT_EQ(s, &first);
}

TEST(SwatchLookup, LooseFirstThenGroupsThenRegistration) {
    const SwatchSet set = base_swatches();
    EXPECT_EQ(find_swatch(set.swatches, set.groups, "Red"), &set.swatches[3]);
    EXPECT_EQ(find_swatch(set.swatches, set.groups, "K=50"), &set.groups[0].swatches[4]);
    EXPECT_EQ(find_swatch(set.swatches, set.groups, "[Registration]"), &registration());
    EXPECT_EQ(find_swatch(set.swatches, set.groups, "red"), nullptr);

    // A document's own swatch of that name wins, and a loose swatch wins over
    // a grouped one.
    std::vector<Swatch> own{Swatch{.name = "[Registration]", .paint = Paint::solid(Color::gray(1))},
                            Swatch{.name = "K=50", .paint = Paint::none()}};
    EXPECT_EQ(find_swatch(own, set.groups, "[Registration]"), &own[0]);
    EXPECT_EQ(find_swatch(own, set.groups, "K=50"), &own[1]);
}

TEST(SwatchRecords, CopyIsDeepAndEqualityFieldByField) {
    const SwatchSet set = base_swatches();
    SwatchGroup group{.name = "Mine", .swatches = {set.swatches[34], set.swatches[3]}};
    SwatchGroup copy = group;
    EXPECT_EQ(copy, group);
    copy.swatches[0].paint.if_gradient()->angle = 45.0;
    EXPECT_NE(copy, group);
    EXPECT_EQ(group.swatches[0].paint.if_gradient()->angle, 0.0);

    Swatch s = set.swatches[3];
    Swatch spot = s;
    spot.spot = true;
    EXPECT_NE(s, spot);
    Swatch global = s;
    global.global = true;
    EXPECT_NE(s, global);
    Swatch renamed = s;
    renamed.name = "red";
    EXPECT_NE(s, renamed);
}

}  // namespace
}  // namespace tarnolite_color::swatch
