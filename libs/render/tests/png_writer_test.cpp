#include <png.h>

#include <chrono>
#include <cstdio>
#include <set>

#include <gtest/gtest.h>

#include "encode_test_support.hpp"
#include "tarnolite/render/encode/png.hpp"
#include "tarnolite/render/rendered.hpp"

namespace tarnolite_render::encode::png {
namespace {

using namespace tarnolite_render::encode::testing;

struct Decoded {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes rgba;
};

// libpng's own reading of the file, as straight 8-bit RGBA.
Decoded decode(std::span<const std::uint8_t> file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Decoded out;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        ADD_FAILURE() << "libpng: " << image.message;
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        ADD_FAILURE() << "libpng: " << image.message;
        png_image_free(&image);
        return out;
    }
    out.width = image.width;
    out.height = image.height;
    return out;
}

std::uint8_t ihdr_color_type(std::span<const std::uint8_t> file) { return file[8 + 8 + 9]; }
std::uint8_t ihdr_bit_depth(std::span<const std::uint8_t> file) { return file[8 + 8 + 8]; }

TEST(PngWriter, TruecolourRoundTripsThroughLibpng) {
    struct Case {
        std::uint32_t width, height;
        bool alpha, interlaced;
    };
    const Case cases[] = {
        {1, 1, false, false}, {1, 1, true, true},   {3, 3, true, true},    {17, 13, false, true},
        {17, 13, true, false}, {64, 1, true, false}, {1, 40, false, false}, {300, 211, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " alpha " << c.alpha << " interlaced "
                                          << c.interlaced);
        const Bytes px = noise_rgba(c.width, c.height, c.width * 31 + c.height, c.alpha);
        const auto file = encode(px, c.width, c.height, PngOptions{std::nullopt, c.interlaced});
        ASSERT_TRUE(file.has_value()) << file.error().message();
        EXPECT_EQ(ihdr_color_type(*file), c.alpha ? 6 : 2);
        EXPECT_EQ((*file)[8 + 8 + 12], c.interlaced ? 1 : 0);
        const Decoded back = decode(*file);
        EXPECT_EQ(back.width, c.width);
        EXPECT_EQ(back.height, c.height);
        EXPECT_EQ(back.rgba, px);
    }
}

TEST(PngWriter, OneTranslucentPixelKeepsTheAlphaChannel) {
    Bytes px = noise_rgba(5, 4, 7, false);
    ASSERT_EQ(ihdr_color_type(*encode(px, 5, 4, {})), 2);
    px[4 * 13 + 3] = 254;
    const auto file = encode(px, 5, 4, {});
    EXPECT_EQ(ihdr_color_type(*file), 6);
    EXPECT_EQ(decode(*file).rgba, px);
}

TEST(PngWriter, ChunkOrderAndResolution) {
    const Bytes px{10, 20, 30, 255};
    const auto file = encode(px, 1, 1, PngOptions{72.0, false});
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(chunk_types(*file), (std::vector<std::string>{"IHDR", "pHYs", "IDAT", "IEND"}));
    const std::vector<PngChunk> chunks = png_chunks(*file);
    EXPECT_EQ(chunks[1].data, (Bytes{0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1}));  // 2835 per metre
    EXPECT_TRUE(chunks[3].data.empty());

    EXPECT_EQ(chunk_types(*encode(px, 1, 1, {})), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

    const struct {
        double ppi;
        std::uint32_t per_metre;
    } resolutions[] = {{72, 2835}, {300, 11811}, {0.01, 1}, {0, 1}, {-3, 1}, {1e12, 0xFFFFFFFFu}};
    for (const auto& r : resolutions) {
        SCOPED_TRACE(r.ppi);
        const Bytes phys = phys_chunk(r.ppi, r.ppi);
        ASSERT_EQ(phys.size(), 21u);
        EXPECT_EQ(be32(phys, 8), r.per_metre);
        EXPECT_EQ(be32(phys, 12), r.per_metre);
        EXPECT_EQ(phys[16], 1);
    }
}

TEST(PngWriter, RowsTakeTheFilterWithTheSmallestSignedSum) {
    // Row 0 is a ramp (Sub leaves small deltas), row 1 repeats it (Up is all
    // zeros), row 2 is all zero (every filter scores 0: None wins the tie).
    const std::uint32_t w = 8;
    Bytes px(w * 3 * 4, 0);
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) px[(y * w + x) * 4 + k] = static_cast<std::uint8_t>(100 + 10 * x);
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    const auto file = encode(px, w, 3, {});
    const Bytes raw = png_raw_data(*file);
    ASSERT_EQ(raw.size(), 3 * (1 + w * 3));
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(raw[1 + w * 3], 2);
    EXPECT_EQ(raw[2 * (1 + w * 3)], 0);
}

// The filtering by its definition, one byte at a time: the five standard
// filters, the smallest sum of signed magnitudes, the lower type on ties.
Bytes reference_filtering(const Bytes& rows, std::size_t row_length, std::size_t bpp) {
    Bytes out;
    const std::size_t height = rows.size() / row_length;
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = rows.data() + y * row_length;
        std::vector<Bytes> filtered(5, Bytes(row_length));
        for (std::size_t i = 0; i < row_length; ++i) {
            const int x = row[i];
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int b = y > 0 ? row[i - row_length] : 0;
            const int c = i >= bpp && y > 0 ? row[i - row_length - bpp] : 0;
            const int p = a + b - c;
            const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            const int pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            filtered[0][i] = static_cast<std::uint8_t>(x);
            filtered[1][i] = static_cast<std::uint8_t>(x - a);
            filtered[2][i] = static_cast<std::uint8_t>(x - b);
            filtered[3][i] = static_cast<std::uint8_t>(x - (a + b) / 2);
            filtered[4][i] = static_cast<std::uint8_t>(x - pred);
        }
        std::size_t best = 0;
        std::uint64_t best_score = ~std::uint64_t{0};
        for (std::size_t f = 0; f < 5; ++f) {
            std::uint64_t score = 0;
            for (std::uint8_t v : filtered[f]) score += v < 128 ? v : 256 - v;
            if (score < best_score) {
                best_score = score;
                best = f;
            }
        }
        out.push_back(static_cast<std::uint8_t>(best));
        out.insert(out.end(), filtered[best].begin(), filtered[best].end());
    }
    return out;
}

