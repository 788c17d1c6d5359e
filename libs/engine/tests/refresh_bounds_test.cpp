// Re-layout after an edit: auto-height frames follow their text, other
// frames never change, and the cached bounds are refreshed in every case.
#include <gtest/gtest.h>

#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/cmd/typecmd.hpp"
#include "tarnolite/geom/shapes.hpp"

namespace {

using namespace tarnolite_doc::text;
using tarnolite_engine::cmd::typecmd::auto_height;
using tarnolite_engine::cmd::typecmd::auto_height_frame;
using tarnolite_engine::cmd::typecmd::refresh_bounds;

TextObject auto_area(std::string text, double w, double h) {
    TextObject t;
    TextRun run;
    run.text = std::move(text);
    t.runs.push_back(std::move(run));
    t.kind.value = TextKind::Area{};
    auto_height(0.0, 0.0, t, w, h);
    t.area.fit.value = AreaFit::AutoHeight{};
    return t;
}

std::string words(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "word ";
    return s;
}

double frame_height(const TextObject& t) {
    return std::get<TextKind::Area>(t.kind.value).frame.bounds()->height();
}

TEST(RefreshBounds, AutoHeightFramesGrowAndShrinkToTheirText) {
    TextObject t = auto_area(words(200), 100, 100);
    t.area.inset = 4;
    refresh_bounds(t);
    const double grown = frame_height(t);
    EXPECT_GT(grown, 250.0);
    // The top edge and the width stay.
    const auto b = *std::get<TextKind::Area>(t.kind.value).frame.bounds();
    EXPECT_DOUBLE_EQ(b.y0, 0.0);
    EXPECT_DOUBLE_EQ(b.width(), 100.0);
    ASSERT_TRUE(t.layout_bounds);
    EXPECT_FALSE(t.layout_baselines.empty());
    // The last line's bottom plus the inset is the frame's bottom.
    EXPECT_LE(t.layout_bounds->y1, grown);

    t.runs[0].text = "word";
    refresh_bounds(t);
    EXPECT_LT(frame_height(t), 30.0);
    EXPECT_GE(frame_height(t), 1.0);
    // Already the needed height: nothing moves.
    const TextObject settled = t;
    refresh_bounds(t);
    EXPECT_EQ(t.kind, settled.kind);
}

TEST(RefreshBounds, OnlyPlainRectanglesAreResized) {
    TextObject ellipse = auto_area(words(100), 100, 100);
    std::get<TextKind::Area>(ellipse.kind.value).frame = tarnolite_geom::shapes::ellipse({0, 0, 100, 100});
    TextObject vertical = auto_area(words(100), 100, 100);
    vertical.vertical = true;
    TextObject rows = auto_area(words(100), 100, 100);
    rows.area.rows = 2;
    TextObject fixed = auto_area(words(100), 100, 100);
    fixed.area.fit.value = AreaFit::None{};
    for (TextObject* t : {&ellipse, &vertical, &rows, &fixed}) {
        EXPECT_FALSE(auto_height_frame(*t));
        const TextKind before = t->kind;
        refresh_bounds(*t);
        EXPECT_EQ(t->kind, before);
        EXPECT_TRUE(t->layout_bounds);
    }
}

TEST(RefreshBounds, FramesNearTheCanvasEdgeGrowOnlyToIt) {
    TextObject near = auto_area(words(50), 100, 100);
    auto_height(0.0, 3'999'999.5, near, 100, 100);
    refresh_bounds(near);
    EXPECT_DOUBLE_EQ(frame_height(near), 100.0);
}

TEST(RefreshBounds, ColumnsAreMeasuredTogether) {
    TextObject t = auto_area(words(300), 300, 50);
    t.area.columns = 2;
    t.area.gutter = 18;
    refresh_bounds(t);
    const double h = frame_height(t);
    // Split over two columns the text needs about half the one-column height.
    TextObject one = auto_area(words(300), 141, 50);
    refresh_bounds(one);
    EXPECT_LT(h, frame_height(one) * 0.6);
    EXPECT_GT(h, frame_height(one) * 0.45);
}

}  // namespace
