// The creation commands through the session: parameters read in their order
// with their refusals, the geometry each primitive makes, the look of new
// art, the drawing modes and one undo step per object.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine_support.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/live_shape.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_geom::Point;
using tarnolite_geom::path::AnchorKind;
using tarnolite_geom::path::PathData;

struct Create : ::testing::Test {
    Session s;
    void SetUp() override { s.add_document(three_rects(), std::nullopt); }

    const Document& doc() { return *s.active_doc()->document; }
    NodeId run(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        EXPECT_TRUE(r.has_value()) << id << " " << params.dump() << ": " << (r ? "" : r.error().message());
        return r && r->contains("id") ? NodeId{r->at("id").get<std::uint64_t>()} : NodeId{0};
    }
    std::string failure(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        return r ? "(succeeded)" : r.error().message();
    }
    const Node& node(NodeId id) { return *doc().node(id); }
    const PathData& path(NodeId id) { return node(id).kind.get_if<NodeKind::Path>()->path; }
    std::string last_label() {
        const auto& undo = s.active_doc()->history.undo;
        return undo.empty() ? "" : undo.back().label;
    }
    std::vector<NodeId> children(std::optional<NodeId> parent) {
        std::vector<NodeId> out;
        for (const auto& child : *doc().children(parent)) out.push_back(child->id);
        return out;
    }
};

json merged(json base, const json& more) {
    base.update(more);
    return base;
}

void expect_near(Point got, Point want, double tol = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

TEST_F(Create, RequiredNumbersAreReadInOrderAndWordedExactly) {
    struct Case {
        const char* id;
        json params;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"shape.rectangle", json::object(), "invalid parameters for `shape.rectangle`: missing number `x`"},
        {"shape.rectangle", {{"x", 1}, {"y", 2}, {"width", "5"}, {"height", 3}},
         "invalid parameters for `shape.rectangle`: missing number `width`"},
        {"shape.rectangle", {{"x", 1}, {"y", 2}, {"width", 5}, {"height", 3}, {"rotation", "45"}},
         "invalid parameters for `shape.rectangle`: missing number `rotation`"},
        {"shape.ellipse", {{"x", 1}, {"y", 2}, {"width", 5}}, "invalid parameters for `shape.ellipse`: missing number `height`"},
        {"shape.polygon", {{"cx", 1}, {"cy", 2}}, "invalid parameters for `shape.polygon`: missing number `radius`"},
        {"shape.star", {{"cx", 1}, {"cy", 2}, {"radius2", 4}}, "invalid parameters for `shape.star`: missing number `radius1`"},
        {"shape.line", {{"x1", 0}, {"y1", 0}, {"y2", 1}}, "invalid parameters for `shape.line`: missing number `x2`"},
        {"shape.arc", {{"x1", true}}, "invalid parameters for `shape.arc`: missing number `x1`"},
        {"shape.spiral", {{"cy", 0}, {"radius", 1}}, "invalid parameters for `shape.spiral`: missing number `cx`"},
        {"shape.rectangularGrid", {{"x", 0}, {"y", 0}, {"width", 1}},
         "invalid parameters for `shape.rectangularGrid`: missing number `height`"},
        {"path.create", json::object(), "invalid parameters for `path.create`: missing anchors"},
        {"path.create", {{"anchors", {{{"x", 1}}, 3, "a"}}}, "invalid parameters for `path.create`: need at least one anchor"},
        {"path.create", {{"d", "M0 0 L"}}, "invalid parameters for `path.create`: bad path data: expected a number at byte 6"},
        {"path.create", {{"d", "10 10"}, {"anchors", {{{"x", 1}, {"y", 1}}}}},
         "invalid parameters for `path.create`: bad path data: unexpected '1' at byte 0"},
    };
    const Document before = doc();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.params.dump());
        EXPECT_EQ(failure(c.id, c.params), c.message);
    }
    EXPECT_EQ(doc(), before);
    EXPECT_TRUE(s.active_doc()->history.undo.empty());
}

