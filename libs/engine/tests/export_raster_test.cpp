#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine_support.hpp"
#include "fileio_support.hpp"
#include "tarnolite/engine/cmd/export_raster.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::fileio::encode {
namespace {

using nlohmann::json;
using tarnolite_doc::Artboard;
using tarnolite_doc::Document;

const Format& fmt_of(std::string_view id) { return *format_by_id(id); }

// One red-ish rectangle on a document whose artboards are the given rects.
Document boards(std::vector<tarnolite_geom::Rect> rects) {
    Document doc = testing::document_with(
        {testing::share(testing::layer(1, {testing::share(testing::rect(2, 0, 0, 10, 10))}))});
    std::vector<Artboard> list;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        list.push_back(Artboard{static_cast<std::uint32_t>(i + 1), fmt::format("Board {}", i + 1), rects[i]});
    }
    doc.artboards = list;
    return doc;
}

// The width and height of a PNG's IHDR.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::vector<std::uint8_t>& png) {
    auto be = [&](std::size_t at) {
        return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) | (std::uint32_t{png[at + 2]} << 8) |
               std::uint32_t{png[at + 3]};
    };
    return {be(16), be(20)};
}

TEST(RasterExport, EveryOptionIsCheckedWithItsWords) {
    struct Case {
        const char* format;
        json params;
        const char* message;
    };
    const Case cases[] = {
        {"png", {{"quality", 300}}, "PNG options: invalid value: integer `300`, expected u8"},
        {"jpg", {{"interlaced", "yes"}}, "JPEG options: invalid type: string \"yes\", expected a boolean"},
        {"png", {{"artboard", -1}}, "PNG options: invalid value: integer `-1`, expected usize"},
        {"png", {{"ppi", 0}}, "ppi must be a positive number, not 0"},
        {"png", {{"ppi", -1.5}}, "ppi must be a positive number, not -1.5"},
        {"png", {{"colorModel", "HSV"}}, "colorModel `HSV`: rgb, cmyk or gray"},
        {"png", {{"background", 42}},
         "background 42: transparent, white, black or a colour such as \"#ff8800\""},
        {"png", {{"antiAlias", "smooth"}}, "antiAlias `smooth`: none, art or type"},
        // Every key is checked whatever the format reads.
        {"png", {{"method", "bogus"}}, "method `bogus`: baseline, optimized or progressive"},
        {"png", {{"reduction", "x"}}, "reduction `x`: perceptual, selective, adaptive, web, blackWhite or gray"},
        {"png", {{"dither", "x"}}, "dither `x`: none, diffusion, pattern or noise"},
        {"gif", {{"matte", "bogus"}},
         "matte: background \"bogus\": transparent, white, black or a colour such as \"#ff8800\""},
        {"tiff", {{"byteOrder", "middle"}}, "byteOrder `middle`: little or big"},
        {"bmp", {{"fileFormat", ""}}, "fileFormat ``: windows or os2"},
        {"bmp", {{"colorModel", "cmyk"}}, "BMP files are RGB or grayscale: colorModel rgb or gray"},
        {"bmp", {{"depth", 7}}, "BMP depth 7: 1, 4, 8, 16, 24 or 32 bits per pixel"},
        {"bmp", {{"fileFormat", "OS/2"}, {"rle", true}, {"depth", 8}},
         "RLE compression is for 4- and 8-bit Windows bitmaps"},
        {"tga", {{"colorModel", "gray"}}, "Targa files are RGB: colorModel rgb"},
        {"tga", {{"depth", 8}}, "Targa depth 8: 16, 24 or 32 bits per pixel"},
        {"jpg", {{"imageMap", "nope"}}, "imageMap `nope`: none, client or server"},
        {"png", {{"range", "1-2"}},
         "this format holds one artboard: export several as PDF or with document.exportForScreens"},
        {"png", {{"artboard", 3}}, "no artboard 3 (0-based; the document has 2)"},
    };
    const Document doc = boards({{0, 0, 20, 10}, {30, 0, 50, 10}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        const auto got = encode_raster(doc, fmt_of(c.format), c.params, std::nullopt);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error(), bad("document.export", c.message));
    }
}

