// Solid shapes and thin strokes go through our own scan conversion; the
// backend's own rasteriser and stroker (what quality mode uses) is the oracle.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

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

BezPath star(Point c, double r, int points, double turn) {
    BezPath p;
    for (int k = 0; k < 2 * points; ++k) {
        const double a = turn + k * std::numbers::pi / points, rr = k % 2 ? r * 0.45 : r;
        const Point q{c.x + rr * std::sin(a), c.y - rr * std::cos(a)};
        if (k == 0) {
            p.push_back(MoveTo{q});
        } else {
            p.push_back(LineTo{q});
        }
    }
    p.push_back(ClosePath{});
    return p;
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

}  // namespace
