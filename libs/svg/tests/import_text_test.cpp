// Text built from the markup: styles, characters, runs, lines, text on a
// path, placeholders and the text nodes they become.
#include <gtest/gtest.h>

#include <cmath>

#include "import/text/context.hpp"
#include "import/text/lines.hpp"
#include "import/text/onpath.hpp"
#include "import/text/placeholders.hpp"
#include "import/text/runs.hpp"
#include "support.hpp"

namespace tarnolite_svg {
namespace {

using import::text::Break;
using import::text::Cell;
using testing::import_ok;

struct Markup {
    std::string text;
    xml::Document doc;
    std::unique_ptr<import::css::Styles> styles;
    std::unique_ptr<import::text::Ctx> ctx;

    explicit Markup(std::string body, double dpi = 72.0)
        : text(fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">{}</svg>)",
                           body)) {
        auto parsed = xml::Document::parse(text);
        EXPECT_TRUE(parsed) << parsed.error().message();
        doc = std::move(*parsed);
        styles = std::make_unique<import::css::Styles>(doc);
        ctx = std::make_unique<import::text::Ctx>(*styles, dpi);
    }
    xml::NodeId id(std::string_view want) const {
        for (xml::NodeId e = 0; e < doc.size(); ++e) {
            const xml::Attr* a = doc.is_element(e) ? doc.attr(e, "id") : nullptr;
            if (a != nullptr && a->value == want) return e;
        }
        ADD_FAILURE() << want;
        return 0;
    }
};

TEST(ImportText, Sizes) {
    struct Row {
        const char* value;
        double size;
    };
    const Row rows[] = {{"larger", 12},       {"150%", 15},      {"2em", 20},       {"0", 10},   {"-3", 10},
                        {"nonsense", 10},     {"1in", 72},       {"xx-small", 7.199999999999999},
                        {"large", 14.399999999999999}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        const Markup m(fmt::format(R"(<g font-size="10"><text id="t" font-size="{}">x</text></g>)", r.value));
        EXPECT_EQ(m.ctx->font_size(m.id("t")), r.size);
    }
}

TEST(ImportText, Weights) {
    struct Row {
        const char* outer;
        const char* weight;
        const char* style;
        const char* name;
    };
    const Row rows[] = {{"400", "550", "normal", "SemiBold"}, {"400", "549", "normal", "Medium"},
                        {"400", "1", "normal", "Thin"},       {"400", "1000", "normal", "Black"},
                        {"300", "0", "normal", "Light"},      {"300", "1001", "normal", "Light"},
                        {"400", "bolder", "normal", "Bold"},  {"300", "bolder", "normal", "Regular"},
                        {"700", "lighter", "normal", "Regular"}, {"400", "normal", "italic", "Italic"},
                        {"400", "bold", "oblique", "Bold Italic"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.outer) + " " + r.weight);
        const Markup m(fmt::format(R"(<g font-weight="{}"><text id="t" font-weight="{}" font-style="{}">x</text></g>)",
                                   r.outer, r.weight, r.style));
        EXPECT_EQ(m.ctx->elem(m.id("t"))->style.font_style, r.name);
    }
}

