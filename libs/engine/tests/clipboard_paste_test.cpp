// Copy, cut and paste through the session: answers and undo labels, where
// the copies land, that the clipboard survives every paste, and resources
// meeting another document's (swatch conflicts answered, symbols renamed).
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_color::swatch::Swatch;
using Ids = std::vector<NodeId>;

Node stroked(Node n, double width) {
    n.appearance.items.push_back(
        tarnolite_doc::appearance::StrokeLayer::with(Paint::solid(Color::rgb(0, 0, 0)), width));
    return n;
}

Node filled(Node n, Paint paint) {
    n.appearance.items.push_back(tarnolite_doc::appearance::FillLayer::with(std::move(paint)));
    return n;
}

// A 300 x 200 artboard; layer 1 holds path 2 (10,20 to 110,70, 2 pt stroke)
// and group 3 with path 4 (150,100 to 200,150).
Document fixture() {
    Document doc = Document::create(300.0, 200.0);
    doc.layers = {share(layer(1, {share(stroked(rect(2, 10, 20, 110, 70), 2.0)),
                                  share(group(3, {share(rect(4, 150, 100, 200, 150))}))}))};
    doc.fix_next_id();
    return doc;
}

Ids child_ids(const Document& doc, NodeId parent) {
    Ids out;
    for (const auto& child : *doc.children(parent)) out.push_back(child->id);
    return out;
}

struct Paste : ::testing::Test {
    Session s;
    void SetUp() override { s.add_document(fixture(), std::nullopt); }
    DocState& state() { return *s.active_doc(); }
    const Document& doc() { return *state().document; }
    json run(std::string_view id, const json& params = json::object()) {
        auto r = s.execute(id, params);
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().message());
        return r ? *r : json();
    }
    void select(Ids ids) { state().selection.set(ids); }
    double left(std::uint64_t id) { return doc().node(NodeId{id})->geometric_bounds()->x0; }
};

TEST_F(Paste, CopyAndPasteInPlace) {
    select({NodeId{2}});
    EXPECT_EQ(run("edit.copy"), (json{{"copied", 1}}));
    EXPECT_TRUE(state().history.undo.empty());
    EXPECT_EQ(run("edit.pasteInPlace"), json::parse(R"({"added":0,"artboard":null,"ids":[5],"merged":0,"renamed":[]})"));
    EXPECT_EQ(child_ids(doc(), NodeId{1}), (Ids{NodeId{2}, NodeId{3}, NodeId{5}}));
    EXPECT_EQ(state().selection.ids, Ids{NodeId{5}});
    EXPECT_EQ(left(5), left(2));
    EXPECT_EQ(doc().node(NodeId{5})->appearance.stroke()->width, 2.0);
    EXPECT_EQ(run("clipboard.conflicts"), (json{{"swatches", json::array()}}));
    EXPECT_EQ(run("edit.undo"), (json{{"undone", "Paste in Place"}}));
    EXPECT_EQ(doc().node(NodeId{5}), nullptr);
    // The clipboard is still there for the next paste.
    EXPECT_EQ(s.clipboard.nodes.size(), 1u);
}

