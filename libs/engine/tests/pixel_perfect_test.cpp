// Make Pixel Perfect through the session: stroke rounding, the half-point
// offset of odd centred strokes, whole-number sizes, and its targets.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_doc::appearance::StrokeAlign;
using tarnolite_doc::appearance::StrokeLayer;

Node stroked(Node n, double width, StrokeAlign align = StrokeAlign::Center) {
    StrokeLayer stroke = StrokeLayer::with(tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(0, 0, 0)), width);
    stroke.align = align;
    n.appearance.items.push_back(stroke);
    return n;
}

struct Snapped {
    double x0, y0, w, h, stroke;
};

Snapped snap_one(Node n) {
    Session s;
    s.add_document(document_with({share(layer(1, {share(std::move(n))}))}), std::nullopt);
    s.active_doc()->selection.set(std::vector{NodeId{2}});
    const auto r = s.execute("object.makePixelPerfect", json::object());
    EXPECT_EQ(r.value_or(json()), (json{{"count", 1}}));
    const Node& out = *s.active_doc()->document->node(NodeId{2});
    const auto b = *out.geometric_bounds();
    const auto* stroke = out.appearance.stroke();
    return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, stroke ? stroke->width : 0.0};
}

TEST(PixelPerfect, EdgesAndStrokes) {
    const Node plain = rect(2, 10.3, 20.6, 10.3 + 99.6, 20.6 + 50.2);
    struct Case {
        const char* name;
        Node node;
        Snapped want;
    };
    const Case cases[] = {
        {"no stroke", plain, {10, 21, 100, 50, 0}},
        {"odd centred stroke: half points", stroked(plain, 1.4), {10.5, 20.5, 100, 50, 1}},
        {"odd inside stroke: whole points", stroked(plain, 1.4, StrokeAlign::Inside), {10, 21, 100, 50, 1}},
        {"thin stroke becomes 1", stroked(plain, 0.3), {10.5, 20.5, 100, 50, 1}},
        {"2.5 rounds away from zero", stroked(plain, 2.5), {10.5, 20.5, 100, 50, 3}},
        {"even stroke", stroked(plain, 2.0), {10, 21, 100, 50, 2}},
        {"narrow shape widens to 1", rect(2, 3.2, 4.0, 3.5, 9.0), {3, 4, 1, 5, 0}},
        {"already on the grid", stroked(rect(2, 10, 20, 30, 40), 2.0), {10, 20, 20, 20, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapped got = snap_one(c.node);
        EXPECT_NEAR(got.x0, c.want.x0, 1e-9);
        EXPECT_NEAR(got.y0, c.want.y0, 1e-9);
        EXPECT_NEAR(got.w, c.want.w, 1e-9);
        EXPECT_NEAR(got.h, c.want.h, 1e-9);
        EXPECT_EQ(got.stroke, c.want.stroke);
    }
}

TEST(PixelPerfect, GroupsMoveWholeAndIdsAreTakenAsGiven) {
    Session s;
    s.add_document(document_with({share(layer(1, {share(group(2, {share(stroked(rect(3, 0.25, 0, 10, 10), 1.4)),
                                                                   share(rect(4, 20, 0, 30.5, 10))}))}))}),
                   std::nullopt);
    DocState& state = *s.active_doc();
    state.selection.set(std::vector{NodeId{3}, NodeId{2}});
    EXPECT_EQ(*s.execute("object.makePixelPerfect", json::object()), (json{{"count", 1}}));
    EXPECT_EQ(state.history.undo.back().label, "Make Pixel Perfect");
    const Document& doc = *state.document;
    EXPECT_EQ(doc.node(NodeId{2})->geometric_bounds()->x0, 0.0);
    EXPECT_EQ(doc.node(NodeId{2})->geometric_bounds()->x1, 30.0);
    // Strokes inside the group are not rounded.
    EXPECT_EQ(doc.node(NodeId{3})->appearance.stroke()->width, 1.4);
    const auto steps = state.history.undo.size();
    EXPECT_EQ(*s.execute("object.makePixelPerfect", json{{"ids", {3, 99}}}), (json{{"count", 2}}));
    EXPECT_EQ(state.document->node(NodeId{3})->appearance.stroke()->width, 1.0);
    EXPECT_EQ(*s.execute("object.makePixelPerfect", json{{"ids", json::array()}}), (json{{"count", 0}}));
    EXPECT_EQ(s.execute("object.makePixelPerfect", json{{"ids", {1.5}}}).error().message(),
              "object ids are non-negative integers, not 1.5");
    EXPECT_EQ(state.history.undo.size(), steps + 2);
}

}  // namespace
}  // namespace tarnolite_engine
