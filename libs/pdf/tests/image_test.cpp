#include "interp/image.hpp"

#include <csetjmp>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <tiffio.h>

#include "interp/cache.hpp"

namespace tarnolite_pdf::interp {
namespace {

using Buf = std::vector<std::uint8_t>;

// A bitmap of 1-bit rows, 1 = black, with a frame and a diagonal, so that
// both colours have runs of many lengths.
struct Bitmap {
    int width = 61;
    int height = 23;
    Buf rows;
    Bitmap() {
        const std::size_t stride = (static_cast<std::size_t>(width) + 7) / 8;
        rows.assign(stride * static_cast<std::size_t>(height), 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool black = x == 0 || y == 0 || x == width - 1 || y == height - 1 || x == y * 2 || (x > 30 && y % 3 == 0);
                if (black) rows[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
};

// Fax data of the bitmap as libtiff's encoder writes it (compression 3 or
// 4, T4 options), taken back out of the TIFF's one strip.
Buf fax_encode(const Bitmap& b, int compression, std::uint32_t t4options) {
    const std::string path = (std::filesystem::path(testing::TempDir()) / "fax.tif").string();
    TIFF* out = TIFFOpen(path.c_str(), "w");
    EXPECT_TRUE(out);
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, b.width);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, b.height);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, b.height);
    if (compression == COMPRESSION_CCITTFAX3) TIFFSetField(out, TIFFTAG_GROUP3OPTIONS, t4options);
    const std::size_t stride = (static_cast<std::size_t>(b.width) + 7) / 8;
    for (int y = 0; y < b.height; ++y) {
        Buf row(b.rows.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y)),
                b.rows.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y + 1)));
        TIFFWriteScanline(out, row.data(), static_cast<std::uint32_t>(y), 0);
    }
    TIFFClose(out);
    TIFF* in = TIFFOpen(path.c_str(), "r");
    Buf strip(static_cast<std::size_t>(TIFFRawStripSize(in, 0)));
    TIFFReadRawStrip(in, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
    TIFFClose(in);
    std::filesystem::remove(path);
    return strip;
}

TEST(Ccitt, EveryCodingGivesTheSourcePixels) {
    const Bitmap b;
    struct Row {
        const char* name;
        int compression;
        std::uint32_t t4;
        int k;
        bool byte_align;
    };
    const std::vector<Row> rows = {
        {"G4", COMPRESSION_CCITTFAX4, 0, -1, false},
        {"G3 one-dimensional", COMPRESSION_CCITTFAX3, 0, 0, false},
        {"G3 two-dimensional", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, 4, false},
        {"G3 byte-aligned", COMPRESSION_CCITTFAX3, GROUP3OPT_FILLBITS, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Buf data = fax_encode(b, row.compression, row.t4);
        CcittParams p{row.k, b.width, b.height, true, row.byte_align};
        EXPECT_EQ(ccitt_decode(data, p), b.rows);
        // PDF's default: black is 0.
        p.black_is_1 = false;
        const auto inverted = ccitt_decode(data, p);
        ASSERT_TRUE(inverted);
        EXPECT_EQ((*inverted)[0], static_cast<std::uint8_t>(~b.rows[0]));
    }
    EXPECT_FALSE(ccitt_decode(Buf{1, 2, 3}, CcittParams{-1, 100000, 100000, false, false}));
    EXPECT_FALSE(ccitt_decode(Buf{}, CcittParams{-1, 0, 10, false, false}));
}

Buf jpeg_of(int width, int height, int components, std::uint8_t value) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    Buf row(static_cast<std::size_t>(width * components), value);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    Buf out(mem, mem + size);
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}

// An inline-style image: its dictionary written as text and its data.
std::optional<DecodedImage> decode(const std::string& dict, const Buf& data, Obj resources = Obj::newNull()) {
    Cache cache;
    ImageSource src;
    src.dict = Obj::parse(dict);
    src.inline_data = data;
    src.resources = resources;
    src.width = static_cast<int>(pdfobj::integer(pdfobj::key2(src.dict, "Width", "W")).value_or(0));
    src.height = static_cast<int>(pdfobj::integer(pdfobj::key2(src.dict, "Height", "H")).value_or(0));
    src.image_mask = pdfobj::boolean(pdfobj::key2(src.dict, "ImageMask", "IM")).value_or(false);
    return decode_image(src, cache);
}

