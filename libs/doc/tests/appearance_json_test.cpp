// JSON forms of appearances, their items, fill items, live effect entries and
// graphic styles.
#include <gtest/gtest.h>

#include "appearance_testing.hpp"
#include "tarnolite/doc/appearance_json.hpp"
#include "tarnolite/doc/doc_json.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/graphic_style.hpp"

namespace tarnolite_doc::appearance {
namespace {

using tarnolite_color::Paint;
using testing::error_text;
using testing::read_json;
using testing::Source;
using testing::write_memory;
using testing::write_text;

constexpr const char* NONE = R"({"type":"none"})";

std::string fill_text(const FillLayer& f) {
    return write_text([&](auto& w) { write_item(w, AppearanceItem(f)); });
}

// ---- fill items

TEST(FillLayerJson, DefaultsLeftOutAndRead) {
    const auto item = read_json(R"({"kind": "fill", "paint": {"type": "none"}})", read_item);
    ASSERT_TRUE(item) << item.error().message();
    ASSERT_TRUE(is_fill(*item));
    EXPECT_EQ(std::get<FillLayer>(*item), FillLayer::with(Paint::none()));
    EXPECT_EQ(write_text([&](auto& w) { write_item(w, *item); }), R"({"kind":"fill","paint":{"type":"none"}})");

    const auto same = read_json(R"(["fill", {"type": "none"}])", read_item);
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, *item);
}

TEST(FillLayerJson, Values) {
    struct Case {
        const char* body;    // keys after the paint
        const char* written; // expected keys after the paint, or "" for none
    };
    const Case cases[] = {
        {R"("opacity": 1)", ""},
        {R"("opacity": 0.25)", R"(,"opacity":0.25)"},
        {R"("opacity": 2)", R"(,"opacity":2.0)"},
        {R"("Visible": false)", ""},
        {R"("visible": false)", R"(,"visible":false)"},
        {R"("visible": true)", ""},
        {R"("effects": [])", ""},
        {R"("overprint": true, "blend": "Screen")", R"(,"blend":"Screen","overprint":true)"},
        {R"("overprint": true, "effects": [{"id": "a.b"}], "visible": false)",
         R"(,"visible":false,"effects":[{"id":"a.b","params":null,"visible":true}],"overprint":true)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto f = read_json(std::string(R"({"paint": {"type": "none"}, )") + c.body + "}", FillLayer::deserialize);
        ASSERT_TRUE(f) << f.error().message();
        EXPECT_EQ(fill_text(*f), std::string(R"({"kind":"fill","paint":)") + NONE + c.written + "}");
    }
}

TEST(FillLayerJson, Errors) {
    std::string seven = R"([{"type": "none"}, 1, "Normal", true, [], false, 0])";
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"kind": "fill"})", "missing field `paint`"},
        {R"({"kind": "fill", "paint": {"type": "none"}, "opacity": 1, "opacity": 1})", "duplicate field `opacity`"},
        {R"({"kind": "fill", "paint": {"type": "none"}, "opacity": "0.5"})", R"(invalid type: string "0.5", expected f32)"},
        {R"({"kind": "fill", "paint": {"type": "none"}, "overprint": 1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"kind": "fill", "paint": {"type": "none"}, "effects": null})", "invalid type: unit value, expected a sequence"},
        {R"(["fill"])", "invalid length 0, expected struct FillLayer with 6 elements"},
        {R"(["fill", {"type": "none"}, 1, "Normal", true, [], false, 0])", "invalid length 7, expected 6 elements in sequence"},
        {R"(["fill", {"type": "none"}, null])", "invalid type: unit value, expected f32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_text(read_json(c.text, read_item)), c.error);
    }
}

// ---- live effect entries

