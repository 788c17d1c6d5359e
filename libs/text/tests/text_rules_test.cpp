#include <gtest/gtest.h>

#include "layout_support.hpp"
#include "tarnolite/text/composer.hpp"
#include "tarnolite/text/features.hpp"
#include "tarnolite/text/hyphen.hpp"
#include "tarnolite/text/japanese.hpp"
#include "tarnolite/text/region.hpp"

using namespace tarnolite_text;
using namespace layouttest;

TEST(Features, TagsAndKnownTags) {
    features::OtFeatures f;
    EXPECT_TRUE(f.to_tags().empty());
    f.liga = false;
    f.tnum = true;
    EXPECT_EQ(f.to_tags(), (std::vector<std::string>{"-liga", "tnum"}));
    features::OtFeatures all{true, true, true, true, true, true, true, true, true, true};
    EXPECT_EQ(all.to_tags(), (std::vector<std::string>{"dlig", "smcp", "frac", "onum", "tnum", "ordn", "swsh"}));
    struct Case {
        const char* tag;
        bool known;
    } cases[] = {{"liga", true}, {"+liga", true}, {"-+-swsh", true}, {"LIGA", false}, {"liga ", false},
                 {"kern", false}, {"vert", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(features::OtFeatures::known_tag(c.tag), c.known) << c.tag;
}

TEST(Hyphen, RulePositions) {
    hyphen::set_hyphenation_exceptions("");
    struct Case {
        const char* word;
        std::vector<std::size_t> points;
    } cases[] = {{"hyphenation", {5, 7}}, {"computer", {3, 5}}, {"people", {3}},     {"Wikipedia", {4, 6}},
                 {"microphone", {5}},     {"children", {}},     {"mother", {}},      {"table", {}},
                 {"NASAGOV", {}},         {"über", {}},         {"abc1defgh", {}}};
    for (const Case& c : cases) EXPECT_EQ(hyphen::hyphen_points(c.word), c.points) << c.word;
}

TEST(Hyphen, ExceptionsComeFirst) {
    hyphen::set_hyphenation_exceptions("Hy-phen-a-tion, ta-ble");
    EXPECT_EQ(hyphen::hyphen_points("hyphenation"), (std::vector<std::size_t>{2, 6, 7}));
    EXPECT_EQ(hyphen::hyphen_points("Table"), (std::vector<std::size_t>{2}));
    hyphen::set_hyphenation_exceptions("ta-ble, ,table");
    EXPECT_TRUE(hyphen::hyphen_points("TABLE").empty());
    hyphen::set_hyphenation_exceptions("-computer, --");
    EXPECT_TRUE(hyphen::hyphen_points("computer").empty());
    hyphen::set_hyphenation_exceptions("");
    EXPECT_EQ(hyphen::hyphen_points("computer"), (std::vector<std::size_t>{3, 5}));
}

TEST(Hyphen, BreaksMapToGlyphs) {
    hyphen::set_hyphenation_exceptions("");
    const std::string text = "(hyphenation),";
    // The pass reads the object in place: it must outlive the context.
    const TextObject object = point(text);
    layout::Ctx ctx(db(), object, LayoutOptions{});
    const auto glyphs = ctx.shape_para(0, text.size(), nullptr);
    ASSERT_EQ(glyphs.size(), text.size());
    // "(hyphe|na|tion),": the n after "hyphe" is glyph 6, the t after
    // "hyphena" glyph 8.
    EXPECT_EQ(layout::hyphen_breaks(text, glyphs, 0, glyphs.size()), (std::vector<std::size_t>{6, 8}));
    const TextObject with_digit = point("abc1defgh");
    layout::Ctx digits(db(), with_digit, LayoutOptions{});
    const auto g2 = digits.shape_para(0, 9, nullptr);
    EXPECT_TRUE(layout::hyphen_breaks("abc1defgh", g2, 0, g2.size()).empty());
}

TEST(Japanese, Predicates) {
    for (char32_t c : {U'あ', U'ア', U'漢', U'ー', char32_t(0xFF10), char32_t(0xFF21)})
        EXPECT_TRUE(layout::is_japanese_letter(c)) << std::uint32_t(c);
    for (char32_t c : {char32_t(0x3001), char32_t(0x30FB), U'가', char32_t(0xFF01), U'A'})
        EXPECT_FALSE(layout::is_japanese_letter(c)) << std::uint32_t(c);
    using tarnolite_doc::text::Kinsoku;
    auto glyphs = [](std::u32string s) {
        std::vector<shape::SGlyph> out;
        for (char32_t c : s) {
            shape::SGlyph g;
            g.ch = c;
            out.push_back(g);
        }
        return out;
    };
    struct Case {
        std::u32string text;
        std::size_t at;
        Kinsoku rule;
        bool allows;
    } cases[] = {{U"あ。", 0, Kinsoku::Hard, false}, {U"あっ", 0, Kinsoku::Hard, false}, {U"あっ", 0, Kinsoku::Soft, true},
                 {U"あ。", 0, Kinsoku::Soft, false}, {U"「あ", 0, Kinsoku::Hard, false}, {U"「あ", 0, Kinsoku::Soft, false},
                 {U"あ。", 0, Kinsoku::None, true},  {U"あ。", 1, Kinsoku::Hard, true},  {U"あ", 1, Kinsoku::None, false}};
    for (const Case& c : cases) {
        const auto g = glyphs(c.text);
        EXPECT_EQ(layout::kinsoku_allows(g, c.at, c.rule), c.allows);
    }
}

TEST(Japanese, UprightInVerticalText) {
    // An ideograph stands upright, a Latin letter lies on its side; a
    // bracket only when shaping gave it a vertical form (Source Sans 3 has
    // none, so its nominal glyph stays and it is set sideways).
    const TextObject object = point("漢A「");
    layout::Ctx ctx(db(), object, LayoutOptions{});
    auto g = ctx.shape_para(0, ctx.text.size(), nullptr);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_TRUE(layout::stands_upright(g[0]));
    EXPECT_FALSE(layout::stands_upright(g[1]));
    EXPECT_FALSE(layout::stands_upright(g[2]));
    shape::SGlyph no_face;
    no_face.ch = 0x300C;
    no_face.glyph_id = 5;
    EXPECT_TRUE(layout::stands_upright(no_face));
    no_face.glyph_id = 0;
    EXPECT_FALSE(layout::stands_upright(no_face));
}

TEST(Composer, ScoresLinesByTotalFit) {
    // Glyphs of width 10 with spaces of width 5 between words of two
    // letters: "aa aa aa aa".
    std::vector<shape::SGlyph> g;
    std::vector<composer::Breakpoint> breaks;
    for (int w = 0; w < 4; ++w) {
        if (w > 0) {
            shape::SGlyph sp;
            sp.ch = ' ';
            sp.advance = 5;
            g.push_back(sp);
            breaks.push_back({g.size(), 0.0});
        }
        for (int k = 0; k < 2; ++k) {
            shape::SGlyph a;
            a.ch = 'a';
            a.advance = 10;
            g.push_back(a);
        }
    }
    composer::ComposeParams ragged;
    ragged.ragged = true;
    const auto one = composer::compose(g, std::vector<double>{1000}, 1000, {}, breaks, ragged);
    ASSERT_TRUE(one);
    EXPECT_EQ(*one, (composer::LineEnds{{g.size(), false}}));
    // Two words per line in 45: every line breaks after the second word.
    const auto two = composer::compose(g, std::vector<double>{45}, 45, {}, breaks, ragged);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[0].first, 6u);
    // Justified in 50: "aa aa" stretches its one space by ratio 2, beyond
    // tolerance 1 but within 4.
    composer::ComposeParams just;
    EXPECT_FALSE(composer::compose(g, std::vector<double>{50}, 50, {}, breaks, just).has_value());
    just.tolerance = 4;
    const auto loose = composer::compose(g, std::vector<double>{50}, 50, {}, breaks, just);
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->size(), 2u);
    EXPECT_TRUE(composer::compose({}, std::vector<double>{10}, 10, {}, breaks, just)->empty());
}

