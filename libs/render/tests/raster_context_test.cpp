// The rasteriser layer on its own: display-list replay, thread and tile
// invariance, layers and their bounds, operators, masks, clips and paints.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/color/blend/blend.hpp"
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
using tarnolite_geom::Rect;

BezPath rect_path(double x0, double y0, double x1, double y1) {
    return {MoveTo{{x0, y0}}, LineTo{{x1, y0}}, LineTo{{x1, y1}}, LineTo{{x0, y1}}, ClosePath{}};
}

BezPath ellipse_path(Point c, double rx, double ry) {
    constexpr double k = 0.5522847498;
    return {MoveTo{{c.x + rx, c.y}},
            CurveTo{{c.x + rx, c.y + k * ry}, {c.x + k * rx, c.y + ry}, {c.x, c.y + ry}},
            CurveTo{{c.x - k * rx, c.y + ry}, {c.x - rx, c.y + k * ry}, {c.x - rx, c.y}},
            CurveTo{{c.x - rx, c.y - k * ry}, {c.x - k * rx, c.y - ry}, {c.x, c.y - ry}},
            CurveTo{{c.x + k * rx, c.y - ry}, {c.x + rx, c.y - k * ry}, {c.x + rx, c.y}},
            ClosePath{}};
}

std::array<int, 4> at(const Pixmap& p, std::uint32_t x, std::uint32_t y) {
    const auto* q = p.data().data() + (std::size_t{y} * p.width() + x) * 4;
    return {q[0], q[1], q[2], q[3]};
}

PixmapPtr checker(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> px(std::size_t{w} * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            auto* p = px.data() + (std::size_t{y} * w + x) * 4;
            const bool on = ((x / 2) + (y / 2)) % 2 == 0;
            p[0] = on ? 200 : 20;
            p[1] = static_cast<std::uint8_t>(x * 255 / std::max(1u, w - 1));
            p[2] = static_cast<std::uint8_t>(y * 255 / std::max(1u, h - 1));
            p[3] = 255;
        }
    return std::make_shared<Pixmap>(w, h, std::move(px));
}