TEST(PngWriter, FilteringMatchesItsDefinition) {
    // Rows long enough for the wide path and with tails for the narrow one;
    // smooth, noisy and flat stretches so that every filter gets chosen.
    struct Case {
        std::uint32_t width, height;
        bool alpha;
    };
    std::set<std::uint8_t> filters;
    for (const Case c : {Case{37, 23, true}, Case{61, 17, false}, Case{3, 5, true}, Case{1024, 9, false}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " alpha " << c.alpha);
        Bytes px = artwork_rgba(c.width, c.height);
        const Bytes noise = noise_rgba(c.width, c.height, c.width, true);
        for (std::size_t i = 0; i < px.size(); ++i)
            if ((i / 4) % 11 < 3) px[i] = noise[i];
        if (!c.alpha)
            for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        const auto file = encode(px, c.width, c.height, {});
        ASSERT_TRUE(file.has_value());
        Bytes rows;
        const std::size_t channels = c.alpha ? 4 : 3;
        for (std::size_t i = 0; i < px.size(); i += 4) rows.insert(rows.end(), px.begin() + i, px.begin() + i + channels);
        const Bytes expected = reference_filtering(rows, c.width * channels, channels);
        const Bytes raw = png_raw_data(*file);
        EXPECT_EQ(raw, expected);
        for (std::size_t y = 0; y < c.height; ++y) filters.insert(raw[y * (1 + c.width * channels)]);
    }
    EXPECT_GE(filters.size(), 4u);
    // Packed indexes filter with one byte a pixel.
    quantize::PaletteImage image;
    image.width = 101;
    image.height = 7;
    image.palette.assign(16, {1, 2, 3});
    for (std::size_t i = 0; i < 101 * 7; ++i) image.indexes.push_back(static_cast<std::uint8_t>((i * i / 7) % 16));
    const Bytes packed = pack(image.indexes, 101, 7, 4);
    EXPECT_EQ(png_raw_data(*encode_indexed(image, {})), reference_filtering(packed, 51, 1));
}