TEST_F(Create, RectanglesAndEllipsesArePlacedLiveShapes) {
    // A negative width extends to the left.
    NodeId id = run("shape.rectangle", {{"x", 100}, {"y", 10}, {"width", -50}, {"height", 20}});
    EXPECT_EQ(*doc().node(id)->geometric_bounds(), (tarnolite_geom::Rect{50, 10, 100, 30}));
    EXPECT_EQ(last_label(), "Rectangle");
    const auto* live = node(id).kind.get_if<NodeKind::Path>()->live.get();
    ASSERT_NE(live, nullptr);
    const auto& r = std::get<tarnolite_doc::node::LiveShape::Rectangle>(live->value);
    EXPECT_EQ(r.w, 50.0);
    EXPECT_EQ(r.xf, tarnolite_geom::Affine::translate({50, 10}));

    // A zero rotation is the plain translation; a quarter turn spins about the centre.
    const NodeId flat = run("shape.rectangle", {{"x", 0}, {"y", 0}, {"width", 40}, {"height", 20}, {"rotation", 0}});
    EXPECT_EQ(std::get<tarnolite_doc::node::LiveShape::Rectangle>(node(flat).kind.get_if<NodeKind::Path>()->live->value).xf,
              tarnolite_geom::Affine::translate({0, 0}));
    const NodeId turned = run("shape.rectangle", {{"x", 0}, {"y", 0}, {"width", 40}, {"height", 20}, {"rotation", 90}});
    const auto box = *doc().node(turned)->geometric_bounds();
    EXPECT_NEAR(box.x0, 10.0, 1e-9);
    EXPECT_NEAR(box.x1, 30.0, 1e-9);
    EXPECT_NEAR(box.y0, -10.0, 1e-9);
    EXPECT_NEAR(box.y1, 30.0, 1e-9);
    // Top-left corner of the local rectangle turns clockwise to the top-right.
    expect_near(path(turned).subpaths[0].anchors[0].p, {30, -10});

    for (const auto& [radius, label] : std::vector<std::pair<double, std::string>>{{-4, "Rectangle"}, {4, "Rounded Rectangle"}}) {
        SCOPED_TRACE(radius);
        const NodeId rounded = run("shape.rectangle", {{"x", 0}, {"y", 0}, {"width", 40}, {"height", 20}, {"radius", radius}});
        EXPECT_EQ(last_label(), label);
        EXPECT_EQ(path(rounded).subpaths[0].anchors.size(), radius > 0 ? 8u : 4u);
    }

    const NodeId e = run("shape.ellipse", {{"x", 0}, {"y", 0}, {"width", 40}, {"height", 20}});
    EXPECT_EQ(last_label(), "Ellipse");
    const auto& anchors = path(e).subpaths[0].anchors;
    ASSERT_EQ(anchors.size(), 4u);
    expect_near(anchors[0].p, {0, 10});
    expect_near(anchors[1].p, {20, 0});
    EXPECT_EQ(anchors[0].kind, AnchorKind::Smooth);
}

TEST_F(Create, CountsAndOptionalNumbersFallBackOrClamp) {
    struct Case {
        const char* id;
        json params;
        std::size_t anchors;
    };
    const json hex = {{"cx", 0}, {"cy", 0}, {"radius", -10}};
    const std::vector<Case> cases = {
        {"shape.polygon", hex, 6},
        {"shape.polygon", merged(hex, {{"sides", 6.0}}), 6},
        {"shape.polygon", merged(hex, {{"sides", 2}}), 3},
        {"shape.polygon", merged(hex, {{"sides", -8}}), 6},
        {"shape.polygon", merged(hex, {{"sides", 5000}}), 1000},
        {"shape.polygon", merged(hex, {{"rotation", "45"}}), 6},
        {"shape.star", {{"cx", 0}, {"cy", 0}, {"radius1", 10}, {"points", 1}}, 4},
        {"shape.star", {{"cx", 0}, {"cy", 0}, {"radius1", 10}}, 10},
        {"shape.spiral", {{"cx", 0}, {"cy", 0}, {"radius", 10}, {"segments", 1}}, 3},
        {"shape.spiral", {{"cx", 0}, {"cy", 0}, {"radius", 10}, {"segments", 5000}}, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.params.dump());
        const NodeId id = run(c.id, c.params);
        EXPECT_EQ(path(id).subpaths.at(0).anchors.size(), c.anchors);
    }

    // The polygon's first corner is straight up at the radius's magnitude.
    const NodeId poly = run("shape.polygon", {{"cx", 5}, {"cy", 5}, {"radius", -10}});
    expect_near(path(poly).subpaths[0].anchors[0].p, {5, -5});
    // The star's inner radius defaults to half the outer, and a negative one counts by magnitude.
    for (const json& inner : {json(nullptr), json(-3)}) {
        json params = {{"cx", 0}, {"cy", 0}, {"radius1", -10}};
        if (!inner.is_null()) params["radius2"] = inner;
        const auto& a = path(run("shape.star", params)).subpaths[0].anchors;
        EXPECT_NEAR(std::hypot(a[0].p.x, a[0].p.y), 10.0, 1e-9);
        EXPECT_NEAR(std::hypot(a[1].p.x, a[1].p.y), inner.is_null() ? 5.0 : 3.0, 1e-9);
    }
    // Decay 100 acts as 99.99 %, 0 as 5 %; anchors are stored innermost first.
    for (const auto& [decay, factor] : std::vector<std::pair<double, double>>{{100, 0.9999}, {0, 0.05}}) {
        const auto& a = path(run("shape.spiral", {{"cx", 0}, {"cy", 0}, {"radius", 10}, {"decay", decay}, {"segments", 2}}))
                            .subpaths[0]
                            .anchors;
        ASSERT_EQ(a.size(), 3u);
        expect_near(a[2].p, {10, 0});
        EXPECT_NEAR(std::hypot(a[1].p.x, a[1].p.y), 10.0 * factor, 1e-9);
        EXPECT_EQ(a[0].in, a[0].p);
        EXPECT_EQ(a[2].out, a[2].p);
    }
    // `clockwise` that is not a boolean keeps the default: the second anchor turns towards +y.
    const auto& cw = path(run("shape.spiral", {{"cx", 0}, {"cy", 0}, {"radius", 10}, {"clockwise", "no"}, {"segments", 2}}))
                         .subpaths[0]
                         .anchors;
    EXPECT_GT(cw[1].p.y, 0.0);
}