// Everything the rasteriser offers, in one scene drawn from a seeded generator.
void draw_scene(Context& ctx, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double w = ctx.width(), h = ctx.height();
    const auto color = [&] {
        return Rgba{float(u(rng)), float(u(rng)), float(u(rng)), float(0.3 + 0.7 * u(rng))};
    };
    const PixmapPtr image = checker(13, 9);
    for (int i = 0; i < 120; ++i) {
        const Point c{u(rng) * w, u(rng) * h};
        const double r = 3 + u(rng) * w / 5;
        const int kind = i % 6;
        Affine xf = Affine::rotate_about(u(rng) * 3, c);
        if (i % 5 == 0) xf = xf * Affine::translate(c.to_vec2()) * Affine{1.0, 0.0, 0.3, 0.45, 0.0, 0.0} * Affine::translate(-c.to_vec2());
        ctx.set_transform(xf);
        switch (kind) {
            case 0: ctx.set_paint(SolidPaint{color()}); break;
            case 1: ctx.set_paint(LinearGradient{{c.x - r, c.y}, {c.x + r, c.y}, {{0.0f, color()}, {0.4f, color()}, {1.0f, color()}}}); break;
            case 2: ctx.set_paint(RadialGradient{{c.x + r / 3, c.y}, 0.0f, c, float(r), {{0.0f, color()}, {1.0f, color()}}}); break;
            default: {
                ctx.set_paint(ImagePaint{image, i % 2 ? Extend::Repeat : Extend::Pad, Extend::Pad,
                                         static_cast<ImageQuality>(i % 3), 1.0f});
                ctx.set_paint_transform(Affine::translate({c.x - r, c.y - r}) * Affine::scale(r / 5));
                break;
            }
        }
        ctx.set_mix(static_cast<Mix>(i % 16));
        ctx.set_fill_rule(i % 2 ? tarnolite_geom::path::FillRule::EvenOdd : tarnolite_geom::path::FillRule::NonZero);
        if (i % 7 == 0) {
            Layer layer;
            layer.opacity = float(0.4 + 0.6 * u(rng));
            layer.mix = static_cast<Mix>((i / 7) % 16);
            if (i % 14 == 0) layer.clip = std::make_shared<BezPath>(ellipse_path(c, r, r / 2));
            ctx.push_layer(layer);
        }
        if (i % 11 == 0) ctx.push_clip(rect_path(c.x - r, c.y - r / 3, c.x + r, c.y + r / 3));
        if (i % 3 == 0) {
            StrokeStyle s;
            s.width = 1 + u(rng) * 9;
            s.cap = static_cast<LineCap>(i % 3);
            s.join = static_cast<LineJoin>((i / 3) % 3);
            if (i % 4 == 0) s.dashes = {6, 3, 1, 3};
            ctx.stroke_path(ellipse_path(c, r, r * 0.6), s);
        } else {
            ctx.fill_path(ellipse_path(c, r, r * 0.7));
        }
        ctx.set_paint_transform({});
        ctx.set_mix(Mix::Normal);
        if (i % 11 == 0) ctx.pop();
        if (i % 7 == 0) ctx.pop();
    }
    // A knockout-like sequence: destination-out, plus, destination-in.
    ctx.set_transform({});
    Layer out;
    out.op = CompOp::DestinationOut;
    ctx.push_layer(out);
    ctx.set_paint(SolidPaint{{0, 0, 0, 1}});
    ctx.fill_path(ellipse_path({w / 2, h / 2}, w / 6, h / 6));
    ctx.pop();
    Layer plus;
    plus.op = CompOp::Plus;
    ctx.push_layer(plus);
    ctx.set_paint(SolidPaint{{0.2f, 0.8f, 0.3f, 0.7f}});
    ctx.fill_path(ellipse_path({w / 2, h / 2}, w / 5, h / 7));
    Layer in;
    in.op = CompOp::DestinationIn;
    ctx.push_layer(in);
    ctx.set_paint(SolidPaint{{0, 0, 0, 1}});
    ctx.fill_path(ellipse_path({w / 2, h / 2}, w / 6, h / 6));
    ctx.pop();
    ctx.pop();
    // A masked layer.
    auto mask = std::make_shared<Mask>();
    mask->width = ctx.width();
    mask->height = ctx.height();
    mask->values.resize(std::size_t{mask->width} * mask->height);
    for (std::size_t k = 0; k < mask->values.size(); ++k) mask->values[k] = static_cast<std::uint8_t>((k * 7) % 256);
    Layer masked;
    masked.mask = mask;
    masked.opacity = 0.8f;
    ctx.push_layer(masked);
    ctx.set_paint(SolidPaint{{0.9f, 0.1f, 0.1f, 1}});
    ctx.fill_rect({w / 3, h / 4, w * 0.9, h * 0.6});
    ctx.pop();
}