TEST(Regions, SpansOfFramesAndWrapShapes) {
    using layout::Region;
    auto rect_regions = [](double w, double h, double inset, std::vector<layout::WrapCell> cells = {}) {
        tarnolite_geom::BezPath frame;
        for (const auto& sp : rect_path(0, 0, w, h).subpaths) sp.to_bezpath_into(frame);
        return layout::build_regions(frame, std::move(cells), 1, 1, 0, inset);
    };
    const auto plain = rect_regions(100, 100, 5);
    EXPECT_EQ(plain[0].spans(10, 20), (std::vector<layout::Interval>{{5, 95}}));
    EXPECT_TRUE(rect_regions(100, 100, 50)[0].spans(10, 20).empty());
    // A wrap shape across the middle splits the band in two.
    WrapShape wrap;
    wrap.path = rect_path(40, 0, 20, 100);
    wrap.offset = 0;
    const auto cut = rect_regions(100, 100, 0, Region::cells_of(std::vector<WrapShape>{wrap}));
    EXPECT_EQ(cut[0].spans(10, 20), (std::vector<layout::Interval>{{0, 40}, {60, 100}}));
    wrap.offset = 10;
    const auto wide = rect_regions(100, 100, 0, Region::cells_of(std::vector<WrapShape>{wrap}));
    EXPECT_EQ(wide[0].spans(10, 20), (std::vector<layout::Interval>{{0, 30}, {70, 100}}));
    // Touching intervals merge.
    EXPECT_EQ(layout::union_intervals({{0, 1}, {1, 2}, {5, 6}}), (std::vector<layout::Interval>{{0, 2}, {5, 6}}));
    // A frame with a hole gives two spans across it.
    tarnolite_geom::BezPath holed;
    for (const auto& sp : rect_path(0, 0, 100, 100).subpaths) sp.to_bezpath_into(holed);
    for (const auto& sp : rect_path(40, 40, 20, 20).subpaths) sp.to_bezpath_into(holed);
    const auto h = layout::build_regions(holed, {}, 1, 1, 0, 0);
    EXPECT_EQ(h[0].spans(45, 55).size(), 2u);
    EXPECT_EQ(h[0].spans(10, 20).size(), 1u);
}

