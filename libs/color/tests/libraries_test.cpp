#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tarnolite/color/libraries/builtin.hpp"

namespace tarnolite_color::libraries {
namespace {

TEST(BuiltinLibraries, TableCountsAndLookups) {
    const std::size_t totals[] = {216, 47, 42, 32, 24, 24, 10, 63, 40, 14, 6, 8, 5, 12};
    std::size_t all = 0;
    for (std::size_t i = 0; i < BUILTIN_LIBRARIES.size(); ++i) {
        SCOPED_TRACE(BUILTIN_LIBRARIES[i].id);
        const auto lib = builtin_library(BUILTIN_LIBRARIES[i].id);
        ASSERT_NE(lib, nullptr);
        EXPECT_EQ(lib->name, BUILTIN_LIBRARIES[i].name);
        EXPECT_EQ(lib->len(), totals[i]);
        all += lib->len();
    }
    EXPECT_EQ(all, 543u);
    EXPECT_EQ(builtin_library("radial-glows"), builtin_library("radial-glows"));
    for (const char* id : {"Radial-Glows", "radial_glows", ""}) EXPECT_EQ(builtin_library(id), nullptr) << id;

    const auto web = builtin_library("web-safe-216");
    EXPECT_EQ(web->swatches[0].name, "#000000");
    EXPECT_EQ(web->swatches[5].name, "#0000FF");
    EXPECT_EQ(web->swatches.back().name, "#FFFFFF");
    const auto grays = builtin_library("grays-neutrals");
    EXPECT_EQ(grays->groups[0].swatches.front().paint.if_solid()->color, Color(Gray{0}));
    EXPECT_EQ(grays->groups[0].swatches.back().name, "K=100");
    EXPECT_EQ(grays->groups[1].swatches[0].name, "Warm Gray 1");
    const auto brights = builtin_library("brights");
    EXPECT_EQ(brights->swatch("Vivid Red"), &brights->groups[0].swatches[0]);
    const auto spectrum = builtin_library("spectrum-gradients");
    const auto& stops = spectrum->swatches[0].paint.if_gradient()->gradient.stops;
    ASSERT_EQ(stops.size(), 7u);
    EXPECT_EQ(stops.front().color, stops.back().color);
    EXPECT_EQ(spectrum->swatches[2].name, "Red to Amber");
}

TEST(Generators, OklchFitsTheGamutAndQuantises) {
    EXPECT_EQ(oklch(0, 0, 40), Color(Rgb{0, 0, 0}));
    EXPECT_EQ(oklch(1, 0, 300), Color(Rgb{1, 1, 1}));
    const Rgb vivid = *oklch(0.72, 0.4, 25).if_rgb();
    for (const float v : {vivid.r, vivid.g, vivid.b}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        EXPECT_EQ(std::round(v * 255.0f) / 255.0f, v);
    }
    // On the boundary: some channel is at an end of its range.
    EXPECT_TRUE(vivid.r == 1.0f || vivid.g == 0.0f || vivid.b == 0.0f);

    const Oklch two[] = {{0.3, 0.05, 150}, {0.9, 0.07, 110}};
    const auto g = scale("Moss", two);
    ASSERT_EQ(g.swatches.size(), 9u);
    EXPECT_EQ(g.swatches.front().paint.if_solid()->color, oklch(0.3, 0.05, 150));
    EXPECT_EQ(g.swatches.back().paint.if_solid()->color, oklch(0.9, 0.07, 110));
    const Oklch three[] = {{0.3, 0.05, 150}, {0.6, 0.1, 40}, {0.9, 0.07, 110}};
    EXPECT_EQ(scale("M", three).swatches[4].paint.if_solid()->color, oklch(0.6, 0.1, 40));
    const auto row = hue_row("Vivid", 0.72, 0.4);
    EXPECT_EQ(row.swatches[1].name, "Vivid Orange");
    EXPECT_EQ(row.swatches[11].name, "Vivid Magenta");
    const auto e = even("E", {Color(Rgb{}), Color(Rgb{}), Color(Rgb{})});
    const auto& s = e.paint.if_gradient()->gradient.stops;
    EXPECT_EQ(s[1].offset, 0.5f);
    EXPECT_EQ(s[2].offset, 1.0f);
}

}  // namespace
}  // namespace tarnolite_color::libraries
