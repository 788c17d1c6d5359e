// Select Same: the reference is the first selected object, the walk skips
// hidden, locked and template art, each run is remembered for Reselect.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::appearance::Appearance;

Node look(Node n, Paint fill, Paint stroke, double width) {
    n.appearance = Appearance::basic(std::move(fill), std::move(stroke), width);
    return n;
}
Paint red() { return Paint::solid(Color::rgb(1, 0, 0)); }
Paint swatch(float tint) { return Paint::solid(Color::rgb(0, 0, 1), "Blue", tint); }
Node with_opacity(Node n, float o) {
    n.opacity = o;
    return n;
}
Node hidden(Node n) {
    n.visible = false;
    return n;
}

// Layer 1: red rect 2 (stroke 1), red rect 3 (stroke 2), group 4 { swatch
// 30 % rect 5, swatch 100 % rect 6 }, hidden red rect 7, compound 8 { path 9 }.
// Layer 10: red rect 11 at 50 % opacity.
Document sample() {
    return document_with({
        share(layer(1, {share(look(rect(2, 0, 0, 1, 1), red(), Paint::solid(Color::rgb(0, 0, 0)), 1.0)),
                        share(look(rect(3, 0, 0, 1, 1), red(), Paint::solid(Color::rgb(0, 0, 0)), 2.0)),
                        share(group(4, {share(look(rect(5, 0, 0, 1, 1), swatch(0.3f), Paint::none(), 0.0)),
                                        share(look(rect(6, 0, 0, 1, 1), swatch(1.0f), Paint::none(), 0.0))})),
                        share(hidden(look(rect(7, 0, 0, 1, 1), red(), Paint::none(), 0.0))),
                        share(look(compound(8, {share(rect(9, 0, 0, 1, 1))}), red(), Paint::none(), 0.0))})),
        share(layer(10, {share(with_opacity(look(rect(11, 0, 0, 1, 1), red(), Paint::none(), 0.0), 0.5f))})),
    });
}

std::vector<NodeId> ids(std::initializer_list<std::uint64_t> values) {
    std::vector<NodeId> out;
    for (auto v : values) out.emplace_back(v);
    return out;
}

struct SelectSame : ::testing::Test {
    Session s;
    void SetUp() override { s.add_document(sample(), std::nullopt); }
    DocState& state() { return *s.active_doc(); }
    void select(std::vector<std::uint64_t> list) {
        json j = json::array();
        for (auto id : list) j.push_back(id);
        ASSERT_TRUE(s.execute("select.set", {{"ids", j}}));
    }
    json run(std::string_view id, const json& params = json::object()) {
        auto r = s.execute(id, params);
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().message());
        return r ? *r : json("(failed)");
    }
};

TEST_F(SelectSame, EachAttributeFromTheFirstSelectedObject) {
    struct Case {
        std::string id;
        std::vector<std::uint64_t> before;
        std::vector<NodeId> after;
    };
    for (const Case& c : std::vector<Case>{
             {"select.same.fillColor", {2, 5}, ids({2, 3, 11})},
             {"select.same.fillColor", {5}, ids({5, 6})},       // any tint of the swatch
             {"select.same.fillColor", {9}, ids({9})},          // parts of compounds paint nothing themselves
             {"select.same.strokeWeight", {3}, ids({3})},
             {"select.same.strokeWeight", {5}, ids({5, 6, 9, 11})},  // no stroke: weight 0
             {"select.same.opacity", {11}, ids({11})},
             {"select.same.appearance", {5}, ids({5})},
             {"select.same.shapeType", {4}, {}},                // a group's label matches no leaf
             {"select.same.fillAndStroke", {2}, ids({2, 3})},
         }) {
        SCOPED_TRACE(c.id);
        select(c.before);
        EXPECT_EQ(run(c.id), json({{"count", c.after.size()}}));
        EXPECT_EQ(state().selection.ids, c.after);
    }
    s.prefs.select_same_tint_percent = true;
    select({5});
    run("select.same.fillColor");
    EXPECT_EQ(state().selection.ids, ids({5}));
}

TEST_F(SelectSame, RemembersItselfForReselect) {
    select({11, 2});
    run("select.same.opacity");
    ASSERT_TRUE(state().reselect.has_value());
    EXPECT_EQ(state().reselect->command, "select.same.opacity");
    EXPECT_EQ(state().reselect->basis, ids({11, 2}));
    run("select.none");
    EXPECT_EQ(run("select.reselect"), json({{"count", 1}}));
    EXPECT_EQ(state().selection.ids, ids({11}));

    select({2});
    run("select.same.appearanceAttribute", {{"item", 1}});
    EXPECT_EQ(state().selection.ids, ids({2})) << "the 1 pt stroke";
    EXPECT_EQ(state().reselect->params.get(), json({{"item", 1}}));

    run("select.object.allOnSameLayers");
    EXPECT_EQ(state().reselect->command, "select.same.appearanceAttribute") << "not remembered";
}

TEST_F(SelectSame, AttributesAndLayers) {
    select({5});
    run("select.same.appearanceAttribute", {{"item", 7}});  // beyond: the topmost fill
    EXPECT_EQ(state().selection.ids, ids({5}));

    select({9});
    auto r = s.execute("select.same.appearanceAttribute", json::object());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(),
              "invalid parameters for `select.same.appearanceAttribute`: the object has no fill, stroke or effect");
    r = s.execute("select.same.graphicStyle", json::object());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "invalid parameters for `select.same.graphicStyle`: the selection has no graphic style");
    EXPECT_EQ(state().selection.ids, ids({9})) << "a failure changes nothing";

    select({11, 5});
    EXPECT_EQ(run("select.object.allOnSameLayers"), json(nullptr));
    EXPECT_EQ(state().selection.ids, ids({2, 3, 4, 8, 11})) << "layers in ascending id order";
}

}  // namespace
}  // namespace tarnolite_engine
