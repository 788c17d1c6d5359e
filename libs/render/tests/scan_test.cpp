// Solid shapes and thin strokes go through our own scan conversion; the
// backend's own rasteriser and stroker (what quality mode uses) is the oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "raster/scan.hpp"
#include "tarnolite/render/raster/context.hpp"

namespace {

using namespace tarnolite_render::raster;
using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::ClosePath;
using tarnolite_geom::CurveTo;
using tarnolite_geom::LineTo;
using tarnolite_geom::MoveTo;
using tarnolite_geom::Point;

// The closed polygon through `n` points, point k at `at(k)`.
template <class At>
BezPath polygon(int n, At at) {
    BezPath p;
    for (int k = 0; k < n; ++k) {
        if (k == 0) {
            p.push_back(MoveTo{at(k)});
        } else {
            p.push_back(LineTo{at(k)});
        }
    }
    p.push_back(ClosePath{});
    return p;
}

BezPath star(Point c, double r, int points, double turn) {
    return polygon(2 * points, [&](int k) {
        const double a = turn + k * std::numbers::pi / points, rr = k % 2 ? r * 0.45 : r;
        return Point{c.x + rr * std::sin(a), c.y - rr * std::cos(a)};
    });
}

BezPath ellipse(Point c, double rx, double ry) {
    constexpr double k = 0.5522847498;
    return {MoveTo{{c.x + rx, c.y}},
            CurveTo{{c.x + rx, c.y + ry * k}, {c.x + rx * k, c.y + ry}, {c.x, c.y + ry}},
            CurveTo{{c.x - rx * k, c.y + ry}, {c.x - rx, c.y + ry * k}, {c.x - rx, c.y}},
            CurveTo{{c.x - rx, c.y - ry * k}, {c.x - rx * k, c.y - ry}, {c.x, c.y - ry}},
            CurveTo{{c.x + rx * k, c.y - ry}, {c.x + rx, c.y - ry * k}, {c.x + rx, c.y}},
            ClosePath{}};
}

// A seeded page of fills and thin strokes; `seed` is printed by the caller.
void scene(Context& ctx, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const LineJoin joins[] = {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel};
    const LineCap caps[] = {LineCap::Butt, LineCap::Round, LineCap::Square};
    for (int i = 0; i < 60; ++i) {
        const Point c{10 + u(rng) * 280, 10 + u(rng) * 180};
        const double r = 3 + u(rng) * 20;
        ctx.set_transform(i % 4 == 0 ? Affine{1.3, 0.4, -0.3, 1.1, 0.0, 0.0} * Affine::translate({-20.0, -30.0})
                                     : Affine::scale(1.0));
        ctx.set_paint(SolidPaint{{float(u(rng)), float(u(rng)), float(u(rng)), i % 3 == 0 ? 0.8f : 1.0f}});
        const BezPath shape = i % 2 ? star(c, r, 5, u(rng)) : ellipse(c, r, r * (0.4 + u(rng)));
        if (i % 3 == 2) {
            StrokeStyle s;
            s.width = 0.3 + u(rng) * 2.5;
            s.join = joins[i % 3];
            s.cap = caps[(i / 3) % 3];
            s.miter_limit = 4.0;
            if (i % 5 == 0) {
                // An open zigzag shows the caps.
                BezPath open{MoveTo{c}, LineTo{{c.x + r, c.y + r * 0.7}}, LineTo{{c.x + 2 * r, c.y}},
                             LineTo{{c.x + 3 * r, c.y + r}}};
                ctx.stroke_path(open, s);
            } else {
                ctx.stroke_path(shape, s);
            }
        } else {
            ctx.set_fill_rule(i % 7 == 0 ? tarnolite_geom::path::FillRule::EvenOdd
                                         : tarnolite_geom::path::FillRule::NonZero);
            ctx.fill_path(shape);
        }
    }
}

TEST(ScanConversion, AgreesWithTheBackendWithinAntiAliasing) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Context ours(300, 200, 2);
        scene(ours, seed);
        const Pixmap a = ours.rasterize({});
        Context backend(300, 200, 0);
        scene(backend, seed);
        RasterSettings best;
        best.quality = true;
        const Pixmap b = backend.rasterize(best);
        int worst = 0;
        std::size_t off = 0, painted = 0;
        for (std::size_t i = 0; i < a.data().size(); i += 4) {
            int d = 0;
            for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(int(a.data()[i + k]) - int(b.data()[i + k])));
            worst = std::max(worst, d);
            off += d > 24 ? 1 : 0;
            painted += b.data()[i + 3] != 0 ? 1 : 0;
        }
        EXPECT_GT(painted, 5000u);
        // Edge pixels differ by sampling; whole shapes, joins and caps agree.
        EXPECT_LE(off, painted / 1000) << "worst " << worst;
        EXPECT_LE(worst, 80);
    }
}

