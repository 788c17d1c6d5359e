#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/color/blend/blend_mode_json.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_color::blend {
namespace {

tarnolite_json::Result<BlendMode> read_text(const std::string& text) {
    auto tree = tarnolite_json::Tree::parse(text);
    if (!tree) return std::unexpected(tree.error());
    return read_blend_mode(tree->root());
}

TEST(BlendModeJson, WritesNames) {
    for (const BlendMode mode : BlendMode::all()) {
        std::string text;
        {
            tarnolite_json::Writer w(text, tarnolite_json::Writer::Layout::Compact);
            write_blend_mode(w, mode);
        }
        EXPECT_EQ(text, "\"" + std::string(mode.name()) + "\"");
        const auto back = read_text(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, mode);
    }
}

TEST(BlendModeJson, ReadsStringsAndUnitObjects) {
    struct Case {
        const char* text;
        std::optional<BlendMode> expected;
    };
    const Case cases[] = {
        {R"("Multiply")", BlendMode::Multiply},
        {R"({"Multiply": null})", BlendMode::Multiply},
        {R"({"Screen":null})", BlendMode::Screen},
        {R"("multiply")", std::nullopt},
        {R"("Color Burn")", std::nullopt},
        {R"(" Multiply")", std::nullopt},
        {R"({"Multiply": 1})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"Multiply": null, "Screen": null})", std::nullopt},
        {"2", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {R"(["Multiply"])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto from_text = read_text(c.text);
        const nlohmann::json value = nlohmann::json::parse(c.text);
        const auto from_value = read_blend_mode(tarnolite_json::ValueRef(value));
        if (c.expected) {
            ASSERT_TRUE(from_text.has_value()) << from_text.error().message();
            EXPECT_EQ(*from_text, *c.expected);
            ASSERT_TRUE(from_value.has_value()) << from_value.error().message();
            EXPECT_EQ(*from_value, *c.expected);
        } else {
            EXPECT_FALSE(from_text.has_value());
            EXPECT_FALSE(from_value.has_value());
        }
    }
}

TEST(BlendModeJson, UnknownNameListsAllSixteen) {
    const auto result = read_text(R"("multiply")");
    ASSERT_FALSE(result.has_value());
    const std::string message = result.error().message();
    EXPECT_NE(message.find("unknown variant `multiply`"), std::string::npos) << message;
    EXPECT_NE(message.find("`Normal`, `Darken`, `Multiply`, `ColorBurn`"), std::string::npos) << message;
    EXPECT_NE(message.find("`Color`, `Luminosity`"), std::string::npos) << message;
}

TEST(BlendModeJson, NormalMemberIsLeftOut) {
    const auto record = [](BlendMode mode, tarnolite_json::Writer::Layout layout) {
        std::string text;
        tarnolite_json::Writer w(text, layout);
        w.begin_object();
        w.key("opacity");
        w.f32(1.0f);
        write_blend_member(w, mode);
        w.end_object();
        return text;
    };
    EXPECT_EQ(record(BlendMode::Normal, tarnolite_json::Writer::Layout::Compact), R"({"opacity":1.0})");
    EXPECT_EQ(record(BlendMode::Screen, tarnolite_json::Writer::Layout::Compact),
              R"({"opacity":1.0,"blend":"Screen"})");
    EXPECT_EQ(record(BlendMode::Normal, tarnolite_json::Writer::Layout::Pretty), "{\n  \"opacity\": 1.0\n}");

    nlohmann::json value;
    {
        tarnolite_json::Writer w(value);
        w.begin_object();
        write_blend_member(w, BlendMode::Normal);
        w.end_object();
    }
    EXPECT_EQ(value, nlohmann::json::object());
}

}  // namespace
}  // namespace tarnolite_color::blend
