// The renderer's spine: options and entry points, the thread count rule, the
// export size check, colour passes, the walk (culling, visibility, final art,
// isolation mode, page knockout, symbols), the mask view and cache upkeep.
#include <gtest/gtest.h>

#include <cstdlib>

#include "render_fixtures.hpp"
#include "renderer_state.hpp"
#include "tarnolite/render/anti_alias.hpp"
#include "tarnolite/render/raster_size.hpp"
#include "tarnolite/render/renderer.hpp"
#include "tarnolite/render/threads.hpp"
#include "threads_rule.hpp"

namespace tarnolite_render::testing {
namespace {

using tarnolite_geom::Affine;
using tarnolite_geom::Rect;

TEST(Threads, RuleFollowsOverrideEnvironmentAndProcessors) {
    struct Case {
        std::int32_t override_count;
        std::optional<std::string_view> env;
        unsigned processors;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {-1, "8", 8, 8},       {-1, "+3", 8, 3},     {-1, "200", 8, 200},  {-1, "65535", 8, 65535},
        {-1, "-1", 8, 0},      {-1, "3 ", 8, 0},     {-1, "x", 8, 0},      {-1, "", 8, 0},
        {-1, "70000", 8, 0},   {-1, "+", 8, 0},      {-1, "\xff", 8, 0},   {-1, std::nullopt, 1, 0},
        {-1, std::nullopt, 0, 0}, {-1, std::nullopt, 3, 2}, {-1, std::nullopt, 16, 4}, {100, "8", 16, 64},
        {0, "8", 16, 0},       {5, std::nullopt, 16, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.override_count << " '" << c.env.value_or("<unset>") << "' "
                                        << c.processors);
        EXPECT_EQ(detail::thread_count(c.override_count, c.env, c.processors), c.expected);
    }
}

TEST(Threads, DefaultReadsTheEnvironmentAndTheOverride) {
    const char* saved = std::getenv("TARNOLITE_RENDER_THREADS");
    const std::string keep = saved ? saved : "";
    setenv("TARNOLITE_RENDER_THREADS", "7", 1);
    set_default_threads(std::nullopt);
    EXPECT_EQ(default_threads(), 7);
    EXPECT_EQ(Renderer().threads(), 7);
    set_default_threads(100);
    EXPECT_EQ(default_threads(), 64);
    set_default_threads(0);
    EXPECT_EQ(default_threads(), 0);
    set_default_threads(std::nullopt);
    EXPECT_EQ(THREADS_OVERRIDE.load(), -1);
    if (saved) {
        setenv("TARNOLITE_RENDER_THREADS", keep.c_str(), 1);
    } else {
        unsetenv("TARNOLITE_RENDER_THREADS");
    }
}

TEST(RasterSize, LimitsAndMessages) {
    struct Case {
        Rect region;
        double scale;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
        std::string message;
    };
    const double inf = INFINITY;
    const Case cases[] = {
        {{0, 0, 32768, 10}, 1.0, std::pair{32768u, 10u}, ""},
        {{0, 0, 32769, 10}, 1.0, std::nullopt,
         "the image would be 32769 × 10 pixels; raster exports are limited to 32768 pixels per side and 268 "
         "megapixels: lower the scale or resolution"},
        {{0, 0, 16384, 16384}, 1.0, std::pair{16384u, 16384u}, ""},
        {{0, 0, 16384, 16385}, 1.0, std::nullopt,
         "the image would be 16384 × 16385 pixels; raster exports are limited to 32768 pixels per side and 268 "
         "megapixels: lower the scale or resolution"},
        {{5, 5, 5, 20}, 1.0, std::pair{1u, 15u}, ""},
        {{0, 0, 10.5, 2.49}, 1.0, std::pair{11u, 2u}, ""},
        {{0, 0, 10, 10}, 0.0, std::nullopt, "invalid scale 0"},
        {{0, 0, 10, 10}, -1.0, std::nullopt, "invalid scale -1"},
        {{0, 0, 10, 10}, inf, std::nullopt, "invalid scale inf"},
        {{0, 0, 10, 10}, NAN, std::nullopt, "invalid scale nan"},
        {{0, 0, 10, 10}, 0.25, std::pair{3u, 3u}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto r = raster_size(c.region, c.scale);
        if (c.size) {
            ASSERT_TRUE(r.has_value()) << r.error().message();
            EXPECT_EQ(*r, *c.size);
        } else {
            ASSERT_FALSE(r.has_value());
            EXPECT_EQ(r.error().message(), c.message);
        }
    }
}

TEST(RenderOptions, AntiAliasIdsAndStraightAlpha) {
    EXPECT_EQ(AntiAlias::from_id("TYPE"), AntiAlias(AntiAlias::Type));
    EXPECT_EQ(AntiAlias::from_id("Art"), AntiAlias(AntiAlias::Art));
    EXPECT_EQ(AntiAlias::from_id("none"), AntiAlias(AntiAlias::None));
    EXPECT_FALSE(AntiAlias::from_id("arts"));
    EXPECT_FALSE(AntiAlias::from_id(" art"));

    Rendered r{{64, 32, 0, 128, 10, 10, 10, 0, 200, 100, 50, 255}, 3, 1};
    EXPECT_EQ(r.to_straight(), (std::vector<std::uint8_t>{128, 64, 0, 128, 10, 10, 10, 0, 200, 100, 50, 255}));
}

TEST(Ink, PassColours) {
    using ink::Ink;
    const auto q = [](int v) { return v / 255.0f; };
    const raster::Rgba grey = Ink(Ink::Color).color(Color::rgb(0.5f, 0.5f, 0.5f), 1.0f);
    EXPECT_EQ(grey, (raster::Rgba{q(128), q(128), q(128), 1.0f}));
    EXPECT_EQ(Ink(Ink::Color).fixed8({1, 2, 3, 4}), (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    const Color k40 = Color::cmyk(0, 0, 0, 0.4f);
    EXPECT_EQ(Ink(Ink::K).color(k40, 1.0f), (raster::Rgba{q(153), q(153), q(153), 1.0f}));
    EXPECT_EQ(Ink(Ink::Cmy).color(k40, 1.0f), (raster::Rgba{1.0f, 1.0f, 1.0f, 1.0f}));
    const Color g = Color::gray(0.25f);
    EXPECT_EQ(Ink(Ink::Cmy).color(g, 0.5f), (raster::Rgba{1.0f, 1.0f, 1.0f, q(128)}));
    EXPECT_EQ(Ink(Ink::K).color(g, 1.0f).r, q(191));
    // An ink pass turns white into no ink and keeps alpha.
    EXPECT_EQ(Ink(Ink::K).fixed8({255, 255, 255, 77}), (std::array<std::uint8_t, 4>{255, 255, 255, 77}));
}

TEST(RenderAs, SizesAreClampedAndBackgroundFilled) {
    Document doc = doc_with(100, 100, {});
    Renderer r;
    r.set_threads(0);
    RenderOptions options;
    options.background = std::array<std::uint8_t, 4>{10, 20, 30, 255};
    const Rendered zero = r.render_as(doc, 0, 3, Affine{}, options, false);
    EXPECT_EQ(zero.width, 1u);
    EXPECT_EQ(zero.height, 3u);
    EXPECT_EQ(pixel(zero, 0, 2), (std::array<int, 4>{10, 20, 30, 255}));
    const Rendered wide = r.render_as(doc, 70000, 1, Affine{}, options, false);
    EXPECT_EQ(wide.width, 65535u);
    EXPECT_EQ(pixel(wide, 65534, 0), (std::array<int, 4>{10, 20, 30, 255}));
    const Rendered white = r.render_region(doc, {0, 0, 4, 4}, 1.0, true);
    EXPECT_EQ(pixel(white, 3, 3), (std::array<int, 4>{255, 255, 255, 255}));
    const Rendered clear = r.render_region(doc, {0, 0, 4, 4}, 1.0, false);
    EXPECT_EQ(pixel(clear, 3, 3), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(Walk, CullingCountsAndTinyShapes) {
    // Region 0..100 at scale 1: one pixel is one point.
    const Color red = Color::rgb(1, 0, 0);
    Document doc = doc_with(100, 100,
                            {share(rect(1, -11.5, 10, -1.5, 10, red)),      // 1.5 px outside: drawn
                             share(rect(2, -13.0, 10, -3.0, 10, red)),      // 3 px outside: culled
                             share(rect(3, 50, 50, 50.1, 50.1, red)),       // 0.1 × 0.1: not drawn
                             share(rect(4, 60, 50, 60.1, 60, red))});       // 0.1 × 10: drawn
    Renderer r;
    r.set_threads(0);
    const Rendered out = r.render_region(doc, {0, 0, 100, 100}, 1.0, false);
    // The layer and rectangles 1 and 4.
    EXPECT_EQ(r.drawn(), 3u);
    EXPECT_EQ(r.culled(), 2u);
    EXPECT_GT(pixel(out, 60, 55)[3], 0);
    EXPECT_EQ(pixel(out, 50, 50)[3], 0);
}

TEST(Walk, HiddenExcludedGuidesTemplatesAndPreview) {
    const Color red = Color::rgb(1, 0, 0);
    Node hidden = rect(2, 0, 0, 10, 10, red);
    hidden.visible = false;
    Node guide = shape(3, tarnolite_geom::shapes::line({0, 20.5}, {40, 20.5}), {});
    guide.kind.get_if<NodeKind::Path>()->guide = true;
    Node tmpl = layer(4, {share(rect(5, 20, 0, 30, 10, Color::rgb(0, 0, 1)))});
    tmpl.kind.get_if<NodeKind::Layer>()->template_ = true;
    Document doc = doc_with(40, 40, {share(std::move(hidden)), share(group(6, {share(rect(7, 0, 30, 10, 40, red))})),
                                     share(std::move(guide))});
    doc.layers.push_back(share(std::move(tmpl)));
    Renderer r;
    r.set_threads(0);
    RenderOptions options;
    options.exclude = {NodeId{6}};
    const Rendered final_art = r.render_region_with(doc, {0, 0, 40, 40}, 1.0, options);
    EXPECT_EQ(pixel(final_art, 5, 5)[3], 0);     // hidden
    EXPECT_EQ(pixel(final_art, 5, 35)[3], 0);    // excluded with its group
    EXPECT_EQ(pixel(final_art, 20, 20)[3], 0);   // guide left out
    EXPECT_EQ(pixel(final_art, 25, 5)[3], 0);    // template layer left out

    options.final_art = false;
    const Rendered working = r.render_region_with(doc, {0, 0, 40, 40}, 1.0, options);
    EXPECT_EQ(pixel(working, 10, 20), (std::array<int, 4>{74, 216, 255, 255}));
    // A template layer at half its opacity.
    EXPECT_NEAR(pixel(working, 25, 5)[3], 128, 1);

    // A layer with preview off is drawn in outline: a black hairline, no fill.
    Node outlined = layer(8, {share(rect(9, 5, 5, 35, 35, red))});
    outlined.kind.get_if<NodeKind::Layer>()->preview = false;
    Document d2 = doc_with(40, 40, {});
    d2.layers = {share(std::move(outlined))};
    const Rendered lines = r.render_region_with(d2, {0, 0, 40, 40}, 1.0, options);
    EXPECT_EQ(pixel(lines, 20, 20)[3], 0);
    EXPECT_EQ(pixel(lines, 5, 20)[0], 0);
    EXPECT_GT(pixel(lines, 5, 20)[3], 100);
    options.final_art = true;
    const Rendered filled_final = r.render_region_with(d2, {0, 0, 40, 40}, 1.0, options);
    EXPECT_EQ(pixel(filled_final, 20, 20), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST(Walk, IsolationModeDimsEverythingOffTheChain) {
    const Color blue = Color::rgb(0, 0, 1);
    Document doc = doc_with(30, 10, {share(rect(1, 0, 0, 10, 10, blue)),
                                     share(group(2, {share(rect(3, 10, 0, 20, 10, blue)),
                                                     share(rect(4, 20, 0, 30, 10, blue))}))});
    Renderer r;
    r.set_threads(0);
    RenderOptions options;
    options.isolated = NodeId{2};
    const Rendered out = r.render_region_with(doc, {0, 0, 30, 10}, 1.0, options);
    EXPECT_NEAR(pixel(out, 5, 5)[3], 128, 1);
    EXPECT_EQ(pixel(out, 15, 5), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(out, 25, 5), (std::array<int, 4>{0, 0, 255, 255}));
    options.isolated = std::nullopt;
    EXPECT_EQ(pixel(r.render_region_with(doc, {0, 0, 30, 10}, 1.0, options), 5, 5)[3], 255);
}

TEST(Walk, PageKnockoutAndSymbols) {
    // Two half-transparent layers overlapping: with page knockout the upper
    // one replaces the lower where they overlap.
    Node a = rect(1, 0, 0, 20, 10, Color::rgb(1, 0, 0));
    a.opacity = 0.5f;
    Node b = rect(2, 10, 0, 30, 10, Color::rgb(0, 0, 1));
    b.opacity = 0.5f;
    Document doc = doc_with(30, 10, {});
    doc.layers = {share(layer(10, {share(std::move(a))})), share(layer(11, {share(std::move(b))}))};
    doc.page_knockout = true;
    Renderer r;
    r.set_threads(0);
    const Rendered out = r.render_region(doc, {0, 0, 30, 10}, 1.0, false);
    EXPECT_NEAR(pixel(out, 15, 5)[0], 0, 1);
    EXPECT_NEAR(pixel(out, 15, 5)[2], 128, 1);
    EXPECT_NEAR(pixel(out, 15, 5)[3], 128, 1);
    doc.page_knockout = false;
    const Rendered plain = r.render_region(doc, {0, 0, 30, 10}, 1.0, false);
    EXPECT_NEAR(pixel(plain, 15, 5)[3], 191, 1);

    // A symbol instance draws its symbol's art moved by its transform; one
    // whose symbol is gone draws nothing.
    Node inst;
    inst.id = NodeId{20};
    NodeKind::SymbolInstance si;
    si.symbol = "dot";
    si.xf = Affine::translate({10, 0});
    inst.kind.value = NodeKind::Value(std::in_place_index<6>, si);
    Document sym = doc_with(30, 10, {share(inst)});
    sym.symbols.push_back({"dot", share(rect(21, 0, 0, 5, 5, Color::rgb(0, 1, 0)))});
    const Rendered drawn = r.render_region(sym, {0, 0, 30, 10}, 1.0, false);
    EXPECT_EQ(pixel(drawn, 12, 2), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(drawn, 2, 2)[3], 0);
    sym.symbols.clear();
    EXPECT_EQ(pixel(r.render_region(sym, {0, 0, 30, 10}, 1.0, false), 12, 2)[3], 0);
}

TEST(Renderer, MaskViewIsOpaqueGrey) {
    Node n = rect(1, 0, 0, 20, 20, Color::rgb(1, 0, 0));
    tarnolite_doc::node::OpacityMask mask;
    mask.art = share(rect(2, 0, 0, 10, 20, rgb8(128, 128, 128)));
    mask.clip = true;
    n.mask = mask;
    Document doc = doc_with(20, 20, {share(std::move(n))});
    Renderer r;
    r.set_threads(0);
    RenderOptions options;
    options.mask_of = NodeId{1};
    const Rendered out = r.render_region_with(doc, {0, 0, 20, 20}, 1.0, options);
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
        ASSERT_EQ(out.pixels[i], out.pixels[i + 1]);
        ASSERT_EQ(out.pixels[i], out.pixels[i + 2]);
        ASSERT_EQ(out.pixels[i + 3], 255);
    }
    EXPECT_EQ(pixel(out, 5, 5)[0], 128);
    EXPECT_EQ(pixel(out, 15, 5)[0], 0);
}

TEST(Renderer, GeometryCacheAgesOut) {
    std::vector<NodePtr> many;
    for (int i = 0; i < 1100; ++i) many.push_back(share(rect(10 + i, i % 50, i / 50, i % 50 + 1, i / 50 + 1, Color::rgb(0, 0, 0))));
    Document big = doc_with(50, 50, many);
    Document small = doc_with(50, 50, {share(rect(1, 0, 0, 5, 5, Color::rgb(0, 0, 0)))});
    Renderer r;
    r.set_threads(0);
    r.render_region(big, {0, 0, 50, 50}, 1.0, false);
    EXPECT_GT(r.state().geom_cache.size(), 1024u);
    // Three more frames leave the big document's entries 3 frames old: kept
    // (the cache is only pruned above 1024 entries, and then by age).
    for (int i = 0; i < 3; ++i) r.render_region(small, {0, 0, 50, 50}, 1.0, false);
    EXPECT_GT(r.state().geom_cache.size(), 1024u);
    r.render_region(small, {0, 0, 50, 50}, 1.0, false);
    EXPECT_LT(r.state().geom_cache.size(), 10u);
}

}  // namespace
}  // namespace tarnolite_render::testing
