#include <webp/decode.h>

#include <gtest/gtest.h>

#include "encode_test_support.hpp"
#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/render/encode/gif.hpp"
#include "tarnolite/render/encode/png.hpp"
#include "tarnolite/render/encode/raster_export.hpp"
#include "tarnolite/render/rendered.hpp"

namespace tarnolite_render::encode {
namespace {

using namespace tarnolite_render::encode::testing;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;

Rendered premultiplied_noise(std::uint32_t w, std::uint32_t h, std::uint32_t seed) {
    Bytes px = noise_rgba(w, h, seed, true);
    for (std::size_t i = 0; i < px.size(); i += 4)
        for (int k = 0; k < 3; ++k) px[i + k] = static_cast<std::uint8_t>(px[i + k] * px[i + 3] / 255);
    return Rendered{px, w, h};
}

TEST(RasterExport, EachFormatGoesToItsWriter) {
    const Rendered r = premultiplied_noise(19, 11, 8);
    RasterExportOptions o;
    o.ppi = 144.0;
    o.interlaced = true;
    o.palette.colors = 16;
    const Bytes straight = r.to_straight();

    // What each arm must hand its writer, and how its file starts.
    const struct {
        RasterFileFormat format;
        std::string magic;
        EncodeResult<Bytes> expected;
    } cases[] = {
        {RasterFileFormat::Png, "\x89PNG", png::encode(straight, 19, 11, {144.0, true})},
        {RasterFileFormat::Jpeg, "\xFF\xD8\xFF\xE0", jpeg::encode(jpeg::screen_pixels(r.pixels, false), 19, 11, 90, 144.0, o.jpeg)},
        {RasterFileFormat::WebP, "RIFF", encode_webp(straight, 19, 11)},
        {RasterFileFormat::Png8, "\x89PNG",
         png::encode_indexed(quantize::quantize_locked(straight, 19, 11, o.palette, {}), {144.0, true})},
        {RasterFileFormat::Gif, "GIF89a", gif::encode(quantize::quantize_locked(straight, 19, 11, o.palette, {}), true)},
        {RasterFileFormat::Tiff, "II*", tiff::encode(r, 144.0, o.tiff)},
        {RasterFileFormat::Bmp, "BM", bmp::encode(straight, 19, 11, 144.0, o.bmp, o.palette)},
        {RasterFileFormat::Tga, std::string("\0\0\x02", 3), tga::encode(straight, 19, 11, o.tga)},
        {RasterFileFormat::Psd, "8BPS", psd::encode(r, 144.0, o.psd)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        const auto file = o.encode(r, c.format);
        ASSERT_TRUE(file.has_value()) << file.error().message();
        ASSERT_TRUE(c.expected.has_value());
        EXPECT_EQ(*file, *c.expected);
        EXPECT_EQ(std::string(file->begin(), file->begin() + static_cast<std::ptrdiff_t>(c.magic.size())), c.magic);
    }

    // Grey and CMYK JPEGs take their own samples.
    o.jpeg.color_model = jpeg::ColorModel::Gray;
    EXPECT_EQ(*o.encode(r, RasterFileFormat::Jpeg), *jpeg::encode(jpeg::screen_pixels(r.pixels, true), 19, 11, 90, 144.0, o.jpeg));
    o.jpeg.color_model = jpeg::ColorModel::Cmyk;
    EXPECT_EQ(*o.encode(r, RasterFileFormat::Jpeg), *jpeg::encode(jpeg::separated(r.pixels), 19, 11, 90, 144.0, o.jpeg));
}

TEST(RasterExport, WebPIsLosslessRgba) {
    const Rendered r = premultiplied_noise(33, 21, 4);
    const auto file = RasterExportOptions{}.encode(r, RasterFileFormat::WebP);
    ASSERT_TRUE(file.has_value()) << file.error().message();
    const Bytes& f = *file;
    EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "RIFF");
    EXPECT_EQ(le32(f, 4), f.size() - 8);
    EXPECT_EQ(std::string(f.begin() + 8, f.begin() + 16), "WEBPVP8L");
    EXPECT_EQ(12 + 8 + le32(f, 16) + (le32(f, 16) & 1), f.size());
    int w = 0, h = 0;
    std::uint8_t* decoded = WebPDecodeRGBA(f.data(), f.size(), &w, &h);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 21);
    EXPECT_EQ(Bytes(decoded, decoded + std::size_t(w) * h * 4), r.to_straight());
    WebPFree(decoded);
}

TEST(RasterExport, WebPSidesStopAtTheEncodersLimit) {
    const Rendered widest{Bytes(std::size_t{WEBP_MAX_SIDE} * 4, 255), WEBP_MAX_SIDE, 1};
    EXPECT_TRUE(RasterExportOptions{}.encode(widest, RasterFileFormat::WebP).has_value());
    const Rendered wider{Bytes(std::size_t{WEBP_MAX_SIDE + 1} * 4, 255), WEBP_MAX_SIDE + 1, 1};
    const auto refused = RasterExportOptions{}.encode(wider, RasterFileFormat::WebP);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message(),
              "WebP encoding failed: 16384 × 1 pixels is outside the encoder's limit of 1 to 16383 pixels a side");
}

