// Recording a frame cheaply without changing it: the node table behind the
// geometry cache, the context's shares of paths across resets, drawing with a
// known control box, the colour quantisation, solid looks against the general
// stroke drawing, and the caches under edits of the document.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "node_table.hpp"
#include "render_fixtures.hpp"
#include "renderer_state.hpp"
#include "tarnolite/render/ink.hpp"
#include "tarnolite/render/raster/context.hpp"
#include "tarnolite/render/renderer.hpp"

namespace tarnolite_render::testing {
namespace {

using tarnolite_doc::appearance::LineCap;
using tarnolite_doc::appearance::LineJoin;
using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::Rect;
namespace shapes = tarnolite_geom::shapes;

struct Counted {
    int value = 0;
};

TEST(NodeTable, FindsAddsAgesAndKeepsOrder) {
    NodeTable<Counted> table;
    std::vector<int> keys(5000);
    EXPECT_EQ(table.find(&keys[0]), nullptr);
    table[&keys[0]].value = 1;
    Counted* first = table.find(&keys[0]);
    ASSERT_NE(first, nullptr);
    for (std::size_t i = 1; i < keys.size(); ++i) table[&keys[i]].value = static_cast<int>(i) + 1;
    // Entries stay where they are while others are added.
    EXPECT_EQ(table.find(&keys[0]), first);
    EXPECT_EQ(table.size(), keys.size());
    // Asked in any order, every key finds its own entry.
    std::mt19937 rng(7);
    for (int n = 0; n < 20000; ++n) {
        const std::size_t i = rng() % keys.size();
        const Counted* e = table.find(&keys[i]);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->value, static_cast<int>(i) + 1);
    }
    int other = 0;
    EXPECT_EQ(table.find(&other), nullptr);
    EXPECT_EQ(table.find(nullptr), nullptr);

    // After a look-up, `ahead` follows the order the entries were made in.
    ASSERT_NE(table.find(&keys[100]), nullptr);
    ASSERT_NE(table.ahead(3), nullptr);
    EXPECT_EQ(table.ahead(3)->value, 104);
    ASSERT_NE(table.find(&keys[keys.size() - 1]), nullptr);
    EXPECT_EQ(table.ahead(1), nullptr);

    // Dropping the odd values keeps the even ones, still in their order.
    table.erase_if([](const Counted& c) { return c.value % 2 == 1; });
    EXPECT_EQ(table.size(), keys.size() / 2);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Counted* e = table.find(&keys[i]);
        if ((i + 1) % 2 == 1) {
            EXPECT_EQ(e, nullptr) << i;
        } else {
            ASSERT_NE(e, nullptr) << i;
            EXPECT_EQ(e->value, static_cast<int>(i) + 1);
        }
    }
    ASSERT_NE(table.find(&keys[1]), nullptr);
    ASSERT_NE(table.ahead(1), nullptr);
    EXPECT_EQ(table.ahead(1)->value, 4);
    table.erase_if([](const Counted&) { return true; });
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(&keys[1]), nullptr);
    table[&keys[2]].value = 9;
    EXPECT_EQ(table.find(&keys[2])->value, 9);
}

BezPath square(double x0, double y0, double x1, double y1) {
    return {tarnolite_geom::MoveTo{{x0, y0}}, tarnolite_geom::LineTo{{x1, y0}}, tarnolite_geom::LineTo{{x1, y1}},
            tarnolite_geom::LineTo{{x0, y1}}, tarnolite_geom::ClosePath{}};
}

