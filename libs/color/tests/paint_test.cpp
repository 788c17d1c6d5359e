#include "tarnolite/color/paint.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace tarnolite_color {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

gradient::GradientPaint three_stop_gradient() {
    gradient::GradientPaint g;
    g.gradient.kind = gradient::GradientKind::Radial;
    g.gradient.stops = {
        gradient::GradientStop{.offset = 0.0f, .color = Color::rgb(1, 0, 0), .swatch = "Red", .tint = 0.5f},
        gradient::GradientStop{.offset = 0.5f, .color = Color::rgb(0, 1, 0), .tint = 0.3f},
        gradient::GradientStop{.offset = 1.0f, .color = Color::rgb(0, 0, 1), .swatch = "Blue"},
    };
    g.swatch = "Sunset";
    return g;
}

TEST(PaintLabel, ByVariant) {
    struct Case {
        Paint paint;
        std::string label;
    };
    gradient::GradientPaint freeform;
    freeform.gradient.kind = gradient::GradientKind::Freeform;
    const std::vector<Case> cases = {
        {Paint::none(), "None"},
        {Paint::solid(Color::rgb(1, 0.5f, 0)), "#ff8000"},
        // Channels clamp; 0.5 x 255 = 127.5 rounds away from zero.
        {Paint::solid(Color::rgb(1.2f, -0.1f, 0.5f)), "#ff0080"},
        {Paint::solid(Color::rgb(0.5f, 0.5f, 1), "Blue", 0.5f), "Blue 50% (#8080ff)"},
        {Paint::solid(Color::rgb(0, 0, 1), "Blue", 1.0f), "Blue (#0000ff)"},
        {Paint::solid(Color::rgb(0, 0, 1), "Blue", 0.125f), "Blue 13% (#0000ff)"},
        {Paint::solid(Color::rgb(0, 0, 1), "Blue", 0.995f), "Blue 100% (#0000ff)"},
        {Paint::solid(Color::rgb(0, 0, 1), "Blue", 0.005f), "Blue 1% (#0000ff)"},
        {Paint::solid(Color::rgb(0, 0, 1), "Blue", 0.004f), "Blue 0% (#0000ff)"},
        {Paint::solid(Color::rgb(0, 0, 1), "Blue", -0.2f), "Blue 0% (#0000ff)"},
        {Paint::solid(Color::rgb(0, 0, 1), "Blue", 1.5f), "Blue (#0000ff)"},
        {Paint::solid(Color::rgb(0, 0, 1), "Blue", NaN), "Blue (#0000ff)"},
        {Paint::gradient(three_stop_gradient()), "Radial gradient"},
        {Paint::gradient(gradient::GradientPaint{}), "Linear gradient"},
        {Paint::gradient(freeform), "Freeform gradient"},
        {Paint::pattern("Dots"), "pattern Dots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.paint.label(), c.label);
    }
}

TEST(PaintRegistration, IsLinkedCmykBlackOfEveryInk) {
    const Paint p = Paint::registration();
    const Paint::Solid* s = p.if_solid();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->color, Color::cmyk(1, 1, 1, 1));
    EXPECT_EQ(s->swatch, "[Registration]");
    EXPECT_EQ(s->tint, 1.0f);
    EXPECT_EQ(p.label(), "[Registration] (" + Color::cmyk(1, 1, 1, 1).to_hex() + ")");
}

TEST(PaintMapLinks, SolidResetsTintOfUnlinkedColour) {
    Paint p = Paint::solid(Color::rgb(0.2f, 0.2f, 0.2f), std::nullopt, 0.4f);
    int calls = 0;
    const bool changed = p.map_links([&](Color&, std::optional<std::string>&, float&) {
        ++calls;
        return false;
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p.if_solid()->tint, 1.0f);
}

TEST(PaintMapLinks, ClearingALinkKeepsTheColourAtFullTint) {
    Paint p = Paint::solid(Color::rgb(0.5f, 0.5f, 1), "Blue", 0.5f);
    const bool changed = p.map_links([](Color&, std::optional<std::string>& swatch, float&) {
        swatch.reset();
        return true;
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(p, Paint::solid(Color::rgb(0.5f, 0.5f, 1)));
}

TEST(PaintMapLinks, GradientVisitsEveryStopButNotItsOwnSwatch) {
    Paint p = Paint::gradient(three_stop_gradient());
    std::vector<std::optional<std::string>> seen;
    const bool changed = p.map_links([&](Color&, std::optional<std::string>& swatch, float&) {
        seen.push_back(swatch);
        const bool first = seen.size() == 1;
        swatch.reset();
        return first;
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"Red", std::nullopt, "Blue"}));
    const gradient::GradientPaint& g = *p.if_gradient();
    for (const gradient::GradientStop& stop : g.gradient.stops) {
        EXPECT_FALSE(stop.swatch.has_value());
        EXPECT_EQ(stop.tint, 1.0f);
    }
    EXPECT_EQ(g.swatch, "Sunset");
}

TEST(PaintMapLinks, NoCallsForNonePatternOrStoplessGradient) {
    for (Paint p : {Paint::none(), Paint::pattern("Dots"), Paint::gradient(gradient::GradientPaint{})}) {
        SCOPED_TRACE(p.label());
        int calls = 0;
        EXPECT_FALSE(p.map_links([&](Color&, std::optional<std::string>&, float&) {
            ++calls;
            return true;
        }));
        EXPECT_EQ(calls, 0);
    }
}

TEST(PaintCopy, IsDeepAndEqual) {
    const Paint original = Paint::gradient(three_stop_gradient());
    Paint copy = original.clone();
    EXPECT_EQ(copy, original);
    EXPECT_NE(copy.if_gradient(), original.if_gradient());
    copy.if_gradient()->gradient.stops[1].midpoint = 0.25f;
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.if_gradient()->gradient.stops[1].midpoint, 0.5f);

    // Assignment and moves keep a payload on both sides.
    Paint moved = std::move(copy);
    EXPECT_EQ(moved.if_gradient()->gradient.stops[1].midpoint, 0.25f);
    Paint::Gradient a(three_stop_gradient());
    Paint::Gradient b(std::move(a));
    EXPECT_TRUE(a->gradient.stops.empty());
    a = b;
    EXPECT_EQ(a, b);
}

TEST(PaintEquality, FloatsByValue) {
    const Paint nan_colour = Paint::solid(Color::rgb(NaN, 0, 0));
    EXPECT_NE(nan_colour, nan_colour.clone());

    tarnolite_geom::Affine with_negative_zero{1, -0.0, 0, 1, 0, 0};
    EXPECT_EQ(Paint::pattern("Dots", with_negative_zero), Paint::pattern("Dots"));
    EXPECT_NE(Paint::pattern("Dots"), Paint::pattern("Stripes"));

    EXPECT_EQ(Paint::none(), Paint());
    EXPECT_NE(Paint::none(), Paint::solid(Color()));
    EXPECT_NE(Paint::solid(Color::rgb(0, 0, 0), "A"), Paint::solid(Color::rgb(0, 0, 0)));
    EXPECT_NE(Paint::solid(Color::rgb(0, 0, 0), "A", 0.5f), Paint::solid(Color::rgb(0, 0, 0), "A"));
    EXPECT_NE(Paint::solid(Color::rgb(0, 0, 0)), Paint::solid(Color::gray(1)));

    gradient::GradientPaint g = three_stop_gradient();
    g.freeform = freeform::Freeform{};
    EXPECT_NE(Paint::gradient(g), Paint::gradient(three_stop_gradient()));
}

}  // namespace
}  // namespace tarnolite_color
