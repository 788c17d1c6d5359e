// Raster image import: which files are kept byte for byte, which are decoded
// to PNG, the PSD colour modes and budget, and the document an image opens as.
#include "tarnolite/engine/cmd/fileio/raster_import.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <filesystem>
#include <fstream>

#include "psd_support.hpp"
#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/codec/resolution.hpp"
#include "tarnolite/render/encode/bmp.hpp"
#include "tarnolite/render/encode/gif.hpp"
#include "tarnolite/render/encode/jpeg.hpp"
#include "tarnolite/render/encode/png.hpp"
#include "tarnolite/render/encode/tiff.hpp"

namespace tarnolite_engine::cmd::fileio::load {
namespace {

using tarnolite_codec::testing::PsdBuilder;
using Data = std::vector<std::uint8_t>;
namespace encode = tarnolite_render::encode;

// Straight RGBA of width × height, each pixel a function of its place.
Data pixels(std::uint32_t w, std::uint32_t h) {
    Data out;
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            out.insert(out.end(), {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60), 200, 255});
        }
    }
    return out;
}

// The RGBA pixels of a PNG.
Data png_pixels(const Data& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGBA;
    Data out(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.data(), 0, nullptr));
    return out;
}

const Data& bytes_of(const RasterImage& image) { return *image.blob.data; }