TEST(EffectJson, ReadsBothFormsAndWritesEveryKey) {
    const auto list = read_json(R"([{"id": "stylize.dropShadow"}, ["stylize.dropShadow"], {"id": "x", "enabled": false}])",
                                Effect::deserialize);
    ASSERT_TRUE(list) << list.error().message();
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0], (Effect{"stylize.dropShadow", {}, true}));
    EXPECT_EQ((*list)[1], (*list)[0]);
    EXPECT_TRUE((*list)[2].visible);
    EXPECT_EQ(write_text([&](auto& w) { write_effects(w, *list); }),
              R"([{"id":"stylize.dropShadow","params":null,"visible":true},)"
              R"({"id":"stylize.dropShadow","params":null,"visible":true},{"id":"x","params":null,"visible":true}])");
    EXPECT_TRUE(read_json("[]", Effect::deserialize)->empty());
}

TEST(EffectJson, ParamsKeptAsReadWithSortedKeys) {
    const auto list = read_json(R"([{"id": "not.catalogued", "params": {"b": 1, "a": [1, 2.5]}, "visible": false}])",
                                Effect::deserialize, Source::Text);
    ASSERT_TRUE(list);
    const std::string text = write_text([&](auto& w) { write_effects(w, *list); });
    EXPECT_EQ(text, R"([{"id":"not.catalogued","params":{"a":[1,2.5],"b":1},"visible":false}])");
    EXPECT_EQ(effects_value(*list)[0]["params"]["b"], nlohmann::json(1));
    const auto back = read_json(text, Effect::deserialize);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *list);
    // The integer 1 and the float 1.0 are different parameters.
    Effect changed = (*list)[0];
    changed.params.get_mut()["b"] = 1.0;
    EXPECT_NE(changed, (*list)[0]);
}