TEST(Regions, PenStepsThroughCells) {
    // A cell 100 high, lines of leading 30 (ascent 10, descent 3): baselines
    // 10, 40, 70; the next would reach 103 and goes to the next cell.
    tarnolite_geom::BezPath frame;
    for (const auto& sp : rect_path(0, 0, 200, 100).subpaths) sp.to_bezpath_into(frame);
    auto regions = layout::build_regions(frame, {}, 1, 2, 0, 0);
    layout::Pen pen;
    pen.regions = &regions;
    layout::Metrics m{10, 3, 30, 7, 5, 8};
    std::vector<double> ys;
    for (int i = 0; i < 4; ++i) {
        const auto slot = pen.place(m, 0, 0);
        ASSERT_NE(slot.kind, layout::Slot::Kind::NoRoom);
        ys.push_back(slot.y);
        pen.started = true;
        pen.baseline = slot.y;
    }
    EXPECT_EQ(ys, (std::vector<double>{10, 40, 70, 10}));
    EXPECT_EQ(pen.region, 1u);
    // Point text: 0, then the leading and what is pending.
    layout::Pen free;
    EXPECT_EQ(free.place(m, 0, 0).y, 0.0);
    free.started = true;
    free.pending = 4;
    EXPECT_EQ(free.place(m, 0, 0).y, 34.0);
}
