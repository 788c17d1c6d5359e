#include <gif_lib.h>

#include <gtest/gtest.h>

#include "encode_test_support.hpp"
#include "tarnolite/render/encode/gif.hpp"
#include "tarnolite/render/encode/jpeg.hpp"
#include "tarnolite/render/encode/web.hpp"

namespace tarnolite_render::encode::web {
namespace {

using namespace tarnolite_render::encode::testing;
using quantize::PaletteImage;
using quantize::Rgb8;

// The colour each pixel shows; sorting must leave it unchanged.
std::vector<Rgb8> shown(const PaletteImage& image) {
    std::vector<Rgb8> out;
    for (std::uint8_t i : image.indexes) out.push_back(image.palette[i]);
    return out;
}

TEST(SaveForWebSort, HueLuminanceAndPopularity) {
    const Rgb8 white{255, 255, 255}, black{0, 0, 0}, red{255, 0, 0}, orange{255, 128, 0}, blue{0, 0, 255};
    PaletteImage image{{orange, white, red, black, blue}, {0, 1, 2, 3, 4, 4, 4, 0}, 8, 1, std::nullopt};
    const auto before = shown(image);

    PaletteImage hue = image;
    EXPECT_EQ(sort(hue, ColorSort::Hue), (std::vector<std::uint8_t>{3, 1, 2, 0, 4}));
    EXPECT_EQ(hue.palette, (std::vector<Rgb8>{black, white, red, orange, blue}));
    EXPECT_EQ(shown(hue), before);

    PaletteImage luminance = image;
    EXPECT_EQ(sort(luminance, ColorSort::Luminance), (std::vector<std::uint8_t>{3, 4, 2, 0, 1}));
    EXPECT_EQ(shown(luminance), before);

    PaletteImage popular = image;
    EXPECT_EQ(sort(popular, ColorSort::Popularity), (std::vector<std::uint8_t>{4, 0, 3, 2, 1}));
    EXPECT_EQ(shown(popular), before);

    PaletteImage untouched = image;
    EXPECT_EQ(sort(untouched, ColorSort::None), (std::vector<std::uint8_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(untouched, image);
}

TEST(SaveForWebSort, EqualPopularityKeepsOrderUnlessLumaDiffers) {
    // Colours 2 and 5 are used twice each, the rest once.
    const Rgb8 grey{100, 100, 100};
    PaletteImage same{{{1, 1, 1}, {2, 2, 2}, grey, {3, 3, 3}, {4, 4, 4}, grey}, {0, 1, 2, 2, 3, 4, 5, 5}, 8, 1, std::nullopt};
    EXPECT_EQ(sort(same, ColorSort::Popularity), (std::vector<std::uint8_t>{2, 5, 0, 1, 3, 4}));
    PaletteImage darker{{{1, 1, 1}, {2, 2, 2}, {200, 200, 200}, {3, 3, 3}, {4, 4, 4}, {50, 50, 50}},
                        {0, 1, 2, 2, 3, 4, 5, 5}, 8, 1, std::nullopt};
    EXPECT_EQ(sort(darker, ColorSort::Popularity), (std::vector<std::uint8_t>{5, 2, 0, 1, 3, 4}));
}

TEST(SaveForWebSort, TransparentColourStaysFirst) {
    PaletteImage image{{{255, 255, 255}, {200, 0, 0}, {0, 0, 0}}, {0, 1, 2, 2}, 4, 1, std::uint8_t{0}};
    const auto before = shown(image);
    const auto order = sort(image, ColorSort::Luminance);
    EXPECT_EQ(order, (std::vector<std::uint8_t>{0, 2, 1}));
    EXPECT_EQ(image.transparent, std::optional<std::uint8_t>(0));
    EXPECT_EQ(shown(image), before);

    // A transparent colour elsewhere moves to the front.
    PaletteImage later{{{0, 0, 0}, {9, 9, 9}, {255, 255, 255}}, {1, 0, 2}, 3, 1, std::uint8_t{1}};
    EXPECT_EQ(sort(later, ColorSort::Luminance), (std::vector<std::uint8_t>{1, 0, 2}));
    EXPECT_EQ(later.transparent, std::optional<std::uint8_t>(0));
    EXPECT_EQ(later.indexes, (Bytes{0, 1, 2}));
}

TEST(SaveForWebSnap, ToleranceInPercent) {
    const struct {
        Rgb8 in;
        std::uint8_t tolerance;
        std::optional<Rgb8> out;
    } cases[] = {
        {{25, 0, 0}, 100, Rgb8{0, 0, 0}},     {{26, 0, 0}, 100, Rgb8{51, 0, 0}},  {{95, 0, 0}, 40, Rgb8{102, 0, 0}},
        {{90, 0, 0}, 40, std::nullopt},       {{52, 0, 0}, 3, std::nullopt},      {{51, 0, 0}, 3, Rgb8{51, 0, 0}},
        {{51, 0, 0}, 0, std::nullopt},        {{200, 210, 5}, 255, Rgb8{204, 204, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.in[0]) << " at " << int(c.tolerance));
        EXPECT_EQ(snap(c.in, c.tolerance), c.out);
    }
}

TEST(SaveForWebLossy, RunsGrowWithinRows) {
    const Rgb8 one{100, 100, 100}, two{150, 150, 150};
    // Two rows; every source pixel is within 64 of colour 1 per channel.
    PaletteImage image{{{0, 0, 0}, one, two}, {1, 2, 2, 2, 2, 1}, 3, 2, std::nullopt};
    const Bytes px{110, 100, 90, 255, 140, 140, 140, 255, 160, 160, 160, 255,
                   150, 150, 150, 255, 150, 150, 150, 255, 100, 100, 100, 255};
    PaletteImage unchanged = image;
    lossy(unchanged, px, 0);
    EXPECT_EQ(unchanged, image);

    PaletteImage full = image;
    lossy(full, px, 100);
    EXPECT_EQ(full.indexes, (Bytes{1, 1, 1, 2, 2, 2}));

    // A weaker amount stops where the pixel is too far from the run colour.
    PaletteImage weak = image;
    lossy(weak, px, 50);  // 32 a channel
    EXPECT_EQ(weak.indexes, (Bytes{1, 2, 2, 2, 2, 1}));

    // Transparent pixels are never absorbed nor extended.
    PaletteImage clear{{{0, 0, 0}, one, two}, {1, 0, 2, 0, 0, 1}, 3, 2, std::uint8_t{0}};
    PaletteImage clear_after = clear;
    lossy(clear_after, px, 100);
    EXPECT_EQ(clear_after.indexes, (Bytes{1, 0, 2, 0, 0, 1}));

    // Pixels that do not match the indexes leave the image alone.
    PaletteImage mismatch = image;
    lossy(mismatch, Bytes(8, 0), 100);
    EXPECT_EQ(mismatch, image);
}

struct GifReader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

int read_gif(GifFileType* gif, GifByteType* buf, int length) {
    auto* r = static_cast<GifReader*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), r->bytes.size() - r->at);
    std::memcpy(buf, r->bytes.data() + r->at, n);
    r->at += n;
    return static_cast<int>(n);
}

TEST(SaveForWebComments, GifCommentSubBlocks) {
    const PaletteImage image{{{0, 0, 0}, {255, 255, 255}}, {0, 1, 1, 0}, 2, 2, std::nullopt};
    const Bytes gif = *gif::encode(image, false);
    const std::string comment(300, 'c');
    const Bytes with = gif_comment(gif, comment);
    ASSERT_EQ(with.size(), gif.size() + 2 + 1 + 255 + 1 + 45 + 1);
    const std::size_t at = gif.size() - 1;
    EXPECT_EQ(with[at], 0x21);
    EXPECT_EQ(with[at + 1], 0xFE);
    EXPECT_EQ(with[at + 2], 255);
    EXPECT_EQ(with[at + 3 + 255], 45);
    EXPECT_EQ(with[with.size() - 2], 0x00);
    EXPECT_EQ(with.back(), 0x3B);

    // giflib reads the comment back as trailing extension blocks.
    GifReader reader{with};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, read_gif, &error);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(DGifSlurp(file), GIF_OK);
    std::string read;
    for (int i = 0; i < file->ExtensionBlockCount; ++i)
        if (file->ExtensionBlocks[i].Function == COMMENT_EXT_FUNC_CODE || file->ExtensionBlocks[i].Function == CONTINUE_EXT_FUNC_CODE)
            read.append(reinterpret_cast<const char*>(file->ExtensionBlocks[i].Bytes), file->ExtensionBlocks[i].ByteCount);
    DGifCloseFile(file, &error);
    EXPECT_EQ(read, comment);

