// The anchor commands through the session: handles, whole geometry, moving,
// appending, inserting, deleting and cutting at direct-selected anchors,
// with their refusals, undo labels and the selection they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "cmd/path/path.hpp"
#include "engine_support.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/live_shape.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_doc::selection::AnchorRef;
using tarnolite_geom::Point;
using tarnolite_geom::path::Anchor;
using tarnolite_geom::path::AnchorKind;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

Node path_node(std::uint64_t id, PathData path) { return Node::path(NodeId{id}, std::move(path), {}); }

PathData polyline(std::vector<Point> points, bool closed) { return PathData::single(SubPath::polyline(points, closed)); }

// A smooth anchor at (10, 0) with handles 5 to either side.
PathData smooth_curve() {
    SubPath s;
    s.anchors = {Anchor::at({0, 0}), Anchor{{10, 0}, {5, 0}, {15, 0}, AnchorKind::Smooth}, Anchor::at({20, 0})};
    return PathData::single(s);
}

struct Anchors : ::testing::Test {
    Session s;
    void SetUp() override {
        // 2: open five-anchor line; 3: closed square; 4: smooth curve; 5: group; 6: two subpaths.
        PathData two = polyline({{0, 50}, {10, 50}, {20, 50}}, false);
        two.subpaths.push_back(SubPath::polyline({{0, 60}, {10, 60}, {20, 60}}, false));
        s.add_document(document_with({share(layer(1, {share(path_node(2, polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false))),
                                                       share(path_node(3, polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true))),
                                                       share(path_node(4, smooth_curve())), share(group(5, {})),
                                                       share(path_node(6, two))}))}),
                       std::nullopt);
    }
    const Document& doc() { return *s.active_doc()->document; }
    const PathData& path(std::uint64_t id) { return doc().node(NodeId{id})->kind.get_if<NodeKind::Path>()->path; }
    std::vector<Point> points(std::uint64_t id, std::size_t subpath = 0) {
        std::vector<Point> out;
        for (const auto& a : path(id).subpaths.at(subpath).anchors) out.push_back(a.p);
        return out;
    }
    json run(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        EXPECT_TRUE(r.has_value()) << id << " " << params.dump() << ": " << (r ? "" : r.error().message());
        return r ? *r : json();
    }
    std::string failure(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        return r ? "(succeeded)" : r.error().message();
    }
    void set_anchors(std::uint64_t id, const char* subpaths) {
        run("path.setAnchors", {{"id", id}, {"subpaths", json::parse(subpaths)}});
    }
    std::string last_label() { return s.active_doc()->history.undo.empty() ? "" : s.active_doc()->history.undo.back().label; }
    void select_anchors(std::uint64_t id, std::set<AnchorRef> refs) {
        auto& sel = s.active_doc()->selection;
        sel.add(NodeId{id});
        sel.anchors[NodeId{id}] = std::move(refs);
    }
};

TEST_F(Anchors, RefusalsComeBeforeTheDocumentIsTouched) {
    struct Case {
        const char* id;
        json params;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"path.setHandle", {{"id", 3.0}, {"anchor", 0}, {"x", 0}, {"y", 0}}, "invalid parameters for `path.setHandle`: missing id"},
        {"path.setHandle", {{"id", 3}, {"x", 0}, {"y", 0}}, "invalid parameters for `path.setHandle`: missing anchor"},
        {"path.setHandle", {{"id", 3}, {"anchor", 0}, {"x", 0}}, "invalid parameters for `path.setHandle`: missing number `y`"},
        {"path.setHandle", {{"id", 3}, {"anchor", 9}, {"x", 0}, {"y", 0}}, "no such anchor"},
        {"path.setHandle", {{"id", 3}, {"subpath", 1}, {"anchor", 0}, {"x", 0}, {"y", 0}}, "no such anchor"},
        {"path.setHandle", {{"id", 5}, {"anchor", 0}, {"x", 0}, {"y", 0}}, "object 5 is not a path"},
        {"path.setHandle", {{"id", 99}, {"anchor", 0}, {"x", 0}, {"y", 0}}, "no such object #99"},
        {"path.setAnchors", {{"id", 3}, {"subpaths", "x"}}, "invalid parameters for `path.setAnchors`: missing subpaths"},
        {"path.appendAnchor", {{"id", 3}, {"x", 1}}, "invalid parameters for `path.appendAnchor`: missing x/y"},
        {"path.insertAnchor", {{"id", 3}, {"segment", -1}}, "invalid parameters for `path.insertAnchor`: missing segment"},
        {"path.insertAnchor", {{"id", 3}, {"subpath", 2}, {"segment", 0}}, "no such subpath"},
        {"path.insertAnchor", {{"id", 2}, {"segment", 4}}, "no such segment"},
    };
    const Document before = doc();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.params.dump());
        EXPECT_EQ(failure(c.id, c.params), c.message);
    }
    EXPECT_EQ(doc(), before);
    EXPECT_TRUE(s.active_doc()->history.undo.empty());
}

