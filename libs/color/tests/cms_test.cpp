#include <cmath>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/cms/generic.hpp"
#include "tarnolite/color/cms/lab.hpp"
#include "tarnolite/color/color.hpp"

namespace tarnolite_color::cms {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

void expect_lab_near(const Lab& actual, const Lab& expected, float tolerance) {
    EXPECT_NEAR(actual.l, expected.l, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

void expect_rgb_near(const Rgb& actual, const Rgb& expected, float tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST(LabFormulas, Constants) {
    EXPECT_EQ(lab::EPSILON, 0.008856452f);
    EXPECT_EQ(lab::KAPPA, 903.2963f);
    // κε rounds to the float just above 8, so L = 8 takes the linear branch.
    EXPECT_EQ(lab::L_THRESHOLD, std::nextafter(8.0f, 9.0f));
}

TEST(LabFormulas, SrgbToLab) {
    const Lab white = lab::srgb_to_lab({1, 1, 1});
    EXPECT_NEAR(white.l, 100.0f, 1e-4f);
    EXPECT_NEAR(white.a, 0.0f, 0.01f);
    EXPECT_NEAR(white.b, 0.0f, 0.01f);
    EXPECT_EQ(lab::srgb_to_lab({0, 0, 0}), (Lab{0, 0, 0}));
    // Below zero the decoding stays linear: Y = -0.1/12.92 and L = κ·Y.
    const float y = (0.2225045f + 0.7168786f + 0.0606169f) * (-0.1f / 12.92f);
    EXPECT_NEAR(lab::srgb_to_lab({-0.1f, -0.1f, -0.1f}).l, lab::KAPPA * y, 1e-3f);
    // Above one it extrapolates.
    EXPECT_GT(lab::srgb_to_lab({1.2f, 1.2f, 1.2f}).l, 100.0f);
}

TEST(LabFormulas, LabToSrgbSnapsWhiteAndBlack) {
    EXPECT_EQ(lab::lab_to_srgb({100, 0, 0}), (Rgb{1, 1, 1}));
    EXPECT_EQ(lab::lab_to_srgb({0, 0, 0}), (Rgb{0, 0, 0}));
    // Round trip of a mid colour.
    const Rgb mid{0.2f, 0.5f, 0.8f};
    expect_rgb_near(lab::lab_to_srgb(lab::srgb_to_lab(mid)), mid, 1e-4f);
}

TEST(LabFormulas, XyzToSrgbStaysInRange) {
    const lab::Xyz cases[] = {{0, 0, 0}, {5, -3, 2}, {-1, -1, -1}, {0.3f, 2.0f, 0.1f}, {NaN, 0.5f, 0.5f}};
    for (const lab::Xyz& xyz : cases) {
        SCOPED_TRACE(testing::Message() << xyz.x << " " << xyz.y << " " << xyz.z);
        const Rgb v = lab::xyz_to_srgb(xyz);
        for (const float c : {v.r, v.g, v.b}) {
            EXPECT_GE(c, 0.0f);
            EXPECT_LE(c, 1.0f);
        }
    }
    // A NaN component poisons every linear channel, each of which then gives 0.
    EXPECT_EQ(lab::xyz_to_srgb({NaN, 0.5f, 0.5f}), (Rgb{0, 0, 0}));
}

TEST(DeltaE2000, PublishedPairs) {
    struct Case {
        Lab first, second;
        float expected;
    };
    const Case cases[] = {
        {{50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}, 2.0425f},
        {{50, 3.1571f, -77.2803f}, {50, 0, -82.7485f}, 2.8615f},
        {{50, 2.8361f, -74.0200f}, {50, 0, -82.7485f}, 3.4412f},
        {{50, -1.3802f, -84.2814f}, {50, 0, -82.7485f}, 1.0000f},
        {{50, 0, 0}, {50, -1, 2}, 2.3669f},
        {{50, 2.5f, 0}, {73, 25, -18}, 27.1492f},
        {{50, 2.5f, 0}, {61, -5, 29}, 22.8977f},
        {{50, 2.5f, 0}, {56, -27, -3}, 31.9030f},
        {{50, 2.5f, 0}, {58, 24, 15}, 19.4535f},
        {{50, 2.5f, 0}, {50, 3.1736f, 0.5854f}, 1.0000f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first.l << " " << c.first.a << " " << c.first.b << " / "
                                        << c.second.l << " " << c.second.a << " " << c.second.b);
        EXPECT_NEAR(lab::delta_e2000(c.first, c.second), c.expected, 1e-4f);
        EXPECT_EQ(lab::delta_e2000(c.first, c.second), lab::delta_e2000(c.second, c.first));
        EXPECT_EQ(lab::delta_e2000(c.first, c.first), 0.0f);
    }
}

TEST(DeltaE2000, NeutralGreysDifferOnlyInLightness) {
    // With a = b = 0 only the lightness term remains: ΔL / S_L.
    const float d = lab::delta_e2000({40, 0, 0}, {60, 0, 0});
    EXPECT_NEAR(d, 20.0f, 1e-5f);  // L̄ = 50 gives S_L = 1
    // Negative zero hues must not turn the hue difference on.
    EXPECT_NEAR(lab::delta_e2000({40, -0.0f, -0.0f}, {60, 0, 0}), d, 1e-6f);
}

// Expected values from an independent double-precision evaluation of the model.
TEST(GenericCmykModel, ForwardModel) {
    const auto model = generic::GenericCmyk::shared();
    EXPECT_EQ(model->to_lab_rel({0, 0, 0, 0}), (Lab{100, 0, 0}));
    struct Case {
        Cmyk cmyk;
        Lab lab;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, {21.24771f, 0.70372f, -0.32654f}},
        {{1, 0, 0, 0}, {59.55963f, -39.07112f, -55.68479f}},
        {{0, 1, 0, 0}, {52.11009f, 79.14896f, -4.81892f}},
        {{0.5f, 0.5f, 0.5f, 0.5f}, {30.51177f, 5.94455f, 3.51703f}},
        {{1, 1, 1, 1}, {6.73242f, 0.52656f, -0.31357f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cmyk.c << " " << c.cmyk.m << " " << c.cmyk.y << " " << c.cmyk.k);
        expect_lab_near(model->to_lab_rel(c.cmyk), c.lab, 2e-3f);
    }
    // Out-of-range inks behave as 0 or 1.
    EXPECT_EQ(model->to_lab_rel({-0.5f, 1.5f, 2, -1}), model->to_lab_rel({0, 1, 1, 0}));
    EXPECT_EQ(model->to_xyz({2, 2, 2, 2}), model->to_xyz({1, 1, 1, 1}));
}

TEST(GenericCmykModel, BlackOverPaperReproducesBlackMeasurement) {
    const auto model = generic::GenericCmyk::shared();
    const lab::Xyz black = lab::lab_to_xyz(model->params().black);
    const lab::Xyz& over_paper = model->primaries_k()[0];
    EXPECT_NEAR(over_paper.x, black.x, 1e-5f);
    EXPECT_NEAR(over_paper.y, black.y, 1e-5f);
    EXPECT_NEAR(over_paper.z, black.z, 1e-5f);
    // Overprints never get lighter than the primary alone.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_LE(model->primaries_k()[i].y, model->primaries()[i].y) << i;
    }
}

TEST(GenericCmykModel, BlackPointIsDarkestRichBlack) {
    const auto model = generic::GenericCmyk::shared();
    // The candidate with K = 1 and CMY = 2/3 is the darkest.
    const lab::Xyz& bp = model->black_point();
    EXPECT_NEAR(bp.x, 0.0097379f, 1e-5f);
    EXPECT_NEAR(bp.y, 0.0096430f, 1e-5f);
    EXPECT_NEAR(bp.z, 0.0076745f, 1e-5f);
}

// Each test leaves the default colour settings active.
class ActiveSettings : public testing::Test {
protected:
    void TearDown() override { ASSERT_TRUE(set_active(ColorSettings{}).has_value()); }
};

TEST_F(ActiveSettings, DefaultsAreSrgbAndGenericCmyk) {
    const ColorSettings defaults;
    EXPECT_EQ(defaults.rgb, "sRGB IEC61966-2.1");
    EXPECT_EQ(defaults.cmyk, "Tarnolite Generic CMYK (SWOP-like)");
    EXPECT_EQ(defaults.intent, Intent::RelativeColorimetric);
    EXPECT_TRUE(defaults.bpc);

    const auto engine = active();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->settings(), defaults);
    EXPECT_NE(engine->cmyk().generic(), nullptr);
    EXPECT_EQ(engine->rgb(), nullptr);
    EXPECT_TRUE(RGB_IS_SRGB.load());
    EXPECT_FALSE(CMYK_IS_DEVICE.load());
    // Every caller shares the one engine.
    EXPECT_EQ(active().get(), engine.get());
}

TEST_F(ActiveSettings, DisplayRgbUnderGenericCmyk) {
    const auto engine = active();
    EXPECT_EQ(engine->display_rgb(Color::cmyk(0, 0, 0, 0)), (Rgb{1, 1, 1}));
    // Solid black alone prints as a dark grey, not as (0, 0, 0).
    expect_rgb_near(engine->display_rgb(Color::cmyk(0, 0, 0, 1)), {0.20355f, 0.19872f, 0.20198f}, 2e-4f);
    expect_rgb_near(engine->display_rgb(Color::cmyk(0, 1, 1, 0)), {0.91528f, 0.12072f, 0.16239f}, 2e-4f);
    // Components are clamped first.
    EXPECT_EQ(engine->display_rgb(Color::cmyk(0, 1.5f, 3, -1)), engine->display_rgb(Color::cmyk(0, 1, 1, 0)));
    // Absolute colorimetry shows the paper's own tint.
    const Rgb paper = engine->cmyk_to_srgb({0, 0, 0, 0}, Colorimetry::Absolute);
    EXPECT_LT(paper.b, paper.r);

    EXPECT_EQ(engine->display_rgb(Color::rgb(1.5f, -0.25f, 0.5f)), (Rgb{1.5f, -0.25f, 0.5f}));
    EXPECT_EQ(engine->display_rgb(Color::gray(0.25f)), (Rgb{0.75f, 0.75f, 0.75f}));
    EXPECT_EQ(engine->display_rgb(Color::gray(1.5f)), (Rgb{0, 0, 0}));
    EXPECT_EQ(engine->display_rgb(Color::lab(100, 0, 0)), (Rgb{1, 1, 1}));
}

TEST_F(ActiveSettings, LabRoutes) {
    const auto engine = active();
    EXPECT_EQ(engine->lab(Color::lab(150, -300, 7)), (Lab{150, -300, 7}));
    // Generic CMYK goes straight through the model, relative to the paper.
    EXPECT_EQ(engine->lab(Color::cmyk(0, 0, 0, 0)), (Lab{100, 0, 0}));
    EXPECT_EQ(engine->lab(Color::cmyk(0.5f, -1, 0, 2)),
              generic::GenericCmyk::shared()->to_lab_rel({0.5f, 0, 0, 1}));
    EXPECT_EQ(engine->lab(Color::rgb(0.2f, 0.4f, 0.6f)), lab::srgb_to_lab({0.2f, 0.4f, 0.6f}));
    EXPECT_EQ(engine->lab(Color::gray(0.25f)), lab::srgb_to_lab({0.75f, 0.75f, 0.75f}));

    ASSERT_TRUE(set_active({.cmyk = "Device CMYK (uncalibrated)"}).has_value());
    // Device CMYK goes through sRGB.
    EXPECT_EQ(active()->lab(Color::cmyk(0, 1, 1, 0)), lab::srgb_to_lab({1, 0, 0}));
}

TEST_F(ActiveSettings, SetActiveSwitchesFlagsAndEngine) {
    const auto before = active();
    ASSERT_TRUE(set_active({.cmyk = "Device CMYK (uncalibrated)", .bpc = false}).has_value());
    EXPECT_TRUE(CMYK_IS_DEVICE.load());
    EXPECT_TRUE(RGB_IS_SRGB.load());
    const auto after = active();
    EXPECT_NE(after.get(), before.get());
    EXPECT_TRUE(after->cmyk().is_device());
    EXPECT_FALSE(after->settings().bpc);
    EXPECT_EQ(after->display_rgb(Color::cmyk(0.5f, 0, 0, 0.5f)), (Rgb{0.25f, 0.5f, 0.5f}));
    // The old handle still works after the swap.
    EXPECT_NE(before->cmyk().generic(), nullptr);

    ASSERT_TRUE(set_active(ColorSettings{}).has_value());
    EXPECT_FALSE(CMYK_IS_DEVICE.load());
    EXPECT_NE(active()->cmyk().generic(), nullptr);
}

TEST_F(ActiveSettings, FailedSetActiveChangesNothing) {
    ASSERT_TRUE(set_active({.cmyk = "Device CMYK (uncalibrated)"}).has_value());
    const auto before = active();
    struct Case {
        ColorSettings settings;
        std::string message;
    };
    const Case cases[] = {
        {{.cmyk = "No Such CMYK"}, "unknown colour profile: No Such CMYK"},
        {{.cmyk = "device cmyk (uncalibrated)"}, "unknown colour profile: device cmyk (uncalibrated)"},
        // With both names wrong the RGB name is reported.
        {{.rgb = "No Such RGB", .cmyk = "No Such CMYK"}, "unknown colour profile: No Such RGB"},
        {{.rgb = "srgb iec61966-2.1"}, "unknown colour profile: srgb iec61966-2.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = set_active(c.settings);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind, CmsError::Kind::UnknownProfile);
        EXPECT_EQ(result.error().message(), c.message);
        EXPECT_EQ(active().get(), before.get());
        EXPECT_TRUE(CMYK_IS_DEVICE.load());
        EXPECT_TRUE(RGB_IS_SRGB.load());
    }
}

TEST_F(ActiveSettings, ConversionsRaceWithSettingChanges) {
    // Readers on several threads while the settings flip between generic and
    // device CMYK: every answer is one of the two engines' answers.
    const Color red = Color::cmyk(0, 1, 1, 0);
    const Rgb generic_red = active()->display_rgb(red);
    const Rgb device_red{1, 0, 0};
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const Rgb v = red.to_rgb();
                if (v != generic_red && v != device_red) bad.fetch_add(1);
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(set_active({.cmyk = i % 2 == 0 ? DEVICE_CMYK_PROFILE_NAME : GENERIC_CMYK_PROFILE_NAME}).has_value());
    }
    stop.store(true);
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(CmsErrorText, Messages) {
    EXPECT_EQ((CmsError{CmsError::Kind::InvalidIcc, "truncated"}).message(), "invalid ICC profile: truncated");
    EXPECT_EQ((CmsError{CmsError::Kind::Unsupported, "x"}).message(), "unsupported: x");
    EXPECT_EQ((CmsError{CmsError::Kind::CannotRead, "a.icc: gone"}).message(), "cannot read profile: a.icc: gone");
}

}  // namespace
}  // namespace tarnolite_color::cms
