#include <gtest/gtest.h>

#include "encode_test_support.hpp"
#include "tarnolite/render/encode/bmp.hpp"
#include "tarnolite/render/encode/tga.hpp"

namespace tarnolite_render::encode {
namespace {

using namespace tarnolite_render::encode::testing;
using bmp::BmpColorModel;
using bmp::BmpOptions;
using bmp::FileFormat;

// ---- a small independent BMP reader: RGBA out (alpha 255 below 32 bits)

struct ReadBmp {
    std::int64_t width = 0, height = 0;
    std::uint32_t depth = 0, compression = 0, header = 0, colours_used = 0, ppm = 0, image_size = 0;
    std::vector<quantize::Rgb8> palette;
    Bytes rgba;
    Bytes indexes;
};

ReadBmp read_bmp(std::span<const std::uint8_t> f) {
    ReadBmp r;
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(le32(f, 2), f.size());
    const std::uint32_t offset = le32(f, 10);
    r.header = le32(f, 14);
    bool top_down = false;
    std::size_t entry = 4;
    if (r.header == 12) {
        r.width = le16(f, 18);
        r.height = le16(f, 20);
        r.depth = le16(f, 24);
        entry = 3;
    } else {
        r.width = static_cast<std::int32_t>(le32(f, 18));
        const auto h = static_cast<std::int32_t>(le32(f, 22));
        top_down = h < 0;
        r.height = std::abs(h);
        r.depth = le16(f, 28);
        r.compression = le32(f, 30);
        r.image_size = le32(f, 34);
        r.ppm = le32(f, 38);
        r.colours_used = le32(f, 46);
    }
    const std::size_t palette_at = 14 + r.header;
    for (std::size_t at = palette_at; at + entry <= offset && r.depth <= 8; at += entry)
        r.palette.push_back({f[at + 2], f[at + 1], f[at]});
    const std::size_t w = static_cast<std::size_t>(r.width), h = static_cast<std::size_t>(r.height);
    r.indexes.assign(w * h, 0);
    r.rgba.assign(w * h * 4, 255);
    const auto row_of = [&](std::size_t stored) { return top_down ? stored : h - 1 - stored; };
    if (r.compression == 1 || r.compression == 2) {
        std::size_t at = offset, x = 0, stored = 0;
        bool done = false;
        while (!done && at + 1 < f.size()) {
            const std::uint8_t a = f[at], b = f[at + 1];
            at += 2;
            if (a > 0) {
                for (std::size_t i = 0; i < a; ++i)
                    r.indexes[row_of(stored) * w + x++] = r.compression == 1 ? b : (i % 2 == 0 ? b >> 4 : b & 15);
            } else if (b == 0) {
                EXPECT_EQ(x, w);
                x = 0;
                ++stored;
            } else if (b == 1) {
                done = true;
                EXPECT_EQ(stored + 1, h);
            } else {
                const std::size_t bytes = r.compression == 1 ? b : (b + 1) / 2;
                for (std::size_t i = 0; i < b; ++i) {
                    const std::uint8_t v = r.compression == 1 ? f[at + i] : (i % 2 == 0 ? f[at + i / 2] >> 4 : f[at + i / 2] & 15);
                    r.indexes[row_of(stored) * w + x++] = v;
                }
                at += bytes + (bytes & 1);
            }
        }
        EXPECT_TRUE(done);
        EXPECT_EQ(at, f.size());
    } else {
        const std::size_t row_size = (r.depth * w + 31) / 32 * 4;
        EXPECT_EQ(offset + row_size * h, f.size());
        for (std::size_t stored = 0; stored < h; ++stored) {
            const std::uint8_t* row = f.data() + offset + stored * row_size;
            const std::size_t y = row_of(stored);
            for (std::size_t x = 0; x < w; ++x) {
                std::uint8_t* out = r.rgba.data() + (y * w + x) * 4;
                if (r.depth <= 8) {
                    const std::size_t bit = x * r.depth;
                    r.indexes[y * w + x] =
                        static_cast<std::uint8_t>((row[bit / 8] >> (8 - r.depth - bit % 8)) & ((1u << r.depth) - 1));
                } else if (r.depth == 16) {
                    const std::uint32_t v = row[x * 2] | row[x * 2 + 1] << 8;
                    out[0] = static_cast<std::uint8_t>((v >> 10 & 31) * 8);
                    out[1] = static_cast<std::uint8_t>((v >> 5 & 31) * 8);
                    out[2] = static_cast<std::uint8_t>((v & 31) * 8);
                } else {
                    const std::size_t n = r.depth / 8;
                    out[0] = row[x * n + 2];
                    out[1] = row[x * n + 1];
                    out[2] = row[x * n];
                    if (n == 4) out[3] = row[x * n + 3];
                }
            }
        }
    }
    if (r.depth <= 8)
        for (std::size_t i = 0; i < w * h; ++i) {
            EXPECT_LT(r.indexes[i], r.palette.size());
            std::copy_n(r.palette[r.indexes[i]].begin(), 3, r.rgba.begin() + i * 4);
        }
    return r;
}

Bytes pixels_of_colour(std::size_t count, quantize::Rgb8 c) {
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), {c[0], c[1], c[2], 255});
    return out;
}

