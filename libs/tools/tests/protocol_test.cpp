// The tool protocol's readers, the catalogue and the factory.
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/tools/catalog.hpp"
#include "tarnolite/tools/factory.hpp"
#include "tarnolite/tools/guides.hpp"
#include "tarnolite/tools/key.hpp"
#include "tarnolite/tools/mods.hpp"
#include "tarnolite/tools/pointer_event.hpp"

namespace tarnolite_tools {
namespace {

using json = nlohmann::json;

TEST(Mods, ReadsObjectsAndShortArraysAndRefusesOtherShapes) {
    struct Case {
        const char* text;
        std::optional<Mods> expected;
    };
    const Case cases[] = {
        {"[true]", Mods{.shift = true}},
        {R"({"alt": true, "other": 1})", Mods{.alt = true}},
        {"[false, false, true, false, true]", Mods{.cmd = true, .space = true}},
        {"{}", Mods{}},
        {"[]", Mods{}},
        {"[true, false, false, false, false, true]", std::nullopt},
        {R"({"shift": 1})", std::nullopt},
        {"[1]", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = Mods::from_json(json::parse(c.text));
        if (c.expected) {
            ASSERT_TRUE(got.has_value()) << got.error();
            EXPECT_EQ(*got, *c.expected);
        } else {
            EXPECT_FALSE(got.has_value());
        }
    }
}

TEST(PointerEvent, PressureAndHoldAreClampedAndDefaulted) {
    struct Case {
        const char* event;
        float pressure;
        double hold;
    };
    const Case cases[] = {
        {R"({"pressure": 1.7})", 1.0f, 0.0},
        {R"({"pressure": -2})", 0.0f, 0.0},
        {R"({"pressure": "x"})", 1.0f, 0.0},
        {R"({})", 1.0f, 0.0},
        {R"({"pressure": 0.25, "holdMs": 500})", 0.25f, 0.5},
        {R"({"holdMs": 90000})", 1.0f, 60.0},
        {R"({"holdMs": -5})", 1.0f, 0.0},
        {R"({"holdMs": "500"})", 1.0f, 0.0},
        {"[1, 2]", 1.0f, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        const json event = json::parse(c.event);
        EXPECT_EQ(PointerEvent::json_pressure(event), c.pressure);
        EXPECT_EQ(PointerEvent::json_hold(event), c.hold);
    }
}

TEST(Key, HostNamesAfterAsciiLowerCasing) {
    EXPECT_EQ(Key::from_name("Return"), (Key{KeyCode::Enter, 0}));
    EXPECT_EQ(Key::from_name("ESC"), (Key{KeyCode::Escape, 0}));
    EXPECT_EQ(Key::from_name("ArrowLeft"), (Key{KeyCode::Left, 0}));
    EXPECT_EQ(Key::from_name("]"), (Key{KeyCode::BracketRight, 0}));
    EXPECT_EQ(Key::from_name("closeBracket"), (Key{KeyCode::BracketRight, 0}));
    EXPECT_EQ(Key::from_name("Tab"), (Key{KeyCode::Tab, 0}));
    EXPECT_EQ(Key::from_name("7"), Key::digit_key(7));
    for (const char* other : {"a", "space", "+", "F1", "home", "12", ""}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(Key::from_name(other).has_value());
    }
}

TEST(Catalog, HoldsNinetyUniqueToolsInTwentySevenGroups) {
    std::set<std::string_view> ids;
    std::size_t count = 0;
    for (const auto group : catalog::groups()) {
        EXPECT_FALSE(group.empty());
        for (const auto& tool : group) {
            ++count;
            ids.insert(tool.id);
            EXPECT_EQ(tool.icon.substr(0, 5), "tool-") << tool.id;
            EXPECT_EQ(catalog::tool_info(tool.id), &tool);
        }
    }
    EXPECT_EQ(catalog::groups().size(), catalog::GROUP_COUNT);
    EXPECT_EQ(count, catalog::TOOL_COUNT);
    EXPECT_EQ(ids.size(), catalog::TOOL_COUNT);

    const auto* anchor = catalog::tool_info("anchorPoint");
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->label, "Anchor Point Tool");
    EXPECT_EQ(anchor->shortcut, "Shift+C");
    EXPECT_FALSE(catalog::tool_info("groupSelection")->shortcut.has_value());
    EXPECT_EQ(catalog::tool_info("lineSegment")->shortcut, "\\");
    EXPECT_EQ(catalog::tool_info("mirrorCut")->label, "Mirror & Cut Tool");
    EXPECT_EQ(catalog::tool_info("Pen"), nullptr);
}

TEST(Factory, CataloguedIdsKeepTheirIdAndOthersAnswerSelection) {
    EXPECT_EQ(create("zoom")->id(), "zoom");
    EXPECT_EQ(create("pen")->id(), "pen");
    EXPECT_EQ(create("nonsense")->id(), "selection");
    EXPECT_TRUE(create("pen")->options().is_null());

    testing::FactoryOverride over([](std::string_view id) -> std::unique_ptr<Tool> {
        if (id == "pen") return std::make_unique<NoopTool>("special");
        return nullptr;
    });
    EXPECT_EQ(create("pen")->id(), "special");
    EXPECT_EQ(create("star")->id(), "star");
}

TEST(Guides, ConstructionAnglesByExactPreferenceText) {
    EXPECT_EQ(guides::construction_angles("45\u00B0 Angles"), (std::vector<double>{45, 135}));
    EXPECT_EQ(guides::construction_angles("90\u00B0 & 45\u00B0 & 30\u00B0 Angles"),
              (std::vector<double>{0, 30, 45, 60, 90, 120, 135, 150}));
    EXPECT_EQ(guides::construction_angles("45 Angles"), (std::vector<double>{0, 45, 90, 135}));
    EXPECT_EQ(guides::construction_angles("90\u00B0 & 45\u00B0 Angles"), (std::vector<double>{0, 45, 90, 135}));
}

}  // namespace
}  // namespace tarnolite_tools