TEST(ImportText, ElementStyles) {
    const Markup plain(R"(<text id="t">x</text>)");
    const auto& d = plain.ctx->elem(plain.id("t"))->style;
    EXPECT_EQ(d.font_family, "Source Sans 3");
    EXPECT_EQ(d.font_style, "Regular");
    EXPECT_EQ(d.size, 12.0);
    EXPECT_TRUE(d.stroke.is_none());
    EXPECT_EQ(d.stroke_width, 0.0);
    EXPECT_EQ(d.stroke_miter_limit, 10.0);

    const Markup m(R"~(<g color="#00ff00"><text id="a" font-family="'Noto Sans', serif" fill="currentColor" stroke="url(#g)" )~"
                   R"(stroke-miterlimit="0.5" stroke-dasharray="5, word 3" letter-spacing="0.1em" font-size="10">x</text>)"
                   R"(<text id="b" font-family=",serif" stroke="red" stroke-dasharray="5 -1" baseline-shift="sub" font-size="10">)"
                   R"(<tspan id="c" baseline-shift="super">y</tspan></text></g>)");
    const auto a = m.ctx->elem(m.id("a"));
    EXPECT_EQ(a->style.font_family, "Noto Sans");
    EXPECT_EQ(a->style.fill.if_solid()->color.to_rgb().g, 1.0f);
    EXPECT_TRUE(a->style.stroke.is_none());
    EXPECT_EQ(a->stroke_ref, "url(#g)");
    EXPECT_EQ(a->style.stroke_width, 1.0);
    EXPECT_EQ(a->style.stroke_miter_limit, 1.0);
    ASSERT_TRUE(a->style.stroke_dash);
    EXPECT_EQ(a->style.stroke_dash->pattern, (std::vector<double>{5, 3}));
    EXPECT_NEAR(a->style.tracking, 100.0, 1e-9);
    const auto b = m.ctx->elem(m.id("b"));
    EXPECT_EQ(b->style.font_family, "Source Sans 3");
    EXPECT_FALSE(b->style.stroke_dash);
    EXPECT_EQ(b->style.stroke_miter_limit, 4.0);
    EXPECT_NEAR(m.ctx->elem(m.id("c"))->style.baseline_shift, 2.0, 1e-9);
}

TEST(ImportText, Collect) {
    const Markup m("<text id=\"t\">  a\n\t  b <tspan> c</tspan><tspan display=\"none\">x</tspan><title>no</title></text>"
                   "<text id=\"p\" xml:space=\"preserve\"> a\tb</text>");
    import::text::Collected c;
    m.ctx->collect(m.id("t"), false, c);
    std::string got;
    for (auto [ch, e] : c.chars) got.push_back(static_cast<char>(ch));
    EXPECT_EQ(got, "a b c");
    EXPECT_EQ(c.spans.size(), 2u);
    import::text::Collected p;
    m.ctx->collect(m.id("p"), true, p);
    EXPECT_EQ(p.chars.size(), 4u);
    EXPECT_EQ(p.chars[2].first, static_cast<std::uint32_t>(' '));
}

Cell cell(char ch, double size = 10) {
    Cell c;
    c.ch = static_cast<std::uint32_t>(ch);
    c.style.size = size;
    return c;
}

TEST(ImportText, Assemble) {
    std::vector<Cell> cells{cell('a'), cell('b'), cell('c')};
    auto one = import::text::assemble(cells, {});
    ASSERT_EQ(one.runs.size(), 1u);
    EXPECT_EQ(one.runs[0].text, "abc");
    EXPECT_EQ(one.offsets, (std::vector<std::size_t>{0, 1, 2}));

    cells[0].extra = 2;     // kerning 200
    cells[1].extra = 1e-10; // too small to count
    auto kerned = import::text::assemble(cells, {});
    ASSERT_EQ(kerned.runs.size(), 2u);
    EXPECT_EQ(kerned.runs[0].style.kerning, 200.0);

    // Three line ends; the empty paragraphs carry the break's leading.
    std::vector<Cell> lines{cell('a'), cell('b'), cell('c')};
    auto broken = import::text::assemble(lines, {Break{2, 3, 12.02}});
    std::string text;
    for (const auto& r : broken.runs) text += r.text;
    EXPECT_EQ(text, "ab\n\n\nc");
    EXPECT_EQ(broken.offsets[2], 5u);
    ASSERT_EQ(broken.runs.size(), 3u);
    EXPECT_EQ(broken.runs[1].style.leading, 12.02);
    EXPECT_EQ(import::text::assemble(lines, {Break{0, 2, 12}}).runs[0].text, "abc");
}