TEST_F(Create, GridsAreGroupsOnTopWhateverTheMode) {
    struct Case {
        const char* id;
        json counts;
        std::size_t children;
    };
    const json box = {{"x", 0}, {"y", 0}, {"width", 60}, {"height", 60}};
    const std::vector<Case> cases = {
        {"shape.rectangularGrid", json::object(), 11},
        {"shape.rectangularGrid", {{"rows", 0}, {"columns", 0}}, 1},
        {"shape.rectangularGrid", {{"rows", 1000}, {"columns", 0}}, 1000},
        {"shape.polarGrid", json::object(), 11},
        {"shape.polarGrid", {{"concentric", 0}, {"radial", 0}}, 2},
    };
    ASSERT_TRUE(s.execute("view.drawMode", {{"mode", "behind"}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.counts.dump());
        const NodeId id = run(c.id, merged(box, c.counts));
        EXPECT_EQ(children(NodeId{1}).back(), id);
        EXPECT_EQ(s.active_doc()->selection.ids, std::vector<NodeId>{id});
        const auto* group = node(id).kind.get_if<NodeKind::Group>();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->children.size(), c.children);
        // Stroked, unfilled; ids of the lines below the group's.
        EXPECT_TRUE(group->children.front()->appearance.fill_paint().is_none());
        EXPECT_LT(group->children.back()->id.value, id.value);
    }
    // With radial 0 the one line runs straight up from the centre.
    const NodeId polar = run("shape.polarGrid", merged(box, {{"concentric", 0}, {"radial", 0}}));
    const auto& spoke = node(polar).kind.get_if<NodeKind::Group>()->children.back()->kind.get_if<NodeKind::Path>()->path;
    expect_near(spoke.subpaths[0].anchors[1].p, {30, 0});
    EXPECT_EQ(last_label(), "Polar Grid");
}

TEST_F(Create, LinesAndOpenPathsStayVisible) {
    s.paint_defaults.stroke = tarnolite_color::Paint::none();
    s.paint_defaults.fill = tarnolite_color::Paint::none();
    s.paint_defaults.stroke_width = 0.01;
    const NodeId line = run("shape.line", {{"x1", 0}, {"y1", 0}, {"x2", 10}, {"y2", 5}});
    EXPECT_EQ(last_label(), "Line");
    const auto* stroke = node(line).appearance.stroke();
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->paint, tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(0, 0, 0)));
    EXPECT_EQ(stroke->width, 0.1);

    // A one-anchor open path is stroked black; a closed one keeps the look.
    const NodeId dot = run("path.create", {{"anchors", {{{"x", 3}, {"y", 4}}}}});
    EXPECT_EQ(last_label(), "Pen");
    EXPECT_EQ(node(dot).appearance.stroke_paint(), tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(0, 0, 0)));
    const NodeId closed = run("path.create", {{"anchors", {{{"x", 3}, {"y", 4}}, {{"x", 9}, {"y", 4}}}}, {"closed", true}});
    EXPECT_TRUE(node(closed).appearance.stroke_paint().is_none());

    // A grid drawn while the stroke is none has invisible lines.
    const NodeId grid = run("shape.rectangularGrid", {{"x", 0}, {"y", 0}, {"width", 9}, {"height", 9}});
    EXPECT_TRUE(node(grid).kind.get_if<NodeKind::Group>()->children[0]->appearance.stroke_paint().is_none());
}

