// Document Setup through the session: the report of a new document, changes
// checked whole before anything is applied, languages with their quotes, and
// text restamped when the script metrics change.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;

struct Setup : ::testing::Test {
    Session s;
    void SetUp() override { s.add_document(Document::create(300, 200), std::nullopt); }
    DocState& state() { return *s.active_doc(); }
    json run(const json& params) {
        auto r = s.execute("document.setup", params);
        EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
        return r ? *r : json();
    }
    std::string failure(const json& params) {
        auto r = s.execute("document.setup", params);
        return r ? "(succeeded)" : r.error().message();
    }
};

TEST_F(Setup, ReportOfANewDocument) {
    const json expected = json::parse(R"({
        "backgroundContents":"transparent","bleed":[0.0,0.0,0.0,0.0],"discardWhiteOverprint":true,
        "exportText":"editable","flattenerPreset":"Medium Resolution","gridColors":["#ffffff","#cccccc"],
        "gridColorsName":"Light","gridSize":"medium","highlightSubstitutedFonts":true,
        "highlightSubstitutedGlyphs":false,"language":"English: USA","outlineImages":false,
        "quotes":{"double":"\u201c\u201d","single":"\u2018\u2019"},"simulatePaper":false,"smallCapsSize":70.0,
        "subscript":{"position":33.3,"size":58.3},"superscript":{"position":33.3,"size":58.3},
        "typographersQuotes":true,"units":"Points"})");
    for (const json& params : {json::object(), json(nullptr), json{{"gridColorsName", "x"}}, json{{"gridSize", "medium"}}}) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(run(params), expected);
    }
    EXPECT_EQ(expected.size(), 19u);
    EXPECT_TRUE(state().history.undo.empty());
}

TEST_F(Setup, ChangesAndRefusals) {
    struct Case {
        json params;
        std::string error;  // empty: succeeds
        const char* key;
        json reported;
    };
    const std::string bleed = "bleed must be 0–72 pt: a number, [top, bottom, left, right] or {top, bottom, left, right}";
    const Case cases[] = {
        {json{{"units", "mm"}}, "", "units", "Millimeters"},
        {json{{"bleed", 72}}, "", "bleed", {72.0, 72.0, 72.0, 72.0}},
        {json{{"bleed", {{"left", 9}}}}, "", "bleed", {0.0, 0.0, 9.0, 0.0}},
        {json{{"bleed", 72.5}}, bleed, "", nullptr},
        {json{{"bleed", {{"Left", 9}}}}, bleed, "", nullptr},
        {json{{"gridColors", "PURPLE"}}, "", "gridColors", {"#ffffff", "#e2c9ff"}},
        {json{{"gridColors", {"#ffffff"}}}, "gridColors must be a preset name or two colours", "", nullptr},
        {json{{"flattenerPreset", "  low "}}, "", "flattenerPreset", "Low Resolution"},
        {json{{"flattenerPreset", "Mine"}},
         "unknown flattenerPreset `Mine` (High Resolution, Medium Resolution, Low Resolution or a saved one: see "
         "flattener.presets.list)",
         "", nullptr},
        {json{{"superscript", {{"size", 0}}}}, "superscript.size must be a number from 1 to 500", "", nullptr},
        {json{{"superscript", {{"offset", 1}}}}, "unknown superscript key `offset` (size, position)", "", nullptr},
        {json{{"subscript", {{"position", -500}}}}, "", "subscript", {{"position", -500.0}, {"size", 58.3}}},
        {json{{"language", "german"}}, "", "quotes", {{"double", "\u201E\u201C"}, {"single", "\u201A\u2018"}}},
        {json{{"language", "german"}, {"quotes", {{"double", "\u00AB\u00BB"}}}}, "", "quotes",
         {{"double", "\u00AB\u00BB"}, {"single", "\u201A\u2018"}}},
        {json{{"language", "german"}, {"quotes", {{"double", "\u201C\u201D"}}}}, "", "quotes",
         {{"double", "\u201E\u201C"}, {"single", "\u201A\u2018"}}},
        {json{{"quotes", {{"double", "\u201C "}}}}, "quotes.double must be an opening and a closing quote, e.g. \"\u201C\u201D\"",
         "", nullptr},
        {json{{"quotes", {{"Double", "\u201C\u201D"}}}}, "unknown quotes key `Double` (double, single)", "", nullptr},
        {json{{"bleed", 2}, {"units", "furlongs"}}, "unknown units", "", nullptr},
        {json{{"simulatePaper", 1}}, "simulatePaper must be true or false", "", nullptr},
        {json{{"colour", 1}}, "unknown setting `colour`", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        const auto steps = state().history.undo.size();
        if (c.error.empty()) {
            const json r = run(c.params);
            EXPECT_EQ(r[c.key], c.reported);
            EXPECT_EQ(state().history.undo.back().label, "Document Setup");
            ASSERT_TRUE(s.execute("edit.undo", json::object()));
        } else {
            EXPECT_EQ(failure(c.params), "invalid parameters for `document.setup`: " + c.error);
            EXPECT_EQ(state().history.undo.size(), steps);
        }
    }
    EXPECT_EQ(state().document->setup, tarnolite_doc::setup::DocSetup{});
    EXPECT_EQ(failure(json{{"language", "Klingon"}, {"bleed", -1}}).substr(0, 70),
              "invalid parameters for `document.setup`: unknown language `Klingon` (o");
}

TEST_F(Setup, SmallCapsAndScriptsAreRestamped) {
    auto doc = *state().document;
    tarnolite_doc::text::CharStyle caps;
    caps.small_caps = 70.0;
    Node text;
    text.id = NodeId{5};
    text.kind.value.emplace<NodeKind::Text>(tarnolite_doc::text::TextObject::point(0, 0, "Caps", caps));
    Node plain;
    plain.id = NodeId{6};
    plain.kind.value.emplace<NodeKind::Text>(tarnolite_doc::text::TextObject::point(0, 0, "Plain", {}));
    doc.layers = {share(layer(1, {share(text), share(plain)}))};
    doc.char_styles.push_back(tarnolite_doc::text::TextStyleDef{"Caps", json{{"small_caps", 70}}});
    doc.fix_next_id();
    state().document = std::make_shared<const Document>(std::move(doc));
    const auto plain_before = state().document->node_arc(NodeId{6})->get();
    EXPECT_EQ(run(json{{"smallCapsSize", 80}})["smallCapsSize"], 80.0);
    const Document& after = *state().document;
    EXPECT_EQ(after.node(NodeId{5})->kind.if_text()->runs[0].style.small_caps, std::optional<double>(80.0));
    EXPECT_EQ(std::as_const(after.char_styles)[0].attrs.get()["small_caps"], 80.0);
    EXPECT_EQ(after.node_arc(NodeId{6})->get(), plain_before);
}

}  // namespace
}  // namespace tarnolite_engine
