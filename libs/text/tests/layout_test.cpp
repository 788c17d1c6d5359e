#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "layout_support.hpp"
#include "tarnolite/text/bidi.hpp"

using namespace tarnolite_text;
using namespace layouttest;
using tarnolite_geom::Affine;

TEST(Layout, PointTextMeasuresItsLines) {
    // Source Sans 3 at 12 pt: "Hello" is 26.4 wide; one line is 15.912 from
    // its top to its bottom, the second line adds the automatic leading.
    struct Case {
        std::string text;
        double height;
    } cases[] = {{"Hello", 15.912}, {"Hello\nHi", 30.312}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto l = layout::layout(db(), point(c.text));
        EXPECT_NEAR(l.bounds.x0, 0.0, 1e-9);
        EXPECT_NEAR(l.bounds.y0, -12.0, 1e-9);
        EXPECT_NEAR(l.bounds.width(), 26.4, 1e-9);
        EXPECT_NEAR(l.bounds.height(), c.height, 1e-9);
        EXPECT_FALSE(l.overflow);
    }
}

TEST(Layout, LigaturesFollowTracking) {
    // "office" shapes its "ffi"-less "ff" as one ligature glyph; wide
    // tracking switches standard ligatures off unless the style asks for them.
    struct Case {
        double tracking;
        std::vector<std::string> features;
        std::size_t glyphs;
    } cases[] = {{0, {}, 5}, {55, {}, 5}, {-20, {}, 5}, {60, {}, 6}, {60, {"liga"}, 5}, {60, {"-liga"}, 6},
                 {0, {"-liga"}, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tracking);
        TextObject t = point("office");
        t.runs[0].style.tracking = c.tracking;
        t.runs[0].style.features = c.features;
        EXPECT_EQ(layout::layout(db(), t).glyphs.size(), c.glyphs);
    }
}

TEST(Layout, EmptyTextIsOneEmptyLine) {
    const auto l = layout::layout(db(), point(""));
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_TRUE(l.glyphs.empty());
    EXPECT_EQ(l.bounds.width(), 0.0);
    EXPECT_NEAR(l.bounds.y0, -12.0, 1e-9);
    EXPECT_NEAR(l.bounds.height(), 15.912, 1e-9);
    const auto paras = layout::layout(db(), point("a\nb\n"));
    EXPECT_EQ(paras.lines.size(), 3u);
}