TEST(Recording, ContextHoldsOneShareOfEachPathAcrossOneReset) {
    const raster::PathPtr p = std::make_shared<const BezPath>(square(2, 2, 10, 10));
    const raster::PathPtr q = std::make_shared<const BezPath>(square(4, 4, 12, 12));
    raster::Context ctx(16, 16, 0);
    raster::StrokeStyle style;
    style.width = 2.0;
    // A fill and a stroke of the same path in a row hold it once.
    ctx.fill_path(p);
    ctx.stroke_path(p, style);
    EXPECT_EQ(p.use_count(), 2);
    EXPECT_EQ(ctx.command_count(), 2u);
    // Kept over a reset for the next recording, which takes it over.
    ctx.reset();
    EXPECT_EQ(ctx.command_count(), 0u);
    EXPECT_EQ(p.use_count(), 2);
    ctx.fill_path(p, raster::control_box(*p));
    ctx.fill_path(q);
    EXPECT_EQ(p.use_count(), 2);
    EXPECT_EQ(q.use_count(), 2);
    // A recording without p lets it go at the reset after.
    ctx.reset();
    ctx.fill_path(q);
    ctx.reset();
    EXPECT_EQ(p.use_count(), 1);
    EXPECT_EQ(q.use_count(), 2);
    ctx.reset();
    EXPECT_EQ(q.use_count(), 1);
    // The commands of a recording still draw after the paths' owners let go.
    {
        auto r = std::make_shared<const BezPath>(square(0, 0, 8, 8));
        ctx.set_paint(raster::SolidPaint{{1.0f, 0.0f, 0.0f, 1.0f}});
        ctx.fill_path(r);
    }
    const raster::Pixmap out = ctx.rasterize({});
    EXPECT_EQ(out.data()[(4 * 16 + 4) * 4 + 3], 255);
}

TEST(Recording, KnownControlBoxDrawsTheSame) {
    const std::vector<BezPath> paths{
        square(1.5, 2.25, 20.75, 17.5),
        {tarnolite_geom::MoveTo{{3, 20}}, tarnolite_geom::CurveTo{{-6, 2}, {30, -8}, {22, 18}},
         tarnolite_geom::QuadTo{{12, 30}, {3, 20}}, tarnolite_geom::ClosePath{}},
        {tarnolite_geom::MoveTo{{2, 2}}, tarnolite_geom::LineTo{{21, 5}}, tarnolite_geom::LineTo{{6, 19}}},
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i);
        const raster::PathPtr path = std::make_shared<const BezPath>(paths[i]);
        raster::StrokeStyle style;
        style.width = 1.5;
        style.join = raster::LineJoin::Miter;
        style.miter_limit = 6.0;
        style.dashes = {3.0, 1.5};
        const auto draw = [&](bool known) {
            raster::Context ctx(24, 24, 0);
            ctx.set_transform(Affine{1.0, 0.1, -0.2, 0.9, 1.0, 0.5});
            ctx.set_paint(raster::SolidPaint{{0.2f, 0.4f, 0.9f, 1.0f}});
            if (known) ctx.fill_path(path, raster::control_box(*path));
            else ctx.fill_path(path);
            ctx.set_paint(raster::SolidPaint{{0.9f, 0.1f, 0.1f, 0.7f}});
            if (known) ctx.stroke_path(path, style, raster::control_box(*path));
            else ctx.stroke_path(path, style);
            return ctx.rasterize({});
        };
        const raster::Pixmap plain = draw(false), known = draw(true);
        EXPECT_TRUE(std::equal(plain.data().begin(), plain.data().end(), known.data().begin()));
    }
    // Nothing to draw: no point, or a point that is not a number.
    EXPECT_FALSE(raster::control_box(BezPath{}).has_value());
    EXPECT_FALSE(raster::control_box(square(0, 0, std::numeric_limits<double>::quiet_NaN(), 1)).has_value());
    const auto box = raster::control_box(paths[1]);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(*box, (Rect{-6, -8, 30, 30}));
}

TEST(Recording, ColourLevelsMatchRoundingTheProduct) {
    // Every colour channel and alpha goes to the nearest of 256 levels as
    // round(c × 255) / 255, halves away from zero.
    const auto reference = [](float v) {
        const float c = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
        return std::round(c * 255.0f) / 255.0f;
    };
    std::vector<float> values{0.0f, -0.0f, 1.0f, 0.5f / 255.0f, 1.5f / 255.0f, 254.5f / 255.0f, -3.0f, 7.0f,
                              std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (int k = 0; k < 256; ++k) {
        const float centre = (static_cast<float>(k) + 0.5f) / 255.0f;
        values.push_back(centre);
        values.push_back(std::nextafter(centre, 0.0f));
        values.push_back(std::nextafter(centre, 1.0f));
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 0; i < 20000; ++i) values.push_back(u(rng));
    const ink::Ink ink = ink::Ink::Color;
    for (float v : values) {
        const raster::Rgba got = ink.color(Color::rgb(v, 0.25f, 1.0f), v);
        const float want = reference(v);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got.r), std::bit_cast<std::uint32_t>(want)) << v;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got.a), std::bit_cast<std::uint32_t>(want)) << v;
    }
}