TEST_F(Anchors, HandlesFollowTheAnchorKind) {
    // Any `which` but "in" moves the out handle; a smooth anchor turns its in handle to match.
    for (const json& which : {json("IN"), json("Out"), json(nullptr)}) {
        json params = {{"id", 4}, {"anchor", 1}, {"x", 10}, {"y", 5}};
        if (!which.is_null()) params["which"] = which;
        run("path.setHandle", params);
        const Anchor& a = path(4).subpaths[0].anchors[1];
        EXPECT_EQ(a.out, (Point{10, 5}));
        EXPECT_NEAR(a.in.x, 10.0, 1e-12);
        EXPECT_NEAR(a.in.y, -5.0, 1e-12);
        EXPECT_EQ(a.kind, AnchorKind::Smooth);
    }
    EXPECT_EQ(last_label(), "Reshape");
    // Dragged onto the point, the opposite handle stays.
    run("path.setHandle", {{"id", 4}, {"anchor", 1}, {"which", "in"}, {"x", 10}, {"y", 0}});
    EXPECT_NEAR(path(4).subpaths[0].anchors[1].out.y, 5.0, 1e-12);
    // Independent makes a corner and leaves the other handle.
    run("path.setHandle", {{"id", 4}, {"anchor", 1}, {"which", "in"}, {"x", 3}, {"y", 3}, {"independent", true}});
    EXPECT_EQ(path(4).subpaths[0].anchors[1].kind, AnchorKind::Corner);
    EXPECT_NEAR(path(4).subpaths[0].anchors[1].out.y, 5.0, 1e-12);
    // A corner anchor changes only the chosen handle.
    run("path.setHandle", {{"id", 3}, {"anchor", 0}, {"x", -3}, {"y", 0}});
    EXPECT_EQ(path(3).subpaths[0].anchors[0].in, (Point{0, 0}));
}

TEST_F(Anchors, LiveShapesBecomePlainPaths) {
    const auto made = s.execute("shape.rectangle", {{"x", 0}, {"y", 0}, {"width", 10}, {"height", 10}});
    ASSERT_TRUE(made);
    const NodeId id{made->at("id").get<std::uint64_t>()};
    run("path.insertAnchor", {{"id", id.value}, {"segment", 0}});
    const auto* p = doc().node(id)->kind.get_if<NodeKind::Path>();
    EXPECT_EQ(p->live.get(), nullptr);
    EXPECT_EQ(p->path.subpaths[0].anchors.size(), 5u);
}