TEST(EffectJson, Errors) {
    struct Case {
        const char* text;
        Source source;
        const char* error;
    };
    const Case cases[] = {
        {"null", Source::Buffered, "invalid type: unit value, expected a sequence"},
        {R"([5])", Source::Buffered, "invalid type: integer `5`, expected struct Effect"},
        {R"([[]])", Source::Buffered, "invalid length 0, expected struct Effect with 3 elements"},
        {R"([{"params": {}}])", Source::Buffered, "missing field `id`"},
        {R"([{"id": 5}])", Source::Buffered, "invalid type: integer `5`, expected a string"},
        {R"([{"id": "a", "visible": 1}])", Source::Buffered, "invalid type: integer `1`, expected a boolean"},
        {R"([{"id": "a", "id": "a"}])", Source::Buffered, "duplicate field `id`"},
        {R"([["a", null, true, 1]])", Source::Buffered, "invalid length 4, expected 3 elements in sequence"},
        {R"([["a", null, true, 1]])", Source::Text, "invalid length 4, expected fewer elements in array"},
        {R"([["a", null, null]])", Source::Buffered, "invalid type: unit value, expected a boolean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_text(read_json(c.text, Effect::deserialize, c.source)), c.error);
    }
}

// ---- appearances

Appearance sample() {
    Appearance a = Appearance::basic(Paint::none(), Paint::none(), 2.0);
    a.effects.push_back(Effect{"distort.roughen", JsonValue(nlohmann::json{{"size", 5}}), true});
    a.contents_index = 1;
    return a;
}

TEST(AppearanceJson, WritesInEachForm) {
    EXPECT_EQ(write_text([](auto& w) { Appearance{}.serialize(w); }), R"({"items":[]})");
    EXPECT_EQ(appearance_value(Appearance{}), nlohmann::json::parse(R"({"items":[]})"));

    const Appearance a = sample();
    const std::string compact = write_text([&](auto& w) { a.serialize(w); });
    EXPECT_EQ(compact, R"({"items":[{"kind":"fill","paint":{"type":"none"}},{"kind":"stroke","paint":{"type":"none"},"width":2.0}],)"
                       R"("effects":[{"id":"distort.roughen","params":{"size":5},"visible":true}],"contents_index":1})");
    const std::string pretty = write_text([&](auto& w) { a.serialize(w); }, tarnolite_json::Writer::Layout::Pretty);
    EXPECT_LT(pretty.find("\"items\""), pretty.find("\"contents_index\""));
    EXPECT_EQ(nlohmann::json::parse(pretty), nlohmann::json::parse(compact));

    // The in-memory value lists its keys in byte order, "kind" among them.
    const nlohmann::json value = appearance_value(a);
    EXPECT_EQ(tarnolite_json::to_compact_text(value).substr(0, 40), R"({"contents_index":1,"effects":[{"id":"di)");
    EXPECT_EQ(value["items"][1].begin().key(), "kind");

    for (Source source : {Source::Text, Source::Buffered, Source::Memory}) {
        SCOPED_TRACE(testing::source_name(source));
        const auto back = read_json(compact, read_appearance, source);
        ASSERT_TRUE(back) << back.error().message();
        EXPECT_EQ(*back, a);
    }
}

TEST(AppearanceJson, ReadsShortForms) {
    for (const char* text : {"{}", "[]", "[[], [], null]", R"({"Items": [1], "version": {"deep": [[[{}]]]}})",
                             R"({"contents_index": null, "effects": []})"}) {
        SCOPED_TRACE(text);
        const auto a = read_json(text, read_appearance, Source::Text);
        ASSERT_TRUE(a) << a.error().message();
        EXPECT_EQ(*a, Appearance{});
    }
    // A present 0 is kept and written back.
    const auto zero = read_json(R"({"items": [], "contents_index": 0})", read_appearance, Source::Text);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->contents_index, std::optional<std::size_t>(0));
    EXPECT_NE(*zero, Appearance{});
    EXPECT_EQ(write_text([&](auto& w) { zero->serialize(w); }), R"({"items":[],"contents_index":0})");
    // The tag may come last and is written first.
    const auto late_tag = read_json(R"({"items": [{"paint": {"type": "none"}, "kind": "fill"}]})", read_appearance);
    ASSERT_TRUE(late_tag);
    EXPECT_EQ(write_text([&](auto& w) { late_tag->serialize(w); }), R"({"items":[{"kind":"fill","paint":{"type":"none"}}]})");
    // A stroke item given as an array.
    const auto array_item = read_json(R"({"items": [["stroke", {"type": "none"}, 2]]})", read_appearance);
    ASSERT_TRUE(array_item);
    EXPECT_EQ(*array_item->stroke(), StrokeLayer::with(Paint::none(), 2.0));
    EXPECT_EQ(*read_optional_appearance(tarnolite_json::ValueRef(nlohmann::json(nullptr))), std::nullopt);
    EXPECT_EQ(write_text([](auto& w) { write_optional_appearance(w, std::nullopt); }), "null");
}