TEST(RasterImport, CommonFormatsAreKeptAndOthersBecomePng) {
    const Data rgba = pixels(5, 3);
    const Data png = encode::png::encode(rgba, 5, 3, {}).value();
    const Data jpeg = encode::jpeg::encode(encode::jpeg::screen_pixels(rgba, false), 5, 3, 90, 300.0, {}).value();
    encode::quantize::PaletteImage palette{{{0, 0, 0}, {255, 0, 0}}, Data(15, 1), 5, 3, std::nullopt};
    palette.indexes[0] = 0;
    const Data gif = encode::gif::encode(palette, false).value();
    std::uint8_t* webp_out = nullptr;
    const std::size_t webp_size = WebPEncodeLosslessRGBA(rgba.data(), 5, 3, 20, &webp_out);
    const Data webp(webp_out, webp_out + webp_size);
    WebPFree(webp_out);
    const Data bmp = encode::bmp::encode(rgba, 5, 3, 96.0, {}, {}).value();
    encode::tiff::TiffImage rgb_tiff{Data(), 5, 3, 4, 8, encode::tiff::Photometric::Rgb, true};
    rgb_tiff.samples = rgba;
    const Data tiff = encode::tiff::write(rgb_tiff, {}).value();
    encode::tiff::TiffImage cmyk{Data(5 * 3 * 4, 40), 5, 3, 4, 8, encode::tiff::Photometric::Separated, false};
    const Data cmyk_tiff = encode::tiff::write(cmyk, {}).value();

    struct Case {
        const char* name;
        const Data& file;
        const char* mime;
        bool kept;
    };
    const Case cases[] = {
        {"png", png, "image/png", true},        {"jpeg", jpeg, "image/jpeg", true},
        {"gif", gif, "image/gif", true},        {"webp", webp, "image/webp", true},
        {"bmp", bmp, "image/png", false},       {"rgb tiff", tiff, "image/png", false},
        {"cmyk tiff", cmyk_tiff, "image/tiff", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = raster_image(c.file);
        ASSERT_TRUE(image) << image.error().message();
        EXPECT_EQ(image->blob.mime, c.mime);
        EXPECT_EQ(image->width, 5u);
        EXPECT_EQ(image->height, 3u);
        EXPECT_EQ(image->key, content_key(bytes_of(*image)));
        if (c.kept) {
            EXPECT_EQ(bytes_of(*image), c.file);
        } else {
            EXPECT_EQ(png_pixels(bytes_of(*image)), rgba) << "decoded without loss";
        }
    }
    EXPECT_EQ(raster_image(bmp)->resolution, (std::pair{96.0, 96.0}));
    EXPECT_EQ(raster_image(jpeg)->resolution, (std::pair{300.0, 300.0}));
}

// A one-pixel-high CMYK TIFF with one extra channel, written by libtiff.
Data cmyka_tiff(const Data& samples, std::uint32_t width, std::uint16_t extra, std::uint16_t planar) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("cmyka-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 5);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, planar);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1u);
    std::uint16_t kinds[1] = {extra};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, kinds);
    if (planar == PLANARCONFIG_CONTIG) {
        Data row = samples;
        TIFFWriteScanline(t, row.data(), 0, 0);
    } else {
        for (std::uint16_t s = 0; s < 5; ++s) {
            Data plane;
            for (std::uint32_t x = 0; x < width; ++x) plane.push_back(samples[x * 5 + s]);
            TIFFWriteScanline(t, plane.data(), 0, s);
        }
    }
    TIFFClose(t);
    std::ifstream in(path, std::ios::binary);
    Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

TEST(RasterImport, CmykTiffsWithAlphaAreConvertedThroughTheWorkingSpace) {
    // K 64 at alpha 128: associated alpha divides the ink first (K 0.5).
    const Data samples{0, 0, 0, 64, 128, 0, 0, 0, 0, 0};
    auto expected = [](float k, std::uint8_t alpha) {
        const auto rgb = tarnolite_color::cms::active()->cmyk_to_srgb({0.0f, 0.0f, 0.0f, k},
                                                                       tarnolite_color::cms::Colorimetry::Relative);
        auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        return Data{byte(rgb.r), byte(rgb.g), byte(rgb.b), alpha};
    };
    auto joined = [](Data a, const Data& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        std::uint16_t extra;
        Data pixels;
    };
    const Case cases[] = {
        {"associated", EXTRASAMPLE_ASSOCALPHA, joined(expected(64.0f / 255.0f / (128.0f / 255.0f), 128), expected(0.0f, 0))},
        {"straight", EXTRASAMPLE_UNASSALPHA, joined(expected(64.0f / 255.0f, 128), expected(0.0f, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = raster_image(cmyka_tiff(samples, 2, c.extra, PLANARCONFIG_CONTIG));
        ASSERT_TRUE(image) << image.error().message();
        EXPECT_EQ(image->blob.mime, "image/png");
        EXPECT_EQ(png_pixels(bytes_of(*image)), c.pixels);
    }
    // Too many pixels for the conversion: the general decoder takes it.
    const Data file = cmyka_tiff(samples, 2, EXTRASAMPLE_ASSOCALPHA, PLANARCONFIG_CONTIG);
    const auto general = raster_image(file, RasterLimits{.cmyka_pixels = 1});
    ASSERT_TRUE(general) << general.error().message();
    EXPECT_EQ(general->blob.mime, "image/png");
    EXPECT_NE(bytes_of(*general), bytes_of(*raster_image(file)));
}

TEST(RasterImport, ContentKeysAndRefusals) {
    EXPECT_EQ(content_key({}), "cbf29ce484222325");
    const Data a{'a'};
    EXPECT_EQ(content_key(a), "af63dc4c8601ec8c");
    const Data png = encode::png::encode(pixels(2, 2), 2, 2, {}).value();
    EXPECT_EQ(raster_image(png)->key, raster_image(Data(png))->key);

    struct Case {
        Data bytes;
        const char* error;
    };
    const Case cases[] = {
        {{}, "not an image Tarnolite reads (see document.formats)"},
        {{'h', 'e', 'l', 'l', 'o'}, "not an image Tarnolite reads (see document.formats)"},
        {{'q', 'o', 'i', 'f', 0, 0, 0, 1}, "qoi images can't be opened (see document.formats)"},
    };
    for (const Case& c : cases) {
        const auto got = raster_image(c.bytes);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().message(), c.error);
    }
    Data cut = png;
    cut.resize(20);
    EXPECT_FALSE(raster_image(cut));
}

TEST(RasterImport, AnImageOpensAtItsDeclaredResolution) {
    const Data plain = encode::png::encode(pixels(300, 150), 300, 150, {}).value();
    const Data at_144 = tarnolite_codec::ppi::with_png_resolution(plain, 144.0, 144.0);
    struct Case {
        const Data& file;
        double scale;
    };
    for (const Case& c : {Case{at_144, 0.5}, Case{plain, 1.0}}) {
        SCOPED_TRACE(c.scale);
        const auto doc = raster_doc("photo.png", c.file);
        ASSERT_TRUE(doc) << doc.error().message();
        ASSERT_EQ(doc->artboards.size(), 1u);
        EXPECT_EQ(doc->artboards[0].rect.x1 - doc->artboards[0].rect.x0, 300 * c.scale);
        EXPECT_EQ(doc->artboards[0].rect.y1 - doc->artboards[0].rect.y0, 150 * c.scale);
        const auto& layer_children = *doc->layers.front()->kind.children();
        ASSERT_EQ(layer_children.size(), 1u);
        const auto& node = *layer_children.front();
        EXPECT_EQ(node.name, "photo.png");
        const auto* image = node.kind.get_if<tarnolite_doc::node::ImageObject>();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->xf, (tarnolite_geom::Affine{c.scale, 0, 0, c.scale, 0, 0}));
        EXPECT_EQ(image->width, 300u);
        EXPECT_EQ(*doc->images.at(image->key).data, c.file) << "the file's own bytes";
    }
}

// One RGB pixel per column: 16-bit planes R, G, B, then transparency.
TEST(RasterImport, PsdTransparencyGivesBackTheColourUnderTheWhiteMatte) {
    PsdBuilder b;
    b.channels = 4;
    b.width = 2;
    b.depth = 16;
    b.layers = PsdBuilder::layer_count(-1);
    b.resources = PsdBuilder::resolution_resource(150u << 16, 1, 150u << 16, 1);
    // Pixel 0: red at half alpha over white shows (1, 0.5, 0.5); pixel 1 is
    // fully transparent.
    auto plane = [](std::uint16_t first, std::uint16_t second) {
        Data p;
        PsdBuilder::be(p, first, 2);
        PsdBuilder::be(p, second, 2);
        return p;
    };
    Data planes;
    for (const Data& p : {plane(65535, 65535), plane(32768, 0), plane(32768, 0), plane(32768, 0)}) {
        planes.insert(planes.end(), p.begin(), p.end());
    }
    b.raw(planes);
    const auto image = raster_image(b.bytes());
    ASSERT_TRUE(image) << image.error().message();
    EXPECT_EQ(image->blob.mime, "image/png");
    EXPECT_EQ(image->resolution, (std::pair{150.0, 150.0}));
    EXPECT_EQ(png_pixels(bytes_of(*image)), (Data{255, 0, 0, 128, 0, 0, 0, 0}));
}

TEST(RasterImport, PsdColourModes) {
    struct Case {
        const char* name;
        PsdBuilder psd;
        Data expected;
    };
    auto mode = [](std::uint16_t m, std::uint16_t channels, std::uint16_t depth, Data planes, Data colour = {}) {
        PsdBuilder b;
        b.mode = m;
        b.channels = channels;
        b.depth = depth;
        b.width = 2;
        b.color_mode_data = std::move(colour);
        b.raw(planes);
        return b;
    };
    Data table(768, 0);
    table[7] = 10, table[256 + 7] = 20, table[512 + 7] = 30;
    const Case cases[] = {
        {"bitmap: set bits are black", mode(0, 1, 1, {0b0100'0000}), {255, 255, 255, 255, 0, 0, 0, 255}},
        {"grayscale", mode(1, 1, 8, {0, 255}), {0, 0, 0, 255, 255, 255, 255, 255}},
        {"indexed", mode(2, 1, 8, {7, 0}, table), {10, 20, 30, 255, 0, 0, 0, 255}},
        {"rgb", mode(3, 3, 8, {1, 2, 3, 4, 5, 6}), {1, 3, 5, 255, 2, 4, 6, 255}},
        {"lab white and black", mode(9, 3, 8, {255, 0, 128, 128, 128, 128}), {255, 255, 255, 255, 0, 0, 0, 255}},
        {"extra channel without transparency", mode(1, 2, 8, {9, 9, 0, 0}), {9, 9, 9, 255, 9, 9, 9, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = raster_image(c.psd.bytes());
        ASSERT_TRUE(image) << image.error().message();
        EXPECT_EQ(png_pixels(bytes_of(*image)), c.expected);
        EXPECT_FALSE(image->resolution);
    }
}

TEST(RasterImport, ThePsdBudgetIsCheckedBeforeAnyPixelIsRead) {
    PsdBuilder b;
    b.width = 4;
    b.height = 2;
    b.raw(Data(24, 7));
    // (4 × 3 + 4 × 4) × 2 = 56 bytes.
    EXPECT_TRUE(raster_image(b.bytes(), RasterLimits{.bytes = 56}));
    const auto over = raster_image(b.bytes(), RasterLimits{.bytes = 55});
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message(), "the PSD image is too large to read (4 \u00d7 2 pixels)");
    // Even with no pixel data at all.
    b.image.clear();
    EXPECT_EQ(raster_image(b.bytes(), RasterLimits{.bytes = 55}).error().message(),
              "the PSD image is too large to read (4 \u00d7 2 pixels)");
    EXPECT_EQ(raster_image(b.bytes()).error().message(), "the PSD file is cut short");
}

TEST(RasterImport, IndexedAndRunLengthBitmaps) {
    // Four colours in runs, so that the run-length writer has runs and literals.
    Data rgba;
    const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 7; ++x) {
            const auto& c = colours[(x / 3 + y) % 4];
            rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
        }
    }
    struct Case {
        const char* name;
        encode::bmp::BmpOptions options;
    };
    const Case cases[] = {
        {"8-bit", {.depth = 8}},
        {"8-bit run-length", {.rle = true, .depth = 8}},
        {"4-bit run-length", {.rle = true, .depth = 4}},
        {"4-bit top-down", {.flip_rows = true, .depth = 4}},
        {"OS/2 8-bit", {.file_format = encode::bmp::FileFormat::Os2, .depth = 8}},
        {"32-bit", {.depth = 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bmp = encode::bmp::encode(rgba, 7, 4, 72.0, c.options, {});
        ASSERT_TRUE(bmp) << bmp.error().message();
        const auto image = raster_image(*bmp);
        ASSERT_TRUE(image) << image.error().message();
        EXPECT_EQ(image->blob.mime, "image/png");
        EXPECT_EQ(png_pixels(bytes_of(*image)), rgba);
    }
}

TEST(RasterImport, DecodedImagesStayWithinTheByteLimit) {
    const Data bmp = encode::bmp::encode(pixels(8, 8), 8, 8, 72.0, {}, {}).value();
    EXPECT_TRUE(raster_image(bmp, RasterLimits{.bytes = 256}));
    EXPECT_FALSE(raster_image(bmp, RasterLimits{.bytes = 255}));
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileio::load
