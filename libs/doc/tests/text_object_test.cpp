// The text object's own operations: the lenient option parsers, paragraph
// bookkeeping across runs and edits, and its geometry (bounds, area frames,
// spans and flips on a path).
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/doc/text_json.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::text {
namespace {

using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using tarnolite_geom::path::Anchor;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

void expect_rect_near(const Rect& r, const Rect& want) {
    EXPECT_NEAR(r.x0, want.x0, 1e-9);
    EXPECT_NEAR(r.y0, want.y0, 1e-9);
    EXPECT_NEAR(r.x1, want.x1, 1e-9);
    EXPECT_NEAR(r.y1, want.y1, 1e-9);
}

PathData polyline(std::initializer_list<Point> pts, bool closed) {
    return PathData::single(SubPath::polyline(pts, closed));
}

// Text made of several runs, each of the default style.
TextObject text_of(std::initializer_list<std::string> runs) {
    TextObject t;
    for (const auto& r : runs) t.runs.push_back(TextRun{r, CharStyle{}, std::nullopt});
    return t;
}

// Paragraph styles told apart by their left indent.
ParaStyle style(double indent) {
    ParaStyle p;
    p.left_indent = indent;
    return p;
}
const ParaStyle A = style(1), B = style(2), C = style(3), P = style(9), X = style(7);

// ---- options

TEST(TextOptions, LenientParsers) {
    struct EffectRow {
        std::string text;
        std::optional<PathEffect> want;
    };
    for (const EffectRow& row : std::vector<EffectRow>{
             {"Ribbon 3D", PathEffect::Ribbon3d},
             {"3d-ribbon", PathEffect::Ribbon3d},
             {"stair step", PathEffect::StairStep},
             {"stair_step", PathEffect::StairStep},
             {"GRAVITY", PathEffect::Gravity},
             {"Rain-Bow", PathEffect::Rainbow},
             {"\trainbow", std::nullopt},
             {"rainbow\xC2\xA0", std::nullopt},  // a non-breaking space is not dropped
             {"", std::nullopt},
             {"SKEW\xC3\x89", std::nullopt},  // non-ASCII letters are not folded
         }) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parse_path_effect(row.text), row.want);
    }

    struct AlignRow {
        std::string text;
        std::optional<PathAlign> want;
    };
    for (const AlignRow& row : std::vector<AlignRow>{
             {" DESCENDER ", PathAlign::Descender},
             {"\u3000Center\n", PathAlign::Center},  // any White_Space is trimmed
             {"CENTER", PathAlign::Center},
             {"baseline", PathAlign::Baseline},
             {"base-line", std::nullopt},
             {"base line", std::nullopt},
             {"centre", std::nullopt},
             {"", std::nullopt},
         }) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parse_path_align(row.text), row.want);
    }

    struct FitRow {
        std::string text;
        std::optional<double> percent;
        std::optional<AreaFit> want;
    };
    const AreaFit none, auto_height{AreaFit::AutoHeight{}};
    auto shrink = [](double p) { return AreaFit{AreaFit::ShrinkText{p}}; };
    for (const FitRow& row : std::vector<FitRow>{
             {"shrink", std::nullopt, shrink(50)},
             {"shrink", 5, shrink(10)},
             {"shrink", 150, shrink(100)},
             {"shrink", INF, shrink(50)},
             {"shrink", NaN, shrink(50)},
             {"Shrink Text To Fit", 5, shrink(10)},
             {"shrink_text", 70, shrink(70)},
             {"auto size", 30, auto_height},
             {"Auto-Height", std::nullopt, auto_height},
             {"OFF", 30, none},
             {"None", std::nullopt, none},
             {"fit", std::nullopt, std::nullopt},
             {"", std::nullopt, std::nullopt},
         }) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(AreaFit::parse(row.text, row.percent), row.want);
    }
}

