// Select Same by symbol and by text attributes, and Select Object by kind:
// what the document-wide search takes (only a top-level layer's own flags
// keep its art out), the reference taken from the selection, and which of
// them Reselect remembers.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::text::CharStyle;
using tarnolite_doc::text::TextKind;
using tarnolite_doc::text::TextObject;
using tarnolite_doc::text::TextRun;

Paint red() { return Paint::solid(Color::rgb(1, 0, 0)); }

CharStyle style(std::string family, double size, std::string face = "Regular") {
    CharStyle s;
    s.font_family = std::move(family);
    s.font_style = std::move(face);
    s.size = size;
    return s;
}

Node text(std::uint64_t id, std::vector<CharStyle> runs, TextKind kind = {}) {
    TextObject t = TextObject::point(0, 0, "", {});
    t.kind = std::move(kind);
    t.runs.clear();
    for (CharStyle& s : runs) t.runs.push_back(TextRun{"ab", std::move(s), std::nullopt});
    Node n;
    n.id = NodeId{id};
    n.kind.value = NodeKind::Text(std::move(t));
    return n;
}

Node symbol(std::uint64_t id, std::string name) {
    Node n;
    n.id = NodeId{id};
    n.kind.value = tarnolite_doc::Boxed<NodeKind::SymbolInstance>(NodeKind::SymbolInstance{std::move(name), {}});
    return n;
}

// A rectangle whose stroke items carry these brushes, bottom first.
Node brushed(std::uint64_t id, std::vector<std::optional<std::string>> brushes) {
    Node n = rect(id, 0, 0, 5, 5);
    n.appearance = Appearance{};
    for (auto& brush : brushes) {
        StrokeLayer stroke;
        stroke.brush = std::move(brush);
        n.appearance.items.emplace_back(std::move(stroke));
    }
    return n;
}

Node flagged(Node n, bool visible, bool locked) {
    n.visible = visible;
    n.locked = locked;
    return n;
}

// Layer 1: point text 2 (size 12.0000000001), hidden group 3 { point text 4,
// default style }, point text 5 (runs "Other" 20 pt, then Source Sans 3 Bold
// in red), locked point text 6, area text 7 ("Other", 12.00001 pt, red),
// on-path text 8 (14 pt, red stroke), brushed paths 9-12, symbol instances
// 13-16 (16 hidden), group 30 { paths 31, 32 }. Locked layer 20: point text
// 21. Hidden layer 22: symbol instance 23.
Document sample() {
    CharStyle bold_red = style("Source Sans 3", 12, "Bold");
    bold_red.fill = red();
    CharStyle other_red = style("Other", 12.00001);
    other_red.fill = red();
    CharStyle stroked = style("Source Sans 3", 14);
    stroked.stroke = red();
    return document_with({
        share(layer(1, {share(text(2, {style("Source Sans 3", 12.0000000001)})),
                        share(flagged(group(3, {share(text(4, {CharStyle{}}))}), false, false)),
                        share(text(5, {style("Other", 20), bold_red})),
                        share(flagged(text(6, {CharStyle{}}), true, true)),
                        share(text(7, {other_red}, TextKind{TextKind::Area{}})),
                        share(text(8, {stroked}, TextKind{TextKind::OnPath{}})),
                        share(brushed(9, {"Bristle 1"})),
                        share(brushed(10, {std::nullopt, "Wet BRISTLE"})),
                        share(brushed(11, {"Bristle 1", "Calligraphic"})),
                        share(brushed(12, {"Bristle 1", std::nullopt})),
                        share(symbol(13, "Star")), share(symbol(14, "Star")), share(symbol(15, "Moon")),
                        share(flagged(symbol(16, "Star"), false, false)),
                        share(group(30, {share(rect(31, 0, 0, 1, 1)), share(rect(32, 2, 2, 3, 3))}))})),
        share(layer(20, {share(text(21, {CharStyle{}}))}, true, true)),
        share(layer(22, {share(symbol(23, "Star"))}, false)),
    });
}

std::vector<NodeId> ids(std::initializer_list<std::uint64_t> values) {
    std::vector<NodeId> out;
    for (auto v : values) out.emplace_back(v);
    return out;
}

struct SelectSameText : ::testing::Test {
    Session s;
    void SetUp() override { s.add_document(sample(), std::nullopt); }
    DocState& state() { return *s.active_doc(); }
    std::string failure(std::string_view id) {
        auto r = s.execute(id, json::object());
        return r ? "(succeeded)" : r.error().message();
    }
};