TEST_F(Create, PathsFromAnchorsOrPathData) {
    // `d` wins over `anchors`; a `d` that is not a string falls back to them.
    const NodeId from_d = run("path.create", {{"d", "M0 0 L10 0 L10 10 Z m20 0 q5 5 10 0"}, {"anchors", json::array()}});
    const auto& d = path(from_d);
    ASSERT_EQ(d.subpaths.size(), 2u);
    EXPECT_TRUE(d.subpaths[0].closed);
    EXPECT_EQ(d.subpaths[0].anchors.size(), 3u);
    expect_near(d.subpaths[1].anchors[0].p, {20, 0});
    const NodeId from_anchors = run("path.create", {{"d", 5}, {"anchors", {{{"x", 1}, {"y", 2}}, {{"x", 3}, {"y", 4}}}}});
    EXPECT_EQ(path(from_anchors).subpaths[0].anchors.size(), 2u);

    struct Case {
        json anchor;
        AnchorKind kind;
    };
    const std::vector<Case> cases = {
        {{{"x", 0}, {"y", 0}, {"in", {-10, 0}}, {"out", {20, 0}}}, AnchorKind::Smooth},
        {{{"x", 0}, {"y", 0}, {"in", {-10, 0}}, {"out", {0, 20}}}, AnchorKind::Corner},
        {{{"x", 0}, {"y", 0}, {"in", {-10, 0}}, {"out", {0, 20}}, {"smooth", false}}, AnchorKind::Corner},
        {{{"x", 0}, {"y", 0}, {"in", {-10, 0}}, {"out", {20, 0}}, {"smooth", false}}, AnchorKind::Smooth},
        {{{"x", 0}, {"y", 0}, {"smooth", true}}, AnchorKind::Smooth},
        {{{"x", 0}, {"y", 0}, {"in", {5}}, {"out", "x"}, {"smooth", "yes"}}, AnchorKind::Corner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor.dump());
        const NodeId id = run("path.create", {{"anchors", {c.anchor}}});
        const auto& a = path(id).subpaths[0].anchors[0];
        EXPECT_EQ(a.kind, c.kind);
    }
    const NodeId handles = run("path.create", {{"anchors", {{{"x", 1}, {"y", 1}, {"in", {0, 1, 9}}, {"out", {2, 1}}}}}});
    EXPECT_EQ(path(handles).subpaths[0].anchors[0].in, (Point{0, 1}));
}

TEST_F(Create, EveryObjectIsOneUndoStepAndSelectedAlone) {
    const std::vector<std::pair<const char*, json>> commands = {
        {"shape.rectangle", {{"x", 0}, {"y", 0}, {"width", 5}, {"height", 5}}},
        {"shape.star", {{"cx", 0}, {"cy", 0}, {"radius1", 5}}},
        {"shape.arc", {{"x1", 0}, {"y1", 0}, {"x2", 5}, {"y2", 5}, {"closed", true}}},
        {"shape.polarGrid", {{"x", 0}, {"y", 0}, {"width", 5}, {"height", 5}}},
        {"path.create", {{"d", "M0 0 h5"}}},
    };
    for (const auto& [id, params] : commands) {
        SCOPED_TRACE(id);
        const Document before = doc();
        const NodeId made = run(id, params);
        EXPECT_EQ(s.active_doc()->selection.ids, std::vector<NodeId>{made});
        EXPECT_EQ(s.active_doc()->history.undo.size(), 1u);
        ASSERT_TRUE(s.execute("edit.undo", json::object()));
        EXPECT_EQ(doc(), before);
        s.active_doc()->history.redo.clear();
    }
    const auto& arc = path(run("shape.arc", {{"x1", 0}, {"y1", 0}, {"x2", 10}, {"y2", 20}, {"closed", true}})).subpaths[0];
    ASSERT_EQ(arc.anchors.size(), 3u);
    EXPECT_TRUE(arc.closed);
    expect_near(arc.anchors[0].out, {10 * tarnolite_geom::shapes::KAPPA, 0});
    expect_near(arc.anchors[2].p, {0, 20});
}