// Solid looks are drawn from what the geometry cache keeps of them; a brush
// name (drawn as a plain stroke while no brush library is installed) sends
// the same stroke through the general drawing instead.
TEST(Recording, SolidLooksDrawLikeTheGeneralStroke) {
    struct Case {
        const char* name;
        bool fill;
        double width;
        float opacity;  // of the object
        bool dashed;
        bool even_odd;
    };
    const std::vector<Case> cases{
        {"stroke", false, 2.0, 1.0f, false, false},
        {"fill and stroke", true, 0.5, 1.0f, false, false},
        {"dashed, round", false, 3.0, 1.0f, true, false},
        {"thinner than half a pixel", false, 0.05, 1.0f, false, false},
        {"even-odd", true, 2.5, 1.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto draw = [&](bool general) {
            std::vector<NodePtr> art;
            for (int i = 0; i < 3; ++i) {
                Appearance look;
                if (c.fill) look.items.push_back(fill_of(rgb8(40 + 60 * i, 200, 90)));
                StrokeLayer s = stroke_of(rgb8(20, 30 + 50 * i, 200), c.width);
                if (c.dashed) {
                    tarnolite_doc::appearance::Dash d;
                    d.pattern = {4.0, 2.0};
                    d.offset = 1.0;
                    s.dash = d;
                    s.cap = LineCap::Round;
                    s.join = LineJoin::Bevel;
                }
                if (general) s.brush = "no such brush";
                look.items.push_back(s);
                Node n = shape(10 + i, shapes::star({12.0 + 22 * i, 15.0}, 9.0, 4.0, 5, 0.3 * i), look);
                n.opacity = c.opacity;
                if (c.even_odd) n.kind.get_if<NodeKind::Path>()->rule = tarnolite_geom::path::FillRule::EvenOdd;
                art.push_back(share(std::move(n)));
            }
            const Document doc = doc_with(72, 30, art);
            Renderer r;
            r.set_threads(0);
            // Twice: the second frame draws from the caches.
            r.render_region(doc, {0, 0, 72, 30}, 1.7, true);
            return r.render_region(doc, {0, 0, 72, 30}, 1.7, true);
        };
        const Rendered solid = draw(false), general = draw(true);
        EXPECT_EQ(solid.pixels, general.pixels);
    }
}

TEST(Recording, CachesFollowEditsOfTheDocument) {
    // One renderer draws a document, then an edited copy (a node replaced by
    // a new one with another path and colour, one removed, one added): the
    // second frame equals a fresh renderer's.
    std::vector<NodePtr> art;
    for (int i = 0; i < 12; ++i) {
        Appearance look = filled(rgb8(20 * i, 100, 200 - 10 * i));
        look.items.push_back(stroke_of(rgb8(0, 0, 0), 1.0 + 0.25 * i));
        art.push_back(share(shape(i + 1, shapes::ellipse({4.0 + 7 * i, 4, 10.0 + 7 * i, 14}), look)));
    }
    const Document before = doc_with(96, 20, art);
    std::vector<NodePtr> edited = art;
    edited[3] = share(shape(4, shapes::rectangle({20, 2, 30, 18}), filled(rgb8(250, 10, 10))));
    edited.erase(edited.begin() + 7);
    edited.push_back(share(shape(40, shapes::star({60, 10}, 8, 3, 6, 0), filled(rgb8(10, 250, 10)))));
    const Document after = doc_with(96, 20, edited);

    Renderer warm;
    warm.set_threads(0);
    warm.render_region(before, {0, 0, 96, 20}, 2.0, true);
    warm.render_region(before, {0, 0, 96, 20}, 2.0, true);
    const Rendered again = warm.render_region(after, {0, 0, 96, 20}, 2.0, true);
    Renderer fresh;
    fresh.set_threads(0);
    const Rendered want = fresh.render_region(after, {0, 0, 96, 20}, 2.0, true);
    EXPECT_EQ(again.pixels, want.pixels);
    EXPECT_NE(again.pixels, warm.render_region(before, {0, 0, 96, 20}, 2.0, true).pixels);
}

}  // namespace
}  // namespace tarnolite_render::testing