TEST(AppearanceJson, Errors) {
    struct Case {
        const char* text;
        Source source;
        const char* error;
    };
    const Case cases[] = {
        {"null", Source::Text, "invalid type: unit value, expected struct Appearance"},
        {R"("a")", Source::Memory, R"(invalid type: string "a", expected struct Appearance)"},
        {R"({"items": [], "items": []})", Source::Text, "duplicate field `items`"},
        {R"({"contents_index": null, "contents_index": 1})", Source::Text, "duplicate field `contents_index`"},
        {R"({"items": null})", Source::Text, "invalid type: unit value, expected a sequence"},
        {R"({"contents_index": -1})", Source::Text, "invalid value: integer `-1`, expected usize"},
        {R"({"contents_index": 1.5})", Source::Text, "invalid type: floating point `1.5`, expected usize"},
        {R"({"contents_index": "1"})", Source::Text, R"(invalid type: string "1", expected usize)"},
        {"[[], [], null, 0]", Source::Memory, "invalid length 4, expected 3 elements in sequence"},
        {"[[], [], null, 0]", Source::Text, "invalid length 4, expected fewer elements in array"},
        {R"({"items": ["fill"]})", Source::Text, R"(invalid type: string "fill", expected internally tagged enum AppearanceItem)"},
        {R"({"items": [[]]})", Source::Text, "missing field `kind`"},
        {R"({"items": [{"paint": {"type": "none"}}]})", Source::Text, "missing field `kind`"},
        {R"({"items": [{"kind": "fill", "kind": "fill", "paint": {"type": "none"}}]})", Source::Text,
         "duplicate field `kind`"},
        {R"({"items": [{"kind": "Fill"}]})", Source::Text, "unknown variant `Fill`, expected `fill` or `stroke`"},
        {R"({"items": [{"kind": 1, "paint": {"type": "none"}, "width": 1}]})", Source::Text,
         "invalid type: integer `1`, expected variant identifier"},
        {R"({"items": [{"kind": 2}]})", Source::Buffered, "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        {R"({"items": [{"kind": 2}]})", Source::Memory, "invalid value: integer `2`, expected variant index 0 <= i < 2"},
        {R"({"items": [{"kind": null}]})", Source::Memory, "invalid type: unit value, expected variant identifier"},
        // A fault of the tag is found before a fault of the body.
        {R"({"items": [{"width": "x", "kind": "Stroke"}]})", Source::Text,
         "unknown variant `Stroke`, expected `fill` or `stroke`"},
        {R"({"items": [{"kind": "stroke", "paint": {"type": "none"}}]})", Source::Text, "missing field `width`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_text(read_json(c.text, read_appearance, c.source)), c.error);
    }
}

TEST(AppearanceJson, IntegerTagsWhereContentIsBuffered) {
    for (Source source : {Source::Buffered, Source::Memory}) {
        SCOPED_TRACE(testing::source_name(source));
        const auto a = read_json(R"({"items": [{"kind": 1, "paint": {"type": "none"}, "width": 3}, [0, {"type": "none"}]]})",
                                 read_appearance, source);
        ASSERT_TRUE(a) << a.error().message();
        ASSERT_EQ(a->items.size(), 2u);
        EXPECT_TRUE(is_stroke(a->items[0]));
        EXPECT_TRUE(is_fill(a->items[1]));
    }
}

TEST(AppearanceJson, TextErrorsCarryTheirPlace) {
    const auto r = read_json("{\n  \"items\": [\n    {\"kind\": \"Fill\"}\n  ]\n}", read_appearance, Source::Text);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "unknown variant `Fill`, expected `fill` or `stroke` at line 3 column 14");
}

}  // namespace
}  // namespace tarnolite_doc::appearance