Bytes composited_on_white(const Bytes& px) {
    Bytes out = px;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        for (int k = 0; k < 3; ++k) out[i + k] = static_cast<std::uint8_t>((px[i + k] * px[i + 3] + 255 * (255 - px[i + 3]) + 127) / 255);
        out[i + 3] = 255;
    }
    return out;
}

TEST(BmpWriter, OptionChecksInOrder) {
    const struct {
        BmpOptions options;
        std::optional<std::string> message;
    } cases[] = {
        {BmpOptions{}, std::nullopt},
        {BmpOptions{FileFormat::Windows, false, false, BmpColorModel::Rgb, 2}, "BMP depth 2: 1, 4, 8, 16, 24 or 32 bits per pixel"},
        {BmpOptions{FileFormat::Os2, true, true, BmpColorModel::Rgb, 7}, "BMP depth 7: 1, 4, 8, 16, 24 or 32 bits per pixel"},
        {BmpOptions{FileFormat::Os2, true, true, BmpColorModel::Rgb, 16}, "OS/2 bitmaps have 1, 4, 8 or 24 bits per pixel"},
        {BmpOptions{FileFormat::Os2, true, false, BmpColorModel::Rgb, 8}, "RLE compression is for 4- and 8-bit Windows bitmaps"},
        {BmpOptions{FileFormat::Os2, false, true, BmpColorModel::Rgb, 24},
         "compressed and OS/2 bitmaps store their rows bottom-up: turn off flipped rows"},
        {BmpOptions{FileFormat::Windows, true, false, BmpColorModel::Rgb, 24}, "RLE compression is for 4- and 8-bit Windows bitmaps"},
        {BmpOptions{FileFormat::Windows, true, true, BmpColorModel::Rgb, 8},
         "compressed and OS/2 bitmaps store their rows bottom-up: turn off flipped rows"},
        {BmpOptions{FileFormat::Windows, false, true, BmpColorModel::Gray, 8}, std::nullopt},
        {BmpOptions{FileFormat::Os2, false, false, BmpColorModel::Gray, 1}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.value_or("fine"));
        EXPECT_EQ(c.options.check(), c.message);
        const auto file = bmp::encode(Bytes(4, 255), 1, 1, 72.0, c.options, {});
        EXPECT_EQ(file.has_value(), !c.message.has_value());
        if (c.message) {
            EXPECT_EQ(file.error().message(), *c.message);
        }
    }
}

