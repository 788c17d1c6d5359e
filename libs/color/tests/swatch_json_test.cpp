#include "tarnolite/color/swatch.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json_text.hpp"
#include "tarnolite/json/reader.hpp"

namespace tarnolite_color::swatch {
namespace {

using testing::compact_text;
using testing::from_text;
using testing::from_value_text;
using testing::value_text;

template <class T>
std::string error_text(std::string_view text) {
    const tarnolite_json::Result<T> r = from_text<T>(text);
    return r ? std::string("(no error)") : r.error().text();
}

TEST(SwatchJson, ReadsWithDefaultsAndWritesEveryKey) {
    struct Case {
        std::string text;
        std::string written;
    };
    const std::vector<Case> cases = {
        {R"({"name":"A","paint":{"type":"none"}})", R"({"name":"A","paint":{"type":"none"},"global":false,"spot":false})"},
        {R"({"spot":true,"extra":{"deep":[1,2]},"paint":{"type":"none"},"global":true,"name":"A"})",
         R"({"name":"A","paint":{"type":"none"},"global":true,"spot":true})"},
        {R"(["A",{"type":"none"}])", R"({"name":"A","paint":{"type":"none"},"global":false,"spot":false})"},
        {R"(["A",{"type":"none"},true])", R"({"name":"A","paint":{"type":"none"},"global":true,"spot":false})"},
        {R"({"name":"[Registration]","paint":{"type":"none"}})",
         R"({"name":"[Registration]","paint":{"type":"none"},"global":false,"spot":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const tarnolite_json::Result<Swatch> s = from_text<Swatch>(c.text);
        ASSERT_TRUE(s.has_value()) << s.error().message();
        EXPECT_EQ(compact_text(*s), c.written);
    }
}

TEST(SwatchJson, ReadErrors) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {R"({"paint":{"type":"none"}})", "missing field `name`"},
        {"{}", "missing field `name`"},
        {R"({"name":"A"})", "missing field `paint`"},
        {R"({"name":"A","name":"B","paint":{"type":"none"}})", "duplicate field `name`"},
        {R"({"name":"A","paint":{"type":"none"},"global":1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"name":"A","paint":{"type":"none"},"global":null})", "invalid type: unit value, expected a boolean"},
        {R"({"name":"A","paint":{"type":"solid"}})", "missing field `color`"},
        {R"(["A"])", "invalid length 1, expected struct Swatch with 4 elements"},
        {R"(["A",{"type":"none"},false,false,1])", "invalid length 5, expected fewer elements in array"},
        {R"("A")", R"(invalid type: string "A", expected struct Swatch)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_text<Swatch>(c.text), c.error);
    }
}

TEST(SwatchGroupJson, FormsAndErrors) {
    const tarnolite_json::Result<SwatchGroup> empty = from_text<SwatchGroup>(R"({"name":"G","swatches":[]})");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, SwatchGroup{.name = "G"});
    EXPECT_EQ(compact_text(*empty), R"({"name":"G","swatches":[]})");

    const tarnolite_json::Result<SwatchGroup> positional =
        from_text<SwatchGroup>(R"(["G",[["A",{"type":"none"}]]])");
    ASSERT_TRUE(positional.has_value());
    EXPECT_EQ(positional->swatches.size(), 1u);

    EXPECT_EQ(error_text<SwatchGroup>(R"({"name":"G"})"), "missing field `swatches`");
    EXPECT_EQ(error_text<SwatchGroup>(R"({"swatches":[]})"), "missing field `name`");
    // One bad swatch fails the whole group.
    EXPECT_EQ(error_text<SwatchGroup>(R"({"name":"G","swatches":[{"name":"A","paint":{"type":"none"}},{"name":"B"}]})"),
              "missing field `paint`");
}

TEST(SwatchJson, RegistrationSwatch) {
    EXPECT_EQ(compact_text(registration()),
              R"({"name":"[Registration]","paint":{"type":"solid","color":{"model":"cmyk","c":1.0,"m":1.0,"y":1.0,"k":1.0}},)"
              R"("global":true,"spot":false})");
}

// The default sets survive every writer and reader unchanged.
TEST(SwatchJson, DefaultSetsRoundTrip) {
    for (bool cmyk : {false, true}) {
        SCOPED_TRACE(cmyk);
        const SwatchSet set = default_swatches(cmyk);
        for (const Swatch& s : set.swatches) {
            SCOPED_TRACE(s.name);
            EXPECT_EQ(from_text<Swatch>(compact_text(s)).value(), s);
            EXPECT_EQ(from_value_text<Swatch>(value_text(s)).value(), s);
        }
        for (const SwatchGroup& g : set.groups) {
            SCOPED_TRACE(g.name);
            EXPECT_EQ(from_text<SwatchGroup>(compact_text(g)).value(), g);
            EXPECT_EQ(from_value_text<SwatchGroup>(value_text(g)).value(), g);
        }
    }
}

TEST(SwatchJson, ListsThroughRecordHooks) {
    const std::vector<Swatch> list = base_swatches().swatches;
    std::string text;
    {
        tarnolite_json::Writer w(text, tarnolite_json::Writer::Layout::Compact);
        w.begin_array();
        for (const Swatch& s : list) write_value(w, s);
        w.end_array();
    }
    const tarnolite_json::Result<tarnolite_json::Tree> tree = tarnolite_json::Tree::parse(text);
    ASSERT_TRUE(tree.has_value());
    std::vector<Swatch> back;
    for (tarnolite_json::ValueRef e : tree->root().elements()) {
        ASSERT_TRUE(read_value(e, back.emplace_back()).has_value());
    }
    EXPECT_EQ(back, list);
}

}  // namespace
}  // namespace tarnolite_color::swatch