TEST(ImportText, Lines) {
    struct Row {
        double second_y;
        std::size_t count;
        double leading;
    };
    const Row rows[] = {{14.4, 1, 14.4}, {43.2, 3, 14.4}, {44, 3, 44.0 / 3}, {36, 1, 36}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.second_y);
        std::vector<Cell> cells{cell('a', 12), cell('b', 12)};
        const auto lines = import::text::place_lines(cells, {0.0, 0.0}, {0.0, r.second_y}, {0, 0}, {0, 0});
        ASSERT_EQ(lines.breaks.size(), 1u);
        EXPECT_EQ(lines.breaks[0].count, r.count);
        EXPECT_NEAR(lines.breaks[0].leading, r.leading, 1e-9);
    }
    // A raised character shifts itself and the rest of its line.
    std::vector<Cell> cells{cell('a'), cell('b'), cell('c')};
    import::text::place_lines(cells, {0.0, std::nullopt, std::nullopt}, {0.0, std::nullopt, std::nullopt}, {0, 0, 0},
                              {0, -3, 0});
    EXPECT_EQ(cells[1].style.baseline_shift, 3.0);
    EXPECT_EQ(cells[2].style.baseline_shift, 3.0);

    // Anchors that differ per line: one paragraph style per line.
    import::text::Lines two;
    two.starts = {{0, 0.0}, {1, 40.0}};
    two.breaks = {Break{1, 1, 14.4}};
    auto styles = import::text::line_styles(two, {0.0, 0.5}, 0.0);
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[1].justify, tarnolite_doc::text::Justify::Center);
    EXPECT_EQ(styles[1].left_indent, 80.0);
    EXPECT_TRUE(import::text::line_styles(two, {0.5, 0.5}, 0.5).empty());
}