TEST(BmpWriter, TrueColourDepthsRoundTrip) {
    const Bytes px = noise_rgba(13, 7, 21, true);
    const Bytes on_white = composited_on_white(px);
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        const ReadBmp b32 = read_bmp(*bmp::encode(px, 13, 7, 72.0, BmpOptions{FileFormat::Windows, false, flip, BmpColorModel::Rgb, 32}, {}));
        EXPECT_EQ(b32.header, 108u);
        EXPECT_EQ(b32.compression, 3u);
        EXPECT_EQ(b32.rgba, px);
        const ReadBmp b24 = read_bmp(*bmp::encode(px, 13, 7, 72.0, BmpOptions{FileFormat::Windows, false, flip, BmpColorModel::Rgb, 24}, {}));
        EXPECT_EQ(b24.header, 40u);
        EXPECT_EQ(b24.ppm, 2835u);
        EXPECT_EQ(b24.rgba, on_white);
        const ReadBmp b16 = read_bmp(*bmp::encode(px, 13, 7, 72.0, BmpOptions{FileFormat::Windows, false, flip, BmpColorModel::Rgb, 16}, {}));
        for (std::size_t i = 0; i < px.size(); ++i)
            ASSERT_EQ(b16.rgba[i], i % 4 == 3 ? 255 : on_white[i] / 8 * 8) << i;
    }
    const ReadBmp os2 = read_bmp(*bmp::encode(px, 13, 7, 72.0, BmpOptions{FileFormat::Os2, false, false, BmpColorModel::Rgb, 24}, {}));
    EXPECT_EQ(os2.header, 12u);
    EXPECT_EQ(os2.rgba, on_white);

    // Grey: the luma of the composited colour (of the straight one at 32 bits).
    const Bytes half_red{255, 0, 0, 128};
    const ReadBmp g24 = read_bmp(*bmp::encode(half_red, 1, 1, 72.0, BmpOptions{FileFormat::Windows, false, false, BmpColorModel::Gray, 24}, {}));
    const unsigned y24 = (299 * 255 + 587 * 127 + 114 * 127 + 500) / 1000;
    EXPECT_EQ(g24.rgba, (Bytes{std::uint8_t(y24), std::uint8_t(y24), std::uint8_t(y24), 255}));
    const ReadBmp g32 = read_bmp(*bmp::encode(half_red, 1, 1, 72.0, BmpOptions{FileFormat::Windows, false, false, BmpColorModel::Gray, 32}, {}));
    EXPECT_EQ(g32.rgba, (Bytes{76, 76, 76, 128}));
}

TEST(BmpWriter, HalfTransparentRed) {
    const Bytes px{255, 0, 0, 128};
    EXPECT_EQ(read_bmp(*bmp::encode(px, 1, 1, 72.0, BmpOptions{}, {})).rgba, (Bytes{255, 127, 127, 255}));
    EXPECT_EQ(read_bmp(*bmp::encode(px, 1, 1, 72.0, BmpOptions{FileFormat::Windows, false, false, BmpColorModel::Rgb, 32}, {})).rgba,
              (Bytes{255, 0, 0, 128}));
    const Bytes one = *bmp::encode(px, 1, 1, 72.0, BmpOptions{FileFormat::Windows, false, false, BmpColorModel::Rgb, 32}, {});
    EXPECT_EQ(one.size(), 126u);
    EXPECT_EQ(std::string(one.begin() + 70, one.begin() + 74), "BGRs");
}

