// Width and pressure profiles: sampling, steps, presets, reversal, joining
// and the compaction of recorded samples.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tarnolite/doc/width_profile.hpp"

namespace tarnolite_doc::appearance {
namespace {

using Samples = std::vector<std::pair<double, double>>;

WidthProfile preset(std::string_view id) {
    for (const WidthPreset& p : WidthProfile::PRESETS) {
        if (p.id == id) return p.profile();
    }
    ADD_FAILURE() << "no preset " << id;
    return {};
}

void expect_factors(SideFactors got, double left, double right) {
    EXPECT_DOUBLE_EQ(got.left, left);
    EXPECT_DOUBLE_EQ(got.right, right);
}

TEST(WidthProfile, PresetTable) {
    ASSERT_EQ(WidthProfile::PRESETS.size(), 7u);
    const char* ids[] = {"uniform", "lens", "taperStart", "taperEnd", "pinch", "teardrop", "wave"};
    const char* labels[] = {"Uniform", "Lens", "Taper Start", "Taper End", "Pinch", "Teardrop", "Wave"};
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(ids[i]);
        const WidthPreset& p = WidthProfile::PRESETS[i];
        EXPECT_EQ(p.id, ids[i]);
        EXPECT_EQ(p.label, labels[i]);
        EXPECT_EQ(p.profile().preset_id(), p.id);
        EXPECT_EQ(WidthProfile::id_of(p.profile()), p.id);
    }
    EXPECT_EQ(preset("wave").points.size(), 5u);
    EXPECT_EQ(preset("wave").points[2], (WidthPoint{0.5, 0.3, 0.3}));
    EXPECT_EQ(preset("pinch").points[1], (WidthPoint{0.5, 0.25, 0.25}));
}

TEST(WidthProfile, PresetMatchingIsExact) {
    EXPECT_EQ(WidthProfile::id_of(std::nullopt), "uniform");
    EXPECT_EQ(WidthProfile::id_of(WidthProfile{}), "custom");
    EXPECT_EQ(WidthProfile{}.preset_id(), std::nullopt);
    WidthProfile almost = preset("teardrop");
    almost.points[1].t = std::nextafter(0.2, 1.0);
    EXPECT_EQ(WidthProfile::id_of(almost), "custom");
    WidthProfile longer = preset("lens");
    longer.points.push_back({1, 0, 0});
    EXPECT_EQ(longer.preset_id(), std::nullopt);
}

TEST(WidthProfile, Sampling) {
    const WidthProfile empty;
    expect_factors(empty.at(0.3), 1, 1);
    EXPECT_EQ(empty.around(0.3), std::make_pair(SideFactors{1, 1}, SideFactors{1, 1}));

    const WidthProfile lens = preset("lens");
    expect_factors(lens.at(-0.5), 0, 0);
    expect_factors(lens.at(0.25), 0.5, 0.5);
    expect_factors(lens.at(1.5), 0, 0);
    const WidthProfile teardrop = preset("teardrop");
    expect_factors(teardrop.at(0.1), 0.5, 0.5);
    expect_factors(teardrop.at(0.6), 0.5, 0.5);

    const WidthProfile sides{{{0, 1, 0}, {1, 0.5, 2}}};
    expect_factors(sides.at(0.5), 0.75, 1.0);
}

TEST(WidthProfile, Steps) {
    const WidthProfile step{{{0, 1, 1}, {0.5, 1, 1}, {0.5, 0.2, 0.2}, {1, 0.2, 0.2}}};
    expect_factors(step.at(0.5), 1, 1);
    expect_factors(step.at(0.75), 0.2, 0.2);
    for (double t : {0.5, 0.50000005}) {
        SCOPED_TRACE(t);
        const auto [before, after] = step.around(t);
        expect_factors(before, 1, 1);
        expect_factors(after, 0.2, 0.2);
    }
    const auto [before, after] = step.around(0.25);
    expect_factors(before, 1, 1);
    expect_factors(after, 1, 1);
    // A run of three: the first arrives, the last leaves, the middle does not count.
    const WidthProfile triple{{{0, 1, 1}, {0.5, 1, 1}, {0.5, 3, 3}, {0.5, 0.2, 0.4}, {1, 0.2, 0.4}}};
    const auto [b3, a3] = triple.around(0.5);
    expect_factors(b3, 1, 1);
    expect_factors(a3, 0.2, 0.4);
}

TEST(WidthProfile, MaxFactor) {
    EXPECT_EQ(WidthProfile{}.max_factor(), 1.0);
    EXPECT_EQ((WidthProfile{{{0, 2, 0.5}, {1, 1, 1}}}).max_factor(), 2.0);
    EXPECT_EQ((WidthProfile{{{0, -1, -2}}}).max_factor(), 0.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ((WidthProfile{{{0, nan, 0.5}}}).max_factor(), 0.5);
}

TEST(PressureProfile, Sampling) {
    EXPECT_EQ(PressureProfile{}.at(0.3), 0.5);
    const PressureProfile heavy{{{0.5, 2.0}}};
    for (double t : {0.0, 0.5, 1.0}) EXPECT_EQ(heavy.at(t), 1.0);
    const PressureProfile overflow{{{0, -1e308}, {1, 1e308}}};
    EXPECT_EQ(overflow.at(0.5), 0.5);
    const PressureProfile ramp{{{0, 0.2}, {1, 0.8}}};
    EXPECT_DOUBLE_EQ(ramp.at(0.5), 0.5);
    EXPECT_EQ(ramp.at(-1), 0.2);
    EXPECT_EQ(ramp.at(2), 0.8);
}

TEST(PressureProfile, Reversed) {
    const PressureProfile p{{{0, 0.2}, {0.3, 0.9}, {1, 0.4}}};
    const PressureProfile r = p.reversed();
    ASSERT_EQ(r.points.size(), 3u);
    EXPECT_EQ(r.points[0], (PressurePoint{0, 0.4}));
    EXPECT_DOUBLE_EQ(r.points[1].t, 0.7);
    EXPECT_EQ(r.points[1].pressure, 0.9);
    EXPECT_EQ(r.points[2], (PressurePoint{1, 0.2}));
}

TEST(PressureProfile, Extended) {
    const PressureProfile flat{{{0, 0.2}, {1, 0.2}}};
    struct Case {
        const char* name;
        std::optional<PressureProfile> first;
        double first_length;
        std::optional<PressureProfile> second;
        double second_length;
        std::optional<std::vector<PressurePoint>> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"first only", flat, 10, std::nullopt, 30, {{{0, 0.2}, {0.25, 0.2}, {0.25, 0.5}, {1, 0.5}}}},
        {"second only", std::nullopt, 10, flat, 30, {{{0, 0.5}, {0.25, 0.5}, {0.25, 0.2}, {1, 0.2}}}},
        {"zero lengths", flat, 0, PressureProfile{{{0, 0.9}}}, 0, flat.points},
        {"lengths not numbers", flat, nan, PressureProfile{{{0, 0.9}}}, -5, flat.points},
        {"neither", std::nullopt, 10, std::nullopt, 10, std::nullopt},
        {"both empty", PressureProfile{}, 10, PressureProfile{}, 10, std::nullopt},
        {"ramp then flat", PressureProfile{{{0, 0.2}, {1, 0.8}}}, 10, PressureProfile{{{0, 0.8}, {1, 0.8}}}, 10,
         {{{0, 0.2}, {0.5, 0.8}, {1, 0.8}}}},
        {"clamped and dropped", PressureProfile{{{0, 1.5}, {nan, 0.3}, {1, -1}}}, 1, std::nullopt, 0,
         {{{0, 1}, {1, 0}, {1, 0.5}, {1, 0.5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = PressureProfile::extended(c.first, c.first_length, c.second, c.second_length);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->points, *c.expected);
        }
    }
}

TEST(PressureProfile, FromSamplesRoundsAndSimplifies) {
    const auto points = PressureProfile::from_samples({{0, 0.12345678}, {0.5, 0.12345678}, {1, 0.12345678}});
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], (PressurePoint{0, 0.1235}));
    EXPECT_EQ(points[1], (PressurePoint{1, 0.1235}));
    // Positions are made non-decreasing before simplifying.
    const auto back = PressureProfile::from_samples({{0.5, 0.1}, {0.2, 0.9}, {1, 0.1}});
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1], (PressurePoint{0.5, 0.9}));
    // A long recording ends with at most 512 points.
    Samples wiggle;
    for (int i = 0; i < 20000; ++i) wiggle.emplace_back(i / 19999.0, (i % 2) ? 1.0 : 0.0);
    const auto compact = PressureProfile::from_samples(wiggle);
    EXPECT_EQ(compact.size(), 512u);
    EXPECT_EQ(compact.front().t, 0.0);
    EXPECT_EQ(compact.back().t, 1.0);
}