TEST(RasterExport, ClampsAndDefaultsConvert) {
    const Document doc = boards({{0, 0, 20, 10}});
    struct Case {
        json params;
        double ppi;
    };
    for (const Case& c : {Case{{{"ppi", 300}, {"scale", 4}}, 300.0}, Case{{{"ppi", 10000}}, 4608.0},
                          Case{{{"scale", 0}}, 0.72}, Case{{{"scale", 2}}, 144.0}, Case{json("not an object"), 72.0}}) {
        SCOPED_TRACE(c.params.dump());
        const auto o = options("PNG", c.params);
        ASSERT_TRUE(o);
        const auto s = settings(*o, doc);
        ASSERT_TRUE(s);
        EXPECT_DOUBLE_EQ(s->options.ppi, c.ppi);
    }
    const auto o = options("GIF", {{"quality", 150}, {"colors", 1000}, {"scans", 9}, {"ditherAmount", 200},
                                   {"matte", "none"}, {"fileFormat", "OS2"}, {"background", "Black"}});
    ASSERT_TRUE(o);
    const auto s = settings(*o, doc);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->options.quality, 100);
    EXPECT_EQ(s->options.palette.colors, 256);
    EXPECT_EQ(s->options.jpeg.scans, 5);
    EXPECT_EQ(s->options.palette.dither_amount, 100);
    EXPECT_EQ(s->options.palette.matte, std::nullopt);
    EXPECT_EQ(s->options.bmp.file_format, tarnolite_render::encode::bmp::FileFormat::Os2);
    EXPECT_EQ(s->options.background, (tarnolite_render::encode::quantize::Rgb8{0, 0, 0}));
    EXPECT_EQ(settings(*options("GIF", {{"colors", 1}}), doc)->options.palette.colors, 2);

    // Without `background`, the document's Background Contents decides.
    Document white = doc;
    white.setup.background = tarnolite_doc::setup::Background::White;
    EXPECT_EQ(settings(RasterOptions{}, white)->options.background,
              (tarnolite_render::encode::quantize::Rgb8{255, 255, 255}));
    EXPECT_EQ(settings(*options("PNG", {{"background", "TRANSPARENT"}}), white)->options.background, std::nullopt);
}

TEST(RasterExport, SideLimitsOfPsdAndWebP) {
    EXPECT_TRUE(check_format_size(fmt_of("psd"), 30000.0, 100.0));
    EXPECT_TRUE(check_format_size(fmt_of("psd"), 30000.4, 100.0));
    EXPECT_EQ(check_format_size(fmt_of("psd"), 30001.0, 100.0).error(),
              bad("document.export",
                  "30001 × 100 pixels is too large for PSD (at most 30000 pixels a side): lower the scale"));
    EXPECT_FALSE(check_format_size(fmt_of("webp"), 10.0, 16384.0));
    EXPECT_TRUE(check_format_size(fmt_of("png"), 1e9, 1e9));
    // 10,000 points at 216 ppi is 30,000 pixels; at 217 it is over.
    const Document wide = boards({{0, 0, 10000, 100}});
    const auto over = encode_raster(wide, fmt_of("psd"), {{"ppi", 217}}, std::nullopt);
    ASSERT_FALSE(over);
    EXPECT_NE(over.error().detail().find("too large for PSD"), std::string::npos);
}

TEST(RasterExport, WritesOnePngPerChosenArtboard) {
    const Document doc = boards({{0, 0, 20, 10}, {30, 0, 50, 10}, {60, 0, 65, 5}});
    const auto one = encode_raster(doc, fmt_of("png"), {{"scale", 2}}, std::nullopt);
    ASSERT_TRUE(one) << one.error().message();
    ASSERT_EQ(one->files.size(), 1u);
    EXPECT_EQ(one->files[0].artboard, 0u);
    EXPECT_EQ(png_size(one->files[0].bytes), (std::pair<std::uint32_t, std::uint32_t>{40, 20}));

    const auto two = encode_raster(doc, fmt_of("png"), {{"range", "2-3"}}, true);
    ASSERT_TRUE(two) << two.error().message();
    ASSERT_EQ(two->files.size(), 2u);
    EXPECT_EQ(two->files[0].artboard, 1u);
    EXPECT_EQ(two->files[1].artboard, 2u);
    EXPECT_EQ(png_size(two->files[1].bytes), (std::pair<std::uint32_t, std::uint32_t>{5, 5}));

    const auto webp = encode_raster(doc, fmt_of("webp"), {{"lossless", false}}, std::nullopt);
    ASSERT_TRUE(webp) << webp.error().message();
    EXPECT_EQ(webp->warnings,
              std::vector<std::string>{"lossy WebP isn't available yet: the file is lossless (exact, but larger)"});
    EXPECT_TRUE(encode_raster(doc, fmt_of("webp"), json::object(), std::nullopt)->warnings.empty());
    // An image map is read by JPEG alone: PNG ignores even a bad value.
    EXPECT_TRUE(encode_raster(doc, fmt_of("png"), {{"imageMap", "nope"}}, std::nullopt));
}

// A raster beyond the renderer's limits is refused before any pixel is
// allocated, and no file is written, also when only a later artboard is too
// large.
TEST(RasterExport, OversizedRasterIsRefusedBeforeAnythingIsWritten) {
    testing::ScratchDir dir;
    Session session;
    session.add_document(boards({{0, 0, 20, 10}, {0, 0, 40000, 10}}), std::nullopt);
    const std::string target = dir / "out.png";
    const auto got = session.execute("document.export", {{"path", target}, {"useArtboards", true}});
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message(),
              "invalid parameters for `document.export`: the image would be 40000 × 10 pixels; raster exports are "
              "limited to 32768 pixels per side and 268 megapixels: lower the scale or resolution");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    const auto huge = session.execute("document.export", {{"path", target}, {"artboard", 0}, {"scale", 64},
                                                          {"format", "tiff"}});
    ASSERT_TRUE(huge) << huge.error().message();  // 1280 × 640 pixels is fine
    const auto too_many = session.execute(
        "document.export", {{"path", dir / "big.png"}, {"artboard", 1}, {"ppi", 72 * 0.9}});
    ASSERT_FALSE(too_many);
    EXPECT_FALSE(std::filesystem::exists(dir / "big.png"));
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileio::encode