// Shapes reaching far past the page on both sides: only the pixels drawn
// are worked on (a shape two million pixels wide costs what its visible part
// costs), and what lies left of them still counts for the pixels inside.
TEST(ScanConversion, ShapesReachingFarPastThePageAgreeWithTheBackend) {
    const auto draw = [](Context& ctx) {
        ctx.set_paint(SolidPaint{{0.2f, 0.4f, 0.9f, 1.0f}});
        ctx.fill_rect({-2.0e6, 3.25, 2.0e6, 9.75});
        // Slanted edges entering from far left and leaving far right.
        ctx.set_paint(SolidPaint{{0.9f, 0.3f, 0.1f, 0.8f}});
        ctx.fill_path(BezPath{MoveTo{{-1.0e5, 12.0}}, LineTo{{40.5, 14.2}}, LineTo{{1.0e5, 30.0}},
                              LineTo{{-3.0e4, 31.5}}, ClosePath{}});
        StrokeStyle thin;
        thin.width = 1.5;
        ctx.set_paint(SolidPaint{{0.1f, 0.6f, 0.2f, 1.0f}});
        ctx.stroke_path(BezPath{MoveTo{{-5.0e5, 20.0}}, LineTo{{20.0, 24.7}}, LineTo{{5.0e5, 18.0}}}, thin);
    };
    Context ours(64, 40, 2);
    draw(ours);
    const Pixmap a = ours.rasterize({});
    Context backend(64, 40, 0);
    draw(backend);
    RasterSettings best;
    best.quality = true;
    const Pixmap b = backend.rasterize(best);
    int worst = 0;
    std::size_t painted = 0;
    for (std::size_t i = 0; i < a.data().size(); i += 4) {
        for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(int(a.data()[i + k]) - int(b.data()[i + k])));
        painted += a.data()[i + 3] != 0 ? 1 : 0;
    }
    EXPECT_GT(painted, 1200u);
    EXPECT_LE(worst, 24);
}

// A busy page where opaque shapes bury much of what was drawn before them,
// with what must not be buried across: translucent fills, strokes, even-odd
// fills, a blend mix, a translucent layer and a clip between the shapes.
void crowded(Context& ctx, unsigned seed, double dx = 0.0) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 400; ++i) {
        if (i == 150) {
            ctx.push_layer(Layer{nullptr, CompOp::SourceOver, Mix::Normal, 0.7f, nullptr});
        } else if (i == 200) {
            ctx.pop();
            ctx.push_clip(ellipse({dx + 150, 100}, 90, 60));
        } else if (i == 260) {
            ctx.pop();
        }
        const Point c{dx + u(rng) * 300, u(rng) * 200};
        const double r = 2 + u(rng) * 30;
        ctx.set_transform(i % 5 == 0 ? Affine::translate({dx, 0.0}) * Affine{0.9, 0.5, -0.4, 1.2, 30.0, -20.0} *
                                           Affine::translate({-dx, 0.0})
                                     : Affine::scale(1.0));
        ctx.set_mix(i % 37 == 0 ? Mix::Multiply : Mix::Normal);
        ctx.set_paint(SolidPaint{{float(u(rng)), float(u(rng)), float(u(rng)), i % 4 == 3 ? 0.6f : 1.0f}});
        ctx.set_fill_rule(i % 11 == 0 ? tarnolite_geom::path::FillRule::EvenOdd
                                      : tarnolite_geom::path::FillRule::NonZero);
        if (i % 6 == 5) {
            StrokeStyle s;
            s.width = 0.5 + u(rng) * 2;
            ctx.stroke_path(star(c, r, 5, u(rng)), s);
        } else if (i % 3 == 1) {
            ctx.fill_rect({c.x, c.y, c.x + r * 1.7, c.y + r});
        } else {
            ctx.fill_path(i % 9 == 0 ? star(c, r, 6, u(rng)) : ellipse(c, r, r * (0.5 + u(rng))));
        }
    }
}

TEST(ScanConversion, ShapesBuriedByLaterOpaqueShapesAreLeftOutWithoutChangingAByte) {
    for (unsigned seed : {4u, 5u}) {
        SCOPED_TRACE(seed);
        Context ctx(300, 200, 0);
        crowded(ctx, seed);
        RasterSettings whole;
        whole.skip_hidden = false;
        const Pixmap expected = ctx.rasterize(whole);
        for (std::uint16_t threads : {0, 3}) {
            SCOPED_TRACE(threads);
            Context again(300, 200, threads);
            crowded(again, seed);
            const Pixmap got = again.rasterize({});
            EXPECT_TRUE(std::ranges::equal(got.data(), expected.data()));
        }
    }
}