TEST_F(Paste, OffsetsCentresAndTheClipboardSurvives) {
    select({NodeId{2}});
    run("edit.copy");
    struct Case {
        const char* name;
        json params;
        double left;
    };
    const Case cases[] = {
        {"the paste offset, not accumulating", json::object(), 20.0},
        {"again the same place", json::object(), 20.0},
        {"dx and dy", json{{"dx", -5}, {"dy", 0}}, 5.0},
        {"centre of the visual bounds", json{{"center", {100, 100}}}, 50.0},
        {"a centre of one number falls back", json{{"center", {100}}, {"dx", 1}}, 11.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json r = run("edit.paste", c.params);
        EXPECT_EQ(left(r["ids"][0].get<std::uint64_t>()), c.left);
        EXPECT_EQ(state().history.undo.back().label, "Paste");
    }
    // A failed paste leaves document, history and clipboard as they were.
    const auto steps = state().history.undo.size();
    EXPECT_EQ(s.execute("edit.paste", json{{"dx", 1e308}}).error().message(),
              "result would exceed the canvas (coordinates out of range)");
    EXPECT_EQ(s.execute("edit.paste", json{{"swatchConflict", "Merge"}}).error().message(),
              R"(invalid parameters for `edit.paste`: swatchConflict must be "merge" or "add", not "Merge")");
    EXPECT_EQ(state().history.undo.size(), steps);
    EXPECT_EQ(s.clipboard.nodes.size(), 1u);
}

TEST_F(Paste, FrontBackAndAllArtboards) {
    select({NodeId{2}, NodeId{4}});
    // Roots back to front: path 2, then path 4 inside group 3.
    EXPECT_EQ(run("edit.copy"), (json{{"copied", 2}}));
    select({NodeId{4}, NodeId{2}});
    const json front = run("edit.pasteInFront");
    EXPECT_EQ(child_ids(doc(), NodeId{3}), (Ids{NodeId{4}, NodeId{5}, NodeId{6}}));
    EXPECT_EQ(front["ids"], json::array({5, 6}));
    run("edit.undo");
    select({NodeId{4}, NodeId{3}});
    run("edit.pasteInBack");
    // Undo took the id counter back, so the ids come round again.
    EXPECT_EQ(child_ids(doc(), NodeId{1}), (Ids{NodeId{2}, NodeId{5}, NodeId{6}, NodeId{3}}));
    run("edit.undo");
    state().selection.clear();
    run("edit.pasteInBack");
    EXPECT_EQ(child_ids(doc(), NodeId{1}), (Ids{NodeId{5}, NodeId{6}, NodeId{2}, NodeId{3}}));
    run("edit.undo");

    auto copy = doc();
    copy.artboards.push_back(tarnolite_doc::Artboard{2, "Second", {400, 0, 700, 200}});
    copy.artboards.push_back(tarnolite_doc::Artboard{3, "Third", {0, 300, 300, 500}});
    state().document = std::make_shared<const Document>(std::move(copy));
    const json all = run("edit.pasteOnAllArtboards");
    EXPECT_EQ(all["ids"].size(), 6u);
    EXPECT_EQ(all["artboard"], nullptr);
    EXPECT_EQ(left(all["ids"][2].get<std::uint64_t>()), 410.0);
    EXPECT_EQ(doc().node(NodeId{all["ids"][5].get<std::uint64_t>()})->geometric_bounds()->y0, 400.0);
    EXPECT_EQ(run("edit.pasteInPlace", json{{"artboard", 1}})["ids"].size(), 2u);
    EXPECT_EQ(left(state().selection.ids.front().value), 410.0);
}

TEST_F(Paste, CutClearsWithItsOwnLabel) {
    select({NodeId{4}, NodeId{3}});
    EXPECT_EQ(run("edit.cut"), nullptr);
    EXPECT_EQ(state().history.undo.back().label, "Clear");
    EXPECT_EQ(doc().node(NodeId{3}), nullptr);
    ASSERT_EQ(s.clipboard.nodes.size(), 1u);
    EXPECT_EQ(s.clipboard.nodes[0].id, NodeId{3});
    EXPECT_EQ(s.clipboard.layer_names[0], std::optional<std::string>("Layer 1"));
}

TEST_F(Paste, RememberedLayersGoBackByName) {
    select({NodeId{2}});
    run("edit.copy");
    auto copy = doc();
    copy.paste_remembers_layers = true;
    copy.layers = {share(layer(10, {}, true, false))};
    copy.fix_next_id();
    state().document = std::make_shared<const Document>(std::move(copy));
    state().selection.clear();
    run("edit.paste");
    run("edit.paste");
    // No layer "Layer 1": one is made on top and takes both pastes.
    ASSERT_EQ(doc().layers.size(), 2u);
    EXPECT_EQ(doc().layers.back()->name, std::optional<std::string>("Layer 1"));
    EXPECT_EQ(doc().layers.back()->kind.children()->size(), 2u);
}

// Two documents whose global swatch "Brand" differs, and whose symbol "Star"
// has different art.
struct Between : ::testing::Test {
    Session s;
    void SetUp() override {
        for (float red : {1.0f, 0.8f}) {
            Document doc = fixture();
            doc.swatches.push_back(Swatch{"Brand", Paint::solid(Color::rgb(red, 0, 0)), true, false});
            doc.symbols.push_back(tarnolite_doc::Symbol{"Star", share(rect(90, 0, 0, red * 10, 10))});
            Node instance;
            instance.id = NodeId{6};
            instance.kind.value = tarnolite_doc::Boxed<NodeKind::SymbolInstance>(NodeKind::SymbolInstance{"Star", {}});
            auto* children = doc.node_mut(NodeId{1})->kind.children_mut();
            children->push_back(share(filled(rect(5, 0, 0, 5, 5), Paint::solid(Color::rgb(red, 0, 0), "Brand", 0.5f))));
            children->push_back(share(instance));
            doc.fix_next_id();
            s.add_document(std::move(doc), std::nullopt);
        }
        s.active_index = 0;
        s.active_doc()->selection.set(Ids{NodeId{5}, NodeId{6}});
        EXPECT_TRUE(s.execute("edit.copy", json::object()));
        s.active_index = 1;
    }
    const Document& doc() { return *s.active_doc()->document; }
    const Paint& fill_of(const json& id) { return doc().node(NodeId{id.get<std::uint64_t>()})->appearance.fill()->paint; }
};

TEST_F(Between, ConflictsAreReportedAndAnswered) {
    EXPECT_EQ(*s.execute("clipboard.conflicts", json::object()),
              json::parse(R"({"swatches":[{"clipboard":"#ff0000","document":"#cc0000","name":"Brand","spot":false}]})"));
    const json added = *s.execute("edit.paste", json{{"swatchConflict", "add"}});
    EXPECT_EQ(added["renamed"], json::parse(R"([{"from":"Brand","kind":"swatch","to":"Brand 2"},
                                                {"from":"Star","kind":"symbol","to":"Star 2"}])"));
    EXPECT_EQ(added["added"], 2);
    EXPECT_EQ(fill_of(added["ids"][0]).if_solid()->swatch, std::optional<std::string>("Brand 2"));
    EXPECT_EQ(doc().node(NodeId{added["ids"][1].get<std::uint64_t>()})->kind.get_if<NodeKind::SymbolInstance>()->symbol,
              "Star 2");
    ASSERT_TRUE(s.execute("edit.undo", json::object()));
    EXPECT_EQ(doc().swatch("Brand 2"), nullptr);
    EXPECT_EQ(std::as_const(doc().symbols).size(), 1u);

    const json merged = *s.execute("edit.paste", json::object());
    EXPECT_EQ(merged["merged"], 1);
    // The objects take the document's colour for the name, at their tint.
    const auto* solid = fill_of(merged["ids"][0]).if_solid();
    EXPECT_EQ(solid->swatch, std::optional<std::string>("Brand"));
    EXPECT_EQ(solid->color, Color::rgb(0.8f, 0, 0).tinted(0.5f));
    // Pasting back into the source raises nothing and adds nothing.
    s.active_index = 0;
    EXPECT_EQ(*s.execute("clipboard.conflicts", json::object()), (json{{"swatches", json::array()}}));
    const json back = *s.execute("edit.paste", json::object());
    EXPECT_EQ(back["added"], 0);
    EXPECT_EQ(back["renamed"], json::array());
}

}  // namespace
}  // namespace tarnolite_engine