TEST(BmpWriter, PaletteDepths) {
    // Few colours take the exact path: the image comes back unchanged.
    Bytes px;
    const quantize::Rgb8 colours[] = {{10, 200, 30}, {250, 250, 0}, {0, 0, 90}};
    for (int i = 0; i < 7 * 5; ++i) px.insert(px.end(), {colours[i % 3][0], colours[i % 3][1], colours[i % 3][2], 255});
    struct Case {
        FileFormat format;
        std::uint8_t depth;
        bool rle, flip;
    };
    const Case cases[] = {{FileFormat::Windows, 8, false, false}, {FileFormat::Windows, 8, true, false},
                          {FileFormat::Windows, 8, false, true},  {FileFormat::Windows, 4, true, false},
                          {FileFormat::Windows, 4, false, true},  {FileFormat::Os2, 8, false, false},
                          {FileFormat::Os2, 4, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.depth) << " rle " << c.rle << " flip " << c.flip << " os2 "
                                          << (c.format == FileFormat::Os2));
        const auto file = bmp::encode(px, 7, 5, 72.0, BmpOptions{c.format, c.rle, c.flip, BmpColorModel::Rgb, c.depth}, {});
        ASSERT_TRUE(file.has_value()) << file.error().message();
        const ReadBmp r = read_bmp(*file);
        EXPECT_EQ(r.rgba, px);
        EXPECT_EQ(r.palette.size(), c.format == FileFormat::Os2 ? (1u << c.depth) : 3u);
        if (c.format == FileFormat::Windows) {
            EXPECT_EQ(r.colours_used, 3u);
            EXPECT_EQ(r.compression, c.rle ? (c.depth == 8 ? 1u : 2u) : 0u);
        }
    }

    // One bit always reduces to black and white; four-bit grey to greys.
    const Bytes noise = noise_rgba(9, 9, 2, false);
    const ReadBmp bw = read_bmp(*bmp::encode(noise, 9, 9, 72.0, BmpOptions{FileFormat::Windows, false, false, BmpColorModel::Rgb, 1}, {}));
    for (const auto& c : bw.palette) EXPECT_TRUE(c == (quantize::Rgb8{0, 0, 0}) || c == (quantize::Rgb8{255, 255, 255}));
    quantize::PaletteOptions web;
    web.reduction = quantize::Reduction::Web;
    const ReadBmp grey = read_bmp(*bmp::encode(noise, 9, 9, 72.0, BmpOptions{FileFormat::Windows, false, false, BmpColorModel::Gray, 4}, web));
    EXPECT_LE(grey.palette.size(), 16u);
    for (const auto& c : grey.palette) EXPECT_TRUE(c[0] == c[1] && c[1] == c[2]);
}

