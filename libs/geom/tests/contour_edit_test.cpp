// Contour edits: inserting anchors without changing the outline, smoothing,
// cutting contours apart at anchors, reversing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_testing.hpp"
#include "tarnolite/geom/path_data.hpp"

namespace {

using namespace tarnolite_geom;
using namespace tarnolite_geom::path;

// A wavy closed contour whose anchors are told apart by their x coordinate.
SubPath five_anchors(bool closed) {
    SubPath sp;
    sp.closed = closed;
    for (int i = 0; i < 5; ++i) {
        const Point p{10.0 * i, (i % 2) * 10.0};
        sp.anchors.push_back(Anchor::with_handles(p, p + Vec2{-3, 1}, p + Vec2{3, -1}));
    }
    return sp;
}

// The outline sampled densely along every segment.
std::vector<Point> outline_samples(const SubPath& sp) {
    std::vector<Point> pts;
    for (std::size_t i = 0; i < sp.segment_count(); ++i)
        for (int k = 0; k <= 50; ++k) pts.push_back(sp.segment(i).eval(k / 50.0));
    return pts;
}

// Every sample of `a` lies on `b`.
void expect_same_outline(const SubPath& a, const SubPath& b) {
    for (const Point& p : outline_samples(a)) {
        double best = 1e300;
        for (std::size_t i = 0; i < b.segment_count(); ++i) best = std::min(best, b.segment(i).nearest(p, 1e-12).distance_sq);
        EXPECT_LT(std::sqrt(best), 1e-9);
    }
}

TEST(ContourEdit, InsertAnchorOnStraightSegment) {
    SubPath sp = SubPath::polyline({{0, 0}, {100, 0}, {100, 100}}, false);
    EXPECT_EQ(sp.insert_anchor(0, 0.25), 1u);
    ASSERT_EQ(sp.anchors.size(), 4u);
    // t is the cubic form's parameter: 0.25 lies 15.625 % along.
    EXPECT_EQ(sp.anchors[1], Anchor::at({15.625, 0}));
    EXPECT_EQ(sp.anchors[0], Anchor::at({0, 0}));
    EXPECT_EQ(sp.anchors[2], Anchor::at({100, 0}));
    EXPECT_EQ(sp.insert_anchor(1, 0.5), 2u);
    EXPECT_POINT_NEAR(sp.anchors[2].p, (Point{57.8125, 0}), 1e-12);
}

TEST(ContourEdit, InsertAnchorOnCurvedSegmentKeepsTheOutline) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        const SubPath before = five_anchors(closed);
        SubPath after = before;
        EXPECT_EQ(after.insert_anchor(1, 0.3), 2u);
        ASSERT_EQ(after.anchors.size(), 6u);
        const Anchor& added = after.anchors[2];
        EXPECT_EQ(added.kind, AnchorKind::Smooth);
        EXPECT_POINT_NEAR(added.p, before.segment(1).eval(0.3), 1e-12);
        // The neighbouring handles are shortened.
        EXPECT_LT((after.anchors[1].out - after.anchors[1].p).hypot(), (before.anchors[1].out - before.anchors[1].p).hypot());
        EXPECT_LT((after.anchors[3].in - after.anchors[3].p).hypot(), (before.anchors[2].in - before.anchors[2].p).hypot());
        expect_same_outline(before, after);
        expect_same_outline(after, before);
        EXPECT_NEAR(after.signed_area(), before.signed_area(), 1e-9);
    }
}

TEST(ContourEdit, InsertAnchorOnClosingSegmentAppends) {
    const SubPath before = five_anchors(true);
    SubPath after = before;
    EXPECT_EQ(after.insert_anchor(4, 0.5), 5u);
    ASSERT_EQ(after.anchors.size(), 6u);
    EXPECT_POINT_NEAR(after.anchors[5].p, before.segment(4).eval(0.5), 1e-12);
    EXPECT_EQ(after.anchors[0].p, before.anchors[0].p);
    expect_same_outline(before, after);
}

