#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/color/color_json.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_color {
namespace {

using tarnolite_json::Tree;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

std::string compact(const Color& c) {
    std::string out;
    Writer w(out, Writer::Layout::Compact);
    write_color(w, c);
    return out;
}

nlohmann::json in_memory(const Color& c) {
    nlohmann::json out;
    Writer w(out);
    write_color(w, c);
    return out;
}

// The three roads: straight from text, from an in-memory value, and from
// content buffered by an enclosing tagged record. Each gives "ok: <compact
// text of the colour read>" or the error message.
enum class Road { Text, Value, Buffered };

template <class F>
std::string outcome(Road road, const std::string& text, F&& read) {
    auto describe = [](const auto& r) -> std::string {
        if (!r) return r.error().message();
        if constexpr (std::is_same_v<std::decay_t<decltype(*r)>, Color>) {
            return "ok: " + compact(*r);
        } else {
            return "ok";
        }
    };
    if (road == Road::Value) {
        const nlohmann::json value = nlohmann::json::parse(text);
        return describe(read(ValueRef(value)));
    }
    auto tree = Tree::parse(text);
    if (!tree) return "syntax: " + tree.error().message();
    return describe(read(road == Road::Buffered ? tree->root().as_buffered() : tree->root()));
}

TEST(ColorJson, WrittenForms) {
    EXPECT_EQ(compact(Color::rgb(1.0f, 0.5f, 0.1f)), R"({"model":"rgb","r":1.0,"g":0.5,"b":0.1})");
    EXPECT_EQ(compact(Color::cmyk(0, 1, 1, 0)), R"({"model":"cmyk","c":0.0,"m":1.0,"y":1.0,"k":0.0})");
    EXPECT_EQ(compact(Color::gray(-0.0f)), R"({"model":"gray","k":-0.0})");
    EXPECT_EQ(compact(Color::lab(150, -20.25f, 1e-7f)), R"({"model":"lab","l":150.0,"a":-20.25,"b":1e-7})");
    std::string pretty;
    {
        Writer w(pretty, Writer::Layout::Pretty);
        write_color(w, Color::gray(0.25f));
    }
    EXPECT_EQ(pretty, "{\n  \"model\": \"gray\",\n  \"k\": 0.25\n}");
    // In memory: widened components, keys in byte order.
    EXPECT_EQ(tarnolite_json::to_compact_text(in_memory(Color::rgb(1.0f, 0.5f, 0.1f))),
              R"({"b":0.10000000149011612,"g":0.5,"model":"rgb","r":1.0})");
    EXPECT_EQ(tarnolite_json::to_compact_text(in_memory(Color::cmyk(0, 0, 0, 1))),
              R"({"c":0.0,"k":1.0,"m":0.0,"model":"cmyk","y":0.0})");
    EXPECT_EQ(tarnolite_json::to_compact_text(in_memory(Color::lab(1, 2, 3))),
              R"({"a":2.0,"b":3.0,"l":1.0,"model":"lab"})");
}

TEST(ColorJson, AcceptedFormsOnEveryRoad) {
    struct Case {
        const char* text;
        const char* read;
    };
    const Case cases[] = {
        {R"({"model": "rgb", "r": 1, "g": 0, "b": 0})", R"({"model":"rgb","r":1.0,"g":0.0,"b":0.0})"},
        {R"({"r": 1, "g": 0.5, "b": 0.25, "model": "rgb"})", R"({"model":"rgb","r":1.0,"g":0.5,"b":0.25})"},
        {R"({"r": 0, "model": "rgb", "k": 5, "x": [1, {}], "g": 0, "b": 2.5})", R"({"model":"rgb","r":0.0,"g":0.0,"b":2.5})"},
        {R"(["cmyk", 0, 1, 1, 0])", R"({"model":"cmyk","c":0.0,"m":1.0,"y":1.0,"k":0.0})"},
        {R"(["gray", 0.5])", R"({"model":"gray","k":0.5})"},
        {R"({"model": "lab", "l": 150, "a": -128, "b": 127})", R"({"model":"lab","l":150.0,"a":-128.0,"b":127.0})"},
        // A fraction rounds to 64 bits and then to 32.
        {R"({"model": "gray", "k": 0.1})", R"({"model":"gray","k":0.1})"},
    };
    for (const Case& c : cases) {
        for (Road road : {Road::Text, Road::Value, Road::Buffered}) {
            SCOPED_TRACE(testing::Message() << c.text << " road " << static_cast<int>(road));
            EXPECT_EQ(outcome(road, c.text, read_color), std::string("ok: ") + c.read);
        }
    }
}

TEST(ColorJson, Errors) {
    struct Case {
        const char* text;
        const char* message;  // from text; the in-memory road gives the same without position
    };
    const Case cases[] = {
        {R"({"model": "gray"})", "missing field `k` at line 1 column 1"},
        {R"({"model": "rgb", "g": 0})", "missing field `r` at line 1 column 1"},
        {R"({"r": 1, "g": 1, "b": 1})", "missing field `model` at line 1 column 1"},
        {"[]", "missing field `model` at line 1 column 1"},
        {R"({"model": "RGB"})", "unknown variant `RGB`, expected one of `rgb`, `cmyk`, `gray`, `lab` at line 1 column 11"},
        {R"({"model": "Gray", "k": 1})", "unknown variant `Gray`, expected one of `rgb`, `cmyk`, `gray`, `lab` at line 1 column 11"},
        {R"("#ff0000")", R"(invalid type: string "#ff0000", expected internally tagged enum Color at line 1 column 1)"},
        {"3", "invalid type: integer `3`, expected internally tagged enum Color at line 1 column 1"},
        {"null", "invalid type: unit value, expected internally tagged enum Color at line 1 column 1"},
        {R"({"model": 2, "k": 1})", "invalid type: integer `2`, expected variant identifier at line 1 column 11"},
        {R"(["gray"])", "invalid length 0, expected struct variant Color::Gray with 1 element at line 1 column 1"},
        {R"(["rgb", 1, 2])", "invalid length 2, expected struct variant Color::Rgb with 3 elements at line 1 column 1"},
        {R"(["cmyk"])", "invalid length 0, expected struct variant Color::Cmyk with 4 elements at line 1 column 1"},
        {R"(["lab", 1])", "invalid length 1, expected struct variant Color::Lab with 3 elements at line 1 column 1"},
        {R"(["gray", 1, 2])", "invalid length 2, expected 1 element in sequence at line 1 column 1"},
        {R"({"model": "rgb", "r": "1", "g": 0, "b": 0})", R"(invalid type: string "1", expected f32 at line 1 column 23)"},
        {R"({"model": "gray", "k": null})", "invalid type: unit value, expected f32 at line 1 column 24"},
        {R"({"model": "gray", "k": [1]})", "invalid type: sequence, expected f32 at line 1 column 24"},
        // Past single precision: kept, it would be an infinity no file can hold.
        {R"({"model": "rgb", "r": 1e300, "g": 0, "b": 0})",
         "invalid value: floating point `1e+300`, expected an f32 between -3.4028235e38 and 3.4028235e38 at line 1 column 23"},
        {R"({"model": "gray", "k": -3.5e38})",
         "invalid value: floating point `-3.5e+38`, expected an f32 between -3.4028235e38 and 3.4028235e38 at line 1 column 24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(outcome(Road::Text, c.text, read_color), c.message);
        std::string plain = c.message;
        plain.erase(plain.rfind(" at line"));
        EXPECT_EQ(outcome(Road::Value, c.text, read_color), plain);
    }
}

TEST(ColorJson, RepeatedKeysOnlyFromText) {
    const std::string two_models = "{\"model\": \"rgb\", \"r\": 0, \"g\": 0, \"b\": 0,\n \"model\": \"rgb\"}";
    EXPECT_EQ(outcome(Road::Text, two_models, read_color), "duplicate field `model` at line 2 column 2");
    EXPECT_EQ(outcome(Road::Value, two_models, read_color), R"(ok: {"model":"rgb","r":0.0,"g":0.0,"b":0.0})");
    const std::string two_r = R"({"model": "rgb", "r": 0, "g": 0, "b": 0, "r": 1})";
    EXPECT_EQ(outcome(Road::Text, two_r, read_color), "duplicate field `r` at line 1 column 42");
    EXPECT_EQ(outcome(Road::Value, two_r, read_color), R"(ok: {"model":"rgb","r":1.0,"g":0.0,"b":0.0})");
}

TEST(ColorJson, NumberedTagOnlyInBufferedContent) {
    EXPECT_EQ(outcome(Road::Buffered, R"({"model": 2, "k": 1})", read_color), R"(ok: {"model":"gray","k":1.0})");
    EXPECT_EQ(outcome(Road::Buffered, R"([0, 1, 0.5, 0])", read_color), R"(ok: {"model":"rgb","r":1.0,"g":0.5,"b":0.0})");
    EXPECT_EQ(outcome(Road::Buffered, R"({"model": 4, "k": 1})", read_color),
              "invalid value: integer `4`, expected variant index 0 <= i < 4 at line 1 column 11");
    EXPECT_EQ(outcome(Road::Value, R"({"model": 2, "k": 1})", read_color),
              "invalid type: integer `2`, expected variant identifier");
    // A colour nested in another tagged record's body is buffered too.
    auto tree = Tree::parse(R"({"type": "solid", "color": {"model": 1, "c": 0, "m": 0, "y": 0, "k": 1}})");
    constexpr std::string_view kinds[] = {"solid"};
    auto paint = tarnolite_json::read_tagged(tree->root(), "type", "Paint", kinds);
    ASSERT_TRUE(paint.has_value());
    EXPECT_EQ(read_color(*paint->body.find("color"))->model(), Model::Cmyk);
}

TEST(ColorJson, ListsAndPairs) {
    EXPECT_EQ(outcome(Road::Value, R"([{"model": "gray", "k": 1}, ["rgb", 0, 0, 0]])", read_color_list), "ok");
    EXPECT_EQ(outcome(Road::Value, R"([{"model": "gray", "k": 1}, {"model": "grey", "k": 1}])", read_color_list),
              "unknown variant `grey`, expected one of `rgb`, `cmyk`, `gray`, `lab`");
    EXPECT_EQ(outcome(Road::Value, R"({"model": "gray", "k": 1})", read_color_list),
              "invalid type: map, expected a sequence");
    const std::string gray = R"({"model": "gray", "k": 1})";
    EXPECT_EQ(outcome(Road::Text, "[" + gray + ", " + gray + "]", read_color_pair), "ok");
    EXPECT_EQ(outcome(Road::Text, "[" + gray + "]", read_color_pair),
              "invalid length 1, expected an array of length 2 at line 1 column 1");
    EXPECT_EQ(outcome(Road::Text, "[" + gray + ", " + gray + ", " + gray + "]", read_color_pair),
              "invalid length 3, expected fewer elements in array at line 1 column 1");
    EXPECT_EQ(outcome(Road::Text, gray, read_color_pair),
              "invalid type: map, expected an array of length 2 at line 1 column 1");
    auto pair = Tree::parse(R"([["gray", 0.5], ["lab", 1, 2, 3]])");
    const auto read = read_color_pair(pair->root());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ((*read)[0], Color::gray(0.5f));
    EXPECT_EQ((*read)[1], Color::lab(1, 2, 3));
}

TEST(ColorJson, RoundTripsBitForBit) {
    const unsigned seed = 2102;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const auto component = [&] {
        float f;
        do {
            f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        } while (!std::isfinite(f));
        return (rng() & 1) != 0 ? f : static_cast<float>(rng() % 1001) / 1000.0f;
    };
    for (int i = 0; i < 2000; ++i) {
        Color c;
        switch (rng() % 4) {
            case 0: c = Color::rgb(component(), component(), component()); break;
            case 1: c = Color::cmyk(component(), component(), component(), component()); break;
            case 2: c = Color::gray(component()); break;
            default: c = Color::lab(component(), component(), component()); break;
        }
        const std::string text = compact(c);
        auto tree = Tree::parse(text);
        ASSERT_EQ(read_color(tree->root()).value(), c) << text;
        const nlohmann::json value = in_memory(c);
        ASSERT_EQ(read_color(ValueRef(value)).value(), c) << text;
        const std::string printed = tarnolite_json::to_pretty_text(value);
        auto printed_tree = Tree::parse(printed);
        ASSERT_EQ(read_color(printed_tree->root()).value(), c) << printed;
    }
}

}  // namespace
}  // namespace tarnolite_color
