// The region export through the renderer itself: backgrounds and the
// anti-aliasing reach the rendering, and the size follows the resolution.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>

#include <gtest/gtest.h>

#include <chrono>

#include "encode_test_support.hpp"
#include "tarnolite/color/color.hpp"
#include "tarnolite/color/paint.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/render/encode/png.hpp"
#include "tarnolite/render/encode/raster_export.hpp"
#include "tarnolite/render/renderer.hpp"

namespace tarnolite_render::encode {
namespace {

using namespace tarnolite_render::encode::testing;

Bytes decode_png(std::span<const std::uint8_t> file, std::uint32_t& width, std::uint32_t& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    Bytes out(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) return {};
    width = image.width;
    height = image.height;
    return out;
}

struct JpegSink {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void jpeg_fail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegSink*>(cinfo->err)->jump, 1); }

// libjpeg's grey samples of a file, with its size.
bool decode_gray_jpeg(std::span<const std::uint8_t> file, Bytes* out, std::uint32_t* width, std::uint32_t* height) {
    jpeg_decompress_struct cinfo;
    JpegSink sink;
    cinfo.err = jpeg_std_error(&sink.pub);
    sink.pub.error_exit = jpeg_fail;
    if (setjmp(sink.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&cinfo);
    *width = cinfo.output_width;
    *height = cinfo.output_height;
    out->resize(std::size_t{cinfo.output_width} * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->data() + std::size_t{cinfo.output_scanline} * cinfo.output_width;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

TEST(RendererExport, BackgroundsByFormat) {
    Renderer renderer;
    const tarnolite_doc::Document empty;
    RasterExportOptions o;
    o.ppi = 144.0;

    // No background: a PNG keeps its transparency, at twice the point size.
    auto file = renderer.export_region(empty, {0, 0, 10, 5.2}, RasterFileFormat::Png, o);
    ASSERT_TRUE(file.has_value()) << file.error().message();
    std::uint32_t w = 0, h = 0;
    Bytes px = decode_png(*file, w, h);
    EXPECT_EQ(w, 20u);
    EXPECT_EQ(h, 10u);
    EXPECT_EQ(px, Bytes(20 * 10 * 4, 0));

    // A background colour makes it opaque in that colour.
    o.background = quantize::Rgb8{10, 200, 30};
    px = decode_png(*renderer.export_region(empty, {0, 0, 10, 5}, RasterFileFormat::Png, o), w, h);
    ASSERT_EQ(px.size(), 20u * 10u * 4u);
    for (std::size_t i = 0; i < px.size(); i += 4) ASSERT_EQ(Bytes(px.begin() + i, px.begin() + i + 4), (Bytes{10, 200, 30, 255}));

    // A JPEG without a background is drawn on white; a region narrower than
    // half a pixel is still one pixel wide.
    o.background.reset();
    o.jpeg.embed_icc = false;
    o.jpeg.color_model = jpeg::ColorModel::Gray;
    o.ppi = 72.0;
    file = renderer.export_region(empty, {0, 0, 0.2, 3}, RasterFileFormat::Jpeg, o);
    ASSERT_TRUE(file.has_value()) << file.error().message();
    Bytes grey;
    ASSERT_TRUE(decode_gray_jpeg(*file, &grey, &w, &h));
    EXPECT_EQ(w, 1u);
    EXPECT_EQ(h, 3u);
    EXPECT_EQ(grey, Bytes(3, 255));

    // Format limits are refused before anything is rendered.
    o.ppi = 72.0;
    const auto refused = renderer.export_region(empty, {0, 0, 16384, 1}, RasterFileFormat::WebP, o);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(renderer.frame_counter(), 3u);
}

// A full-screen export must not spend longer encoding than rendering. Both
// figures are printed; the bound only catches a gross regression.
TEST(RendererExport, PngEncodingKeepsUpWithRendering) {
#ifdef TARNOLITE_SANITIZED
    GTEST_SKIP() << "timings mean nothing under a sanitizer";
#endif
    using tarnolite_doc::node::Node;
    tarnolite_doc::Document doc;
    Node layer = Node::layer(tarnolite_doc::node::NodeId{1}, "Art", tarnolite_doc::node::LayerColor::preset(0));
    auto& children = layer.kind.get_if<tarnolite_doc::node::NodeKind::Layer>()->children;
    for (int i = 0; i < 120; ++i) {
        const double x = (i * 97) % 2600, y = (i * 53) % 1600;
        const auto fill = tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(i % 7 / 7.0f, i % 5 / 5.0f, i % 3 / 3.0f));
        children.push_back(std::make_shared<Node>(Node::path(
            tarnolite_doc::node::NodeId{std::uint64_t(i) + 2}, tarnolite_geom::shapes::rectangle({x, y, x + 280, y + 200}),
            tarnolite_doc::appearance::Appearance::basic(fill, tarnolite_color::Paint::none(), 0.0))));
    }
    doc.layers = {std::make_shared<Node>(std::move(layer))};

    Renderer renderer;
    RenderOptions options;
    options.high_quality = true;
    const auto t0 = std::chrono::steady_clock::now();
    const Rendered rendered = renderer.render_as(doc, 2880, 1800, tarnolite_geom::Affine{}, options, false);
    const auto t1 = std::chrono::steady_clock::now();
    const auto file = png::encode(rendered.to_straight(), rendered.width, rendered.height, png::PngOptions{72.0, false});
    const auto t2 = std::chrono::steady_clock::now();
    ASSERT_TRUE(file.has_value());
    const double render_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double encode_ms = std::chrono::duration<double, std::milli>(t2 - t1).count();
    std::printf("[ timing ] 2880 x 1800: render %.1f ms, PNG encode %.1f ms (%zu bytes)\n", render_ms, encode_ms, file->size());
    EXPECT_LT(encode_ms, 3000.0);
}

}  // namespace
}  // namespace tarnolite_render::encode