TEST(TextOptions, ShrinkPercentAndGrid) {
    for (const auto& [in, want] : std::vector<std::pair<double, double>>{
             {9.99, 10}, {10, 10}, {55.5, 55.5}, {100.5, 100}, {-INF, 50}, {INF, 50}, {NaN, 50}, {-5, 10}}) {
        SCOPED_TRACE(in);
        EXPECT_EQ(AreaFit::clamp_percent(in), want);
    }
    EXPECT_EQ(AreaFit::min_scale(AreaFit{AreaFit::ShrinkText{80}}), 0.8);
    EXPECT_EQ(AreaFit::min_scale(AreaFit{AreaFit::ShrinkText{5}}), 0.1);
    EXPECT_EQ(AreaFit::min_scale(AreaFit{AreaFit::ShrinkText{NaN}}), 0.5);
    EXPECT_EQ(AreaFit::min_scale(AreaFit{AreaFit::AutoHeight{}}), std::nullopt);
    EXPECT_EQ(AreaFit::min_scale(AreaFit{}), std::nullopt);

    // Files may hold any count; the grid that layout sizes by is bounded.
    AreaOptions area;
    area.rows = 0;
    area.columns = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(area.grid(), (AreaGrid{1, 1000}));
    area.rows = 7;
    area.columns = 1000;
    EXPECT_EQ(area.grid(), (AreaGrid{7, 1000}));
}

// ---- paragraphs

TEST(TextParagraphs, CountsAndRanges) {
    struct Row {
        TextObject text;
        std::size_t count;
    };
    for (const Row& row : std::vector<Row>{
             {text_of({}), 1},
             {text_of({"", ""}), 1},
             {text_of({"a\n"}), 2},
             {text_of({"a\r\nb"}), 2},  // the carriage return belongs to the first paragraph
             {text_of({"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c"}), 1},
             {text_of({"ab\n", "cd"}), 2},  // a run boundary leaves no trace
             {text_of({"\n\n", "\n"}), 4},
         }) {
        SCOPED_TRACE(row.text.plain_text());
        EXPECT_EQ(row.text.paragraph_count(), row.count);
        EXPECT_EQ(row.text.paragraph_styles().size(), row.count);
    }

    // The five bytes a, b, line feed, c, d, split over runs.
    const TextObject t = text_of({"ab", "\nc", "d"});
    struct Range {
        std::size_t a, b;
        std::pair<std::size_t, std::size_t> want;
    };
    for (const Range& r : std::vector<Range>{
             {0, 3, {0, 2}},
             {0, 2, {0, 1}},
             {3, 3, {1, 2}},
             {2, 3, {0, 2}},  // a range ending just after a line feed covers the next paragraph
             {5, 2, {0, 2}},
             {2, 5, {0, 2}},
             {99, 200, {1, 2}},  // past the end: the last paragraph
         }) {
        SCOPED_TRACE(::testing::Message() << r.a << ", " << r.b);
        EXPECT_EQ(t.paragraphs_in(r.a, r.b), r.want);
    }
}

TEST(TextParagraphs, StylesFollowEdits) {
    // [A, B, C] over three paragraphs: "a\nbb\nc".
    auto three = [] {
        TextObject t = text_of({"a\nb", "b\nc"});
        t.para = A;
        t.paras = {A, B, C};
        return t;
    };
    struct Row {
        std::string name;
        std::size_t start, end;
        std::string replacement;
        std::vector<ParaStyle> want;
    };
    for (const Row& row : std::vector<Row>{
             {"two line feeds inserted in paragraph 1", 3, 3, "x\ny\nz", {A, B, B, B, C}},
             {"paragraphs 0 and 1 joined", 1, 3, "", {A, C}},
             {"paragraph 1 replaced, its end kept", 2, 4, "q", {A, B, C}},
             {"everything replaced by two paragraphs", 0, 99, "x\n", {A, A}},
             {"a line feed typed at the very end", 6, 6, "\n", {A, B, C, C}},
         }) {
        SCOPED_TRACE(row.name);
        TextObject t = three();
        t.splice_paras(row.start, row.end, row.replacement);
        EXPECT_EQ(t.paras, row.want);
        EXPECT_EQ(t.para, row.want.front());
    }

    TextObject plain = text_of({"a\nb"});
    plain.para = P;
    plain.splice_paras(0, 1, "\n\n");
    EXPECT_TRUE(plain.paras.empty());
    EXPECT_EQ(plain.para, P);

    // A list shorter than the text repeats its last entry, and reading the
    // styles does not change it.
    TextObject four = text_of({"1\n2\n3\n4"});
    four.para = A;
    four.paras = {A, B};
    EXPECT_EQ(four.paragraph_styles(), (std::vector<ParaStyle>{A, B, B, B}));
    EXPECT_EQ(four.paras.size(), 2u);
    four.splice_paras(7, 7, "\n");
    EXPECT_EQ(four.paras, (std::vector<ParaStyle>{A, B, B, B, B}));
}

