// The raster effects of an effect list with their parameters.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tarnolite/effects/raster.hpp"

namespace tarnolite_effects {
namespace {

using tarnolite_doc::appearance::Effect;

TEST(RasterEffects, IdentifiersMatchExactly) {
    EXPECT_TRUE(is_raster("blur.gaussian"));
    EXPECT_TRUE(is_raster("video.ntscColors"));
    for (const std::string_view no : {"blur.Gaussian", "blur.gaussian ", "plugin.blur", "warp.arc", ""}) {
        EXPECT_FALSE(is_raster(no)) << no;
    }
}

TEST(RasterEffects, ParametersOverDefaults) {
    using namespace raster;
    const std::vector<Effect> list{
        {"blur.gaussian", nlohmann::json{{"radius", 2000}}, true},
        {"stylize.dropShadow", nlohmann::json{{"x", 3}, {"opacity", 50}, {"mode", "normal"}, {"color", "#ff0000"}}, true},
        {"stylize.outerGlow", {}, false},
        {"warp.arc", {}, true},
        {"stylize.innerGlow", nlohmann::json{{"source", "CENTER"}, {"blur", "wide"}}, true},
        {"blur.radial", {}, true},
        {"stylize.feather", nlohmann::json::array(), true},
    };
    const auto got = raster_effects(list);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(std::get<GaussianBlur>(got[0]).radius, 1000.0);
    const auto& shadow = std::get<DropShadow>(got[1]);
    EXPECT_EQ(shadow.dx, 3.0);
    EXPECT_EQ(shadow.dy, 7.0);
    EXPECT_EQ(shadow.opacity, 0.5);
    EXPECT_EQ(shadow.blend, tarnolite_color::blend::BlendMode::Normal);
    EXPECT_EQ(shadow.color.to_hex(), "#ff0000");
    const auto& glow = std::get<InnerGlow>(got[2]);
    EXPECT_TRUE(glow.centre);
    EXPECT_EQ(glow.blur, 5.0);
    EXPECT_EQ(glow.blend, tarnolite_color::blend::BlendMode::Screen);
    EXPECT_EQ(std::get<Pixel>(got[3]).id, "blur.radial");
    EXPECT_EQ(std::get<Feather>(got[4]).radius, 5.0);
}

}  // namespace
}  // namespace tarnolite_effects