TEST(ContourEdit, InsertAnchorWithoutSuchSegmentChangesNothing) {
    // An empty contour, and segment indices of n or more, name no segment.
    SubPath empty;
    EXPECT_EQ(empty.insert_anchor(0, 0.5), 0u);
    EXPECT_TRUE(empty.anchors.empty());
    SubPath sp = five_anchors(false);
    EXPECT_EQ(sp.insert_anchor(5, 0.5), 5u);
    EXPECT_EQ(sp.insert_anchor(99, 0.5), 5u);
    EXPECT_EQ(sp, five_anchors(false));
}

TEST(ContourEdit, SmoothAnchor) {
    // First anchor of an open contour: `in` stays retracted, `out` points at
    // the second anchor a third of the way there.
    SubPath open = SubPath::polyline({{0, 0}, {30, 0}, {30, 30}}, false);
    EXPECT_TRUE(open.smooth_anchor(0));
    EXPECT_EQ(open.anchors[0].in, (Point{0, 0}));
    EXPECT_POINT_NEAR(open.anchors[0].out, (Point{10, 0}), 1e-12);
    EXPECT_EQ(open.anchors[0].kind, AnchorKind::Smooth);

    // Middle anchor: handles parallel to the chord between the neighbours.
    EXPECT_TRUE(open.smooth_anchor(1));
    const Vec2 d = Vec2{30, 30}.normalized();
    EXPECT_POINT_NEAR(open.anchors[1].in, (Point{30, 0} - d * 10.0), 1e-12);
    EXPECT_POINT_NEAR(open.anchors[1].out, (Point{30, 0} + d * 10.0), 1e-12);
    // Already smooth with both handles: true, unchanged.
    const SubPath snapshot = open;
    EXPECT_TRUE(open.smooth_anchor(1));
    EXPECT_EQ(open, snapshot);

    // Closed contour: the first anchor's previous neighbour is the last.
    SubPath sq = SubPath::polyline({{0, 0}, {30, 0}, {30, 30}, {0, 30}}, true);
    EXPECT_TRUE(sq.smooth_anchor(0));
    const Vec2 e = Vec2{30, -30}.normalized();
    EXPECT_POINT_NEAR(sq.anchors[0].in, (Point{0, 0} - e * 10.0), 1e-12);
    EXPECT_POINT_NEAR(sq.anchors[0].out, (Point{0, 0} + e * 10.0), 1e-12);

    // Marked smooth but with a retracted handle: smoothed again.
    SubPath marked = SubPath::polyline({{0, 0}, {30, 0}, {60, 0}}, false);
    marked.anchors[1].kind = AnchorKind::Smooth;
    EXPECT_TRUE(marked.smooth_anchor(1));
    EXPECT_POINT_NEAR(marked.anchors[1].in, (Point{20, 0}), 1e-12);
}

TEST(ContourEdit, SmoothAnchorRefusals) {
    SubPath shared = SubPath::polyline({{0, 0}, {10, 10}, {0, 0}}, false);  // neighbours share a point
    const SubPath before = shared;
    EXPECT_FALSE(shared.smooth_anchor(1));
    EXPECT_EQ(shared, before);
    SubPath one = SubPath::polyline({{5, 5}}, true);
    EXPECT_FALSE(one.smooth_anchor(0));
    EXPECT_FALSE(one.smooth_anchor(1));
    EXPECT_EQ(one, SubPath::polyline({{5, 5}}, true));
}

// Anchor i of five_anchors is told by its x coordinate 10·i.
std::vector<int> anchor_ids(const SubPath& sp) {
    std::vector<int> ids;
    for (const Anchor& a : sp.anchors) ids.push_back(static_cast<int>(a.p.x / 10.0));
    return ids;
}

