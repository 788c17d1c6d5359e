// Drawing: strokes, paints, blend modes, groups (isolation, knockout), masks,
// clipping groups and images, against reference images and oracles, and the
// thread invariance of whole documents.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "render_fixtures.hpp"
#include "renderer_state.hpp"
#include <nlohmann/json.hpp>

#include "tarnolite/color/blend/blend.hpp"
#include "tarnolite/render/paint.hpp"
#include "tarnolite/render/renderer.hpp"

namespace tarnolite_render::testing {
namespace {

using tarnolite_color::blend::BlendMode;
using tarnolite_color::gradient::GradientGeom;
using tarnolite_color::gradient::GradientKind;
using tarnolite_color::gradient::GradientPaint;
using tarnolite_color::gradient::GradientStop;
using tarnolite_doc::appearance::LineCap;
using tarnolite_doc::appearance::LineJoin;
using tarnolite_doc::appearance::StrokeAlign;
using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;
namespace shapes = tarnolite_geom::shapes;

constexpr Tolerance TOLERANCE{2, 8};

Rendered draw(const Document& doc, const Rect& region, double scale = 1.0, std::uint16_t threads = 0,
              bool background = true) {
    Renderer r;
    r.set_threads(threads);
    return r.render_region(doc, region, scale, background);
}

Paint gradient(GradientKind kind, std::vector<GradientStop> stops, std::optional<GradientGeom> geom = std::nullopt,
               double angle = 0.0) {
    GradientPaint gp;
    gp.gradient.kind = kind;
    gp.gradient.stops = std::move(stops);
    gp.geom = geom;
    gp.angle = angle;
    return Paint::gradient(std::move(gp));
}

GradientStop stop(float offset, Color c, float opacity = 1.0f, float midpoint = 0.5f) {
    GradientStop s;
    s.offset = offset;
    s.color = c;
    s.opacity = opacity;
    s.midpoint = midpoint;
    return s;
}

Appearance painted(Paint fill) {
    Appearance a;
    FillLayer f;
    f.paint = std::move(fill);
    a.items.push_back(std::move(f));
    return a;
}

TEST(Drawing, StrokesCapsJoinsDashesAlignment) {
    std::vector<NodePtr> art;
    std::uint64_t id = 1;
    const LineCap caps[] = {LineCap::Butt, LineCap::Round, LineCap::Square};
    const LineJoin joins[] = {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel};
    // Zigzags: a column per cap, a row per join.
    for (int c = 0; c < 3; ++c) {
        for (int j = 0; j < 3; ++j) {
            const double x = 12 + c * 62, y = 14 + j * 34;
            auto path = tarnolite_geom::path::PathData::single(tarnolite_geom::path::SubPath::polyline(
                {{x, y + 18}, {x + 16, y}, {x + 30, y + 18}, {x + 44, y + 4}}, false));
            StrokeLayer s = stroke_of(rgb8(20, 60, 160), 7.0);
            s.cap = caps[c];
            s.join = joins[j];
            Appearance a;
            a.items.push_back(s);
            art.push_back(share(shape(id++, std::move(path), std::move(a))));
        }
    }
    // Dashes, with an offset.
    for (int k = 0; k < 2; ++k) {
        StrokeLayer s = stroke_of(rgb8(170, 30, 30), 3.0);
        s.cap = k ? LineCap::Round : LineCap::Butt;
        s.dash = tarnolite_doc::appearance::Dash{{9.0, 5.0, 2.0, 5.0}, k * 6.0, false};
        Appearance a;
        a.items.push_back(s);
        art.push_back(share(shape(id++, shapes::line({12, 122.0 + k * 10}, {190, 122.0 + k * 10}), std::move(a))));
    }
    // Alignment on closed shapes over their fill: inside, centre, outside.
    const StrokeAlign aligns[] = {StrokeAlign::Inside, StrokeAlign::Center, StrokeAlign::Outside};
    for (int k = 0; k < 3; ++k) {
        StrokeLayer s = stroke_of(Color::rgb(0, 0, 0), 6.0);
        s.align = aligns[k];
        s.opacity = 0.6f;
        Appearance a;
        a.items.push_back(fill_of(rgb8(250, 200, 40)));
        a.items.push_back(s);
        art.push_back(share(shape(id++, shapes::rectangle({205.0, 14.0 + k * 40, 235.0, 38.0 + k * 40}), std::move(a))));
    }
    // A stroke far thinner than a pixel is drawn half a pixel wide.
    Appearance thin;
    thin.items.push_back(stroke_of(Color::rgb(0, 0, 0), 0.01));
    art.push_back(share(shape(id++, shapes::line({12, 148}, {190, 148}), std::move(thin))));

    Document doc = doc_with(250, 160, art);
    const Rendered out = draw(doc, {0, 0, 250, 160});
    EXPECT_TRUE(matches_reference("strokes", image_of(out), TOLERANCE));
    // The hairline: about half coverage along its row.
    EXPECT_NEAR(pixel(out, 100, 147)[0] + pixel(out, 100, 148)[0], 255 * 2 - 128, 40);
}

TEST(Drawing, LinearAndRadialGradients) {
    const Color a = rgb8(230, 40, 40), b = rgb8(40, 60, 230), w = Color::rgb(1, 1, 1);
    std::vector<NodePtr> art;
    const auto at = [](int col, int row) { return Rect{10.0 + col * 60, 10.0 + row * 60, 60.0 + col * 60, 60.0 + row * 60}; };
    art.push_back(share(shape(1, shapes::rectangle(at(0, 0)), painted(gradient(GradientKind::Linear, {stop(0, a), stop(1, b)})))));
    art.push_back(share(shape(2, shapes::rectangle(at(1, 0)), painted(gradient(GradientKind::Linear, {stop(0, a), stop(1, b)}, std::nullopt, 90)))));
    art.push_back(share(shape(3, shapes::rectangle(at(2, 0)), painted(gradient(GradientKind::Linear, {stop(0, a, 1, 0.2f), stop(1, b)}, std::nullopt, 45)))));
    art.push_back(share(shape(4, shapes::rectangle(at(3, 0)), painted(gradient(GradientKind::Linear, {stop(0, a, 0.0f), stop(0.5f, w), stop(1, b, 0.5f)})))));
    art.push_back(share(shape(5, shapes::ellipse(at(0, 1)), painted(gradient(GradientKind::Radial, {stop(0, w), stop(1, b)})))));
    art.push_back(share(shape(6, shapes::rectangle(at(1, 1)),
                              painted(gradient(GradientKind::Radial, {stop(0, a), stop(0.5f, w), stop(1, b)},
                                               GradientGeom{{85, 85}, {110, 85}, 0.5, std::nullopt})))));
    art.push_back(share(shape(7, shapes::rectangle(at(2, 1)),
                              painted(gradient(GradientKind::Radial, {stop(0, w), stop(1, a)},
                                               GradientGeom{{155, 95}, {175, 95}, 1.0, Point{145, 80}})))));
    Appearance stroked;
    StrokeLayer s = StrokeLayer::with(gradient(GradientKind::Linear, {stop(0, a), stop(1, b)}), 8.0);
    stroked.items.push_back(s);
    art.push_back(share(shape(8, shapes::ellipse(at(3, 1).inflate(-6, -6)), std::move(stroked))));
    Document doc = doc_with(250, 130, art);
    const Rendered out = draw(doc, {0, 0, 250, 130});
    EXPECT_TRUE(matches_reference("gradients", image_of(out), TOLERANCE));

    // Without a placement: at 0° from the left edge to the right, at 90° from
    // the bottom edge to the top.
    const auto first = [&](int x, int y) { return pixel(out, x, y); };
    EXPECT_NEAR(first(10, 35)[0], 230, 6);
    EXPECT_NEAR(first(59, 35)[2], 230, 6);
    EXPECT_NEAR(first(95, 59)[0], 230, 6);
    EXPECT_NEAR(first(95, 10)[2], 230, 6);
}

TEST(Drawing, BlendModesMatchTheColourLibrary) {
    const Color back = rgb8(200, 120, 40), src = rgb8(60, 150, 220);
    std::vector<NodePtr> art;
    std::vector<NodePtr> grouped;
    for (int m = 0; m < 16; ++m) {
        const double x = 4 + m * 16;
        art.push_back(share(rect(100 + m, x, 4, x + 12, 40, back)));
        Node top = rect(200 + m, x + 2, 10, x + 10, 20, src);
        top.blend = BlendMode::all()[m];
        art.push_back(share(std::move(top)));
        // The same through a group carrying the mode.
        Node inner = rect(300 + m, x + 2, 26, x + 10, 36, src);
        Node g = group(400 + m, {share(std::move(inner))});
        g.blend = BlendMode::all()[m];
        art.push_back(share(std::move(g)));
    }
    Document doc = doc_with(264, 44, art);
    const Rendered out = draw(doc, {0, 0, 264, 44});
    EXPECT_TRUE(matches_reference("blend-modes", image_of(out), TOLERANCE));
    for (int m = 0; m < 16; ++m) {
        SCOPED_TRACE(BlendMode::all()[m].name());
        const auto expected = tarnolite_color::blend::blend_rgb(
            BlendMode::all()[m], {200 / 255.0f, 120 / 255.0f, 40 / 255.0f}, {60 / 255.0f, 150 / 255.0f, 220 / 255.0f});
        for (int y : {15, 31}) {
            const auto px = pixel(out, 4 + m * 16 + 6, y);
            EXPECT_NEAR(px[0], expected.r * 255.0f, 1.0);
            EXPECT_NEAR(px[1], expected.g * 255.0f, 1.0);
            EXPECT_NEAR(px[2], expected.b * 255.0f, 1.0);
        }
    }
}

TEST(Drawing, GroupsOpacityIsolationAndKnockout) {
    const Color red = rgb8(220, 40, 40), blue = rgb8(40, 60, 220), grey = rgb8(128, 128, 128);
    std::vector<NodePtr> art;
    // A backdrop band under everything.
    art.push_back(share(rect(1, 0, 30, 240, 50, Color::rgb(1, 0.85f, 0.2f))));
    // 1: group at 50 % of two overlapping opaque squares.
    Node g1 = group(10, {share(rect(11, 10, 10, 40, 40, red)), share(rect(12, 25, 25, 55, 55, blue))});
    g1.opacity = 0.5f;
    art.push_back(share(std::move(g1)));
    // 2: a Multiply child in a non-isolated group multiplies with the band.
    Node m2 = rect(22, 85, 25, 115, 55, grey);
    m2.blend = BlendMode::Multiply;
    art.push_back(share(group(20, {share(rect(21, 70, 10, 100, 40, blue)), share(m2)})));
    // 3: the same group isolated multiplies only with its sibling.
    Node m3 = m2;
    m3.id = NodeId{32};
    m3.kind = shape(0, shapes::rectangle({145, 25, 175, 55}), {}).kind;
    Node g3 = group(30, {share(rect(31, 130, 10, 160, 40, blue)), share(std::move(m3))});
    g3.isolate = true;
    art.push_back(share(std::move(g3)));
    // 4: a knockout group of two 50 % squares: only the upper one shows
    // where they overlap.
    Node k1 = rect(41, 190, 10, 220, 40, red);
    k1.opacity = 0.5f;
    Node k2 = rect(42, 205, 25, 235, 55, blue);
    k2.opacity = 0.5f;
    Node g4 = group(40, {share(std::move(k1)), share(std::move(k2))});
    g4.knockout = tarnolite_doc::node::Knockout::On;
    art.push_back(share(std::move(g4)));
    Document doc = doc_with(240, 60, art);
    const Rendered out = draw(doc, {0, 0, 240, 60});
    EXPECT_TRUE(matches_reference("groups", image_of(out), TOLERANCE));

    const auto over_white = [](int c, double a) { return c * a + 255 * (1 - a); };
    // 1: the overlap shows blue at 50 %, not red under blue.
    EXPECT_NEAR(pixel(out, 32, 27)[0], over_white(40, 0.5), 2);
    EXPECT_NEAR(pixel(out, 32, 27)[2], over_white(220, 0.5), 2);
    // 2: grey multiplied with the yellow band below the group.
    EXPECT_NEAR(pixel(out, 110, 45)[0], 128, 2);
    EXPECT_NEAR(pixel(out, 110, 45)[2], std::lround(0.2 * 255 * 128 / 255.0), 2);
    // 3: isolated: grey over the band stays grey where no sibling lies below.
    EXPECT_NEAR(pixel(out, 170, 45)[0], 128, 2);
    EXPECT_NEAR(pixel(out, 170, 45)[2], 128, 2);
    // ... and multiplies with the blue sibling.
    EXPECT_NEAR(pixel(out, 150, 30)[2], std::lround(220 * 128 / 255.0), 2);
    // 4: where the knockout squares overlap (over the band), only blue at 50 %
    // over the band shows.
    EXPECT_NEAR(pixel(out, 212, 35)[0], std::lround(40 * 0.5 + 255 * 0.5), 2);
    EXPECT_NEAR(pixel(out, 212, 35)[2], std::lround(220 * 0.5 + 0.2 * 255 * 0.5), 2);
}

TEST(Drawing, FastPathOpacityMatchesAGroup) {
    // A path at 50 % with one fill is drawn without a layer and looks as if it
    // had one; with a fill and a stroke it goes through a group, so the
    // stroke does not show the fill through it.
    Node single = rect(1, 5, 5, 25, 25, rgb8(200, 30, 30));
    single.opacity = 0.5f;
    Node wrapped = group(2, {share(rect(3, 35, 5, 55, 25, rgb8(200, 30, 30)))});
    wrapped.opacity = 0.5f;
    Appearance both = filled(rgb8(200, 30, 30));
    both.items.push_back(stroke_of(rgb8(30, 30, 200), 6.0));
    Node two = shape(4, shapes::rectangle({65, 5, 85, 25}), both);
    two.opacity = 0.5f;
    Document doc = doc_with(90, 30, {share(single), share(wrapped), share(two)});
    const Rendered out = draw(doc, {0, 0, 90, 30});
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(pixel(out, 15, 15)[k], pixel(out, 45, 15)[k], 1);
    // On the stroke's inner half only the stroke shows (at 50 %).
    EXPECT_NEAR(pixel(out, 67, 15)[0], std::lround(30 * 0.5 + 255 * 0.5), 2);
}

TEST(Drawing, OpacityMaskValues) {
    struct Case {
        Color mask_colour;
        bool clip;
        bool invert;
        int inside;
        int outside;
    };
    const Case cases[] = {
        {Color::rgb(1, 1, 1), true, false, 255, 0},   {Color::rgb(1, 1, 1), false, false, 255, 255},
        {Color::rgb(1, 1, 1), false, true, 0, 0},     {rgb8(128, 128, 128), true, false, 128, 0},
        {rgb8(128, 128, 128), true, true, 127, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clip << c.invert << c.inside);
        tarnolite_doc::node::OpacityMask mask;
        mask.art = share(rect(2, 0, 0, 10, 10, c.mask_colour));
        mask.clip = c.clip;
        mask.invert = c.invert;
        Document doc = doc_with(20, 10, {});
        Renderer r;
        RenderOptions options;
        Frame frame;
        frame.region = {0, 0, 20, 10};
        frame.doc = &doc;
        frame.options = &options;
        const auto values = r.mask_values(frame, mask, 20, 10);
        ASSERT_EQ(values.size(), 200u);
        EXPECT_EQ(values[5 * 20 + 5], c.inside);
        EXPECT_EQ(values[5 * 20 + 15], c.outside);
    }
}

TEST(Drawing, OpacityMaskAndClippingGroup) {
    // A masked object: a gradient mask (white to black) over a red square.
    Node masked = rect(1, 10, 10, 70, 70, rgb8(220, 40, 40));
    tarnolite_doc::node::OpacityMask mask;
    mask.art = share(shape(2, shapes::ellipse({10, 10, 70, 70}),
                           painted(gradient(GradientKind::Linear, {stop(0, Color::rgb(1, 1, 1)), stop(1, Color::rgb(0, 0, 0))}))));
    mask.clip = true;
    masked.mask = mask;
    // A disabled mask leaves the object alone.
    Node unmasked = rect(3, 80, 10, 110, 40, rgb8(40, 160, 60));
    mask.disabled = true;
    unmasked.mask = mask;
    // A clipping group: a star clips stripes; its red fill shows behind them
    // and its blue stroke over them, unclipped.
    Appearance clip_look = filled(rgb8(230, 60, 60));
    clip_look.items.push_back(stroke_of(rgb8(40, 40, 200), 4.0));
    Node star = shape(10, shapes::star({160, 40}, 34, 15, 5, 0), clip_look);
    star.kind.get_if<NodeKind::Path>()->clipping = true;
    std::vector<NodePtr> stripes{share(std::move(star))};
    for (int i = 0; i < 8; ++i)
        stripes.push_back(share(rect(20 + i, 120 + i * 10, 0, 125 + i * 10, 80, rgb8(30, 30, 30))));
    Node clipgroup = group(11, std::move(stripes), true);
    // A clipping group whose first child gives no outline draws nothing.
    Node empty_clip = group(40, {share(group(41, {})), share(rect(42, 80, 50, 110, 75, Color::rgb(0, 0, 0)))}, true);
    Document doc = doc_with(200, 80, {share(masked), share(unmasked), share(clipgroup), share(empty_clip)});
    const Rendered out = draw(doc, {0, 0, 200, 80});
    EXPECT_TRUE(matches_reference("mask-and-clip", image_of(out), TOLERANCE));
    EXPECT_EQ(pixel(out, 95, 25), (std::array<int, 4>{40, 160, 60, 255}));
    EXPECT_EQ(pixel(out, 95, 60), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(out, 12, 12), (std::array<int, 4>{255, 255, 255, 255}));
    // Behind the stripes the clip's red fill; the stroke's outer half in blue.
    EXPECT_EQ(pixel(out, 157, 40), (std::array<int, 4>{230, 60, 60, 255}));
    EXPECT_EQ(pixel(out, 161, 40), (std::array<int, 4>{30, 30, 30, 255}));
    EXPECT_EQ(pixel(out, 160, 5), (std::array<int, 4>{40, 40, 200, 255}));
}

std::shared_ptr<const std::vector<std::uint8_t>> test_png() {
    Image img{8, 6, std::vector<std::uint8_t>(8 * 6 * 4)};
    for (std::uint32_t y = 0; y < 6; ++y)
        for (std::uint32_t x = 0; x < 8; ++x) {
            auto* p = img.pixels.data() + (y * 8 + x) * 4;
            const bool on = (x + y) % 2 == 0;
            p[0] = static_cast<std::uint8_t>(on ? 240 : x * 30);
            p[1] = static_cast<std::uint8_t>(on ? 200 : y * 40);
            p[2] = static_cast<std::uint8_t>(on ? 20 : 200);
            p[3] = 255;
        }
    return std::make_shared<const std::vector<std::uint8_t>>(png_bytes(img));
}

Node image_node(std::uint64_t id, std::string key, const Affine& xf) {
    Node n;
    n.id = NodeId{id};
    tarnolite_doc::node::ImageObject img;
    img.key = std::move(key);
    img.width = 8;
    img.height = 6;
    img.xf = xf;
    n.kind.value = NodeKind::Value(std::in_place_index<5>, img);
    return n;
}

TEST(Drawing, ImagesScaledRotatedClippedAndInOutline) {
    const Affine rotated = Affine::translate({60, 8}) * Affine::rotate(0.5) * Affine::scale(6.0);
    Node plain = image_node(1, "checks", Affine::translate({5, 5}) * Affine::scale(5.0));
    Node turned = image_node(2, "checks", rotated);
    Node missing = image_node(3, "absent", Affine::translate({5, 50}) * Affine::scale(3.0));
    // A clip inside the image: drawn by filling the clip with the image.
    Node clip = shape(4, shapes::ellipse({122, 8, 150, 32}), {});
    clip.kind.get_if<NodeKind::Path>()->clipping = true;
    Node clipped = group(5, {share(std::move(clip)), share(image_node(6, "checks", Affine::translate({120, 5}) * Affine::scale(4.0)))}, true);
    Document doc = doc_with(160, 90, {share(plain), share(turned), share(missing), share(clipped)});
    doc.images["checks"] = tarnolite_doc::ImageBlob{"image/png", test_png(), nullptr};
    const Rendered out = draw(doc, {0, 0, 160, 90});
    EXPECT_TRUE(matches_reference("images", image_of(out), TOLERANCE));
    // Image pixel (0, 0) is yellow-ish, (1, 0) blue-ish, each 5 device pixels wide.
    EXPECT_EQ(pixel(out, 7, 7), (std::array<int, 4>{240, 200, 20, 255}));
    EXPECT_EQ(pixel(out, 12, 7), (std::array<int, 4>{30, 0, 200, 255}));
    // The missing image draws nothing.
    EXPECT_EQ(pixel(out, 10, 55), (std::array<int, 4>{255, 255, 255, 255}));
    // Outside the ellipse the clipped image is not drawn.
    EXPECT_EQ(pixel(out, 121, 6), (std::array<int, 4>{255, 255, 255, 255}));

    // Outline view: the missing image's frame still appears; images are grey
    // only when the setup asks for them.
    Renderer r;
    r.set_threads(0);
    RenderOptions outline;
    outline.outline = true;
    outline.background = std::array<std::uint8_t, 4>{255, 255, 255, 255};
    const Rendered lines = r.render_region_with(doc, {0, 0, 160, 90}, 1.0, outline);
    EXPECT_LT(pixel(lines, 5, 60)[0], 128);
    EXPECT_EQ(pixel(lines, 20, 20), (std::array<int, 4>{255, 255, 255, 255}));
    doc.setup.outline_images = true;
    const Rendered grey = r.render_region_with(doc, {0, 0, 160, 90}, 1.0, outline);
    const auto g = pixel(grey, 7, 7);
    EXPECT_EQ(g[0], g[1]);
    EXPECT_EQ(g[1], g[2]);
    EXPECT_NEAR(g[0], std::lround(0.2126 * 240 + 0.7152 * 200 + 0.0722 * 20), 1);
}

TEST(Drawing, PatternsTileAndUnknownPatternsAreGrey) {
    tarnolite_doc::pattern::PatternDef def;
    def.name = "dots";
    def.tile = {0, 0, 10, 10};
    def.art = {share(ellipse(50, 2, 2, 8, 8, rgb8(20, 100, 200)))};
    Node patterned = shape(1, shapes::rectangle({0, 0, 40, 20}), painted(Paint::pattern("dots")));
    Node unknown = shape(2, shapes::rectangle({0, 20, 40, 30}), painted(Paint::pattern("nothing")));
    Document doc = doc_with(40, 30, {share(patterned), share(unknown)});
    doc.patterns.push_back(def);
    const Rendered out = draw(doc, {0, 0, 40, 30});
    // Dot centres repeat every 10 points; tile corners stay white.
    for (int x : {5, 15, 25, 35}) EXPECT_EQ(pixel(out, x, 5), (std::array<int, 4>{20, 100, 200, 255})) << x;
    EXPECT_EQ(pixel(out, 10, 10)[0], 255);
    EXPECT_EQ(pixel(out, 20, 25), (std::array<int, 4>{128, 128, 128, 255}));
}

TEST(Drawing, DimmedLayersVeilTheirImages) {
    // The image sits under nested layers that dim images: the smaller factor
    // wins, a percentage above 100 counts as 100.
    struct Case {
        std::optional<std::uint8_t> outer;
        std::optional<std::uint8_t> inner;
        int veil;
    };
    const Case cases[] = {{std::nullopt, 50, 128}, {30, 50, 179}, {std::nullopt, 150, 0}, {std::nullopt, 100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.veil);
        Node inner = layer(2, {share(image_node(3, "checks", Affine::scale(5.0)))});
        inner.kind.get_if<NodeKind::Layer>()->dim_images = c.inner;
        Node outer = layer(1, {share(std::move(inner))});
        outer.kind.get_if<NodeKind::Layer>()->dim_images = c.outer;
        Document doc = doc_with(40, 30, {});
        doc.layers = {share(std::move(outer))};
        doc.images["checks"] = tarnolite_doc::ImageBlob{"image/png", test_png(), nullptr};
        Renderer r;
        r.set_threads(0);
        RenderOptions options;
        options.final_art = false;
        const Rendered out = r.render_region_with(doc, {0, 0, 40, 30}, 1.0, options);
        // Image pixel (1, 0): (30, 0, 200), seen through a white veil.
        const double a = c.veil / 255.0;
        EXPECT_NEAR(pixel(out, 7, 2)[0], 30 * (1 - a) + 255 * a, 1.5);
        EXPECT_NEAR(pixel(out, 7, 2)[2], 200 * (1 - a) + 255 * a, 1.5);
    }
}

TEST(Drawing, TraceViewsAndSelfReferencingSymbols) {
    // A trace group shown as its source image draws the (hidden) image and
    // none of the traced paths.
    Node source = image_node(1, "checks", Affine::scale(3.0));
    source.visible = false;
    Node traced = group(2, {share(std::move(source)), share(rect(3, 0, 0, 16, 12, Color::rgb(0, 0, 0)))});
    traced.trace = tarnolite_doc::JsonValue(nlohmann::json{{"view", "sourceImage"}});
    Document doc = doc_with(16, 12, {share(std::move(traced))});
    doc.images["checks"] = tarnolite_doc::ImageBlob{"image/png", test_png(), nullptr};
    Renderer r;
    r.set_threads(0);
    RenderOptions options;
    options.trace_views = true;
    const Rendered out = r.render_region_with(doc, {0, 0, 16, 12}, 1.0, options);
    EXPECT_EQ(pixel(out, 1, 1), (std::array<int, 4>{240, 200, 20, 255}));
    options.trace_views = false;
    EXPECT_EQ(pixel(r.render_region_with(doc, {0, 0, 16, 12}, 1.0, options), 1, 1), (std::array<int, 4>{0, 0, 0, 255}));

    // A symbol whose art holds an instance of itself stops instead of
    // recursing for ever.
    Node inst;
    inst.id = NodeId{10};
    NodeKind::SymbolInstance si;
    si.symbol = "loop";
    si.xf = Affine::translate({1, 1});
    inst.kind.value = NodeKind::Value(std::in_place_index<6>, si);
    Document loop = doc_with(20, 20, {share(inst)});
    loop.symbols.push_back({"loop", share(group(11, {share(rect(12, 0, 0, 2, 2, Color::rgb(1, 0, 0))), share(inst)}))});
    const Rendered drawn = r.render_region(loop, {0, 0, 20, 20}, 1.0, false);
    EXPECT_EQ(pixel(drawn, 1, 1)[3], 255);
    EXPECT_EQ(pixel(drawn, 10, 10)[3], 255);
}

TEST(Drawing, RenderNodeDrawsOneNodeAlone) {
    Document doc = doc_with(40, 40, {});
    Renderer r;
    const NodePtr n = share(ellipse(1, 0, 0, 10, 10, rgb8(10, 200, 30)));
    const Rendered out = r.render_node(doc, n, 20, 20, Affine::scale(2.0));
    EXPECT_EQ(out.width, 20u);
    EXPECT_EQ(pixel(out, 10, 10), (std::array<int, 4>{10, 200, 30, 255}));
    EXPECT_EQ(pixel(out, 0, 0)[3], 0);
    EXPECT_EQ(r.frame_counter(), 0u);
}

// Everything at once: the bytes must not depend on the number of threads.
Document busy_document(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const auto colour = [&] { return Color::rgb(float(u(rng)), float(u(rng)), float(u(rng))); };
    std::vector<NodePtr> art;
    std::uint64_t id = 1;
    for (int i = 0; i < 160; ++i) {
        const double x = u(rng) * 300, y = u(rng) * 200, r = 4 + u(rng) * 40;
        Appearance look;
        switch (i % 4) {
            case 0: look = filled(colour()); break;
            case 1: look = painted(gradient(i % 8 == 1 ? GradientKind::Linear : GradientKind::Radial,
                                            {stop(0, colour(), 0.9f), stop(1, colour())}, std::nullopt, u(rng) * 360));
                    break;
            case 2: {
                look = filled(colour());
                StrokeLayer s = stroke_of(colour(), 1 + u(rng) * 6);
                s.join = static_cast<LineJoin>(i % 3);
                s.align = static_cast<StrokeAlign>((i / 4) % 3);
                look.items.push_back(s);
                break;
            }
            default: {
                StrokeLayer s = stroke_of(colour(), 2 + u(rng) * 4);
                s.dash = tarnolite_doc::appearance::Dash{{6, 3}, 0, false};
                look.items.push_back(s);
            }
        }
        Node n = shape(id++, i % 3 ? shapes::ellipse({x - r, y - r * 0.7, x + r, y + r * 0.7})
                                   : shapes::star({x, y}, r, r * 0.45, 5, u(rng) * 90),
                       std::move(look));
        n.opacity = i % 5 == 0 ? 0.7f : 1.0f;
        n.blend = i % 7 == 0 ? BlendMode::all()[i % 16] : BlendMode(BlendMode::Normal);
        if (i % 13 == 0) {
            tarnolite_doc::node::OpacityMask mask;
            mask.art = share(ellipse(id++, x - r, y - r, x + r * 0.5, y + r, rgb8(200, 200, 200)));
            mask.clip = true;
            n.mask = mask;
        }
        if (i % 10 == 9) {
            Node clip = shape(id++, shapes::star({x, y}, r * 1.2, r * 0.6, 6, 10), {});
            clip.kind.get_if<NodeKind::Path>()->clipping = true;
            Node g = group(id++, {share(std::move(clip)), share(std::move(n))}, true);
            g.isolate = i % 20 == 9;
            art.push_back(share(std::move(g)));
        } else if (i % 17 == 0) {
            Node g = group(id++, {share(std::move(n)), share(rect(id++, x, y, x + r, y + r, colour()))});
            g.knockout = tarnolite_doc::node::Knockout::On;
            g.opacity = 0.8f;
            art.push_back(share(std::move(g)));
        } else {
            art.push_back(share(std::move(n)));
        }
    }
    art.push_back(share(image_node(id++, "checks", Affine::translate({150, 90}) * Affine::rotate(0.3) * Affine::scale(7.0))));
    Document doc = doc_with(300, 200, art);
    doc.images["checks"] = tarnolite_doc::ImageBlob{"image/png", test_png(), nullptr};
    return doc;
}

TEST(Drawing, DocumentsRenderTheSameOnAnyNumberOfThreads) {
    for (unsigned seed : {7u, 8u}) {
        SCOPED_TRACE(seed);
        const Document doc = busy_document(seed);
        const Rendered one = draw(doc, {0, 0, 300, 200}, 1.7, 0);
        for (std::uint16_t threads : {1, 3, 6}) {
            SCOPED_TRACE(threads);
            const Rendered many = draw(doc, {0, 0, 300, 200}, 1.7, threads);
            EXPECT_TRUE(many.pixels == one.pixels);
        }
    }
}

}  // namespace
}  // namespace tarnolite_render::testing