TEST(Simplify1d, KeepsWhatLeavesTheTolerance) {
    struct Case {
        Samples samples;
        double tolerance;
        std::vector<bool> keep;
    };
    const Case cases[] = {
        {{{0, 0}, {0.5, 0.02}, {1, 0}}, 0.01, {true, true, true}},
        {{{0, 0}, {0.5, 0.005}, {1, 0}}, 0.01, {true, false, true}},
        {{{0, 0}, {0.5, 0.01}, {1, 0}}, 0.01, {true, false, true}},  // equal to the tolerance: no split
        {{{0, 0.3}}, 0.01, {true}},
        {{}, 0.01, {}},
        // Coincident positions: the chord is the mean of the ends.
        {{{0.5, 0}, {0.5, 0.5}, {0.5, 1}}, 0.01, {true, false, true}},
        // Equal distances: the later sample splits first, then the earlier one.
        {{{0, 0}, {0.25, 1}, {0.5, 0}, {0.75, 1}, {1, 0}}, 0.01, {true, true, true, true, true}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(simplify_1d(cases[i].samples, cases[i].tolerance), cases[i].keep);
    }
}

TEST(Thin, EvenlySpreadIndices) {
    auto indices = [](std::size_t count, std::size_t n) {
        Samples s;
        for (std::size_t i = 0; i < count; ++i) s.emplace_back(static_cast<double>(i), 0.0);
        std::vector<int> out;
        for (const auto& [t, v] : thin(s, n)) out.push_back(static_cast<int>(t));
        return out;
    };
    EXPECT_EQ(indices(10, 4), (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(indices(8, 3), (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(indices(5, 5), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(indices(5, 1), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(indices(5, 0), (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace tarnolite_doc::appearance