TEST(Images, SamplesThroughSpacesAndDecodeArrays) {
    struct Row {
        std::string name;
        std::string dict;
        Buf data;
        Buf rgba;
    };
    const std::vector<Row> rows = {
        {"RGB 8-bit", "<< /W 2 /H 1 /BPC 8 /CS /RGB >>", {255, 0, 0, 0, 0, 255}, {255, 0, 0, 255, 0, 0, 255, 255}},
        {"grey 1-bit, rows padded to bytes", "<< /W 3 /H 2 /BPC 1 /CS /G >>", {0b10100000, 0b01000000},
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}},
        {"grey inverted by Decode", "<< /W 1 /H 1 /BPC 8 /CS /G /D [1 0] >>", {255}, {0, 0, 0, 255}},
        {"16-bit grey", "<< /W 1 /H 1 /BPC 16 /CS /DeviceGray >>", {0x80, 0x00}, {128, 128, 128, 255}},
        {"CMYK", "<< /W 1 /H 1 /BPC 8 /CS /DeviceCMYK >>", {0, 255, 255, 0}, {255, 0, 0, 255}},
        {"indexed, 2-bit", "<< /W 2 /H 1 /BPC 2 /CS [/I /RGB 2 <FF0000 00FF00 0000FF>] >>", {0b10010000},
         {0, 0, 255, 255, 0, 255, 0, 255}},
        {"colour key", "<< /W 2 /H 1 /BPC 8 /CS /G /Mask [0 10] >>", {5, 200}, {5, 5, 5, 0, 200, 200, 200, 255}},
        {"data cut short reads as zero", "<< /W 2 /H 1 /BPC 8 /CS /G >>", {200}, {200, 200, 200, 255, 0, 0, 0, 255}},
        {"stencil: 0 paints", "<< /W 2 /H 1 /IM true >>", {0b01000000}, {0, 0, 0, 255, 0, 0, 0, 0}},
        {"ASCIIHex filter", "<< /W 2 /H 1 /BPC 8 /CS /G /F /AHx >>", {'0', 'A', '1', '4', '>'}, {10, 10, 10, 255, 20, 20, 20, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto img = decode(row.dict, row.data);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->rgba, row.rgba);
    }
}

TEST(Images, JpegAndRefusals) {
    const auto grey = decode("<< /W 16 /H 8 /BPC 8 /CS /G /F /DCT >>", jpeg_of(16, 8, 1, 128));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->width, 16);
    EXPECT_NEAR(grey->rgba[0], 128, 2);
    EXPECT_EQ(grey->rgba[3], 255);
    const auto rgb = decode("<< /W 8 /H 8 /BPC 8 /F /DCT >>", jpeg_of(8, 8, 3, 60));
    ASSERT_TRUE(rgb);
    EXPECT_NEAR(rgb->rgba[1], 60, 2);

    struct Bad {
        std::string name;
        std::string dict;
        Buf data;
    };
    const std::vector<Bad> bad = {
        {"too many pixels, refused before any allocation", "<< /W 100000 /H 100000 /BPC 8 /CS /G >>", {}},
        {"no colour space", "<< /W 1 /H 1 /BPC 8 >>", {0}},
        {"an odd bit depth", "<< /W 1 /H 1 /BPC 3 /CS /G >>", {0}},
        {"not a JPEG", "<< /W 1 /H 1 /BPC 8 /CS /G /F /DCT >>", {1, 2, 3}},
        {"not a JPEG 2000 file", "<< /W 1 /H 1 /F /JPXDecode >>", {0, 0, 0, 12, 'j', 'P', ' ', ' '}},
        {"JBIG2", "<< /W 1 /H 1 /BPC 1 /CS /G /F /JBIG2Decode >>", {0}},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(decode(b.dict, b.data));
    }
}

}  // namespace
}  // namespace tarnolite_pdf::interp