TEST_F(Create, ResultsOffTheCanvasAreRefusedAndNothingChanges) {
    const Document before = doc();
    EXPECT_EQ(failure("shape.rectangle", {{"x", 5e6}, {"y", 0}, {"width", 10}, {"height", 10}}),
              "result would exceed the canvas (coordinates out of range)");
    EXPECT_EQ(failure("path.create", {{"d", "M0 0 L1e400 0"}}), "result would exceed the canvas (coordinates out of range)");
    EXPECT_EQ(doc(), before);
    EXPECT_TRUE(s.active_doc()->history.undo.empty());
}

TEST_F(Create, FlaresAreSeededGroupsOnTop) {
    auto children_of = [&](NodeId id) { return node(id).kind.get_if<NodeKind::Group>()->children; };
    EXPECT_EQ(failure("shape.flare", {{"cx", 1}}), "invalid parameters for `shape.flare`: missing number `cy`");
    ASSERT_TRUE(s.execute("view.drawMode", {{"mode", "behind"}}));
    const NodeId plain = run("shape.flare", {{"cx", 100}, {"cy", 100}});
    EXPECT_EQ(children(NodeId{1}).back(), plain);
    EXPECT_EQ(node(plain).name, "Flare");
    EXPECT_EQ(last_label(), "Flare");
    const auto parts = children_of(plain);
    ASSERT_EQ(parts.size(), 13u);
    EXPECT_EQ(parts[0]->name, "Halo");
    EXPECT_EQ(parts[1]->name, "Rays");
    EXPECT_EQ(parts[2]->name, "Center");
    EXPECT_EQ(parts[3]->name, "Ring");
    EXPECT_EQ(parts[1]->kind.get_if<NodeKind::Path>()->path.subpaths.size(), 15u);
    EXPECT_EQ(parts[2]->opacity, 0.5f);
    EXPECT_EQ(parts[2]->blend, tarnolite_color::blend::BlendMode::Screen);
    EXPECT_NEAR(parts[0]->geometric_bounds()->x1, 100 + 96, 1e-9);
    EXPECT_LT(parts.back()->id.value, plain.value);

    // Equal seeds (the lowest bit forced on) give equal art; rays shift the rings.
    auto geometry = [&](const json& params) {
        std::vector<PathData> out;
        for (const auto& child : children_of(run("shape.flare", params))) out.push_back(child->kind.get_if<NodeKind::Path>()->path);
        return out;
    };
    const json base = {{"cx", 0}, {"cy", 0}, {"seed", 4}};
    EXPECT_EQ(geometry(base), geometry(merged(base, {{"seed", 5}})));
    EXPECT_NE(geometry(base).back(), geometry(merged(base, {{"rays", 3}})).back());
    EXPECT_EQ(geometry(merged(base, {{"seed", -1}})), geometry(merged(base, {{"seed", 2.5}})));
    const auto many = geometry(merged(base, {{"rays", 80}, {"rings", 0}, {"diameter", -3}}));
    ASSERT_EQ(many.size(), 3u);
    EXPECT_EQ(many[1].subpaths.size(), 50u);
    EXPECT_NEAR(many[2].bounds()->x1, 0.5, 1e-12);
    EXPECT_EQ(geometry(merged(base, {{"rays", 0}})).size(), 12u);
}

// Two layers: layer 1 holds rectangles 2, 3, 4 and (for Draw Inside) path
// 10 at index 3; layer 5 holds rectangle 6.
struct Modes : Create {
    void SetUp() override {
        s.add_document(document_with({share(layer(1, {share(rect(2, 0, 0, 10, 10)), share(rect(3, 20, 0, 30, 10)),
                                                       share(rect(4, 40, 0, 50, 10)), share(rect(10, 0, 0, 90, 90))})),
                                      share(layer(5, {share(rect(6, 0, 0, 5, 5))}))}),
                       std::nullopt);
    }
    NodeId square() { return run("shape.rectangle", {{"x", 1}, {"y", 1}, {"width", 2}, {"height", 2}}); }
    std::string mode(const json& params) {
        auto r = s.execute("view.drawMode", params);
        return r ? r->at("mode").get<std::string>() : r.error().message();
    }
    void select(std::vector<NodeId> ids) { s.active_doc()->selection.set(ids); }
};