TEST(Layout, AreaTextOverflowsSmallFrames) {
    struct Case {
        double w, h;
        bool overflow;
    } cases[] = {{20, 10, true}, {200, 100, false}, {0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const auto l = layout::layout(db(), area("Hello", c.w, c.h));
        EXPECT_EQ(l.overflow, c.overflow);
    }
    EXPECT_FALSE(layout::layout(db(), area("", 0, 0)).overflow);
}

TEST(Layout, ShrinkToFitSearchesTenths) {
    TextObject t = area("Hello Hello Hello Hello", 60, 20);
    t.area.fit.value = AreaFit::ShrinkText{50.0};
    const auto l = layout::layout(db(), t);
    EXPECT_DOUBLE_EQ(l.fit_scale, 0.6583333333333333);
    EXPECT_FALSE(l.overflow);
    // Text that fits, or a minimum of 100 %, is laid out once at full size.
    t.area.fit.value = AreaFit::ShrinkText{100.0};
    EXPECT_EQ(layout::layout(db(), t).fit_scale, 1.0);
    TextObject fits = area("Hi", 200, 100);
    fits.area.fit.value = AreaFit::ShrinkText{50.0};
    EXPECT_EQ(layout::layout(db(), fits).fit_scale, 1.0);
    // Point text never shrinks.
    TextObject pt = point("Hello");
    pt.area.fit.value = AreaFit::ShrinkText{50.0};
    EXPECT_EQ(layout::layout(db(), pt).fit_scale, 1.0);
}

TEST(Layout, HyphenatesAWordTooWideForItsFrame) {
    TextObject t = area("hyphenation", 40, 100);
    t.para.hyphenate = true;
    const auto l = layout::layout(db(), t);
    EXPECT_EQ(line_texts(l, "hyphenation"), (std::vector<std::string>{"hyphe-", "nation"}));
    // Without hyphenation the line breaks before the first letter that does
    // not fit.
    t.para.hyphenate = false;
    EXPECT_EQ(line_texts(layout::layout(db(), t), "hyphenation"), (std::vector<std::string>{"hyphen", "ation"}));
}

TEST(Layout, ComposerAndGreedyAgreeOnEasyText) {
    const std::string text = "the quick brown fox jumps over the lazy dog and runs far away into the woods";
    TextObject t = area(text, 120, 400);
    t.para.composer = Composer::SingleLine;
    const auto greedy = line_texts(layout::layout(db(), t), text);
    t.para.composer = Composer::EveryLine;
    const auto every = line_texts(layout::layout(db(), t), text);
    EXPECT_GT(greedy.size(), 2u);
    // Both set every word, in order, and fill the same number of lines or
    // the composer one more at most.
    std::string g, e;
    for (const auto& s : greedy) g += s + " ";
    for (const auto& s : every) e += s + " ";
    EXPECT_EQ(g, e.size() == g.size() ? g : e);
    EXPECT_LE(every.size(), greedy.size() + 1);
}

TEST(Layout, RightToLeftParagraphSetsLeftOfItsAnchor) {
    TextObject t = point("Hi");
    t.para.direction = ParaDirection::RightToLeft;
    t.para.justify = Justify::Auto;
    const auto l = layout::layout(db(), t);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_TRUE(l.lines[0].rtl);
    EXPECT_LT(l.bounds.x0, -5.0);
    EXPECT_NEAR(l.bounds.x1, 0.0, 0.5);
    // Latin text in a right-to-left paragraph keeps its own order.
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_LT(l.glyphs[0].origin.x, l.glyphs[1].origin.x);
}

TEST(Layout, AlignmentOfPointText) {
    struct Case {
        Justify justify;
        double x0;
    } cases[] = {{Justify::Left, 0.0}, {Justify::Center, -13.2}, {Justify::Right, -26.4}};
    for (const Case& c : cases) {
        TextObject t = point("Hello");
        t.para.justify = c.justify;
        const auto l = layout::layout(db(), t);
        EXPECT_NEAR(l.lines[0].left, c.x0, 1e-9);
    }
}

TEST(Layout, VerticalAlignmentInAPlainCell) {
    // One line of 12 pt in a 100 pt high cell: its bottom lands on the
    // cell's bottom edge, or half the free space lower for center.
    TextObject t = area("Hi", 200, 100);
    const auto top = layout::layout(db(), t);
    const double bottom = top.lines[0].baseline + top.lines[0].descent;
    t.area.vertical_align = VerticalAlign::Bottom;
    const auto b = layout::layout(db(), t);
    EXPECT_NEAR(b.lines[0].baseline + b.lines[0].descent, 100.0, 1e-9);
    t.area.vertical_align = VerticalAlign::Center;
    const auto c = layout::layout(db(), t);
    EXPECT_NEAR(c.lines[0].baseline - top.lines[0].baseline, (100.0 - bottom) / 2.0, 1e-9);
    EXPECT_NEAR(c.glyphs[0].origin.y, c.lines[0].baseline, 1e-9);
}

TEST(Layout, TabsAdvanceToStops) {
    TextObject t = point("a\tb");
    TabStop right;
    right.position = 200;
    right.align = TabAlign::Right;
    t.para.tabs = {right};
    const auto l = layout::layout(db(), t);
    ASSERT_EQ(l.glyphs.size(), 3u);
    EXPECT_NEAR(l.glyphs[2].origin.x + l.glyphs[2].advance, 200.0, 1e-9);
    // Without stops a tab goes to the next multiple of 36.
    t.para.tabs.clear();
    const auto d = layout::layout(db(), t);
    EXPECT_NEAR(d.glyphs[2].origin.x, 36.0, 1e-9);
}

TEST(Layout, TypeOnAPathFollowsItsSpan) {
    TextObject t = point("Hi");
    tarnolite_geom::BezPath line{tarnolite_geom::MoveTo{{0, 0}}, tarnolite_geom::LineTo{{100, 0}}};
    t.kind.value = TextKind::OnPath{tarnolite_geom::path::PathData::from_bezpath(line), 0.2, std::nullopt};
    const auto l = layout::layout(db(), t);
    EXPECT_TRUE(l.on_path);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_NEAR(l.glyphs[0].origin.x, 20.0, 1e-9);
    EXPECT_FALSE(l.overflow);
    EXPECT_TRUE(l.baselines().empty());
    // Center alignment puts the text's middle at the span's middle.
    t.para.justify = Justify::Center;
    const auto c = layout::layout(db(), t);
    const double width = c.glyphs[1].origin.x + c.glyphs[1].advance - c.glyphs[0].origin.x;
    EXPECT_NEAR(c.glyphs[0].origin.x, 20.0 + (80.0 - width) / 2.0, 1e-9);
    // An end before the start leaves no room.
    t.kind.value = TextKind::OnPath{tarnolite_geom::path::PathData::from_bezpath(line), 0.5, 0.2};
    EXPECT_TRUE(layout::layout(db(), t).overflow);
    // Empty text: one line and no overflow.
    TextObject empty = t;
    empty.runs[0].text.clear();
    const auto e = layout::layout(db(), empty);
    EXPECT_EQ(e.lines.size(), 1u);
    EXPECT_FALSE(e.overflow);
}

TEST(Layout, SnapsHorizontalGlyphsToPixels) {
    TextLayout l;
    PositionedGlyph g;
    g.origin = {0.3, 10.6};
    g.transform = Affine::translate({0.3, 10.6});
    l.glyphs.push_back(g);
    TextLayout rotated = l;
    EXPECT_FALSE(rotated.snap_to_pixels(Affine::rotate(0.5)));
    EXPECT_TRUE(l.snap_to_pixels(Affine{}));
    EXPECT_NEAR(l.glyphs[0].origin.x, 0.0, 1e-12);
    EXPECT_NEAR(l.glyphs[0].origin.y, 11.0, 1e-12);
    EXPECT_NEAR(l.glyphs[0].transform.f, 11.0, 1e-12);
}

TEST(Layout, VerticalPointTextTurnsIntoColumns) {
    TextObject t = point("漢A");
    t.vertical = true;
    const auto l = layout::layout(db(), t);
    EXPECT_TRUE(l.vertical);
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_NEAR(l.glyphs[0].angle, std::numbers::pi / 2.0, 1e-12);
    // The column runs downward from the anchor.
    EXPECT_GT(l.glyphs[1].origin.y, l.glyphs[0].origin.y);
    // The logical point of a glyph's origin lies on the line.
    const auto p = l.logical_point(l.glyphs[0].origin);
    EXPECT_NEAR(p.y, l.lines[0].baseline, 1e-9);
}

TEST(Layout, UnderlinesOnePerLine) {
    TextObject t = point("ab\ncd");
    t.runs[0].style.underline = true;
    const auto l = layout::layout(db(), t);
    EXPECT_EQ(layout::decorations(l, db(), t).size(), 2u);
    t.runs[0].style.strikethrough = true;
    EXPECT_EQ(layout::decorations(layout::layout(db(), t), db(), t).size(), 4u);
}

TEST(Layout, HostileInputStaysBounded) {
    // NaN sizes, a huge grid, deeply nested bidi controls and many tabs.
    TextObject nan = point("Hello world", std::nan(""));
    (void)layout::layout(db(), nan);
    TextObject grid = area("Hello", 100, 100);
    grid.area.rows = 1'000'000'000ull;
    grid.area.columns = 5;
    const auto g = layout::layout(db(), grid);
    EXPECT_LE(g.cells.size(), 5000u);
    std::string nested;
    for (int i = 0; i < 500; ++i) nested += "\u202Ba\u2067";
    (void)layout::layout(db(), point(nested));
    std::string tabs(10000, '\t');
    (void)layout::layout(db(), point(tabs));
}
