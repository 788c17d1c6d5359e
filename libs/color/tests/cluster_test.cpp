#include "tarnolite/color/recolor/cluster.hpp"

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "tarnolite/color/recolor/palette.hpp"
#include "tarnolite/color/recolor/rng.hpp"
#include "tarnolite/color/recolor/tint.hpp"

namespace tarnolite_color::recolor {
namespace {

using Groups = std::vector<std::vector<std::size_t>>;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

TEST(Cluster, CasesFromLabColours) {
    struct Case {
        const char* name;
        std::vector<Color> colors;
        std::vector<float> weights;
        std::size_t n;
        Groups groups;
    };
    const Color l50 = Color::lab(50, 0, 0);
    const std::vector<Case> cases = {
        {"no colours", {}, {}, 3, {}},
        {"N of 0 is one group", {l50, Color::lab(90, 50, 0), Color::lab(10, 0, -60)}, {}, 0, {{0, 1, 2}}},
        {"N of 1 is one group", {l50, Color::lab(90, 50, 0), Color::lab(10, 0, -60)}, {}, 1, {{0, 1, 2}}},
        {"no more groups than distinct points", {l50, l50, l50, l50}, {}, 5, {{0, 1, 2, 3}}},
        // Scaled squared distances: 100 to the second colour, 225 to the third.
        {"lightness counts half", {l50, Color::lab(70, 0, 0), Color::lab(50, 15, 0)}, {}, 2, {{0, 1}, {2}}},
        // The middle colour is equally near both seeds and joins the lower one.
        {"equal weights", {l50, Color::lab(50, 10, 0), Color::lab(50, 20, 0)}, {}, 2, {{0, 1}, {2}}},
        {"heavy colour seeds first", {l50, Color::lab(50, 10, 0), Color::lab(50, 20, 0)}, {1, 1, 5}, 2, {{0}, {1, 2}}},
        {"short weight list counts 1", {l50, Color::lab(50, 10, 0), Color::lab(50, 20, 0)}, {1}, 2, {{0, 1}, {2}}},
        {"zero, negative and NaN weights still cluster",
         {l50, Color::lab(50, 10, 0), Color::lab(50, 20, 0)}, {0, -3, NaN}, 2, {{0, 1}, {2}}},
        // Seeds are picked 3 (heaviest), then 0; groups still come ordered by
        // their smallest index.
        {"groups ordered by first index",
         {Color::lab(20, 40, 0), Color::lab(80, -40, 0), Color::lab(22, 40, 0), Color::lab(82, -40, 0)},
         {1, 1, 1, 9}, 2, {{0, 2}, {1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cluster(c.colors, c.weights, c.n), c.groups);
    }
}

TEST(Cluster, RandomInputsPartitionTheIndices) {
    const unsigned seed = 7321;
    SCOPED_TRACE(seed);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int round = 0; round < 30; ++round) {
        std::vector<Color> colors;
        std::vector<float> weights;
        const int n = 1 + round * 3;
        for (int i = 0; i < n; ++i) {
            // Few distinct colours so that duplicates occur.
            colors.push_back(Color::rgb(std::round(unit(gen) * 3) / 3, std::round(unit(gen) * 3) / 3, 0.5f));
            weights.push_back(unit(gen) * 10);
        }
        const std::size_t k = static_cast<std::size_t>(round % 7);
        const Groups groups = cluster(colors, weights, k);
        std::set<std::vector<float>> distinct;
        for (const Color& c : colors) distinct.insert({c.if_rgb()->r, c.if_rgb()->g});
        EXPECT_GE(groups.size(), 1u);
        EXPECT_LE(groups.size(), std::max<std::size_t>(k, 1));
        EXPECT_LE(groups.size(), distinct.size());
        std::vector<int> seen(colors.size(), 0);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            ASSERT_FALSE(groups[g].empty());
            EXPECT_TRUE(std::is_sorted(groups[g].begin(), groups[g].end()));
            if (g > 0) {
                EXPECT_LT(groups[g - 1].front(), groups[g].front());
            }
            for (std::size_t i : groups[g]) ++seen[i];
        }
        for (int s : seen) EXPECT_EQ(s, 1);
    }
}

TEST(Tint, OfAndIs) {
    struct Case {
        Color color;
        Color base;
        float tint;
        bool is;
    };
    const std::vector<Case> cases = {
        {Color::rgb(1, 0.5f, 0.5f), Color::rgb(1, 0, 0), 0.5f, true},
        {Color::rgb(0.5f, 0.5f, 0.5f), Color::rgb(1, 0, 0), 0.5f, false},
        {Color::rgb(1, 1, 1), Color::rgb(1, 1, 1), 1.0f, true},
        {Color::rgb(0.995f, 1, 1), Color::rgb(1, 1, 1), 1.0f, true},
        {Color::rgb(0.98f, 1, 1), Color::rgb(1, 1, 1), 1.0f, false},
        {Color::cmyk(0, 1, 1, 0), Color::cmyk(0, 0.5f, 0.5f, 0), 1.0f, false},
        {Color::cmyk(0, 0.25f, 0.25f, 0), Color::cmyk(0, 0.5f, 0.5f, 0), 0.5f, true},
        {Color::rgb(0.5f, 0.5f, 0.5f), Color::gray(1), 0.5f, true},
        {Color::lab(75, 0, 0), Color::lab(50, 0, 0), 0.5f, true},
        {Color::gray(0.3f), Color::gray(0.6f), 0.5f, true},
        {Color::rgb(NaN, 0, 0), Color::rgb(0, 0, 0), NaN, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        if (std::isnan(c.tint)) {
            EXPECT_TRUE(std::isnan(tint_of(c.color, c.base)));
        } else {
            EXPECT_NEAR(tint_of(c.color, c.base), c.tint, 1e-6f);
        }
        EXPECT_EQ(is_tint(c.color, c.base), c.is);
    }
}

TEST(PaletteNearest, SnapsByColourDifference) {
    Palette empty;
    EXPECT_EQ(empty.nearest(Color::rgb(0.2f, 0.3f, 0.4f)), Color::rgb(0.2f, 0.3f, 0.4f));

    Palette p;
    p.add(Color::cmyk(0, 0, 0, 1));
    p.add(Color::lab(50, 0, 0));
    p.add(Color::lab(50, 0, 0).in_model(Model::Lab));
    p.add(Color::gray(0));
    // The result has the entry's model, and the earlier of equal entries wins.
    EXPECT_EQ(p.nearest(Color::lab(52, 1, 0)), Color::lab(50, 0, 0));
    EXPECT_EQ(p.nearest(Color::rgb(1, 1, 1)), Color::gray(0));

    Palette tie;
    tie.entries = {{Color::rgb(1, 0, 0), Lab{50, 10, 0}}, {Color::rgb(0, 0, 1), Lab{50, 10, 0}}};
    EXPECT_EQ(tie.nearest(Color::lab(50, 0, 0)), Color::rgb(1, 0, 0));
}

TEST(RecolorRng, KnownSequence) {
    Rng rng = Rng::from_seed(0);
    EXPECT_EQ(rng.state, 1u);
    Rng stepped = rng;
    stepped.step();
    EXPECT_EQ(stepped.state, (1ull << 25) + 1);
    EXPECT_NEAR(rng.unit(), 0.280835f, 5e-7f);
    EXPECT_NEAR(rng.unit(), 0.671137f, 5e-7f);

    Rng a = Rng::from_seed(42), b = Rng::from_seed(42);
    for (int i = 0; i < 100; ++i) {
        const float u = a.unit();
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
        EXPECT_EQ(b.index(7) < 7, true);
    }
    EXPECT_EQ(a.state, b.state);
    // A bound of 0 has no valid index; it answers 0 and still advances.
    Rng c = Rng::from_seed(5);
    const std::uint64_t before = c.state;
    EXPECT_EQ(c.index(0), 0u);
    EXPECT_NE(c.state, before);
}

TEST(RecolorRng, SaturationBrightness) {
    Rng rng = Rng::from_seed(0);
    const Color out = rng.saturation_brightness(Color::rgb(1, 0, 0));
    ASSERT_EQ(out.model(), Model::Rgb);
    EXPECT_NEAR(out.if_rgb()->r, 0.769796f, 2e-6f);
    EXPECT_NEAR(out.if_rgb()->g, 0.415208f, 2e-6f);
    EXPECT_NEAR(out.if_rgb()->b, 0.415208f, 2e-6f);

    Rng greys = Rng::from_seed(9);
    for (const Color& c : {Color::rgb(0, 0, 0), Color::gray(0.4f), Color::rgb(0.3f, 0.3f, 0.3f)}) {
        Rng expected_state = greys;
        expected_state.step();
        expected_state.step();
        const Color g = greys.saturation_brightness(c);
        EXPECT_EQ(greys.state, expected_state.state);
        EXPECT_EQ(g.model(), c.model());
        const Rgb rgb = g.to_rgb();
        EXPECT_NEAR(rgb.r, rgb.g, 1e-6f);
        EXPECT_NEAR(rgb.g, rgb.b, 1e-6f);
        EXPECT_GE(rgb.r, 0.3f - 1e-6f);
        EXPECT_LT(rgb.r, 1.0f);
    }
    EXPECT_EQ(Rng::from_seed(3).saturation_brightness(Color::cmyk(0, 1, 1, 0)).model(), Model::Cmyk);
}

}  // namespace
}  // namespace tarnolite_color::recolor
