// Smaller rules of the drawing modules: cache limits, paint edge cases,
// pattern cells and nesting, item opacity.
#include <gtest/gtest.h>

#include "pattern_geometry.hpp"
#include "render_fixtures.hpp"
#include "renderer_state.hpp"
#include "tarnolite/render/paint.hpp"
#include "tarnolite/render/renderer.hpp"

namespace tarnolite_render::testing {
namespace {

using tarnolite_color::gradient::GradientGeom;
using tarnolite_color::gradient::GradientKind;
using tarnolite_color::gradient::GradientPaint;
using tarnolite_color::gradient::GradientStop;
using tarnolite_geom::Affine;
using tarnolite_geom::Point;
namespace shapes = tarnolite_geom::shapes;

Appearance painted(Paint fill) {
    Appearance a;
    FillLayer f;
    f.paint = std::move(fill);
    a.items.push_back(std::move(f));
    return a;
}

TEST(Caches, BlendMemoAndClipCacheLimits) {
    Renderer r;
    auto& s = r.state();
    s.frame_counter = 10;
    std::vector<NodePtr> keep;
    const auto fill_memo = [&](std::size_t n, std::uint64_t last) {
        s.blend_cache.clear();
        for (std::size_t i = 0; i < n; ++i) {
            keep.push_back(share(group(i, {})));
            s.blend_cache[keep.back().get()] = BlendEntry{keep.back(), false, last};
        }
    };
    fill_memo(1025, 6);
    r.blends_of(share(group(5000, {})));
    EXPECT_EQ(s.blend_cache.size(), 1u);
    fill_memo(1025, 7);  // three frames back: kept
    r.blends_of(share(group(5001, {})));
    EXPECT_EQ(s.blend_cache.size(), 1026u);
    fill_memo(1024, 0);
    r.blends_of(share(group(5002, {})));
    EXPECT_EQ(s.blend_cache.size(), 1025u);

    for (std::size_t i = 0; i < 1025; ++i) {
        keep.push_back(share(rect(10000 + i, 0, 0, 1, 1, Color::rgb(0, 0, 0))));
        s.clip_cache[keep.back().get()] = ClipCacheEntry{keep.back(), nullptr};
    }
    const auto outline = r.clip_of(share(rect(1, 0, 0, 5, 5, Color::rgb(0, 0, 0))));
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->rule, tarnolite_geom::path::FillRule::NonZero);
    EXPECT_EQ(s.clip_cache.size(), 1u);
}

TEST(Paints, GradientAndPixmapEdgeCases) {
    // Coinciding start and end: a horizontal gradient one unit long.
    GradientPaint gp;
    gp.gradient.stops = {GradientStop{0.0f, rgb8(255, 0, 0)}, GradientStop{1.0f, rgb8(0, 0, 255)}};
    gp.geom = GradientGeom{{10, 5}, {10, 5}, 1.0, std::nullopt};
    Document doc = doc_with(20, 10, {share(shape(1, shapes::rectangle({0, 0, 20, 10}), painted(Paint::gradient(gp))))});
    Renderer r;
    r.set_threads(0);
    const Rendered out = r.render_region(doc, {0, 0, 20, 10}, 1.0, false);
    EXPECT_EQ(pixel(out, 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(out, 15, 5), (std::array<int, 4>{0, 0, 255, 255}));

    // A freeform gradient on a line without height still paints a thin box.
    GradientPaint ff;
    ff.gradient.kind = GradientKind::Freeform;
    ff.gradient.stops = gp.gradient.stops;
    raster::Context ctx(10, 10);
    Frame frame;
    RenderOptions options;
    frame.doc = &doc;
    frame.options = &options;
    EXPECT_TRUE(paint::set_paint(ctx, Paint::gradient(ff), {0, 5, 100, 5}, frame));
    EXPECT_FALSE(paint::set_paint(ctx, Paint::gradient(ff), {3, 3, 3, 3}, frame));
    GradientPaint empty;
    EXPECT_FALSE(paint::set_paint(ctx, Paint::gradient(empty), {0, 0, 10, 10}, frame));
    EXPECT_FALSE(paint::set_paint(ctx, Paint::none(), {0, 0, 10, 10}, frame));

    EXPECT_FALSE(paint::pixmap_of(65536, 1, std::vector<std::uint8_t>(65536 * 4)));
    EXPECT_FALSE(paint::pixmap_of(0, 1, {}));
    const auto p = paint::pixmap_of(1, 1, {200, 100, 50, 128});
    ASSERT_TRUE(p);
    EXPECT_EQ(std::vector<std::uint8_t>(p->data().begin(), p->data().end()),
              (std::vector<std::uint8_t>{100, 50, 25, 128}));
}

TEST(Paints, PatternCellsAndNesting) {
    tarnolite_doc::pattern::PatternDef def;
    def.tile = {0, 0, 10, 4};
    def.tile_type.value = tarnolite_doc::pattern::TileType::BrickByRow{0.5};
    EXPECT_EQ(pattern_geometry::cell_size(def).y, 8.0);
    def.tile_type.value = tarnolite_doc::pattern::TileType::BrickByColumn{1.0 / 3.0};
    EXPECT_EQ(pattern_geometry::cell_size(def).x, 30.0);
    def.tile_type.value = tarnolite_doc::pattern::TileType::HexByColumn{};
    EXPECT_EQ(pattern_geometry::cell_size(def).x, 15.0);
    EXPECT_EQ(pattern_geometry::brick_repeat(0.3), 10u);
    EXPECT_EQ(pattern_geometry::brick_repeat(0.123456789), 24u);

    // A pattern whose art is filled with the pattern itself: tiles nest three
    // deep and then paint grey, rather than recursing for ever.
    tarnolite_doc::pattern::PatternDef self;
    self.name = "self";
    self.tile = {0, 0, 10, 10};
    self.art = {share(shape(50, shapes::rectangle({1, 1, 9, 9}), painted(Paint::pattern("self"))))};
    Document doc = doc_with(20, 20, {share(shape(1, shapes::rectangle({0, 0, 20, 20}), painted(Paint::pattern("self"))))});
    doc.patterns.push_back(self);
    Renderer r;
    r.set_threads(0);
    const Rendered out = r.render_region(doc, {0, 0, 20, 20}, 1.0, false);
    EXPECT_EQ(pixel(out, 5, 5), (std::array<int, 4>{128, 128, 128, 255}));
    EXPECT_EQ(pixel(out, 0, 0)[3], 0);
}

TEST(Shapes, ItemOpacityAndOrder) {
    // A fill at 50 % under an opaque stroke: the stroke is not faded.
    Appearance a;
    a.items.push_back(fill_of(rgb8(200, 0, 0), 0.5f));
    a.items.push_back(stroke_of(rgb8(0, 0, 200), 4.0));
    Document doc = doc_with(30, 30, {share(shape(1, shapes::rectangle({5, 5, 25, 25}), a))});
    Renderer r;
    r.set_threads(0);
    const Rendered out = r.render_region(doc, {0, 0, 30, 30}, 1.0, false);
    EXPECT_EQ(pixel(out, 15, 15), (std::array<int, 4>{100, 0, 0, 128}));
    EXPECT_EQ(pixel(out, 5, 15), (std::array<int, 4>{0, 0, 200, 255}));
}

TEST(Groups, BackdropSnapshotInsideAClip) {
    // A clipping group needs only its clip; inside it a non-isolated group
    // with a Multiply child takes a snapshot of the page while the clip is
    // open, and the child still multiplies with the art below.
    Node clip = shape(10, shapes::rectangle({0, 0, 20, 20}), {});
    clip.kind.get_if<NodeKind::Path>()->clipping = true;
    Node multiply = rect(12, 5, 5, 30, 15, rgb8(128, 128, 128));
    multiply.blend = tarnolite_color::blend::BlendMode::Multiply;
    Node inner = group(11, {share(std::move(multiply))});
    inner.opacity = 0.999f;
    Node clipped = group(13, {share(std::move(clip)), share(std::move(inner))}, true);
    Document doc = doc_with(40, 20, {share(rect(1, 0, 0, 40, 20, rgb8(255, 0, 0))), share(std::move(clipped))});
    for (std::uint16_t threads : {0, 2}) {
        Renderer r;
        r.set_threads(threads);
        const Rendered out = r.render_region(doc, {0, 0, 40, 20}, 1.0, false);
        EXPECT_NEAR(pixel(out, 10, 10)[0], 128, 1);
        EXPECT_EQ(pixel(out, 10, 10)[1], 0);
        // Outside the clip the red backdrop is untouched.
        EXPECT_EQ(pixel(out, 25, 10), (std::array<int, 4>{255, 0, 0, 255}));
    }
}

}  // namespace
}  // namespace tarnolite_render::testing