namespace tarnolite_doc {
namespace {

using testing::error_text;
using testing::read_json;
using testing::Source;
using testing::write_text;

TEST(GraphicStyleJson, MinimalStyle) {
    const auto s = read_json(R"({"name": "A", "appearance": {}})", GraphicStyle::deserialize, Source::Text);
    ASSERT_TRUE(s) << s.error().message();
    GraphicStyle expected;
    expected.name = "A";
    EXPECT_EQ(*s, expected);
    EXPECT_EQ(write_text([&](auto& w) { s->serialize(w); }), R"({"name":"A","appearance":{"items":[]}})");
}

TEST(GraphicStyleJson, EveryKeyInOrder) {
    GraphicStyle s;
    s.name = "B";
    s.appearance = appearance::Appearance::basic(tarnolite_color::Paint::none(), tarnolite_color::Paint::none(), 1.0);
    s.id = 7;
    s.opacity = 0.5f;
    s.blend = tarnolite_color::blend::BlendMode::Multiply;
    s.isolate = true;
    s.knockout = node::Knockout::Off;
    s.unit_box = true;
    const std::string text = write_text([&](auto& w) { s.serialize(w); });
    EXPECT_EQ(text, R"({"name":"B","appearance":{"items":[{"kind":"fill","paint":{"type":"none"}},)"
                    R"({"kind":"stroke","paint":{"type":"none"},"width":1.0}]},"id":7,"opacity":0.5,"blend":"Multiply",)"
                    R"("isolate":true,"knockout":"off","unit_box":true})");
    for (Source source : {Source::Text, Source::Memory}) {
        const auto back = read_json(text, GraphicStyle::deserialize, source);
        ASSERT_TRUE(back) << back.error().message();
        EXPECT_EQ(*back, s);
    }
}

TEST(GraphicStyleJson, KnockoutIsReadLeniently) {
    struct Case {
        const char* value;
        std::optional<node::Knockout> knockout;
    };
    const Case cases[] = {
        {"true", node::Knockout::On}, {"false", node::Knockout::Neutral}, {R"(" OFF ")", node::Knockout::Off},
        {R"("On")", node::Knockout::On}, {R"("neutral")", node::Knockout::Neutral}, {R"("maybe")", std::nullopt},
        {"1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto s = read_json(std::string(R"({"name": "A", "appearance": {}, "knockout": )") + c.value + "}",
                                 GraphicStyle::deserialize, Source::Text);
        if (c.knockout) {
            ASSERT_TRUE(s) << s.error().message();
            EXPECT_EQ(s->knockout, *c.knockout);
        } else {
            EXPECT_EQ(error_text(s), std::string("invalid knockout ") + c.value);
        }
    }
}

TEST(GraphicStyleJson, Errors) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"appearance": {}})", "missing field `name`"},
        {R"({"name": "A"})", "missing field `appearance`"},
        {R"({"name": "A", "appearance": {}, "id": 1, "id": 2})", "duplicate field `id`"},
        {R"({"name": "A", "appearance": null})", "invalid type: unit value, expected struct Appearance"},
        {R"({"name": "A", "appearance": {"items": [{"kind": 1}]}})", "invalid type: integer `1`, expected variant identifier"},
        {R"(["A"])", "invalid length 1, expected struct GraphicStyle with 8 elements"},
        {"7", "invalid type: integer `7`, expected struct GraphicStyle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_text(read_json(c.text, GraphicStyle::deserialize, Source::Text)), c.error);
    }
}

// New documents carry four styles, written with their whole appearances; a
// Normal blend is never written.
TEST(GraphicStyleJson, NewDocumentStyles) {
    const Document doc = Document::create(612.0, 792.0);
    ASSERT_EQ(doc.graphic_styles.size(), 4u);
    const std::string black = R"({"type":"solid","color":{"model":"rgb","r":0.0,"g":0.0,"b":0.0}})";
    const std::string expected_first = R"({"name":"Default Graphic Style","appearance":{"items":[)"
                                       R"({"kind":"fill","paint":{"type":"solid","color":{"model":"rgb","r":1.0,"g":1.0,"b":1.0}}},)"
                                       R"({"kind":"stroke","paint":)" +
                                       black + R"(,"width":1.0}]},"id":1,"unit_box":true})";
    EXPECT_EQ(write_text([&](auto& w) { doc.graphic_styles[0].serialize(w); }), expected_first);
    EXPECT_EQ(write_text([&](auto& w) { doc.graphic_styles[1].serialize(w); }),
              R"({"name":"Black Outline","appearance":{"items":[{"kind":"fill","paint":{"type":"none"}},)"
              R"({"kind":"stroke","paint":)" +
                  black + R"(,"width":1.0}]},"id":2,"unit_box":true})");
    const auto whole = document_text(doc, tarnolite_json::Writer::Layout::Compact);
    ASSERT_TRUE(whole) << whole.error().message();
    EXPECT_NE(whole->find(expected_first), std::string::npos);
    EXPECT_EQ(whole->find("\"blend\""), std::string::npos);
    const auto back = read_document_text(*whole);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(back->graphic_styles, doc.graphic_styles);
}

}  // namespace
}  // namespace tarnolite_doc