TEST(TextParagraphs, Normalising) {
    struct Row {
        std::string name;
        TextObject text;
        ParaStyle para;
        std::vector<ParaStyle> paras;
        std::vector<ParaStyle> want;
    };
    for (Row& row : std::vector<Row>{
             {"padded with the last entry, entry 0 from para", text_of({"1\n2\n", "3\n"}), P, {X, B}, {P, B, B, B}},
             {"cut to the paragraph count", text_of({"1\n2"}), A, {A, B, C}, {A, B}},
             {"a uniform list is emptied", text_of({"1\n2\n3"}), A, {A}, {}},
             {"no runs: one paragraph, emptied", text_of({}), A, {B, C}, {}},
             {"an empty list stays empty", text_of({"1\n2"}), A, {}, {}},
         }) {
        SCOPED_TRACE(row.name);
        row.text.para = row.para;
        row.text.paras = row.paras;
        row.text.normalize_paras();
        EXPECT_EQ(row.text.paras, row.want);
        EXPECT_EQ(row.text.para, row.para);
    }

    // Equality is exact: a NaN attribute never equals, so the list stays.
    TextObject t = text_of({"1\n2"});
    t.para = style(NaN);
    t.paras = {t.para};
    t.normalize_paras();
    EXPECT_EQ(t.paras.size(), 2u);

    TextObject s = text_of({"1\n2\n3"});
    s.set_paragraph_styles({B, C});
    EXPECT_EQ(s.para, B);
    EXPECT_EQ(s.paras, (std::vector<ParaStyle>{B, C, C}));
    s.set_paragraph_styles({});
    EXPECT_TRUE(s.paras.empty());
    EXPECT_EQ(s.para, B);
    s.set_paragraph_styles({A, A, A});
    EXPECT_TRUE(s.paras.empty());
    EXPECT_EQ(s.para, A);

    s.paras = {A, B, C};
    for (ParaStyle* p : s.para_styles_mut()) p->space_after = 4;
    EXPECT_EQ(s.para_styles().size(), 4u);
    for (const ParaStyle* p : s.para_styles()) {
        EXPECT_EQ(p->space_after, 4);
    }
    s.set_all_paras(C);
    EXPECT_EQ(s.para, C);
    EXPECT_TRUE(s.paras.empty());
}

TEST(TextParagraphs, RunsAndInlineArt) {
    EXPECT_EQ(text_of({}).first_style(), CharStyle{});
    EXPECT_EQ(CharStyle{}.font_style, regular());
    TextObject t = text_of({"x"});
    t.runs[0].style.size = 30;
    EXPECT_EQ(t.first_style().size, 30);

    InlineArt art;
    art.symbol = "Star";
    const TextRun run = TextRun::make_inline(art, t.runs[0].style);
    EXPECT_EQ(run.text, "\xEF\xBF\xBC");
    EXPECT_EQ(run.style.size, 30);
    EXPECT_EQ(run.inline_art, art);

    for (const auto& [shift, want] :
         std::vector<std::pair<double, double>>{{NaN, 0}, {INF, 0}, {1e9, 100000}, {-2e5, -100000}, {3.5, 3.5}}) {
        SCOPED_TRACE(shift);
        InlineArt a;
        a.baseline_shift = shift;
        EXPECT_EQ(a.safe_shift(), want);
    }

    // The in-memory value of a run list: keys sorted, the cache never written.
    t.runs.push_back(run);
    t.runs.back().inline_art->symbol_bounds = Rect{0, 0, 1, 1};
    const auto value = runs_value(t.runs);
    ASSERT_TRUE(value) << value.error().text();
    ASSERT_EQ(value->size(), 2u);
    EXPECT_FALSE((*value)[0].contains("inline"));
    EXPECT_EQ((*value)[1]["inline"], nlohmann::json::parse(R"({"baseline_shift":0.0,"scale":1.0,"symbol":"Star"})"));
    EXPECT_EQ((*value)[1]["style"]["size"], 30.0);
    EXPECT_EQ(tarnolite_json::to_compact_text((*value)[0]).substr(0, 9), R"({"style":)");
    t.runs[1].style.tracking = NaN;
    const auto refused = runs_value(t.runs);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "run 1 cannot be written: it holds a number that is not finite");
}