TEST(RasterContext, SolidFillCoversWholePixelsExactly) {
    Context ctx(10, 6);
    ctx.set_paint(SolidPaint{{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}});
    ctx.fill_rect({2, 1, 5, 4});
    const Pixmap p = ctx.rasterize({});
    EXPECT_EQ(at(p, 2, 1), (std::array<int, 4>{255, 128, 0, 255}));
    EXPECT_EQ(at(p, 4, 3), (std::array<int, 4>{255, 128, 0, 255}));
    EXPECT_EQ(at(p, 5, 3), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(at(p, 1, 1), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(RasterContext, BytesDoNotDependOnThreadCount) {
    // Seeds found to trip band-dependent backend paths during development
    // (trimmed stroke joins, blend arithmetic) are among these.
    for (unsigned seed : {1u, 25u, 47u, 3u}) {
        SCOPED_TRACE(seed);
        std::vector<std::uint8_t> reference;
        for (std::uint16_t threads : {0, 1, 2, 3, 7}) {
            SCOPED_TRACE(threads);
            Context ctx(301, 203, threads);
            draw_scene(ctx, seed);
            std::vector<std::uint8_t> bytes(std::size_t{ctx.width()} * ctx.height() * 4);
            ctx.rasterize(bytes, {});
            if (reference.empty()) {
                reference = bytes;
                // The scene must actually draw something.
                EXPECT_GT(std::count_if(bytes.begin(), bytes.end(), [](auto b) { return b != 0; }), 10000);
            } else {
                EXPECT_TRUE(bytes == reference);
            }
        }
    }
}

TEST(RasterContext, WideTargetsAreTiledSeamlessly) {
    // 40000 pixels wide: past the backend's surface limit, so two columns of
    // tiles. The same content shifted into a small context must give the same
    // pixels on both sides of the seam.
    const auto scene = [](Context& ctx, double dx) {
        ctx.set_transform(Affine::translate({dx, 0.0}));
        ctx.set_paint(LinearGradient{{32700, 0}, {32840, 0}, {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 1}}}});
        ctx.fill_path(ellipse_path({32767.3, 20}, 60.5, 17.25));
        ctx.set_paint(SolidPaint{{0.1f, 0.7f, 0.2f, 0.6f}});
        StrokeStyle s;
        s.width = 3;
        ctx.stroke_path(rect_path(32740.5, 6.25, 32795.75, 33), s);
    };
    Context wide(40000, 40, 2);
    scene(wide, 0.0);
    const Pixmap w = wide.rasterize({});
    Context narrow(200, 40);
    scene(narrow, -32667.0);
    const Pixmap n = narrow.rasterize({});
    int painted = 0;
    for (std::uint32_t y = 0; y < 40; ++y)
        for (std::uint32_t x = 0; x < 200; ++x) {
            ASSERT_EQ(at(w, 32667 + x, y), at(n, x, y)) << x << "," << y;
            painted += at(n, x, y)[3] > 0;
        }
    EXPECT_GT(painted, 2000);
}

TEST(RasterContext, DestinationInClearsOutsideItsShapeOnly) {
    // Backdrop, then a plus layer holding a copy of it and a destination-in
    // layer keeping a square: outside the square the plus layer is empty.
    Context ctx(40, 20, 1);
    ctx.set_paint(SolidPaint{{0, 0, 1, 1}});
    ctx.fill_rect({0, 0, 40, 20});
    Layer plus;
    plus.op = CompOp::Plus;
    ctx.push_layer(plus);
    ctx.set_paint(SolidPaint{{0, 0.5f, 0, 1}});
    ctx.fill_rect({0, 0, 40, 20});
    Layer in;
    in.op = CompOp::DestinationIn;
    ctx.push_layer(in);
    ctx.set_paint(SolidPaint{{0, 0, 0, 1}});
    ctx.fill_rect({10, 5, 20, 15});
    ctx.pop();
    ctx.pop();
    const Pixmap p = ctx.rasterize({});
    EXPECT_EQ(at(p, 15, 10), (std::array<int, 4>{0, 128, 255, 255}));
    EXPECT_EQ(at(p, 2, 2), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(at(p, 35, 18), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(RasterContext, BlendMixesFollowTheColourLibrary) {
    using tarnolite_color::blend::BlendMode;
    const Rgba back{204 / 255.0f, 77 / 255.0f, 64 / 255.0f, 1.0f};
    const Rgba src{51 / 255.0f, 140 / 255.0f, 230 / 255.0f, 1.0f};
    // The rasteriser's mixes in their own order, named as the colour library names them.
    const std::array<BlendMode, 16> by_mix{BlendMode::Normal,    BlendMode::Multiply,   BlendMode::Screen,
                                           BlendMode::Overlay,   BlendMode::Darken,     BlendMode::Lighten,
                                           BlendMode::ColorDodge, BlendMode::ColorBurn, BlendMode::HardLight,
                                           BlendMode::SoftLight, BlendMode::Difference, BlendMode::Exclusion,
                                           BlendMode::Hue,       BlendMode::Saturation, BlendMode::Color,
                                           BlendMode::Luminosity};
    for (int m = 0; m < 16; ++m) {
        SCOPED_TRACE(m);
        const tarnolite_color::Rgb b =
            tarnolite_color::blend::blend_rgb(by_mix[m], {back.r, back.g, back.b}, {src.r, src.g, src.b});
        for (bool layered : {false, true}) {
            SCOPED_TRACE(layered);
            Context ctx(4, 4);
            ctx.set_paint(SolidPaint{back});
            ctx.fill_rect({0, 0, 4, 4});
            ctx.set_paint(SolidPaint{src});
            if (layered) {
                Layer l;
                l.mix = static_cast<Mix>(m);
                ctx.push_layer(l);
                ctx.fill_rect({0, 0, 4, 4});
                ctx.pop();
            } else {
                ctx.set_mix(static_cast<Mix>(m));
                ctx.fill_rect({0, 0, 4, 4});
            }
            const auto px = at(ctx.rasterize({}), 2, 2);
            EXPECT_NEAR(px[0], b.r * 255.0f, 1.0);
            EXPECT_NEAR(px[1], b.g * 255.0f, 1.0);
            EXPECT_NEAR(px[2], b.b * 255.0f, 1.0);
            EXPECT_EQ(px[3], 255);
        }
    }
}

TEST(RasterContext, LayerOpacityMaskAndClip) {
    Context ctx(20, 10);
    auto mask = std::make_shared<Mask>();
    mask->width = 20;
    mask->height = 10;
    mask->values.assign(200, 0);
    for (std::uint32_t x = 0; x < 20; ++x) mask->values[5 * 20 + x] = static_cast<std::uint8_t>(x * 12);
    Layer layer;
    layer.mask = mask;
    layer.opacity = 0.5f;
    layer.clip = std::make_shared<BezPath>(rect_path(0, 0, 10, 10));
    ctx.push_layer(layer);
    ctx.set_paint(SolidPaint{{1, 1, 1, 1}});
    ctx.fill_rect({0, 0, 20, 10});
    ctx.pop();
    const Pixmap p = ctx.rasterize({});
    // 255 × x·12/255 × 0.5 inside the clip, nothing outside it or the mask's row.
    EXPECT_NEAR(at(p, 8, 5)[3], 96 * 128 / 255.0, 1.0);
    EXPECT_EQ(at(p, 8, 5)[0], at(p, 8, 5)[3]);
    EXPECT_EQ(at(p, 14, 5)[3], 0);
    EXPECT_EQ(at(p, 8, 4)[3], 0);
}

TEST(RasterContext, ClipOnlyLayersKeepBlendingWithTheBackdrop) {
    Context ctx(20, 20, 1);
    ctx.set_paint(SolidPaint{{1, 0.5f, 0, 1}});
    ctx.fill_rect({0, 0, 20, 20});
    ctx.push_clip(ellipse_path({10, 10}, 6, 6));
    ctx.set_paint(SolidPaint{{0.5f, 0.5f, 1, 1}});
    ctx.set_mix(Mix::Multiply);
    ctx.fill_rect({0, 0, 20, 20});
    ctx.set_mix(Mix::Normal);
    ctx.pop();
    const Pixmap p = ctx.rasterize({});
    const auto inside = at(p, 10, 10);
    EXPECT_NEAR(inside[0], 128, 1);
    EXPECT_NEAR(inside[1], 64, 1);
    EXPECT_EQ(inside[2], 0);
    EXPECT_EQ(at(p, 1, 1), (std::array<int, 4>{255, 128, 0, 255}));
}

TEST(RasterContext, GradientsSampleAtPixelCentres) {
    Context ctx(256, 3);
    ctx.set_paint(LinearGradient{{0, 0}, {256, 0}, {{0.0f, {0, 0, 0, 1}}, {1.0f, {1, 1, 1, 1}}}});
    ctx.fill_rect({0, 0, 256, 3});
    const Pixmap p = ctx.rasterize({});
    for (std::uint32_t x = 0; x < 256; x += 17) EXPECT_NEAR(at(p, x, 1)[0], (x + 0.5) * 255.0 / 256.0, 1.0) << x;

    // Radial: the start colour at the centre, the end colour (padded) outside;
    // a focal point outside the end circle leaves part of the plane unpainted.
    Context r(60, 60);
    r.set_paint(RadialGradient{{30, 30}, 0.0f, {30, 30}, 20.0f, {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 1}}}});
    r.fill_rect({0, 0, 60, 60});
    const Pixmap rp = r.rasterize({});
    EXPECT_GT(at(rp, 30, 30)[0], 240);
    EXPECT_EQ(at(rp, 2, 2), (std::array<int, 4>{0, 0, 255, 255}));
    Context f(60, 60);
    f.set_paint(RadialGradient{{55, 30}, 0.0f, {20, 30}, 10.0f, {{0.0f, {1, 0, 0, 1}}, {1.0f, {0, 0, 1, 1}}}});
    f.fill_rect({0, 0, 60, 60});
    const Pixmap fp = f.rasterize({});
    EXPECT_EQ(at(fp, 20, 30)[3], 255);
    EXPECT_EQ(at(fp, 58, 2)[3], 0);
}

TEST(RasterContext, ImagePaintsCopyScaleAndRepeat) {
    const PixmapPtr img = checker(6, 4);
    // A whole-pixel translation copies exactly.
    Context c(10, 10);
    c.set_paint(ImagePaint{img});
    c.set_paint_transform(Affine::translate({3, 2}));
    c.fill_rect({3, 2, 9, 6});
    const Pixmap cp = c.rasterize({});
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 6; ++x) EXPECT_EQ(at(cp, x + 3, y + 2), at(*img, x, y));
    // Twice the size: each output pixel centre lands a quarter pixel from the
    // source centres, so it mixes 3/4 of the nearer pixel.
    Context s(12, 8);
    s.set_paint(ImagePaint{img});
    s.set_paint_transform(Affine::scale(2));
    s.fill_rect({0, 0, 12, 8});
    const Pixmap sp = s.rasterize({});
    const auto p = [&](std::uint32_t x, std::uint32_t y) { return double(at(*img, x, y)[0]); };
    const double expected = 0.75 * (0.75 * p(2, 1) + 0.25 * p(3, 1)) + 0.25 * (0.75 * p(2, 2) + 0.25 * p(3, 2));
    EXPECT_NEAR(at(sp, 5, 3)[0], expected, 1.0);
    EXPECT_EQ(at(sp, 0, 0), at(*img, 0, 0));
    // Repeat wraps, nearest sampling at low quality.
    Context w(12, 4);
    w.set_paint(ImagePaint{img, Extend::Repeat, Extend::Repeat, ImageQuality::Low, 1.0f});
    w.fill_rect({0, 0, 12, 4});
    const Pixmap wp = w.rasterize({});
    EXPECT_EQ(at(wp, 7, 1), at(*img, 1, 1));
}

TEST(RasterContext, AliasingThresholdGivesHardEdges) {
    Context ctx(30, 30);
    ctx.set_aliasing_threshold(127);
    ctx.set_paint(SolidPaint{{0, 0, 0, 1}});
    ctx.fill_path(ellipse_path({15, 15}, 11.3, 7.7));
    const Pixmap p = ctx.rasterize({});
    int inside = 0;
    for (std::size_t i = 3; i < p.data().size(); i += 4) {
        EXPECT_TRUE(p.data()[i] == 0 || p.data()[i] == 255);
        inside += p.data()[i] == 255;
    }
    EXPECT_NEAR(inside, 3.14159 * 11.3 * 7.7, 15);
}

TEST(RasterContext, RasterisingWithAnOpenLayerIsAnInternalError) {
    Context ctx(4, 4);
    ctx.push_layer({});
    EXPECT_THROW((void)ctx.rasterize({}), tarnolite_base::InternalError);
    ctx.pop();
    EXPECT_NO_THROW((void)ctx.rasterize({}));
}

TEST(RasterContext, FarCoordinatesAreCutDownNotWrapped) {
    // Device coordinates far past the backend's fixed-point range.
    Context ctx(40, 30);
    ctx.set_paint(SolidPaint{{0, 0, 0, 1}});
    ctx.fill_rect({-1e8, 5, 1e8, 15});
    ctx.fill_path(ellipse_path({1e7 + 30, 15}, 1e7, 1e7));
    StrokeStyle dashed;
    dashed.width = 4;
    dashed.dashes = {10, 10};
    ctx.stroke_path(BezPath{MoveTo{{-1e8, 25}}, LineTo{{1e8, 25}}}, dashed);
    const Pixmap p = ctx.rasterize({});
    EXPECT_EQ(at(p, 20, 10)[3], 255);
    EXPECT_EQ(at(p, 20, 4)[3], 0);
    EXPECT_EQ(at(p, 20, 16)[3], 0);
    // The huge circle's left edge runs down x = 30.
    EXPECT_EQ(at(p, 28, 2)[3], 0);
    EXPECT_EQ(at(p, 31, 2)[3], 255);
    // The dash pattern keeps its phase: 10 on, 10 off from x = −1e8.
    EXPECT_EQ(at(p, 5, 25)[3], 255);
    EXPECT_EQ(at(p, 15, 25)[3], 0);
    EXPECT_EQ(at(p, 25, 25)[3], 255);
}

}  // namespace