    Bytes no_trailer = gif;
    no_trailer.back() = 0;
    EXPECT_EQ(gif_comment(no_trailer, "x"), no_trailer);
    EXPECT_EQ(gif_comment(gif, ""), gif);
    EXPECT_EQ(gif_comment(Bytes{'G', 'I', 'F'}, "x"), (Bytes{'G', 'I', 'F'}));
}

TEST(SaveForWebComments, JpegCommentPlacement) {
    Bytes app0{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
    app0.resize(30, 0xAA);
    Bytes with = jpeg_comment(app0, "hi");
    EXPECT_EQ(Bytes(with.begin() + 20, with.begin() + 26), (Bytes{0xFF, 0xFE, 0, 4, 'h', 'i'}));
    EXPECT_EQ(with.size(), app0.size() + 6);

    const Bytes app1{0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x10, 1, 2};
    with = jpeg_comment(app1, "hi");
    EXPECT_EQ(Bytes(with.begin(), with.begin() + 8), (Bytes{0xFF, 0xD8, 0xFF, 0xFE, 0, 4, 'h', 'i'}));

    const std::string long_text(70000, 'a');
    with = jpeg_comment(app1, long_text);
    EXPECT_EQ(with[4], 0xFF);
    EXPECT_EQ(with[5], 0xFF);
    EXPECT_EQ(with.size(), app1.size() + 4 + 65533);

    // The cut never splits a character: é straddling the limit is left out.
    std::string accented(65532, 'a');
    accented.append("\xC3\xA9");
    with = jpeg_comment(app1, accented);
    EXPECT_EQ(be16(with, 4), 65532u + 2);

    EXPECT_EQ(jpeg_comment(Bytes{0xFF, 0xD9}, "x"), (Bytes{0xFF, 0xD9}));
    EXPECT_EQ(jpeg_comment(app1, ""), app1);
    const Bytes truncated{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x40, 1};
    EXPECT_EQ(jpeg_comment(truncated, "x"), truncated);

    // A real file stays readable, the comment right after the JFIF header.
    const Bytes rgb(8 * 8 * 3, 90);
    const Bytes file = *jpeg::encode(rgb, 8, 8, 90, 72.0, jpeg::JpegOptions{false});
    const Bytes commented = jpeg_comment(file, "made here");
    EXPECT_EQ(Bytes(commented.begin() + 20, commented.begin() + 24), (Bytes{0xFF, 0xFE, 0, 11}));
    EXPECT_EQ(Bytes(commented.begin() + 33, commented.end()), Bytes(file.begin() + 20, file.end()));
}

TEST(SaveForWebSort, SortWords) {
    EXPECT_EQ(ColorSort::from_id("Unsorted"), ColorSort::None);
    EXPECT_EQ(ColorSort::from_id("SORT BY HUE"), ColorSort::Hue);
    EXPECT_EQ(ColorSort::from_id("sort by luminance"), ColorSort::Luminance);
    EXPECT_EQ(ColorSort::from_id("Popularity"), ColorSort::Popularity);
    EXPECT_EQ(ColorSort::from_id("sort by  hue"), std::nullopt);
}

}  // namespace
}  // namespace tarnolite_render::encode::web