TEST(PngWriter, Adam7PassesWithoutPixelsAreSkipped) {
    // 1 × 1: only the first pass. 3 × 3: passes 1, 4, 5, 6, 7 of 1×1, 1×1,
    // 2×1, 1×2 and 3×1 pixels, each row a filter byte and 3 bytes a pixel.
    const auto one = encode(Bytes{1, 2, 3, 255}, 1, 1, PngOptions{std::nullopt, true});
    EXPECT_EQ(png_raw_data(*one).size(), 4u);
    const Bytes px = noise_rgba(3, 3, 1, false);
    const auto nine = encode(px, 3, 3, PngOptions{std::nullopt, true});
    EXPECT_EQ(png_raw_data(*nine).size(), 4u + 4u + 7u + 2u * 4u + 10u);
    EXPECT_EQ(decode(*nine).rgba, px);
}

TEST(PngWriter, IndexedDepthFollowsThePaletteSize) {
    const struct {
        std::size_t entries;
        std::uint8_t depth;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {16, 4}, {17, 8}, {256, 8}};
    for (const auto& c : cases) {
        for (const bool interlaced : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.entries << " entries, interlaced " << interlaced);
            quantize::PaletteImage image;
            image.width = 13;
            image.height = 7;
            for (std::size_t i = 0; i < c.entries; ++i)
                image.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                         static_cast<std::uint8_t>(i * 7)});
            std::mt19937 rng(static_cast<unsigned>(c.entries));
            for (std::size_t i = 0; i < 13 * 7; ++i) image.indexes.push_back(static_cast<std::uint8_t>(rng() % c.entries));
            if (c.entries > 1) image.transparent = 0;
            const auto file = encode_indexed(image, PngOptions{std::nullopt, interlaced});
            ASSERT_TRUE(file.has_value()) << file.error().message();
            EXPECT_EQ(ihdr_bit_depth(*file), c.depth);
            EXPECT_EQ(ihdr_color_type(*file), 3);
            const Decoded back = decode(*file);
            ASSERT_EQ(back.rgba.size(), image.indexes.size() * 4);
            for (std::size_t i = 0; i < image.indexes.size(); ++i) {
                const auto& rgb = image.palette[image.indexes[i]];
                const bool clear = image.transparent && image.indexes[i] == 0;
                ASSERT_EQ(back.rgba[i * 4 + 3], clear ? 0 : 255) << i;
                if (!clear) {
                    ASSERT_EQ(back.rgba[i * 4], rgb[0]) << i;
                    ASSERT_EQ(back.rgba[i * 4 + 2], rgb[2]) << i;
                }
            }
        }
    }
}

TEST(PngWriter, PaletteAndTransparencyChunks) {
    quantize::PaletteImage image{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {0, 1, 2, 2}, 2, 2, std::nullopt};
    auto types = chunk_types(*encode_indexed(image, PngOptions{96.0, false}));
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "pHYs", "PLTE", "IDAT", "IEND"}));

    image.transparent = 0;
    auto chunks = png_chunks(*encode_indexed(image, {}));
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(chunks[1].type, "PLTE");
    EXPECT_EQ(chunks[1].data, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(chunks[2].type, "tRNS");
    EXPECT_EQ(chunks[2].data, Bytes{0});

    image.transparent = 2;
    chunks = png_chunks(*encode_indexed(image, {}));
    EXPECT_EQ(chunks[2].data, (Bytes{255, 255, 0}));
}