TEST_F(SelectSameText, TextAttributesOfTheFirstTextUnderTheSelection) {
    struct Case {
        const char* id;
        std::vector<NodeId> before;
        std::vector<NodeId> after;
    };
    // The hidden group's text gives the default style; a text counts when any
    // of its runs passes.
    const Case cases[] = {
        {"select.same.fontFamily", ids({3}), ids({2, 4, 5, 8})},
        {"select.same.fontFamilyStyle", ids({3}), ids({2, 4, 8})},
        {"select.same.fontFamilyStyleSize", ids({3}), ids({2, 4})},
        {"select.same.fontSize", ids({3}), ids({2, 4, 5})},
        {"select.same.textFillColor", ids({3}), ids({2, 4, 5, 8})},
        {"select.same.textStrokeColor", ids({3}), ids({2, 4, 5, 7})},
        // A path first: the text selected after it is the reference.
        {"select.same.fontFamily", ids({9, 7}), ids({5, 7})},
        {"select.same.textFillColor", ids({9, 7}), ids({5, 7})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        state().selection.set(c.before);
        EXPECT_EQ(*s.execute(c.id, json::object()), (json{{"count", c.after.size()}}));
        EXPECT_EQ(state().selection.ids, c.after);
        ASSERT_TRUE(state().reselect);
        EXPECT_EQ(state().reselect->command, c.id);
        EXPECT_EQ(state().reselect->basis, c.before);
        EXPECT_EQ(state().reselect->params.get(), json::object());
    }
    EXPECT_TRUE(state().history.undo.empty());
    EXPECT_FALSE(state().modified());
}

TEST_F(SelectSameText, WithoutATextTheSelectionStays) {
    // A path only; an id naming nothing ends the search before the text.
    for (const auto& before : {ids({9}), ids({99, 2})}) {
        state().selection.set(before);
        EXPECT_EQ(failure("select.same.fontSize"), "invalid parameters for `select.same.fontSize`: select a text object");
        EXPECT_EQ(state().selection.ids, before);
        EXPECT_FALSE(state().reselect);
    }
    state().selection.clear();
    EXPECT_EQ(failure("select.same.fontFamily"), "command `select.same.fontFamily` is not available right now: nothing selected");
}

TEST_F(SelectSameText, SymbolInstanceOfTheFirstSelectedObject) {
    state().selection.set(ids({14, 2}));
    EXPECT_EQ(*s.execute("select.same.symbolInstance", json::object()), (json{{"count", 2}}));
    EXPECT_EQ(state().selection.ids, ids({13, 14}));
    EXPECT_EQ(state().reselect->basis, ids({14, 2}));
    // Not an instance: nothing matches, the selection empties, Reselect remembers it.
    state().selection.set(ids({9, 14}));
    EXPECT_EQ(*s.execute("select.same.symbolInstance", json::object()), (json{{"count", 0}}));
    EXPECT_TRUE(state().selection.ids.empty());
    EXPECT_EQ(state().reselect->basis, ids({9, 14}));
    state().selection.set(ids({99}));
    EXPECT_EQ(failure("select.same.symbolInstance"),
              "invalid parameters for `select.same.symbolInstance`: nothing selected");
    EXPECT_EQ(state().selection.ids, ids({99}));
}

TEST_F(SelectSameText, ObjectKindsLeaveReselectAlone) {
    struct Case {
        const char* id;
        std::vector<NodeId> after;
    };
    const Case cases[] = {
        {"select.object.pointText", ids({2, 4, 5})},
        {"select.object.areaText", ids({7})},
        // Only the topmost stroke item's brush counts.
        {"select.object.brushStrokes", ids({9, 10, 11})},
        {"select.object.bristleBrushStrokes", ids({9, 10})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        state().selection.set(ids({13}));
        EXPECT_EQ(*s.execute(c.id, json{{"ignored", 1}}), (json{{"count", c.after.size()}}));
        EXPECT_EQ(state().selection.ids, c.after);
    }
    EXPECT_FALSE(state().reselect);
    s.close_document(0);
    EXPECT_EQ(failure("select.object.pointText"), "command `select.object.pointText` is not available right now: no document open");
}

TEST_F(SelectSameText, DirectionHandlesSelectEveryAnchorOfThePaths) {
    state().selection.set(ids({31, 30, 2}));
    EXPECT_EQ(*s.execute("select.object.directionHandles", json::object()), (json{{"anchors", 8}}));
    EXPECT_EQ(state().selection.ids, ids({31, 32}));
    const tarnolite_doc::selection::AnchorSet all{{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    EXPECT_EQ(state().selection.anchors, (std::map<NodeId, tarnolite_doc::selection::AnchorSet>{{NodeId{31}, all},
                                                                                               {NodeId{32}, all}}));
    EXPECT_FALSE(state().reselect);
    EXPECT_TRUE(state().history.undo.empty());
    // No path under the selection: nothing stays selected.
    state().selection.set(ids({2}));
    EXPECT_EQ(*s.execute("select.object.directionHandles", json::object()), (json{{"anchors", 0}}));
    EXPECT_TRUE(state().selection.ids.empty());
}

}  // namespace
}  // namespace tarnolite_engine