TEST_F(Modes, BehindGoesBeneathTheBackmostSelectedObject) {
    ASSERT_EQ(mode({{"mode", "behind"}}), "behind");
    // Nothing selected: the bottom of the insertion parent (the topmost layer, 5).
    select({});
    const NodeId first = square();
    EXPECT_EQ(children(NodeId{5}).front(), first);
    // Selection spread over two layers: beneath the backmost, in its layer.
    select({NodeId{6}, NodeId{3}});
    const NodeId second = square();
    EXPECT_EQ(children(NodeId{1}), (std::vector<NodeId>{NodeId{2}, second, NodeId{3}, NodeId{4}, NodeId{10}}));
}

TEST_F(Modes, InsideMakesOneClippingGroupAndReusesIt) {
    select({NodeId{10}});
    ASSERT_EQ(mode({{"mode", "inside"}}), "inside");
    const NodeId first = square();
    const auto layer = children(NodeId{1});
    ASSERT_EQ(layer.size(), 4u);
    const NodeId group = layer[3];
    const auto inside = children(group);
    ASSERT_EQ(inside.size(), 3u);
    EXPECT_EQ(inside[1], NodeId{10});
    EXPECT_EQ(inside[2], first);
    // Ids: the new object, then the clip copy, then the group.
    EXPECT_LT(first.value, inside[0].value);
    EXPECT_LT(inside[0].value, group.value);
    EXPECT_TRUE(node(group).kind.get_if<NodeKind::Group>()->clip);
    const auto* clip = node(inside[0]).kind.get_if<NodeKind::Path>();
    EXPECT_TRUE(clip->clipping);
    EXPECT_TRUE(node(inside[0]).appearance.fill_paint().is_none());
    EXPECT_EQ(clip->path, path(NodeId{10}));
    EXPECT_EQ(s.active_doc()->selection.ids, std::vector<NodeId>{first});

    const NodeId second = square();
    EXPECT_EQ(children(group).back(), second);
    EXPECT_EQ(children(NodeId{1}).size(), 4u);

    // Undo takes the whole first object back, group included.
    ASSERT_TRUE(s.execute("edit.undo", json::object()));
    ASSERT_TRUE(s.execute("edit.undo", json::object()));
    EXPECT_EQ(children(NodeId{1}), (std::vector<NodeId>{NodeId{2}, NodeId{3}, NodeId{4}, NodeId{10}}));

    // With the target gone, new art goes on top and the mode stays Inside.
    ASSERT_TRUE(s.execute("edit.redo", json::object()));
    ASSERT_TRUE(s.active_doc()->selection.ids.size() == 1);
    s.active_doc()->history.redo.clear();
    ASSERT_TRUE(s.edit_with("Clear", [](Document& d, auto&) -> EngineResult<void> {
        TARNOLITE_TRY(d.remove(NodeId{10}));
        return {};
    }));
    select({});
    const NodeId third = square();
    EXPECT_EQ(children(NodeId{5}).back(), third);
    EXPECT_EQ(s.drawing.mode, DrawMode::Inside);
}

TEST_F(Modes, ModeWordsAndCycling) {
    const std::string inside_refusal =
        "invalid parameters for `view.drawMode`: Draw Inside needs exactly one selected path, compound path or text";
    EXPECT_EQ(mode({{"mode", "Inside"}}), "invalid parameters for `view.drawMode`: unknown mode `Inside`");
    EXPECT_EQ(mode({{"mode", "inside"}}), inside_refusal);
    EXPECT_EQ(s.drawing.mode, DrawMode::Normal);
    // A mode that is not a string cycles like no mode at all.
    EXPECT_EQ(mode({{"mode", 2}}), "behind");
    select({NodeId{1}});
    EXPECT_EQ(mode(json::object()), inside_refusal);
    EXPECT_EQ(s.drawing.mode, DrawMode::Behind);
    select({NodeId{2}, NodeId{3}});
    EXPECT_EQ(mode(json::object()), "normal");
    EXPECT_EQ(mode(json::object()), "behind");
    select({NodeId{2}});
    EXPECT_EQ(mode(json::object()), "inside");
    EXPECT_EQ(s.drawing.inside_target, NodeId{2});
    EXPECT_EQ(mode(json::object()), "normal");
    EXPECT_EQ(s.drawing.inside_target, std::nullopt);
    // The mode is session state: no undo step.
    EXPECT_TRUE(s.active_doc()->history.undo.empty());
}

}  // namespace
}  // namespace tarnolite_engine
