#include <gif_lib.h>

#include <gtest/gtest.h>

#include "encode_test_support.hpp"
#include "tarnolite/render/encode/gif.hpp"

namespace tarnolite_render::encode::gif {
namespace {

using namespace tarnolite_render::encode::testing;
using quantize::PaletteImage;

struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

int read_memory(GifFileType* gif, GifByteType* buf, int length) {
    auto* r = static_cast<Reader*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), r->bytes.size() - r->at);
    std::memcpy(buf, r->bytes.data() + r->at, n);
    r->at += n;
    return static_cast<int>(n);
}

struct Decoded {
    int width = 0, height = 0;
    std::vector<quantize::Rgb8> colors;
    Bytes raster;
    bool interlaced = false;
    int transparent = NO_TRANSPARENT_COLOR;
    int disposal = -1;
    int extensions = 0;
};

// giflib's own reading of the file.
Decoded decode(std::span<const std::uint8_t> file) {
    Reader reader{file};
    int error = 0;
    Decoded d;
    GifFileType* gif = DGifOpen(&reader, read_memory, &error);
    if (gif == nullptr) {
        ADD_FAILURE() << GifErrorString(error);
        return d;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return d;
    }
    d.width = gif->SWidth;
    d.height = gif->SHeight;
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
        const GifColorType& c = gif->SColorMap->Colors[i];
        d.colors.push_back({c.Red, c.Green, c.Blue});
    }
    EXPECT_EQ(gif->ImageCount, 1);
    const SavedImage& image = gif->SavedImages[0];
    EXPECT_EQ(image.ImageDesc.ColorMap, nullptr);
    d.interlaced = image.ImageDesc.Interlace;
    d.raster.assign(image.RasterBits, image.RasterBits + std::size_t(image.ImageDesc.Width) * image.ImageDesc.Height);
    GraphicsControlBlock gcb{};
    if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK) {
        d.transparent = gcb.TransparentColor;
        d.disposal = gcb.DisposalMode;
    }
    d.extensions = image.ExtensionBlockCount + gif->ExtensionBlockCount;
    DGifCloseFile(gif, &error);
    return d;
}

PaletteImage make_image(std::uint32_t w, std::uint32_t h, std::size_t entries, std::uint32_t seed) {
    PaletteImage image;
    image.width = w;
    image.height = h;
    for (std::size_t i = 0; i < entries; ++i)
        image.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i)});
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < std::size_t{w} * h; ++i) image.indexes.push_back(static_cast<std::uint8_t>(rng() % entries));
    return image;
}

TEST(GifWriter, RoundTripsThroughGiflib) {
    struct Case {
        std::uint32_t w, h;
        std::size_t entries;
        bool interlaced;
        std::optional<std::uint8_t> transparent;
    };
    const Case cases[] = {
        {1, 1, 1, false, std::nullopt}, {7, 5, 2, true, 0},   {16, 9, 3, false, 2},
        {40, 33, 200, true, 7},         {13, 1, 256, true, std::nullopt}, {64, 64, 256, false, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " entries " << c.entries << " interlaced " << c.interlaced);
        PaletteImage image = make_image(c.w, c.h, c.entries, c.w * 7 + c.h);
        image.transparent = c.transparent;
        const auto file = encode(image, c.interlaced);
        ASSERT_TRUE(file.has_value()) << file.error().message();
        EXPECT_EQ(std::string(file->begin(), file->begin() + 6), "GIF89a");
        EXPECT_EQ(file->back(), 0x3B);
        const Decoded d = decode(*file);
        EXPECT_EQ(d.width, int(c.w));
        EXPECT_EQ(d.height, int(c.h));
        EXPECT_EQ(d.interlaced, c.interlaced);
        ASSERT_GE(d.colors.size(), c.entries);
        EXPECT_EQ(std::vector<quantize::Rgb8>(d.colors.begin(), d.colors.begin() + c.entries), image.palette);
        EXPECT_EQ(d.raster, image.indexes);
        EXPECT_EQ(d.transparent, c.transparent ? int(*c.transparent) : NO_TRANSPARENT_COLOR);
        EXPECT_EQ(d.disposal, DISPOSE_DO_NOT);
        EXPECT_EQ(d.extensions, 1);  // the graphic control block only
    }
}

TEST(GifWriter, InterlacePassOrder) {
    const auto rows = [](std::uint32_t count) {
        Bytes indexes;
        for (std::uint32_t r = 0; r < count; ++r) indexes.insert(indexes.end(), {std::uint8_t(r), std::uint8_t(r)});
        const Bytes out = interlace(indexes, 2);
        Bytes order;
        for (std::size_t i = 0; i < out.size(); i += 2) order.push_back(out[i]);
        return order;
    };
    EXPECT_EQ(rows(5), (Bytes{0, 4, 2, 1, 3}));
    EXPECT_EQ(rows(1), (Bytes{0}));
    EXPECT_EQ(rows(8), (Bytes{0, 4, 2, 6, 1, 3, 5, 7}));
    // A short last row is kept whole.
    EXPECT_EQ(interlace(Bytes{1, 1, 2, 2, 3}, 2), (Bytes{1, 1, 3, 2, 2}));
}

TEST(GifWriter, WideImagesUpToTheLimit) {
    const PaletteImage wide = make_image(65535, 1, 4, 1);
    const auto file = encode(wide, false);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(decode(*file).raster, wide.indexes);
}

TEST(GifWriter, RefusalsAreWorded) {
    const std::string malformed = "GIF encoding failed: the palette image is malformed";
    struct Case {
        PaletteImage image;
        std::string message;
    };
    PaletteImage too_many = make_image(2, 2, 256, 1);
    too_many.palette.push_back({1, 1, 1});
    PaletteImage short_by_one = make_image(3, 3, 4, 1);
    short_by_one.indexes.pop_back();
    PaletteImage no_palette = make_image(2, 2, 1, 1);
    no_palette.palette.clear();
    const Case cases[] = {
        {PaletteImage{{}, {}, 65536, 1, std::nullopt},
         "65536 × 1 pixels is too large for GIF (at most 65535 pixels a side): lower the resolution"},
        {PaletteImage{{}, {}, 1, 70000, std::nullopt},
         "1 × 70000 pixels is too large for GIF (at most 65535 pixels a side): lower the resolution"},
        {PaletteImage{{{0, 0, 0}}, {}, 0, 0, std::nullopt}, malformed},
        {too_many, malformed},
        {short_by_one, malformed},
        {no_palette, malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto file = encode(c.image, false);
        ASSERT_FALSE(file.has_value());
        EXPECT_EQ(file.error().message(), c.message);
    }
}

}  // namespace
}  // namespace tarnolite_render::encode::gif