TEST_F(Anchors, SetAppendAndInsert) {
    run("path.setAnchors", {{"id", 3}, {"subpaths", json::parse(R"([1, {}, {"anchors": [{"x": 1, "y": 2}, {"x": "a"}], "closed": true}])")}});
    ASSERT_EQ(path(3).subpaths.size(), 3u);
    EXPECT_TRUE(path(3).subpaths[0].anchors.empty());
    EXPECT_FALSE(path(3).subpaths[1].closed);
    EXPECT_EQ(path(3).subpaths[2].anchors.size(), 1u);
    EXPECT_TRUE(path(3).subpaths[2].closed);

    // The last subpath is closed: a new open one starts.
    run("path.appendAnchor", {{"id", 3}, {"x", 7}, {"y", 8}, {"out", {9, 9}}});
    EXPECT_EQ(last_label(), "Pen");
    ASSERT_EQ(path(3).subpaths.size(), 4u);
    EXPECT_EQ(path(3).subpaths[3].anchors[0].out, (Point{9, 9}));
    EXPECT_EQ(s.active_doc()->selection.ids, std::vector<NodeId>{NodeId{3}});
    EXPECT_EQ(s.active_doc()->selection.anchors.at(NodeId{3}), (std::set<AnchorRef>{{3, 0}}));
    // The last subpath is open now: the anchor goes on its end.
    run("path.appendAnchor", {{"id", 3}, {"x", 1}, {"y", 1}});
    EXPECT_EQ(path(3).subpaths[3].anchors.size(), 2u);
    EXPECT_EQ(s.active_doc()->selection.anchors.at(NodeId{3}), (std::set<AnchorRef>{{3, 1}}));

    // t clamps; t absent is 0.5; a straight segment gives a corner.
    EXPECT_EQ(run("path.insertAnchor", {{"id", 2}, {"segment", 0}, {"t", 2}}), json({{"anchor", 1}}));
    EXPECT_EQ(points(2)[1], (Point{1, 0}));
    EXPECT_EQ(run("path.insertAnchor", {{"id", 2}, {"segment", 0}}), json({{"anchor", 1}}));
    EXPECT_EQ(points(2)[1], (Point{0.5, 0}));
    EXPECT_EQ(last_label(), "Add Anchor Point");
    // The closing segment of a closed path of four anchors.
    set_anchors(3, R"([{"closed": true, "anchors": [{"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 10, "y": 10}, {"x": 0, "y": 10}]}])");
    EXPECT_EQ(run("path.insertAnchor", {{"id", 3}, {"segment", 3}}), json({{"anchor", 4}}));
    EXPECT_EQ(points(3)[4], (Point{0, 5}));
}

TEST_F(Anchors, MoveAnchorsMovesSetsOrWholeObjects) {
    // No anchor sets: everything selected moves whole, any kind.
    s.active_doc()->selection.set(std::vector{NodeId{2}, NodeId{5}});
    run("path.moveAnchors", {{"dx", "3"}, {"dy", 2}});
    EXPECT_EQ(points(2)[0], (Point{0, 2}));
    EXPECT_EQ(last_label(), "Move");
    // With sets, only the referenced anchors move (and their handles); a
    // reference beyond the path is ignored; an object without a set moves whole.
    s.active_doc()->selection.set(std::vector{NodeId{3}});
    select_anchors(4, {{0, 1}, {0, 9}, {4, 0}});
    run("path.moveAnchors", {{"dx", 1}, {"dy", 0}});
    EXPECT_EQ(path(4).subpaths[0].anchors[1].p, (Point{11, 0}));
    EXPECT_EQ(path(4).subpaths[0].anchors[1].in, (Point{6, 0}));
    EXPECT_EQ(points(4)[0], (Point{0, 0}));
    EXPECT_EQ(points(3)[0], (Point{1, 0}));
}

TEST_F(Anchors, PathsInAndTargets) {
    Node guide = path_node(8, polyline({{0, 0}, {1, 1}}, false));
    guide.kind.get_if<NodeKind::Path>()->guide = true;
    s.add_document(document_with({share(layer(1, {share(group(7, {share(std::move(guide)), share(path_node(9, polyline({{0, 0}, {1, 1}}, false)))}))}))}),
                   std::nullopt);
    const std::vector<NodeId> ids{NodeId{1}, NodeId{9}};
    EXPECT_EQ(cmd::path::paths_in(*s.active_doc()->document, ids), std::vector<NodeId>{NodeId{9}});
    s.active_doc()->selection.set(std::vector{NodeId{7}, NodeId{9}});
    const auto targets = cmd::path::anchor_targets(s);
    ASSERT_TRUE(targets);
    ASSERT_EQ(targets->size(), 1u);
    EXPECT_EQ((*targets)[0].anchors, (std::vector<AnchorRef>{{0, 0}, {0, 1}}));
}