TEST(PngWriter, PackPutsTheFirstPixelHighAndStartsRowsOnBytes) {
    EXPECT_EQ(pack(Bytes{1, 0, 1}, 3, 1, 1), Bytes{0b1010'0000});
    EXPECT_EQ(pack(Bytes{1, 0, 1, 1, 1, 1}, 3, 2, 1), (Bytes{0b1010'0000, 0b1110'0000}));
    EXPECT_EQ(pack(Bytes{3, 2, 1, 0, 3}, 5, 1, 2), (Bytes{0b1110'0100, 0b1100'0000}));
    EXPECT_EQ(pack(Bytes{0xA, 0x5, 0xF}, 3, 1, 4), (Bytes{0xA5, 0xF0}));
    EXPECT_EQ(pack(Bytes{7, 8}, 2, 1, 8), (Bytes{7, 8}));
}

TEST(PngWriter, LongStreamsAreCutIntoMebibyteIdatChunks) {
    // Noise does not compress: 700 × 700 RGBA is about 1.9 MiB of stream.
    const Bytes px = noise_rgba(700, 700, 99, true);
    const auto file = encode(px, 700, 700, {});
    ASSERT_TRUE(file.has_value());
    std::vector<std::size_t> idat;
    for (const PngChunk& c : png_chunks(*file))
        if (c.type == "IDAT") idat.push_back(c.data.size());
    ASSERT_EQ(idat.size(), 2u);
    EXPECT_EQ(idat[0], 1048576u);
    EXPECT_LT(idat[1], 1048576u);
    EXPECT_EQ(decode(*file).rgba, px);
}

TEST(PngWriter, RefusesBadSizesAndBuffers) {
    const Bytes px(16, 255);
    struct Case {
        std::uint32_t width, height;
        std::size_t bytes;
        const char* message;
    };
    const Case cases[] = {
        {0, 4, 0, "PNG encoding failed: 0 × 4 pixels is not a valid image size"},
        {4, 0, 0, "PNG encoding failed: 4 × 0 pixels is not a valid image size"},
        {2147483648u, 1, 16, "PNG encoding failed: 2147483648 × 1 pixels is not a valid image size"},
        {2, 2, 15, "PNG encoding failed: pixel buffer doesn't match the image size"},
        {2, 2, 12, "PNG encoding failed: pixel buffer doesn't match the image size"},
        {2147483647u, 2147483647u, 16, "PNG encoding failed: pixel buffer doesn't match the image size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Bytes buffer(c.bytes, 255);
        const auto file = encode(buffer, c.width, c.height, {});
        ASSERT_FALSE(file.has_value());
        EXPECT_EQ(file.error().message(), c.message);
    }

    quantize::PaletteImage image{{{0, 0, 0}}, {0, 0, 0}, 2, 2, std::nullopt};
    EXPECT_EQ(encode_indexed(image, {}).error().message(), "PNG encoding failed: the palette image is malformed");
    image.indexes.push_back(0);
    image.palette.clear();
    EXPECT_EQ(encode_indexed(image, {}).error().message(), "PNG encoding failed: the palette image is malformed");
    image.palette.assign(257, {0, 0, 0});
    EXPECT_EQ(encode_indexed(image, {}).error().message(), "PNG encoding failed: the palette image is malformed");
    image.width = 0;
    EXPECT_EQ(encode_indexed(image, {}).error().message(), "PNG encoding failed: 0 × 2 pixels is not a valid image size");
}

TEST(PngWriter, TextChunks) {
    const Bytes base = *encode(Bytes{1, 2, 3, 255}, 1, 1, PngOptions{72.0, false});
    const std::string long_key(80, 'k');
    const TextPair pairs[] = {
        {"Title", "caf\xC3\xA9"},       // Latin-1 fits: tEXt
        {"Price", "10 \xE2\x82\xAC"},   // the euro sign does not: iTXt
        {long_key, "dropped"},
        {"", "dropped"},
        {"bad\x7F", "dropped"},
        {"Creation Time", ""},
    };
    const Bytes file = with_text(base, pairs);
    const std::vector<PngChunk> chunks = png_chunks(file);
    ASSERT_EQ(chunk_types(file),
              (std::vector<std::string>{"IHDR", "tEXt", "iTXt", "tEXt", "pHYs", "IDAT", "IEND"}));
    EXPECT_EQ(chunks[1].data, (Bytes{'T', 'i', 't', 'l', 'e', 0, 'c', 'a', 'f', 0xE9}));
    EXPECT_EQ(chunks[2].data, (Bytes{'P', 'r', 'i', 'c', 'e', 0, 0, 0, 0, 0, '1', '0', ' ', 0xE2, 0x82, 0xAC}));
    EXPECT_EQ(chunks[3].data, (Bytes{'C', 'r', 'e', 'a', 't', 'i', 'o', 'n', ' ', 'T', 'i', 'm', 'e', 0}));
    EXPECT_EQ(decode(file).rgba, (Bytes{1, 2, 3, 255}));

    const TextPair unusable[] = {{"", "x"}};
    EXPECT_EQ(with_text(base, unusable), base);
}

TEST(PngWriter, ChunksGoRightAfterTheHeaderAndOnlyIntoPngs) {
    const Bytes base = *encode(Bytes{1, 2, 3, 255}, 1, 1, PngOptions{72.0, false});
    EXPECT_EQ(chunk_types(with_srgb(base)), (std::vector<std::string>{"IHDR", "sRGB", "pHYs", "IDAT", "IEND"}));
    EXPECT_EQ(png_chunks(with_srgb(base))[1].data, Bytes{0});
    EXPECT_EQ(with_chunks(base, {}), base);
    const Bytes not_png{'G', 'I', 'F', '8', '9', 'a'};
    EXPECT_EQ(with_srgb(not_png), not_png);
    Bytes broken = base;
    broken[12] = 'X';
    EXPECT_EQ(with_srgb(broken), broken);
}

TEST(PngWriter, SameInputSameBytes) {
    const Bytes px = artwork_rgba(1500, 900);
    const auto a = encode(px, 1500, 900, {});
    const auto b = encode(px, 1500, 900, {});
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(decode(*a).rgba, px);
}

// Exports of a full-screen frame must not wait on the encoder longer than on
// the rendering; the bound here only catches a gross regression, and means
// nothing in a sanitizer build.
TEST(PngWriter, EncodesAFullScreenFrameQuickly) {
#ifdef TARNOLITE_SANITIZED
    GTEST_SKIP() << "timings mean nothing under a sanitizer";
#endif
    const std::uint32_t w = 2880, h = 1800;
    const Bytes px = artwork_rgba(w, h);
    const auto start = std::chrono::steady_clock::now();
    const auto file = encode(px, w, h, PngOptions{144.0, false});
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(file.has_value());
    std::printf("[ timing ] PNG encode of %u x %u artwork: %.1f ms, %zu bytes\n", w, h, ms, file->size());
    RecordProperty("png_encode_ms", static_cast<int>(ms));
    EXPECT_LT(ms, 3000.0);
    EXPECT_EQ(decode(*file).rgba, px);
}

TEST(RenderedToPng, AlwaysRgbaAndStraight) {
    Rendered r{{64, 32, 0, 128, 10, 20, 30, 255}, 2, 1};
    const auto file = r.to_png();
    ASSERT_TRUE(file.has_value()) << file.error().message();
    EXPECT_EQ(ihdr_color_type(*file), 6);
    EXPECT_EQ(chunk_types(*file), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(decode(*file).rgba, (Bytes{128, 64, 0, 128, 10, 20, 30, 255}));

    Rendered opaque{{1, 2, 3, 255}, 1, 1};
    EXPECT_EQ(ihdr_color_type(*opaque.to_png()), 6);

    // Longer data is cut; shorter is refused; libpng's own refusals are wrapped.
    Rendered longer{{1, 2, 3, 255, 9, 9, 9, 9}, 1, 1};
    EXPECT_EQ(decode(*longer.to_png()).rgba, (Bytes{1, 2, 3, 255}));
    Rendered shorter{{1, 2, 3}, 1, 1};
    EXPECT_EQ(shorter.to_png().error().message(), "PNG encoding failed: pixel buffer doesn't match the image size");
    Rendered empty{{}, 0, 3};
    const auto refused = empty.to_png();
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().message().starts_with("PNG encoding failed: ")) << refused.error().message();
}

}  // namespace
}  // namespace tarnolite_render::encode::png