TEST(RasterExport, SizeLimitsComeBeforeAnyPixelWork) {
    // The pixmaps below carry no pixels at all: each refusal must come from
    // the size alone, before anything is copied, reduced or separated.
    struct Case {
        RasterFileFormat format;
        std::uint32_t w, h;
        std::string message;
    };
    const Case cases[] = {
        {RasterFileFormat::Png, 0, 4, "PNG encoding failed: 0 × 4 pixels is not a valid image size"},
        {RasterFileFormat::Png8, 3000000000u, 1, "PNG encoding failed: 3000000000 × 1 pixels is not a valid image size"},
        {RasterFileFormat::Jpeg, 65536, 1, "65536 × 1 pixels is too large for JPEG (at most 65535 pixels a side): lower the resolution"},
        {RasterFileFormat::Gif, 1, 65536, "1 × 65536 pixels is too large for GIF (at most 65535 pixels a side): lower the resolution"},
        {RasterFileFormat::WebP, 20000, 5, "WebP encoding failed: 20000 × 5 pixels is outside the encoder's limit of 1 to 16383 pixels a side"},
        {RasterFileFormat::Tga, 70000, 70000, "70000 × 70000 pixels is too large for Targa (at most 65535 pixels a side): lower the resolution"},
        {RasterFileFormat::Psd, 30001, 1, "30001 × 1 pixels is too large for PSD (at most 30000 pixels a side): lower the resolution"},
        {RasterFileFormat::Bmp, 0, 1, "BMP encoding failed: 0 × 1 pixels doesn't fit the format or the pixel buffer"},
        {RasterFileFormat::Tiff, 5, 5, "TIFF encoding failed: the pixel buffer doesn't match the image size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto file = RasterExportOptions{}.encode(Rendered{{}, c.w, c.h}, c.format);
        ASSERT_FALSE(file.has_value());
        EXPECT_EQ(file.error().message(), c.message);
    }
    // Bad writer options are worded before the size is looked at.
    RasterExportOptions o;
    o.bmp.depth = 12;
    EXPECT_EQ(o.encode(Rendered{{}, 1, 1}, RasterFileFormat::Bmp).error().message(),
              "BMP depth 12: 1, 4, 8, 16, 24 or 32 bits per pixel");
    o.tga.depth = 8;
    EXPECT_EQ(o.encode(Rendered{{}, 70000, 1}, RasterFileFormat::Tga).error().message(),
              "Targa depth 8: 16, 24 or 32 bits per pixel");
}

TEST(RasterExport, OnWhiteAndWords) {
    EXPECT_EQ(on_white({0, 0, 0, 128}), (quantize::Rgb8{127, 127, 127}));
    EXPECT_EQ(on_white({0, 0, 0, 0}), (quantize::Rgb8{255, 255, 255}));
    EXPECT_EQ(on_white({10, 20, 30, 255}), (quantize::Rgb8{10, 20, 30}));
    EXPECT_EQ(AntiAlias::from_id("TYPE"), AntiAlias::Type);
    EXPECT_EQ(AntiAlias::from_id("Art"), AntiAlias::Art);
    EXPECT_EQ(AntiAlias::from_id("none"), AntiAlias::None);
    EXPECT_EQ(AntiAlias::from_id("arts"), std::nullopt);
    EXPECT_EQ(RasterExportOptions{}.anti_alias, AntiAlias::Art);
}

TEST(RasterExport, CmykProfileFollowsTheActiveSettings) {
    tarnolite_color::cms::ColorSettings settings;
    settings.cmyk = tarnolite_color::cms::DEVICE_CMYK_PROFILE_NAME;
    ASSERT_TRUE(tarnolite_color::cms::set_active(settings).has_value());
    EXPECT_EQ(jpeg::ColorModel(jpeg::ColorModel::Cmyk).profile(), tarnolite_color::cms::DEVICE_CMYK_PROFILE_NAME);
    ASSERT_TRUE(tarnolite_color::cms::set_active(tarnolite_color::cms::ColorSettings{}).has_value());
    EXPECT_EQ(jpeg::ColorModel(jpeg::ColorModel::Cmyk).profile(), tarnolite_color::cms::GENERIC_CMYK_PROFILE_NAME);
}

// ---- drawn bounds

NodePtr share(Node n) { return std::make_shared<Node>(std::move(n)); }

Node rect_path(std::uint64_t id, double x0, double y0, double x1, double y1) {
    return Node::path(NodeId{id}, tarnolite_geom::shapes::rectangle({x0, y0, x1, y1}), {});
}

Node group(std::uint64_t id, std::vector<NodePtr> children, bool clip = false) {
    Node n;
    n.id = NodeId{id};
    NodeKind::Group g;
    g.children = std::move(children);
    g.clip = clip;
    n.kind.value = std::move(g);
    return n;
}

Node layer(std::uint64_t id, std::vector<NodePtr> children) {
    Node n = Node::layer(NodeId{id}, "L", tarnolite_doc::node::LayerColor::preset(0));
    n.kind.get_if<NodeKind::Layer>()->children = std::move(children);
    return n;
}

void expect_rect(const std::optional<tarnolite_geom::Rect>& got, const std::optional<tarnolite_geom::Rect>& want) {
    ASSERT_EQ(got.has_value(), want.has_value());
    if (!got) return;
    EXPECT_DOUBLE_EQ(got->x0, want->x0);
    EXPECT_DOUBLE_EQ(got->y0, want->y0);
    EXPECT_DOUBLE_EQ(got->x1, want->x1);
    EXPECT_DOUBLE_EQ(got->y1, want->y1);
}

TEST(DrawnBounds, WhatIsLeftOut) {
    Node hidden = rect_path(1, 0, 0, 10, 10);
    hidden.visible = false;
    expect_rect(drawn_bounds(hidden), std::nullopt);

    Node guide = rect_path(2, 0, 0, 10, 10);
    guide.kind.get_if<NodeKind::Path>()->guide = true;
    expect_rect(drawn_bounds(guide), std::nullopt);

    Node template_layer = layer(3, {share(rect_path(4, 0, 0, 10, 10))});
    template_layer.kind.get_if<NodeKind::Layer>()->template_ = true;
    expect_rect(drawn_bounds(template_layer), std::nullopt);

    expect_rect(drawn_bounds(group(5, {})), std::nullopt);
    expect_rect(drawn_bounds(group(6, {share(hidden), share(guide)})), std::nullopt);
}

TEST(DrawnBounds, UnionsAndClips) {
    const Node inner = group(1, {share(rect_path(2, 0, 0, 10, 10)), share(rect_path(3, 20, 5, 30, 40))});
    expect_rect(drawn_bounds(inner), tarnolite_geom::Rect{0, 0, 30, 40});

    // A clipped group gives its own visual bounds, not the children's union.
    const Node clipped = group(4, {share(rect_path(5, 5, 5, 15, 15)), share(rect_path(6, 0, 0, 100, 100))}, true);
    expect_rect(drawn_bounds(clipped), clipped.visual_bounds());

    tarnolite_doc::Document doc;
    doc.layers = {share(layer(7, {share(inner)})), share(layer(8, {share(rect_path(9, -5, 50, 1, 60))}))};
    expect_rect(art_bounds(doc), tarnolite_geom::Rect{-5, 0, 30, 60});
    tarnolite_doc::Document empty;
    expect_rect(art_bounds(empty), std::nullopt);
}

}  // namespace
}  // namespace tarnolite_render::encode
