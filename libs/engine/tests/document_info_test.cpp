// Document Info through the session: the counts by kind, the lists of what
// is in use, the sections and the text report, and its two refusals.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_color::Color;
using tarnolite_color::Paint;

Node painted(Node n, Paint fill, Paint stroke) {
    n.appearance.items.push_back(tarnolite_doc::appearance::FillLayer::with(std::move(fill)));
    n.appearance.items.push_back(tarnolite_doc::appearance::StrokeLayer::with(std::move(stroke), 1.0));
    return n;
}

Paint gradient() {
    tarnolite_color::gradient::GradientPaint g;
    return Paint::gradient(g);
}

struct Info : ::testing::Test {
    Session s;
    void SetUp() override {
        Document doc = Document::create(300.0, 200.0);
        doc.title = "basic.json";
        Node clip = group(5, {share(rect(6, 0, 0, 1, 1))});
        clip.kind.get_if<NodeKind::Group>()->clip = true;
        Node guide = rect(7, 0, 0, 1, 1);
        guide.kind.get_if<NodeKind::Path>()->guide = true;
        doc.swatches.push_back({"Ink", Paint::solid(Color::rgb(0, 0, 1)), true, true});
        doc.layers = {share(layer(1, {share(rect(2, 10, 20, 110, 70)), share(group(3, {share(rect(4, 150, 100, 200, 150))})),
                                      share(clip), share(guide),
                                      share(painted(rect(8, 0, 0, 1, 1), gradient(), gradient())),
                                      share(painted(rect(9, 0, 0, 1, 1), Paint::pattern("Dots"),
                                                    Paint::solid(Color::rgb(0, 0, 1), "Ink", 1.0f)))}))};
        doc.fix_next_id();
        s.add_document(std::move(doc), std::nullopt);
    }
    json run(const json& params) {
        auto r = s.execute("document.info", params);
        EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
        return r ? *r : json();
    }
};

TEST_F(Info, CountsListsAndSections) {
    const json r = run(json::object());
    EXPECT_EQ(r["objects"], json::parse(R"({"clipGroups":1,"gradients":2,"groups":1,"guides":1,"paths":5,"patterns":1})"));
    EXPECT_EQ(r["patternNames"], json{"Dots"});
    EXPECT_EQ(r["spotColors"], json{"Ink"});
    EXPECT_EQ(r["fonts"], json::array());
    EXPECT_EQ(r["images"], json::object());
    EXPECT_EQ(r["sections"].size(), 11u);
    EXPECT_EQ(r["document"]["artboards"], json::parse(R"([{"height":200.0,"name":"Artboard 1","width":300.0}])"));
    EXPECT_EQ(r["sections"][1]["rows"][0], (json{"Paths", "5"}));
    const json one = run(json{{"category", "fontDetails"}});
    EXPECT_EQ(one["sections"], json::parse(R"([{"id":"fontDetails","rows":[],"title":"Font Details"}])"));
    EXPECT_EQ(one["objects"], r["objects"]);
    EXPECT_EQ(run(json{{"format", 7}})["objects"], r["objects"]);
    EXPECT_TRUE(s.active_doc()->history.undo.empty());
}

TEST_F(Info, TextReportAndRefusals) {
    s.active_doc()->selection.set(std::vector{NodeId{2}, NodeId{3}, NodeId{4}});
    EXPECT_EQ(run(json{{"category", "objects"}, {"format", "text"}, {"selectionOnly", true}}),
              (json{{"text", "Document Info: basic.json\n(the selection only)\n\nOBJECTS\nPaths: 3\nGroups: 1\n"}}));
    s.active_doc()->selection.clear();
    EXPECT_EQ(run(json{{"category", "symbols"}, {"format", "text"}, {"selectionOnly", "yes"}}),
              (json{{"text", "Document Info: basic.json\n\nSYMBOLS\nNone\n"}}));
    EXPECT_EQ(s.execute("document.info", json{{"category", "Fonts"}}).error().message(),
              "invalid parameters for `document.info`: category `Fonts`: one of document, objects, graphicStyles, "
              "spotColors, patterns, gradients, symbols, fonts, fontDetails, linkedImages, embeddedImages");
    EXPECT_EQ(s.execute("document.info", json{{"format", "TEXT"}}).error().message(),
              "invalid parameters for `document.info`: format `TEXT`: text or json");
}

}  // namespace
}  // namespace tarnolite_engine