TEST(BmpWriter, RunLengthStreams) {
    const auto stream = [](const Bytes& px, std::uint32_t w, std::uint8_t depth) {
        const Bytes f = *bmp::encode(px, w, 1, 72.0, BmpOptions{FileFormat::Windows, true, false, BmpColorModel::Rgb, depth}, {});
        return Bytes(f.begin() + le32(f, 10), f.end());
    };
    const Bytes flat = pixels_of_colour(300, {9, 9, 9});
    EXPECT_EQ(stream(flat, 300, 8), (Bytes{255, 0, 45, 0, 0, 1}));
    // a, b, c, c, c: the exact palette is c, a, b (most frequent first), so
    // the indexes are 1, 2, 0, 0, 0: the literal 1, 2 is too short and goes
    // out as two runs of one.
    Bytes row;
    for (const quantize::Rgb8 c : {quantize::Rgb8{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {3, 3, 3}, {3, 3, 3}})
        row.insert(row.end(), {c[0], c[1], c[2], 255});
    EXPECT_EQ(stream(row, 5, 8), (Bytes{1, 1, 1, 2, 3, 0, 0, 1}));
    EXPECT_EQ(stream(row, 5, 4), (Bytes{1, 0x11, 1, 0x22, 3, 0x00, 0, 1}));
    // A literal of three or more, padded to an even byte count.
    Bytes literal;
    for (const std::uint8_t v : {1, 2, 3, 4, 4}) literal.insert(literal.end(), {v, v, v, 255});
    // Counts: 4 twice, the rest once; palette 4, 1, 2, 3 -> indexes 1, 2, 3, 0, 0.
    EXPECT_EQ(stream(literal, 5, 8), (Bytes{0, 3, 1, 2, 3, 0, 2, 0, 0, 1}));
    EXPECT_EQ(stream(literal, 5, 4), (Bytes{0, 3, 0x12, 0x30, 2, 0x00, 0, 1}));
}

TEST(BmpWriter, RefusalsAreWorded) {
    const struct {
        std::uint32_t w, h;
        std::size_t bytes;
        FileFormat format;
        const char* message;
    } cases[] = {
        {0, 1, 0, FileFormat::Windows, "BMP encoding failed: 0 × 1 pixels doesn't fit the format or the pixel buffer"},
        {2, 2, 15, FileFormat::Windows, "BMP encoding failed: 2 × 2 pixels doesn't fit the format or the pixel buffer"},
        {65536, 1, 65536 * 4, FileFormat::Os2, "BMP encoding failed: 65536 × 1 pixels doesn't fit the format or the pixel buffer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto file = bmp::encode(Bytes(c.bytes, 0), c.w, c.h, 72.0, BmpOptions{c.format}, {});
        ASSERT_FALSE(file.has_value());
        EXPECT_EQ(file.error().message(), c.message);
    }
    EXPECT_TRUE(bmp::encode(Bytes(65536 * 4, 0), 65536, 1, 72.0, BmpOptions{}, {}).has_value());
}

TEST(TgaWriter, DepthsAndLayout) {
    const Bytes px{255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 100, 10, 20, 30, 0};
    const struct {
        std::uint8_t depth;
        std::uint8_t descriptor;
        Bytes data;  // bottom row (pixels 2, 3) first
    } cases[] = {
        {32, 8, {255, 0, 0, 100, 30, 20, 10, 0, 0, 0, 255, 128, 0, 255, 0, 255}},
        {24, 0, {255, 155, 155, 255, 255, 255, 127, 127, 255, 0, 255, 0}},
        {16, 1, {0x00, 0x00, 0x00, 0x00, 0x00, 0xFC, 0xE0, 0x83}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.depth));
        const auto file = tga::encode(px, 2, 2, tga::TgaOptions{c.depth});
        ASSERT_TRUE(file.has_value());
        const Bytes& f = *file;
        ASSERT_EQ(f.size(), 18 + c.data.size() + 26);
        EXPECT_EQ(Bytes(f.begin(), f.begin() + 18), (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, c.depth, c.descriptor}));
        EXPECT_EQ(Bytes(f.begin() + 18, f.end() - 26), c.data);
        EXPECT_EQ(std::string(f.end() - 18, f.end()), std::string("TRUEVISION-XFILE.\0", 18));
        EXPECT_EQ(Bytes(f.end() - 26, f.end() - 18), Bytes(8, 0));
    }
}

TEST(TgaWriter, RefusalsAreWorded) {
    EXPECT_EQ(tga::TgaOptions{8}.check(), std::optional<std::string>("Targa depth 8: 16, 24 or 32 bits per pixel"));
    EXPECT_EQ(tga::TgaOptions{24}.check(), std::nullopt);
    EXPECT_EQ(tga::encode(Bytes(4), 1, 1, tga::TgaOptions{15}).error().message(), "Targa depth 15: 16, 24 or 32 bits per pixel");
    EXPECT_EQ(tga::encode(Bytes(65536 * 4), 65536, 1, tga::TgaOptions{}).error().message(),
              "65536 × 1 pixels is too large for Targa (at most 65535 pixels a side): lower the resolution");
    EXPECT_EQ(tga::encode(Bytes(7), 1, 2, tga::TgaOptions{}).error().message(),
              "Targa encoding failed: the pixel buffer doesn't match the image size");
    EXPECT_EQ(tga::encode(Bytes{}, 0, 0, tga::TgaOptions{}).error().message(),
              "Targa encoding failed: the pixel buffer doesn't match the image size");
}

}  // namespace
}  // namespace tarnolite_render::encode