// ---- geometry

TEST(TextGeometry, PointTextBounds) {
    CharStyle ten;
    ten.size = 10;
    TextObject t = TextObject::point(100, 200, "Hello\nHi", ten);
    EXPECT_EQ(t.xf, (Affine{1, 0, 0, 1, 100, 200}));
    ASSERT_EQ(t.runs.size(), 1u);
    EXPECT_EQ(t.para, ParaStyle{});
    EXPECT_EQ(t.area, AreaOptions{});
    EXPECT_FALSE(t.layout_bounds);
    expect_rect_near(t.estimate_bounds(), {0, -8, 27.5, 16});
    expect_rect_near(*t.bounds(), {100, 192, 127.5, 216});

    struct Row {
        std::string name;
        std::string text;
        std::optional<double> leading;
        Rect want;
    };
    for (const Row& row : std::vector<Row>{
             {"an empty text: one line, at least 1 wide", "", std::nullopt, {0, -9.6, 1, 4.8}},
             {"leading 20 over two lines", "ab\ncd", 20.0, {0, -9.6, 13.2, 40 - 9.6}},
             {"a two-byte character counts once", "\xC3\xA9t\xC3\xA9", std::nullopt, {0, -9.6, 19.8, 4.8}},
             {"a final line feed adds an empty line", "a\n", std::nullopt, {0, -9.6, 6.6, 2 * 14.4 - 9.6}},
         }) {
        SCOPED_TRACE(row.name);
        CharStyle s;
        s.leading = row.leading;
        expect_rect_near(TextObject::point(0, 0, row.text, s).estimate_bounds(), row.want);
    }

    // Only point text takes the layout's bounds; a rotated xf gives the box
    // of the rotated corners.
    t.layout_bounds = Rect{0, -5, 50, 5};
    expect_rect_near(*t.bounds(), {100, 195, 150, 205});
    t.xf = Affine{0, 1, -1, 0, 0, 0};
    expect_rect_near(*t.bounds(), {-5, 0, 5, 50});

    TextObject area;
    area.kind.value = TextKind::Area{polyline({{0, 0}, {40, 0}, {40, 20}}, true)};
    area.layout_bounds = Rect{0, 0, 1000, 1000};
    area.xf = Affine{2, 0, 0, 2, 10, 10};
    expect_rect_near(*area.bounds(), {10, 10, 90, 50});
    EXPECT_EQ(area.area_frame(), polyline({{10, 10}, {90, 10}, {90, 50}}, true));
    area.kind.value = TextKind::Area{PathData{}};
    EXPECT_FALSE(area.bounds());
    TextObject on;
    on.kind.value = TextKind::OnPath{polyline({{0, 0}, {10, 30}}, false), 0, std::nullopt};
    expect_rect_near(*on.bounds(), {0, 0, 10, 30});
    EXPECT_FALSE(on.area_frame());
    EXPECT_FALSE(t.area_frame());
}