TEST(ImportText, TextPaths) {
    const Markup m(R"~(<path id="p" d="M0 0H200" transform="translate(10 0)"/><rect id="r"/><path id="dot" d="M1 1"/>)~"
                   R"(<text><textPath id="a" xlink:href="#p" startOffset="50%">x</textPath></text>)"
                   R"(<text><textPath id="b" path="M0 0 L 10" xlink:href="#p">x</textPath></text>)"
                   R"(<text><textPath id="c" xlink:href="#r">x</textPath></text>)"
                   R"(<text><textPath id="d" xlink:href="#dot">x</textPath></text>)"
                   R"(<text><textPath id="e" xlink:href="#p" side="right">x</textPath></text>)"
                   R"(<text font-size="20"><textPath id="f" xlink:href="#p" startOffset="1em">x</textPath></text>)");
    std::vector<std::string> warnings;
    auto a = import::text::resolve_text_path(m.id("a"), m.doc, "a text", warnings);
    ASSERT_TRUE(a);
    EXPECT_EQ(std::get<tarnolite_geom::MoveTo>(a->front()).p, (tarnolite_geom::Point{10, 0}));
    EXPECT_NEAR(import::text::path_length(*a), 200.0, 1e-9);
    for (const char* bad : {"b", "c", "d"}) {
        warnings.clear();
        EXPECT_FALSE(import::text::resolve_text_path(m.id(bad), m.doc, "a text", warnings)) << bad;
        EXPECT_EQ(warnings, std::vector<std::string>{"a text: textPath has no usable path; imported as point type"});
    }
    auto e = import::text::resolve_text_path(m.id("e"), m.doc, "a text", warnings);
    EXPECT_EQ(std::get<tarnolite_geom::MoveTo>(e->front()).p, (tarnolite_geom::Point{210, 0}));

    std::vector<Cell> cells{cell('x')};
    EXPECT_NEAR(import::text::place_on_path(cells, {0}, {5}, 0.0, m.id("a"), *m.ctx, *a), 0.5, 1e-9);
    EXPECT_EQ(cells[0].style.baseline_shift, -5.0);
    EXPECT_NEAR(import::text::place_on_path(cells, {0}, {0}, 0.0, m.id("f"), *m.ctx, *a), 0.1, 1e-9);

    auto vertical = import::text::place_vertical(cells, 100.0, 50.0, {0}, {0}, 0.0);
    EXPECT_EQ(std::get<tarnolite_geom::LineTo>(vertical[1]).p, (tarnolite_geom::Point{100, 51}));
}

TEST(ImportText, Placeholders) {
    EXPECT_EQ(import::text::plain_number(1e21), "1000000000000000000000");
    EXPECT_EQ(import::text::plain_number(1.5e-7), "0.00000015");
    EXPECT_EQ(import::text::plain_number(-0.1), "-0.1");

    const Markup prefix(R"(<g id="tarnolite-text-7"/><g id="_tarnolite-text-x"/><g id="___tarnolite-text-1"/>)");
    EXPECT_EQ(import::text::placeholder_prefix(prefix.doc), "__tarnolite-text-");

    const std::string body = R"~(<svg:text id="t1" transform="rotate(5)" class="c" opacity="0.5" x="1" y="2">Hi</svg:text>)~";
    const std::string text =
        fmt::format(R"(<svg:svg xmlns:svg="http://www.w3.org/2000/svg">{}<svg:rect/></svg:svg>)", body);
    auto doc = xml::Document::parse(text);
    ASSERT_TRUE(doc);
    const import::css::Styles styles(*doc);
    const import::text::Ctx ctx(styles, 72.0);
    std::vector<std::string> warnings;
    const auto placed = import::text::place(text, *doc, ctx, warnings);
    ASSERT_TRUE(placed.text);
    EXPECT_TRUE(placed.text->starts_with(
        R"~(<svg:svg xmlns:svg="http://www.w3.org/2000/svg"><svg:g id="t1" transform="rotate(5)" )~"
        R"(style="opacity:0.5;clip-path:none;mask:none;filter:none;mix-blend-mode:normal;isolation:auto;display:inline">)"
        R"(<svg:path id="tarnolite-text-0" style="fill:#000000;stroke:none;opacity:1;display:inline;marker:none;)"
        R"(clip-path:none;mask:none;filter:none" d="M)"))
        << *placed.text;
    EXPECT_TRUE(placed.text->ends_with("</svg:g><svg:rect/></svg:svg>"));
    ASSERT_EQ(placed.slots.pending.size(), 1u);

    // A document without text goes to the resolver unchanged.
    const Markup none(R"(<rect/>)");
    EXPECT_FALSE(import::text::place(none.text, none.doc, *none.ctx, warnings).text);
}

TEST(ImportText, TextObjects) {
    auto im = import_ok(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                        R"~(<g transform="scale(2)"><text id="a" x="5" y="10" font-size="12">Hello</text></g>)~"
                        R"~(<text id="b" x="1" y="1" font-size="1000" transform="scale(2)">Big</text>)~"
                        R"(<clipPath id="c"><text id="inclip">t</text><text>u</text><text>v</text></clipPath>)"
                        R"(<text id="hidden" visibility="hidden">h</text><text> </text></svg>)");
    EXPECT_EQ(im.warnings, (std::vector<std::string>{"text 'inclip' in a clip path ignored",
                                                     "a text in a clip path ignored", "a text in a clip path ignored"}));
    const auto* a = testing::named(im.document, "a");
    ASSERT_NE(a, nullptr);
    const auto* text = a->kind.if_text();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->runs.at(0).text, "Hello");
    EXPECT_EQ(text->runs.at(0).style.size, 24.0);
    EXPECT_EQ(text->xf, (tarnolite_geom::Affine{1, 0, 0, 1, 10, 20}));
    const auto* b = testing::named(im.document, "b")->kind.if_text();
    EXPECT_NEAR(b->runs.at(0).style.size, 1296.0, 1e-9);
    EXPECT_NEAR(b->xf.a, 2.0 / 1.296, 1e-9);
    EXPECT_EQ(testing::named(im.document, "hidden"), nullptr);
}

TEST(ImportText, TextPaintsFromTheResolvedTree) {
    auto im = import_ok(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                        R"(<linearGradient id="g"><stop stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>)"
                        R"~(<text id="t" x="0" y="20" fill="url(#g)" stroke="#000" stroke-width="1" paint-order="stroke">Hi)~"
                        R"(<tspan fill="url(#missing) green">!</tspan></text></svg>)");
    const auto* n = testing::named(im.document, "t");
    ASSERT_NE(n, nullptr);
    const auto* text = n->kind.if_text();
    ASSERT_EQ(text->runs.size(), 2u);
    EXPECT_NE(text->runs[0].style.fill.if_gradient(), nullptr);
    ASSERT_NE(text->runs[1].style.fill.if_solid(), nullptr);
    // One stroke under the characters.
    ASSERT_EQ(n->appearance.items.size(), 1u);
    EXPECT_EQ(n->appearance.contents_index, 1u);
    EXPECT_TRUE(text->runs[0].style.stroke.is_none());
}

}  // namespace
}  // namespace tarnolite_svg