TEST_F(Anchors, DeletingOpensClosedPathsAndDropsShortOnes) {
    struct Case {
        std::set<AnchorRef> refs;
        std::vector<Point> left;  // empty: the object is gone
    };
    const std::vector<Case> cases = {
        {{{0, 1}}, {{10, 10}, {0, 10}, {0, 0}}},
        {{{0, 1}, {0, 2}}, {{0, 10}, {0, 0}}},
        {{{0, 1}, {0, 3}}, {{0, 0}, {10, 10}}},
        {{{0, 0}, {0, 1}, {0, 2}}, {}},
        {{{0, 1}, {5, 5}}, {{10, 10}, {0, 10}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refs.size());
        s.active_doc()->selection.clear();
        select_anchors(3, c.refs);
        run("path.deleteAnchors", json::object());
        EXPECT_EQ(last_label(), "Clear");
        if (c.left.empty()) {
            EXPECT_EQ(doc().node(NodeId{3}), nullptr);
        } else {
            EXPECT_EQ(points(3), c.left);
            EXPECT_FALSE(path(3).subpaths[0].closed);
        }
        EXPECT_TRUE(s.active_doc()->selection.ids.empty());
        EXPECT_TRUE(s.active_doc()->selection.anchors.empty());
        ASSERT_TRUE(s.execute("edit.undo", json::object()));
    }
    // The middle of an open line: its neighbours join.
    select_anchors(2, {{0, 2}});
    run("path.deleteAnchors", json::object());
    EXPECT_EQ(points(2), (std::vector<Point>{{0, 0}, {1, 0}, {3, 0}, {4, 0}}));
    // A set on something that is not a path fails the whole command.
    select_anchors(5, {{0, 0}});
    select_anchors(2, {{0, 0}});
    EXPECT_EQ(failure("path.deleteAnchors", json::object()), "object 5 is not a path");
}

TEST_F(Anchors, CuttingMakesPiecesAndSelectsTheirStarts) {
    EXPECT_EQ(failure("path.cutAtAnchors", json::object()),
              "command `path.cutAtAnchors` is not available right now: no anchor points selected");
    select_anchors(2, {{0, 0}, {0, 4}});
    select_anchors(5, {{0, 1}});
    EXPECT_EQ(failure("path.cutAtAnchors", json::object()),
              "invalid parameters for `path.cutAtAnchors`: direct-select anchor points to cut at (not the end points of open paths)");

    s.active_doc()->selection.clear();
    s.active_doc()->selection.anchors.clear();
    select_anchors(2, {{0, 2}});
    const json open = run("path.cutAtAnchors", json::object());
    EXPECT_EQ(last_label(), "Cut Path");
    ASSERT_EQ(open.at("ids").size(), 2u);
    EXPECT_EQ(open.at("ids")[0], 2);
    const std::uint64_t piece = open.at("ids")[1].get<std::uint64_t>();
    EXPECT_EQ(points(2), (std::vector<Point>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(points(piece), (std::vector<Point>{{2, 0}, {3, 0}, {4, 0}}));
    EXPECT_EQ(s.active_doc()->selection.ids, std::vector<NodeId>{NodeId{piece}});
    EXPECT_EQ(s.active_doc()->selection.anchors.at(NodeId{piece}), (std::set<AnchorRef>{{0, 0}}));

    // A closed square cut at two anchors: two open pieces, starts selected.
    s.active_doc()->selection.clear();
    s.active_doc()->selection.anchors.clear();
    select_anchors(3, {{0, 1}, {0, 3}});
    const json closed = run("path.cutAtAnchors", json::object());
    ASSERT_EQ(closed.at("ids").size(), 2u);
    EXPECT_EQ(points(3), (std::vector<Point>{{10, 0}, {10, 10}, {0, 10}}));
    EXPECT_EQ(points(closed.at("ids")[1].get<std::uint64_t>()), (std::vector<Point>{{0, 10}, {0, 0}, {10, 0}}));
    EXPECT_EQ(s.active_doc()->selection.ids.size(), 2u);

    // One subpath of two cut: one object, pieces in its place.
    s.active_doc()->selection.clear();
    s.active_doc()->selection.anchors.clear();
    select_anchors(6, {{1, 1}});
    EXPECT_EQ(run("path.cutAtAnchors", json::object()), json({{"ids", {6}}}));
    ASSERT_EQ(path(6).subpaths.size(), 3u);
    EXPECT_EQ(points(6, 1), (std::vector<Point>{{0, 60}, {10, 60}}));
    EXPECT_EQ(s.active_doc()->selection.anchors.at(NodeId{6}), (std::set<AnchorRef>{{2, 0}}));
}


// Open lines for joining: 10: (0,0)->(10,0); 11: (30,0)->(20,0); 12: (5,5)->(5,100).
struct Joins : Anchors {
    void SetUp() override {
        Anchors::SetUp();
        ASSERT_TRUE(s.edit_with("Paste", [&](Document& d, auto&) -> EngineResult<void> {
            TARNOLITE_TRY(d.insert(NodeId{1}, 99, path_node(10, polyline({{0, 0}, {10, 0}}, false))));
            TARNOLITE_TRY(d.insert(NodeId{1}, 99, path_node(11, polyline({{30, 0}, {20, 0}}, false))));
            TARNOLITE_TRY(d.insert(NodeId{1}, 99, path_node(12, polyline({{5, 5}, {5, 100}}, false))));
            return {};
        }));
    }
};

TEST_F(Joins, PathsAndEndsAreCheckedFirst) {
    struct Case {
        json params;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{{"ids", {10, 5}}}, "invalid parameters for `path.join`: 5 isn't a path"},
        {{{"ids", {"x"}}}, "select paths to join"},
        {{{"ids", {10}}, {"ends", {"first"}}}, "invalid parameters for `path.join`: ends must be two of \"first\" and \"last\""},
        {{{"ids", {10, 11}}, {"ends", {"first", "Last"}}}, "invalid parameters for `path.join`: ends must be two of \"first\" and \"last\""},
        {{{"ids", {10, 10}}}, "invalid parameters for `path.join`: join two different paths"},
        {{{"ids", {3, 10}}}, "join needs open paths"},
        {{{"ids", {3}}}, "path is already closed"},
    };
    s.active_doc()->selection.set(std::vector{NodeId{10}});
    const Document before = doc();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        EXPECT_EQ(failure("path.join", c.params), c.message);
    }
    EXPECT_EQ(doc(), before);
}

TEST_F(Joins, NearestEndsMeetAndCoincidentEndsMerge) {
    s.active_doc()->selection.set(std::vector{NodeId{10}});
    run("path.join", {{"ids", {10, "x", 11}}});
    EXPECT_EQ(points(10), (std::vector<Point>{{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    EXPECT_EQ(doc().node(NodeId{11}), nullptr);
    EXPECT_EQ(s.active_doc()->selection.ids, std::vector<NodeId>{NodeId{10}});
    EXPECT_EQ(last_label(), "Join");
    ASSERT_TRUE(s.execute("edit.undo", json::object()));
    // Ties keep the earlier candidate: nothing is reversed.
    run("path.join", {{"ids", {10, 12}}});
    EXPECT_EQ(points(10), (std::vector<Point>{{0, 0}, {10, 0}, {5, 5}, {5, 100}}));
    ASSERT_TRUE(s.execute("edit.undo", json::object()));
    // Named ends reverse both whatever the distances.
    run("path.join", {{"ids", {10, 11}}, {"ends", {"first", "last"}}});
    EXPECT_EQ(points(10), (std::vector<Point>{{10, 0}, {0, 0}, {20, 0}, {30, 0}}));
    ASSERT_TRUE(s.execute("edit.undo", json::object()));
    // Ends closer than 1e-6 merge; the merged anchor keeps A's in and B's out.
    set_anchors(11, R"([{"anchors": [{"x": 10.0000005, "y": 0, "out": [12, 3]}, {"x": 20, "y": 0}]}])");
    run("path.join", {{"ids", {10, 11}}});
    ASSERT_EQ(points(10).size(), 3u);
    EXPECT_EQ(path(10).subpaths[0].anchors[1].out, (Point{12, 3}));
    EXPECT_EQ(path(10).subpaths[0].anchors[1].p, (Point{10, 0}));
    // One path with coincident ends closes with one anchor fewer.
    set_anchors(12, R"([{"anchors": [{"x": 0, "y": 0}, {"x": 5, "y": 0}, {"x": 0, "y": 1e-7, "in": [1, 1]}]}])");
    run("path.join", {{"ids", {12}}});
    EXPECT_TRUE(path(12).subpaths[0].closed);
    EXPECT_EQ(points(12).size(), 2u);
    EXPECT_EQ(path(12).subpaths[0].anchors[0].in, (Point{1, 1}));
}

TEST_F(Joins, CloseAndAverage) {
    EXPECT_EQ(failure("path.close", {{"id", "10"}}), "invalid parameters for `path.close`: missing id");
    EXPECT_EQ(failure("path.close", {{"id", 3}}), "path is already closed");
    run("path.close", {{"id", 10}, {"in", {1, 2}}});
    EXPECT_EQ(last_label(), "Close Path");
    const auto& a = path(10).subpaths[0].anchors[0];
    EXPECT_TRUE(path(10).subpaths[0].closed);
    EXPECT_EQ(a.in, (Point{1, 2}));
    EXPECT_EQ(a.out, (Point{-1, -2}));
    EXPECT_EQ(a.kind, AnchorKind::Smooth);
    run("path.close", {{"id", 11}, {"in", {1, 2}}, {"independent", true}});
    EXPECT_EQ(path(11).subpaths[0].anchors[0].out, (Point{30, 0}));
    run("path.close", {{"id", 12}, {"in", {1}}});
    EXPECT_EQ(path(12).subpaths[0].anchors[0].in, (Point{5, 5}));

    struct Case {
        json axis;
        Point first, second;
    };
    const std::vector<Case> cases = {
        {"horizontal", {0, 10}, {10, 10}}, {"vertical", {5, 0}, {5, 20}},
        {"both", {5, 10}, {5, 10}},        {"Vertical", {5, 10}, {5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis.dump());
        set_anchors(2, R"([{"anchors": [{"x": 0, "y": 0, "out": [1, 0]}, {"x": 10, "y": 20}]}])");
        s.active_doc()->selection.set(std::vector{NodeId{2}});
        run("path.average", {{"axis", c.axis}});
        EXPECT_EQ(last_label(), "Average");
        EXPECT_EQ(points(2), (std::vector<Point>{c.first, c.second}));
        EXPECT_EQ(path(2).subpaths[0].anchors[0].out - path(2).subpaths[0].anchors[0].p, (tarnolite_geom::Vec2{1, 0}));
    }
    // Nothing to average: no step.
    s.active_doc()->selection.set(std::vector{NodeId{5}});
    const auto steps = s.active_doc()->history.undo.size();
    EXPECT_EQ(run("path.average", json::object()), json(nullptr));
    EXPECT_EQ(s.active_doc()->history.undo.size(), steps);
}

TEST_F(Anchors, ReshapeFallsOffOverTheRadius) {
    set_anchors(3, R"([{"closed": true, "anchors": [{"x": 0, "y": 0}, {"x": 100, "y": 0}, {"x": 100, "y": 100}, {"x": 0, "y": 100}]}])");
    run("path.reshape", {{"id", 3}, {"x", 50}, {"y", 0}, {"dy", -8}});
    EXPECT_EQ(last_label(), "Reshape");
    const auto p = points(3);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[1], (Point{50, -8}));
    EXPECT_NEAR(p[0].y, -2.0, 1e-12);
    EXPECT_NEAR(p[2].y, -2.0, 1e-12);
    EXPECT_EQ(p[3], (Point{100, 100}));
    // Within tol of an anchor: that anchor is grabbed, none is added; radius 0 moves it alone.
    run("path.reshape", {{"id", 3}, {"x", 0}, {"y", -1}, {"dx", 4}, {"radius", 0}});
    EXPECT_EQ(points(3).size(), 5u);
    EXPECT_NEAR(points(3)[0].x, 4.0, 1e-12);
    EXPECT_EQ(points(3)[1], (Point{50, -8}));
    // A negative radius counts as absent (the subpath's own falloff), so no
    // anchor moves further than the grabbed one.
    run("path.reshape", {{"id", 3}, {"x", 100}, {"y", 100}, {"dx", 10}, {"radius", -50}});
    for (const Point q : points(3)) EXPECT_LE(q.x, 110.0 + 1e-9);
    EXPECT_EQ(failure("path.reshape", {{"id", 3}, {"x", 1}}), "invalid parameters for `path.reshape`: missing number `y`");
    set_anchors(2, R"([{"anchors": [{"x": 1, "y": 1}]}])");
    EXPECT_EQ(failure("path.reshape", {{"id", 2}, {"x", 1}, {"y", 1}}), "empty path");
}

TEST_F(Anchors, ReverseByDirection) {
    // Square 3 runs clockwise on screen; the open line 2 has zero area.
    EXPECT_EQ(run("path.reverse", {{"ids", {3}}, {"reversed", false}}), json({{"changed", 0}}));
    EXPECT_TRUE(s.active_doc()->history.undo.empty());
    EXPECT_EQ(run("path.reverse", {{"ids", {3}}, {"reversed", true}}), json({{"changed", 1}}));
    EXPECT_LT(path(3).subpaths[0].signed_area(), 0.0);
    EXPECT_EQ(last_label(), "Reverse Path Direction");
    EXPECT_EQ(run("path.reverse", {{"ids", {3}}, {"reversed", true}}), json({{"changed", 0}}));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(run("path.reverse", {{"ids", {2}}, {"reversed", true}}), json({{"changed", 1}}));
    EXPECT_EQ(run("path.reverse", {{"ids", {1}}}), json({{"changed", 4}}));
    EXPECT_EQ(failure("path.reverse", {{"ids", json::array()}}), "invalid parameters for `path.reverse`: select paths");
    EXPECT_EQ(failure("path.reverse", {{"reversed", nullptr}}),
              "invalid parameters for `path.reverse`: `reversed` must be true or false");
}

TEST_F(Anchors, ConvertToCornerOrSmooth) {
    EXPECT_EQ(failure("path.convertAnchors", {{"to", "Smooth"}}),
              "command `path.convertAnchors` is not available right now: nothing selected");
    s.active_doc()->selection.set(std::vector{NodeId{5}});
    EXPECT_EQ(failure("path.convertAnchors", {{"to", "Smooth"}}),
              "invalid parameters for `path.convertAnchors`: `to` must be \"corner\" or \"smooth\"");
    EXPECT_EQ(failure("path.convertAnchors", {{"to", "corner"}}),
              "invalid parameters for `path.convertAnchors`: select paths or anchor points");
    s.active_doc()->selection.set(std::vector<NodeId>{});
    select_anchors(4, {{0, 1}});
    run("path.convertAnchors", {{"to", "corner"}});
    EXPECT_EQ(path(4).subpaths[0].anchors[1].kind, AnchorKind::Corner);
    EXPECT_EQ(path(4).subpaths[0].anchors[1].in, (Point{10, 0}));
    EXPECT_EQ(last_label(), "Convert Anchor Points");
    set_anchors(4, R"([{"anchors": [{"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 20, "y": 10}]}])");
    run("path.convertAnchors", {{"to", "smooth"}});
    const auto& a = path(4).subpaths[0].anchors[1];
    const double root500 = std::sqrt(500.0);
    EXPECT_NEAR(a.in.x, 10 - 20 / root500 * 10 / 3, 1e-12);
    EXPECT_NEAR(a.out.y, 10 / root500 * std::sqrt(200.0) / 3, 1e-12);
    EXPECT_EQ(a.kind, AnchorKind::Smooth);
}

}  // namespace
}  // namespace tarnolite_engine