TEST(TextGeometry, TransformsAndAreaFrames) {
    // `transform` composes: xf first, then T.
    TextObject t = TextObject::point(3, 4, "x", CharStyle{});
    t.xf = Affine{1, 2, 3, 4, 5, 6};
    const Affine T{7, 8, 9, 10, 11, 12};
    t.transform(T);
    EXPECT_EQ(t.xf, (Affine{7 * 1 + 9 * 2, 8 * 1 + 10 * 2, 7 * 3 + 9 * 4, 8 * 3 + 10 * 4, 7 * 5 + 9 * 6 + 11,
                            8 * 5 + 10 * 6 + 12}));

    TextObject area;
    area.kind.value = TextKind::Area{polyline({{0, 0}, {10, 0}, {10, 10}}, true)};
    area.xf = Affine{2, 0, 0, 2, 0, 0};
    auto frame = [&] { return std::get<TextKind::Area>(area.kind.value).frame; };
    // A move of 10 in the document is 5 in the frame's own coordinates; xf stays.
    ASSERT_TRUE(area.transform_area(Affine::translate({10, 0})));
    EXPECT_EQ(frame(), polyline({{5, 0}, {15, 0}, {15, 10}}, true));
    EXPECT_EQ(area.xf, (Affine{2, 0, 0, 2, 0, 0}));
    EXPECT_FALSE(area.transform_area(Affine::scale(INF)));
    EXPECT_FALSE(t.transform_area(Affine::translate({1, 1})));
    TextObject flat = area;
    flat.xf = Affine{1, 2, 2, 4, 0, 0};  // determinant 0
    EXPECT_FALSE(flat.transform_area(Affine::translate({1, 1})));
    EXPECT_EQ(flat, [&] { auto c = area; c.xf = flat.xf; return c; }());

    // Anchors move by the offset through xf's inverse; a reference out of
    // range refuses the whole move, earlier ones included.
    const std::vector<std::pair<std::size_t, std::size_t>> refs{{0, 0}, {0, 2}, {0, 2}};
    ASSERT_TRUE(area.move_area_anchors(refs, 4, -2));
    EXPECT_EQ(frame(), polyline({{7, -1}, {15, 0}, {19, 8}}, true));
    const PathData before = frame();
    const std::vector<std::pair<std::size_t, std::size_t>> bad{{0, 1}, {0, 3}};
    EXPECT_FALSE(area.move_area_anchors(bad, 4, -2));
    const std::vector<std::pair<std::size_t, std::size_t>> bad_sub{{1, 0}};
    EXPECT_FALSE(area.move_area_anchors(bad_sub, 4, -2));
    EXPECT_FALSE(area.move_area_anchors(refs, NaN, 0));
    EXPECT_EQ(frame(), before);
    EXPECT_TRUE(area.move_area_anchors({}, 4, -2));
    EXPECT_FALSE(flat.move_area_anchors({}, 1, 1));
    EXPECT_FALSE(t.move_area_anchors({}, 1, 1));
}

TEST(TextGeometry, SpansOnAPath) {
    const PathData open = polyline({{0, 0}, {100, 0}}, false);
    const PathData closed = polyline({{0, 0}, {100, 0}, {100, 100}}, true);
    struct Row {
        std::string name;
        PathData path;
        double start;
        std::optional<double> end;
        std::pair<double, double> want;
    };
    for (const Row& row : std::vector<Row>{
             {"open, end before start", open, 0.3, 0.2, {0.3, 0.3}},
             {"open, no end", open, 0.3, std::nullopt, {0.3, 1}},
             {"open, start past 1", open, 2, std::nullopt, {1, 1}},
             {"open, NaN start", open, NaN, 0.5, {0, 0.5}},
             {"open, infinite end", open, 0.25, INF, {0.25, 0.25}},
             {"closed, end before start", closed, 0.5, 0.4, {0.5, 1.4}},
             {"closed, no end: once around", closed, 0.25, std::nullopt, {0.25, 1.25}},
             {"closed, end equal to start: once around", closed, 0.25, 0.25, {0.25, 1.25}},
             {"closed, forward", closed, 0.2, 0.7, {0.2, 0.7}},
             {"no subpaths counts as open", PathData{}, 0.5, std::nullopt, {0.5, 1}},
         }) {
        SCOPED_TRACE(row.name);
        TextKind kind{TextKind::OnPath{row.path, row.start, row.end}};
        const auto span = kind.path_span();
        ASSERT_TRUE(span);
        EXPECT_NEAR(span->first, row.want.first, 1e-12);
        EXPECT_NEAR(span->second, row.want.second, 1e-12);
    }
    EXPECT_FALSE(TextKind{}.path_span());
    EXPECT_FALSE((TextKind{TextKind::Area{closed}}.path_span()));
}