TEST(ContourEdit, CutAt) {
    struct Case {
        const char* name;
        bool closed;
        std::vector<std::size_t> indices;
        std::vector<std::vector<int>> pieces;  // anchor ids per piece; empty: unchanged
    };
    const Case cases[] = {
        {"open at a middle anchor", false, {2}, {{0, 1, 2}, {2, 3, 4}}},
        {"open at its ends only", false, {0, 4}, {}},
        {"open beyond its anchors", false, {7, 9}, {}},
        {"closed at two anchors", true, {1, 3}, {{1, 2, 3}, {3, 4, 0, 1}}},
        {"closed at one anchor", true, {2}, {{2, 3, 4, 0, 1, 2}}},
        {"closed at adjacent anchors", true, {1, 2}, {{1, 2}, {2, 3, 4, 0, 1}}},
        {"closed at the first anchor", true, {0}, {{0, 1, 2, 3, 4, 0}}},
        {"closed beyond its anchors", true, {5, 6}, {}},
        {"open, valid and invalid mixed", false, {0, 1, 3, 8}, {{0, 1}, {1, 2, 3}, {3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SubPath sp = five_anchors(c.closed);
        const std::vector<SubPath> pieces = sp.cut_at(c.indices);
        if (c.pieces.empty()) {
            ASSERT_EQ(pieces.size(), 1u);
            EXPECT_EQ(pieces[0], sp);
            continue;
        }
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const SubPath& piece = pieces[k];
            EXPECT_FALSE(piece.closed);
            EXPECT_EQ(anchor_ids(piece), c.pieces[k]);
            const std::size_t first = static_cast<std::size_t>(c.pieces[k].front());
            const std::size_t last = static_cast<std::size_t>(c.pieces[k].back());
            // Cut anchors lose their outer handle and become corners; the
            // ends of an open contour and inner anchors are copied unchanged.
            const bool first_cut = c.closed || first != 0;
            const bool last_cut = c.closed || last != 4;
            const Anchor& a = piece.anchors.front();
            const Anchor& b = piece.anchors.back();
            if (first_cut) {
                EXPECT_EQ(a.in, a.p);
                EXPECT_EQ(a.out, sp.anchors[first].out);
                EXPECT_EQ(a.kind, AnchorKind::Corner);
            } else {
                EXPECT_EQ(a, sp.anchors[first]);
            }
            if (last_cut) {
                EXPECT_EQ(b.out, b.p);
                EXPECT_EQ(b.in, sp.anchors[last].in);
                EXPECT_EQ(b.kind, AnchorKind::Corner);
            } else {
                EXPECT_EQ(b, sp.anchors[last]);
            }
            for (std::size_t m = 1; m + 1 < piece.anchors.size(); ++m)
                EXPECT_EQ(piece.anchors[m], sp.anchors[static_cast<std::size_t>(c.pieces[k][m])]);
        }
    }
    // A closed contour of one anchor is handed back unchanged.
    const SubPath one = SubPath::polyline({{1, 1}}, true);
    EXPECT_EQ(one.cut_at({0}), std::vector<SubPath>{one});
}

TEST(ContourEdit, Reverse) {
    const SubPath sp = five_anchors(true);
    SubPath r = sp;
    r.reverse();
    EXPECT_EQ(anchor_ids(r), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(r.anchors[0].in, sp.anchors[4].out);
    EXPECT_EQ(r.anchors[0].out, sp.anchors[4].in);
    EXPECT_TRUE(r.closed);
    EXPECT_NEAR(r.signed_area(), -sp.signed_area(), 1e-9);
    expect_same_outline(sp, r);
    r.reverse();
    EXPECT_EQ(r, sp);

    PathData p{{five_anchors(false), SubPath::polyline({{0, 0}, {1, 1}}, false)}};
    p.reverse();
    EXPECT_EQ(anchor_ids(p.subpaths[0]), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(p.subpaths[1].anchors[0].p, (Point{1, 1}));
}

}  // namespace
