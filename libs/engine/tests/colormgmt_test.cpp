// The colour-management commands: working spaces, profile registration and
// document tags, and the colour queries.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/cms/profiles.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
namespace cms = tarnolite_color::cms;

// Process-wide colour state as a fresh process has it, before and after.
struct ColourCommands : ::testing::Test {
    Session s;
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        cms::reset_registry_for_tests();
        ASSERT_TRUE(cms::set_active(cms::ColorSettings{}).has_value());
    }
    std::string error_of(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        return r ? std::string("(succeeded)") : r.error().message();
    }
};

TEST_F(ColourCommands, ColorSettings) {
    auto report = s.execute("edit.colorSettings", json::object());
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ((*report)["intent"], "relative");
    EXPECT_EQ((*report)["profiles"].size(), 6u);
    EXPECT_EQ((*report)["profiles"][4], (json{{"name", "Tarnolite Generic CMYK (SWOP-like)"}, {"kind", "cmyk"}, {"builtin", true}}));

    auto wide = s.execute("edit.colorSettings",
                          json{{"rgb", "Adobe RGB (1998) compatible"}, {"intent", "Relative_Colorimetric"}, {"bpc", 1}});
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ((*wide)["rgb"], "Wide Gamut RGB (1998 primaries)");
    EXPECT_EQ((*wide)["bpc"], true);

    EXPECT_EQ(error_of("edit.colorSettings", json{{"cmyk", "Nope"}, {"intent", "bogus"}}),
              "invalid parameters for `edit.colorSettings`: unknown intent `bogus`");
    EXPECT_EQ(error_of("edit.colorSettings", json{{"rgb", "adobe rgb (1998) compatible"}}),
              "invalid parameters for `edit.colorSettings`: unknown colour profile: adobe rgb (1998) compatible");
    EXPECT_EQ(cms::active_settings().rgb, "Wide Gamut RGB (1998 primaries)");
}

TEST_F(ColourCommands, LoadAndAssignProfiles) {
    EXPECT_EQ(error_of("color.loadProfile", json::object()), "invalid parameters for `color.loadProfile`: missing `path`");
    EXPECT_EQ(error_of("color.loadProfile", json{{"path", "no/such.icc"}}),
              "invalid parameters for `color.loadProfile`: cannot read profile: no/such.icc: No such file or directory");

    ASSERT_TRUE(s.execute("file.new", json::object()).has_value());
    const auto revision = s.active_doc()->revision;
    auto none = s.execute("edit.assignProfile", json{{"rgb", nullptr}});
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(*none, (json{{"rgb", nullptr}, {"cmyk", nullptr}}));
    EXPECT_EQ(s.active_doc()->revision, revision);

    EXPECT_EQ(error_of("edit.assignProfile", json{{"cmyk", "sRGB IEC61966-2.1"}}),
              "invalid parameters for `edit.assignProfile`: unknown cmyk profile `sRGB IEC61966-2.1`");
    EXPECT_EQ(error_of("edit.assignProfile", json{{"rgb", 3}}),
              "invalid parameters for `edit.assignProfile`: `rgb` must be a profile name or null");

    auto tagged = s.execute("edit.assignProfile", json{{"rgb", "Display P3"}, {"cmyk", "Device CMYK (uncalibrated)"}});
    ASSERT_TRUE(tagged.has_value());
    EXPECT_EQ(*tagged, (json{{"rgb", "Display P3"}, {"cmyk", "Device CMYK (uncalibrated)"}}));
    EXPECT_EQ(cms::active_settings().rgb, "Display P3");
    EXPECT_EQ(s.active_doc()->document->color_profiles.cmyk, "Device CMYK (uncalibrated)");
}

TEST_F(ColourCommands, ConvertColor) {
    auto red = s.execute("color.convert", json{{"color", "#ff0000"}});
    ASSERT_TRUE(red.has_value());
    EXPECT_EQ((*red)["model"], "rgb");
    EXPECT_EQ((*red)["values"], (json{1.0, 0.0, 0.0}));
    EXPECT_EQ((*red)["hex"], "#ff0000");
    EXPECT_NEAR((*red)["lab"][0].get<double>(), 54.29, 0.01);

    auto grey = s.execute("color.convert", json{{"color", "#ff0000"}, {"to", "grayscale"}});
    ASSERT_TRUE(grey.has_value());
    EXPECT_EQ((*grey)["model"], "gray");
    EXPECT_NEAR((*grey)["values"][0].get<double>(), 0.4910, 0.0001);

    ASSERT_TRUE(s.execute("edit.colorSettings", json{{"cmyk", "Device CMYK (uncalibrated)"}}).has_value());
    auto device = s.execute("color.convert", json{{"color", "#ff0000"}, {"to", "cmyk"}});
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ((*device)["values"], (json{0.0, 1.0, 1.0, 0.0}));
    EXPECT_EQ((*device)["deltaE"], 0.0);

    EXPECT_EQ(error_of("color.convert", json{{"to", "cmyk"}}), "invalid parameters for `color.convert`: missing or invalid `color`");
    EXPECT_EQ(error_of("color.convert", json{{"color", "#00ff00"}, {"to", "CMYK"}}),
              "invalid parameters for `color.convert`: unknown model `CMYK`");
}

TEST_F(ColourCommands, GamutCheckOfListedColours) {
    ASSERT_TRUE(s.execute("file.new", json::object()).has_value());
    auto listed = s.execute("color.gamutCheck", json{{"colors", {"#ff0000", "#00ff00", "#00ff00", "not a colour", "#808080"}}});
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ((*listed)["checked"], 4);
    const json& out = (*listed)["outOfGamut"];
    ASSERT_GE(out.size(), 1u);
    EXPECT_EQ(out[0]["hex"], "#00ff00");
    EXPECT_EQ(out[0]["count"], 2);
    auto empty = s.execute("color.gamutCheck", json{{"colors", json::array()}});
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, (json{{"checked", 0}, {"outOfGamut", json::array()}}));
}

}  // namespace
}  // namespace tarnolite_engine