TEST(TextGeometry, FlippingOnAPath) {
    // Two contours with handles, so that order, direction and handles all show.
    SubPath curve;
    curve.anchors = {Anchor::with_handles({0, 0}, {-1, 0}, {1, 1}), Anchor::with_handles({10, 0}, {9, 1}, {11, 0}),
                     Anchor::at({20, 5})};
    SubPath loop = SubPath::polyline({{0, 50}, {10, 50}, {10, 60}, {0, 60}}, true);
    const PathData open{{curve, SubPath::polyline({{30, 0}, {40, 0}}, false)}};
    const PathData closed{{loop, SubPath::polyline({{50, 50}, {60, 50}, {55, 60}}, true)}};

    struct Row {
        std::string name;
        PathData path;
        double start;
        std::optional<double> end;
        double want_start;
        std::optional<double> want_end;
    };
    for (const Row& row : std::vector<Row>{
             {"open, a middle span", open, 0.2, 0.7, 0.3, 0.8},
             {"open, from the start, no end", open, 0, std::nullopt, 0, std::nullopt},
             {"open, from 0.4, no end", open, 0.4, std::nullopt, 0, 0.6},
             {"closed, once around", closed, 0.25, std::nullopt, 0.75, std::nullopt},
             {"closed, over the start point", closed, 0.5, 0.4, 0.6, 0.5},
             {"closed, a forward span", closed, 0.1, 0.3, 0.7, 0.9},
         }) {
        SCOPED_TRACE(row.name);
        TextObject t;
        t.kind.value = TextKind::OnPath{row.path, row.start, row.end};
        const TextObject original = t;
        ASSERT_TRUE(t.flip_on_path());
        const auto& on = std::get<TextKind::OnPath>(t.kind.value);
        EXPECT_NEAR(on.start, row.want_start, 1e-12);
        EXPECT_EQ(on.end.has_value(), row.want_end.has_value());
        if (on.end && row.want_end) {
            EXPECT_NEAR(*on.end, *row.want_end, 1e-12);
        }
        EXPECT_NE(on.path, row.path);

        // Twice gives the path back exactly, and the span within rounding.
        ASSERT_TRUE(t.flip_on_path());
        const auto& back = std::get<TextKind::OnPath>(t.kind.value);
        EXPECT_EQ(back.path, row.path);
        const auto want = original.kind.path_span(), got = t.kind.path_span();
        EXPECT_NEAR(got->first, want->first, 1e-9);
        EXPECT_NEAR(got->second, want->second, 1e-9);
    }

    // Reversed: contours in the other order, anchors reversed with their
    // handles exchanged, a closed contour still starting at its first anchor.
    TextObject t;
    t.kind.value = TextKind::OnPath{closed, 0, std::nullopt};
    ASSERT_TRUE(t.flip_on_path());
    const auto& flipped = std::get<TextKind::OnPath>(t.kind.value).path;
    ASSERT_EQ(flipped.subpaths.size(), 2u);
    EXPECT_EQ(flipped.subpaths[1], SubPath::polyline({{0, 50}, {0, 60}, {10, 60}, {10, 50}}, true));
    t.kind.value = TextKind::OnPath{open, 0, std::nullopt};
    ASSERT_TRUE(t.flip_on_path());
    const auto& reversed = std::get<TextKind::OnPath>(t.kind.value).path.subpaths[1];
    EXPECT_EQ(reversed.anchors.front().p, (Point{20, 5}));
    EXPECT_EQ(reversed.anchors.back().in, (Point{1, 1}));
    EXPECT_EQ(reversed.anchors.back().out, (Point{-1, 0}));

    TextObject point = TextObject::point(0, 0, "a", CharStyle{});
    EXPECT_FALSE(point.flip_on_path());
    TextObject area;
    area.kind.value = TextKind::Area{closed};
    const TextObject area_before = area;
    EXPECT_FALSE(area.flip_on_path());
    EXPECT_EQ(area, area_before);
}

TEST(TextGeometry, CharacterStrokesScale) {
    CharStyle s;
    s.stroke_width = 1.5;
    s.stroke_dash = appearance::Dash{{3, 1}, 0.5, false};
    CharStyle bare;
    bare.stroke_width = 2;
    bare.stroke_dash = appearance::Dash{{}, 1, false};
    TextObject t = text_of({});
    t.runs = {TextRun{"a", s, std::nullopt}, TextRun{"b", bare, std::nullopt}};
    t.scale_char_strokes(2);
    EXPECT_EQ(t.runs[0].style.stroke_width, 3);
    EXPECT_EQ(t.runs[0].style.stroke_dash, (appearance::Dash{{6, 2}, 1, false}));
    EXPECT_EQ(t.runs[0].style.size, 12);
    EXPECT_EQ(t.runs[1].style.stroke_dash->offset, 2);  // the offset also without a pattern
}

}  // namespace
}  // namespace tarnolite_doc::text
