// Text drawn by the renderer: where its ink lands, how the node's own
// appearance stacks against the characters, font highlights, overprint
// simulation and banded rendering.
#include <gtest/gtest.h>

#include <algorithm>

#include "render_fixtures.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/render/renderer.hpp"
#include "tarnolite/render/text_geom.hpp"

namespace {

using namespace tarnolite_render;
using namespace tarnolite_render::testing;
using tarnolite_doc::text::TextObject;
using tarnolite_doc::text::TextRun;
using tarnolite_geom::Affine;
using tarnolite_geom::Rect;

TextObject point_text(std::string text, double size, double x, double y, Color fill = rgb8(0, 0, 0)) {
    TextObject t;
    TextRun run;
    run.text = std::move(text);
    run.style.size = size;
    run.style.fill = Paint::solid(fill);
    t.runs.push_back(std::move(run));
    t.xf = Affine::translate({x, y});
    return t;
}

Node text_node(std::uint64_t id, TextObject t, Appearance look = {}) {
    Node n;
    n.id = NodeId{id};
    n.kind.value = NodeKind::Text(std::move(t));
    n.appearance = std::move(look);
    return n;
}

// The box of the pixels with any coverage: (x0, y0, x1, y1) in pixels, x1
// and y1 exclusive.
std::optional<std::array<int, 4>> ink(const Rendered& r) {
    std::optional<std::array<int, 4>> box;
    for (std::uint32_t y = 0; y < r.height; ++y)
        for (std::uint32_t x = 0; x < r.width; ++x) {
            if (pixel(r, x, y)[3] == 0) continue;
            if (!box) box = std::array<int, 4>{int(x), int(y), int(x) + 1, int(y) + 1};
            (*box)[0] = std::min((*box)[0], int(x));
            (*box)[1] = std::min((*box)[1], int(y));
            (*box)[2] = std::max((*box)[2], int(x) + 1);
            (*box)[3] = std::max((*box)[3], int(y) + 1);
        }
    return box;
}

TEST(TextDrawing, HelloLandsWhereItsGlyphsAre) {
    const Document doc = doc_with(120, 70, {share(text_node(1, point_text("Hello", 40, 10, 50)))});
    Renderer r;
    const Rendered out = r.render_region(doc, {0, 0, 120, 70}, 1.0, false);
    const auto box = ink(out);
    ASSERT_TRUE(box);
    EXPECT_NEAR((*box)[0], 13.6, 1.0);
    EXPECT_NEAR((*box)[1], 21.5, 1.0);
    EXPECT_NEAR((*box)[2], 96.2, 1.0);
    EXPECT_NEAR((*box)[3], 50.5, 1.0);
}

TEST(TextDrawing, AMissingFamilyDrawsInTheFallbackFaceAndCanBeHighlighted) {
    TextObject missing = point_text("Hello", 40, 10, 50);
    missing.runs[0].style.font_family = "No Such Family Anywhere";
    const Document plain = doc_with(120, 70, {share(text_node(1, point_text("Hello", 40, 10, 50)))});
    Document substituted = doc_with(120, 70, {share(text_node(1, missing))});
    Renderer r;
    const Rendered a = r.render_region(plain, {0, 0, 120, 70}, 1.0, true);
    const Rendered b = r.render_region(substituted, {0, 0, 120, 70}, 1.0, true);
    EXPECT_EQ(a.pixels, b.pixels);

    // With highlights asked for, the glyph boxes turn pink outside the ink:
    // the inside of the "o" at about (76, 38) is paper in the plain drawing.
    RenderOptions options;
    options.show_substitutions = true;
    options.background = std::array<std::uint8_t, 4>{255, 255, 255, 255};
    substituted.setup.highlight_substituted_fonts = true;
    const Rendered lit = r.render_region_with(substituted, {0, 0, 120, 70}, 1.0, options);
    const Rendered unlit = r.render_region_with(plain, {0, 0, 120, 70}, 1.0, options);
    const auto paper = pixel(unlit, 4, 30);
    EXPECT_EQ(paper, (std::array<int, 4>{255, 255, 255, 255}));
    int pink = 0, white = 0;
    for (std::uint32_t y = 14; y < 58; ++y)
        for (std::uint32_t x = 12; x < 96; ++x) {
            const auto p = pixel(lit, x, y);
            if (pixel(unlit, x, y) != paper) continue;
            if (p[0] == 255 && p[1] > 190 && p[1] < 235 && p[2] > 225 && p[2] < 250) ++pink;
            if (p == paper) ++white;
        }
    EXPECT_GT(pink, 500);
    EXPECT_LT(white, pink / 10);
    // Outside every glyph box the paper stays white.
    EXPECT_EQ(pixel(lit, 4, 30), paper);
}

TEST(TextDrawing, ContentsIndexPutsNodeItemsBelowOrAboveTheCharacters) {
    // A red fill item of the node and black characters: below them (contents
    // index 1) the characters win, above them (no index) red covers them.
    Appearance look = filled(rgb8(255, 0, 0));
    const TextObject t = point_text("l", 60, 10, 60);
    Appearance below = look;
    below.contents_index = 1;
    Renderer r;
    const Rendered over = r.render_region(doc_with(40, 70, {share(text_node(1, t, look))}), {0, 0, 40, 70}, 1.0, true);
    const Rendered under = r.render_region(doc_with(40, 70, {share(text_node(1, t, below))}), {0, 0, 40, 70}, 1.0, true);
    // Find a pixel fully inside the stem of the l.
    const Rendered plain = r.render_region(doc_with(40, 70, {share(text_node(1, t))}), {0, 0, 40, 70}, 1.0, true);
    std::optional<std::pair<std::uint32_t, std::uint32_t>> stem;
    for (std::uint32_t y = 30; y < 55 && !stem; ++y)
        for (std::uint32_t x = 0; x < 40 && !stem; ++x)
            if (pixel(plain, x, y) == std::array<int, 4>{0, 0, 0, 255}) stem = {x, y};
    ASSERT_TRUE(stem);
    EXPECT_EQ(pixel(over, stem->first, stem->second), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(under, stem->first, stem->second), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST(TextDrawing, OverprintPreviewMultipliesAnOverprintingFill) {
    TextObject t = point_text("l", 60, 10, 60, rgb8(0, 255, 255));
    t.runs[0].style.overprint_fill = true;
    const Document doc = doc_with(40, 70, {share(rect(1, 0, 0, 40, 70, rgb8(255, 255, 0))), share(text_node(2, t))});
    Renderer r;
    RenderOptions options;
    const Rendered normal = r.render_region_with(doc, {0, 0, 40, 70}, 1.0, options);
    options.overprint_preview = true;
    const Rendered preview = r.render_region_with(doc, {0, 0, 40, 70}, 1.0, options);
    bool cyan = false, green = false;
    for (std::uint32_t y = 30; y < 55; ++y)
        for (std::uint32_t x = 0; x < 40; ++x) {
            cyan = cyan || pixel(normal, x, y) == std::array<int, 4>{0, 255, 255, 255};
            green = green || pixel(preview, x, y) == std::array<int, 4>{0, 255, 0, 255};
        }
    EXPECT_TRUE(cyan);
    EXPECT_TRUE(green);
}

TEST(TextDrawing, BandsDrawTextLikeOneThread) {
    std::vector<NodePtr> art;
    for (int i = 0; i < 12; ++i)
        art.push_back(share(text_node(10 + i, point_text("Type " + std::to_string(i), 14 + i, 5 + 9 * i, 20 + 14 * i))));
    const Document doc = doc_with(200, 200, std::move(art));
    Renderer one, many;
    one.set_threads(0);
    many.set_threads(4);
    EXPECT_EQ(one.render_region(doc, {0, 0, 200, 200}, 2.0, true).pixels,
              many.render_region(doc, {0, 0, 200, 200}, 2.0, true).pixels);
}

TEST(TextDrawing, TheCacheKeepsOneGeometryPerNodeValue) {
    Renderer r;
    const NodePtr a = share(text_node(1, point_text("Cache", 20, 0, 20)));
    const auto first = r.text_geom_of(a, *a->kind.if_text());
    EXPECT_EQ(first, r.text_geom_of(a, *a->kind.if_text()));
    // An edited copy is another node and gets its own geometry.
    const NodePtr b = share(text_node(1, point_text("Cached", 20, 0, 20)));
    const auto second = r.text_geom_of(b, *b->kind.if_text());
    EXPECT_NE(first, second);
    EXPECT_GT(second->bounds.width(), first->bounds.width());
    ASSERT_EQ(second->run_paths.size(), 1u);
    EXPECT_FALSE(second->run_paths[0]->empty());
}

}  // namespace

namespace {

bool any_red(const Rendered& r) {
    for (std::uint32_t y = 0; y < r.height; ++y)
        for (std::uint32_t x = 0; x < r.width; ++x)
            if (pixel(r, x, y) == std::array<int, 4>{255, 0, 0, 255}) return true;
    return false;
}

TEST(TextDrawing, InlineSymbolsDrawTheirArtAndUnknownOnesNothing) {
    TextObject t = point_text("A", 30, 10, 50);
    TextRun art;
    art.text = "\xEF\xBF\xBC";
    art.style = t.runs[0].style;
    art.inline_art.emplace();
    art.inline_art->symbol = "square";
    t.runs.push_back(art);
    Document doc = doc_with(100, 70, {share(text_node(1, t))});
    doc.symbols.push_back(tarnolite_doc::Symbol{"square", share(rect(2, -10, -10, 10, 10, rgb8(255, 0, 0)))});
    Renderer r;
    EXPECT_TRUE(any_red(r.render_region(doc, {0, 0, 100, 70}, 1.0, true)));
    doc.symbols.clear();
    doc.symbols.push_back(tarnolite_doc::Symbol{"circle", share(rect(2, -10, -10, 10, 10, rgb8(255, 0, 0)))});
    EXPECT_FALSE(any_red(r.render_region(doc, {0, 0, 100, 70}, 1.0, true)));
}

}  // namespace