// A pixel's value depends on the drawing and its own place only: the same
// page drawn into a frame of another size (other bands, other splits)
// agrees byte for byte where the two overlap.
TEST(ScanConversion, PixelsDoNotDependOnTheFrameAroundThem) {
    constexpr std::size_t N = 1200, W = 2900;
    Context narrow(N, 200, 3);
    crowded(narrow, 6, 800.0);
    const Pixmap a = narrow.rasterize({});
    Context wide(W, 260, 3);
    crowded(wide, 6, 800.0);
    const Pixmap b = wide.rasterize({});
    std::size_t differing = 0;
    for (std::size_t y = 0; y < 200; ++y)
        for (std::size_t k = 0; k < N * 4; ++k)
            differing += a.data()[y * N * 4 + k] != b.data()[y * W * 4 + k] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

// The pixels said to be wholly covered by a shape get exactly its opaque
// colour from fill_area, over a background it must not show through; most of
// a convex shape's inside is found; an outline that goes up and down more
// than once, or more than one outline, is refused.
TEST(ScanConversion, InteriorSpansAreWhollyCoveredPixels) {
    using namespace tarnolite_render::raster::detail;
    constexpr std::int32_t W = 120, H = 90;
    const Box page{0, 0, W, H};
    const std::uint32_t colour = 0xff336699u, below = 0x80808080u;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    ScanScratch scratch;
    std::vector<InteriorSpan> spans;
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        const Point c{10 + u(rng) * 100, 10 + u(rng) * 70};
        const double r = 1 + u(rng) * 40;
        const Affine xf = i % 2 ? Affine{0.8, 0.3, -0.5, 1.1, 12.0, -4.0} : Affine::scale(1.0 + u(rng));
        BezPath shape = ellipse(c, r, r * (0.3 + u(rng)));
        if (i % 3 == 0) {
            // A convex polygon with collinear points along one side.
            shape = {MoveTo{c}, LineTo{{c.x + r, c.y + 0.2}}, LineTo{{c.x + 2 * r, c.y + 0.4}},
                     LineTo{{c.x + 1.5 * r, c.y + r}}, ClosePath{}};
        }
        std::vector<std::uint32_t> pixels(std::size_t(W) * H, below);
        const PixelTarget target{reinterpret_cast<std::uint8_t*>(pixels.data()), W * 4, 0, 0, W, H};
        EdgeList edges;
        edges.clear();
        fill_edges(shape, xf, edges, scratch);
        fill_area(edges, page, scratch, target, colour);
        ASSERT_TRUE(interior_spans(shape, xf, page, scratch, spans));
        std::size_t found = 0, full = 0;
        for (const InteriorSpan& span : spans)
            for (std::int32_t x = span.x0; x < span.x1; ++x) {
                ASSERT_EQ(pixels[std::size_t(span.y) * W + x], colour) << x << ',' << span.y;
                ++found;
            }
        for (std::uint32_t p : pixels) full += p == colour ? 1 : 0;
        // What the margin and the row-wise test leave out is about a pixel
        // along the outline.
        if (full > 400) {
            EXPECT_GT(found, full * 6 / 10) << found << " of " << full;
        }
    }
    const BezPath refused[] = {
        star({50, 40}, 30, 5, 0.2),
        // Two outlines.
        [] {
            BezPath p = ellipse({30, 30}, 10, 10);
            for (const auto& el : ellipse({80, 50}, 10, 10)) p.push_back(el);
            return p;
        }(),
        // A bow tie, and a pentagram going round twice.
        BezPath{MoveTo{{10, 10}}, LineTo{{60, 50}}, LineTo{{60, 10}}, LineTo{{10, 50}}, ClosePath{}},
        polygon(5,
                [](int k) {
                    const double a = k * 4 * std::numbers::pi / 5;
                    return Point{50 + 30 * std::sin(a), 40 - 30 * std::cos(a)};
                }),
    };
    for (const BezPath& p : refused) {
        EXPECT_FALSE(interior_spans(p, Affine::scale(1.0), page, scratch, spans));
        EXPECT_TRUE(spans.empty());
    }
}

// Colour channels in whole 8-bit steps round halves up, as the library's
// rounding does, right at the edges of each step.
TEST(ScanConversion, ColourChannelsRoundToWholeSteps) {
    using namespace tarnolite_render::raster::detail;
    const auto expected = [](float v) { return std::round(std::clamp(double(v), 0.0, 1.0) * 255.0) / 255.0; };
    for (int k = 0; k <= 255; ++k) {
        SCOPED_TRACE(k);
        for (const double at : {k - 0.5, k - 0.25, double(k), k + 0.25, k + 0.5}) {
            const auto v = static_cast<float>(at / 255.0);
            EXPECT_EQ(whole_step(v), expected(v));
            EXPECT_EQ(whole_step(std::nextafter(v, 0.0f)), expected(std::nextafter(v, 0.0f)));
        }
    }
    EXPECT_EQ(whole_step(NAN), 0.0);
    EXPECT_EQ(whole_step(INFINITY), 0.0);
    EXPECT_EQ(whole_step(-3.0f), 0.0);
    EXPECT_EQ(whole_step(7.0f), 1.0);
}
}  // namespace
