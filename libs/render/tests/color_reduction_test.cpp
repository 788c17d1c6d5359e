#include <set>

#include <gtest/gtest.h>

#include "encode_test_support.hpp"
#include "tarnolite/render/encode/quantize.hpp"

namespace tarnolite_render::encode::quantize {
namespace {

using namespace tarnolite_render::encode::testing;

// Pixels with `count` copies of each colour, in order, all opaque.
Bytes pixels_of(std::initializer_list<std::pair<Rgb8, int>> runs) {
    Bytes px;
    for (const auto& [c, count] : runs)
        for (int i = 0; i < count; ++i) px.insert(px.end(), {c[0], c[1], c[2], 255});
    return px;
}

PaletteOptions options_with(Reduction reduction, Dither dither, std::uint16_t colors) {
    PaletteOptions o;
    o.reduction = reduction;
    o.dither = dither;
    o.colors = colors;
    return o;
}

// What every palette image from colour reduction promises.
void expect_invariants(const PaletteImage& image, std::size_t pixels) {
    ASSERT_EQ(image.indexes.size(), pixels);
    ASSERT_LE(image.palette.size(), 256u);
    std::vector<bool> used(image.palette.size(), false);
    for (std::size_t i = 0; i < pixels; ++i) {
        ASSERT_LT(image.indexes[i], image.palette.size());
        used[image.indexes[i]] = true;
    }
    for (std::size_t j = 0; j < image.palette.size(); ++j)
        EXPECT_TRUE(used[j] || (image.transparent && j == 0)) << "entry " << j << " unused";
    if (image.transparent) {
        EXPECT_EQ(*image.transparent, 0);
    }
}

TEST(ColorReduction, ExactPathKeepsFewColoursWithoutDithering) {
    const Bytes px = pixels_of({{{10, 20, 30}, 2}, {{200, 0, 0}, 5}, {{10, 20, 30}, 1}, {{0, 255, 0}, 3}});
    for (const Reduction r : {Reduction::Perceptual, Reduction::Selective, Reduction::Adaptive}) {
        SCOPED_TRACE(r.id());
        const PaletteImage image = quantize_locked(px, 11, 1, options_with(r, Dither::Diffusion, 16), {});
        // Most frequent first; the two colours counted 3 times go by colour ascending.
        EXPECT_EQ(image.palette, (std::vector<Rgb8>{{200, 0, 0}, {0, 255, 0}, {10, 20, 30}}));
        EXPECT_EQ(image.indexes, (Bytes{2, 2, 0, 0, 0, 0, 0, 2, 1, 1, 1}));
        EXPECT_FALSE(image.transparent.has_value());
    }
}

TEST(ColorReduction, PaletteSizeIsClamped) {
    Bytes px;
    for (int i = 0; i < 400; ++i) px.insert(px.end(), {std::uint8_t(i % 256), std::uint8_t(i * 7 % 256), std::uint8_t(i / 2), 255});
    const struct {
        std::uint16_t colors;
        std::size_t at_most;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {17, 17}, {256, 256}, {300, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colors);
        const PaletteImage image = quantize_locked(px, 20, 20, options_with(Reduction::Adaptive, Dither::None, c.colors), {});
        EXPECT_LE(image.palette.size(), c.at_most);
        EXPECT_GE(image.palette.size(), std::min<std::size_t>(c.at_most, 2));
        expect_invariants(image, 400);
    }
}

TEST(ColorReduction, TransparentPixelsShareSlotZero) {
    Bytes px = noise_rgba(20, 20, 5, false);
    px[3] = 127;  // one pixel below 128
    const PaletteImage image = quantize_locked(px, 20, 20, options_with(Reduction::Adaptive, Dither::None, 256), {});
    ASSERT_TRUE(image.transparent.has_value());
    EXPECT_LE(image.palette.size(), 256u);  // at most 255 colour slots and the transparent one
    EXPECT_GE(image.palette.size(), 200u);
    EXPECT_EQ(image.palette[0], (Rgb8{255, 255, 255}));
    EXPECT_EQ(image.indexes[0], 0);
    expect_invariants(image, 400);
    for (std::size_t i = 1; i < 400; ++i) EXPECT_NE(image.indexes[i], 0) << i;

    px[3] = 128;  // nothing below 128: no transparent slot
    EXPECT_FALSE(quantize_locked(px, 20, 20, options_with(Reduction::Adaptive, Dither::None, 256), {}).transparent);

    // Everything transparent: one entry (the matte), all indexes 0.
    PaletteOptions o = options_with(Reduction::Selective, Dither::Diffusion, 256);
    o.matte = Rgb8{1, 2, 3};
    const PaletteImage clear = quantize_locked(Bytes(16, 0), 2, 2, o, {});
    EXPECT_EQ(clear.palette, (std::vector<Rgb8>{{1, 2, 3}}));
    EXPECT_EQ(clear.indexes, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(clear.transparent, std::optional<std::uint8_t>(0));
    o.matte.reset();
    EXPECT_EQ(quantize_locked(Bytes(16, 0), 2, 2, o, {}).palette, (std::vector<Rgb8>{{255, 255, 255}}));

    const PaletteImage empty = quantize_locked(Bytes{}, 0, 0, o, {});
    EXPECT_TRUE(empty.palette.empty());
    EXPECT_TRUE(empty.indexes.empty());
    EXPECT_FALSE(empty.transparent.has_value());
}

TEST(ColorReduction, MatteCompositing) {
    PaletteOptions o = options_with(Reduction::Adaptive, Dither::None, 16);
    o.matte = Rgb8{255, 0, 0};
    o.transparency = false;
    EXPECT_EQ(quantize_locked(Bytes{0, 0, 255, 128}, 1, 1, o, {}).palette, (std::vector<Rgb8>{{127, 0, 128}}));
    // With transparency on and no matte the stored colour is used as it is.
    o.matte.reset();
    o.transparency = true;
    EXPECT_EQ(quantize_locked(Bytes{0, 0, 255, 128}, 1, 1, o, {}).palette, (std::vector<Rgb8>{{0, 0, 255}}));
    // Transparency off without a matte composites over white.
    o.transparency = false;
    EXPECT_EQ(quantize_locked(Bytes{0, 0, 255, 0}, 1, 1, o, {}).palette, (std::vector<Rgb8>{{255, 255, 255}}));
}

TEST(ColorReduction, LockedColours) {
    // Greens of every shade, and 20 red pixels.
    Bytes px = noise_rgba(16, 16, 11, false);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 2] = 0;
    const Rgb8 red{255, 0, 0};
    for (int i = 0; i < 20; ++i) {
        px[i * 4] = 255;
        px[i * 4 + 1] = 0;
        px[i * 4 + 2] = 0;
    }
    const std::vector<Rgb8> locked{red, {255, 0, 255}, red};
    const PaletteImage image = quantize_locked(px, 16, 16, options_with(Reduction::Adaptive, Dither::None, 8), locked);
    expect_invariants(image, 256);
    // The locked red is kept and used; a locked colour no pixel maps to is gone.
    EXPECT_EQ(image.palette[0], red);
    EXPECT_EQ(image.indexes[0], 0);
    EXPECT_EQ(std::count(image.palette.begin(), image.palette.end(), Rgb8{255, 0, 255}), 0);

    // Two colours with a transparent pixel leave one slot: no locked colour fits.
    Bytes two = pixels_of({{{0, 0, 0}, 3}, {{9, 9, 9}, 3}, {{200, 100, 0}, 3}});
    two[3] = 0;
    const std::vector<Rgb8> want_white{{255, 255, 255}};
    const PaletteImage one = quantize_locked(two, 9, 1, options_with(Reduction::Web, Dither::None, 2), want_white);
    ASSERT_EQ(one.palette.size(), 2u);
    EXPECT_NE(one.palette[1], (Rgb8{255, 255, 255}));
}

TEST(ColorReduction, FixedPalettes) {
    const Bytes px = noise_rgba(32, 32, 3, false);
    const PaletteImage bw = quantize_locked(px, 32, 32, options_with(Reduction::BlackWhite, Dither::Diffusion, 256), {});
    EXPECT_EQ(bw.palette, (std::vector<Rgb8>{{0, 0, 0}, {255, 255, 255}}));
    expect_invariants(bw, 1024);

    // Four free slots give the levels 0, 85, 170 and 255.
    const PaletteImage gray = quantize_locked(px, 32, 32, options_with(Reduction::Gray, Dither::None, 4), {});
    for (const Rgb8& c : gray.palette) {
        EXPECT_TRUE(c[0] == 0 || c[0] == 85 || c[0] == 170 || c[0] == 255) << int(c[0]);
        EXPECT_TRUE(c[0] == c[1] && c[1] == c[2]);
    }
    expect_invariants(gray, 1024);

    const PaletteImage web = quantize_locked(px, 32, 32, options_with(Reduction::Web, Dither::Pattern, 64), {});
    for (const Rgb8& c : web.palette) EXPECT_EQ(web_safe(c), c);
    expect_invariants(web, 1024);

    // Equal counts come in ascending colour order.
    const Bytes tie = pixels_of({{{250, 0, 0}, 2}, {{0, 0, 250}, 2}});
    EXPECT_EQ(quantize_locked(tie, 4, 1, options_with(Reduction::Web, Dither::None, 16), {}).palette,
              (std::vector<Rgb8>{{0, 0, 255}, {255, 0, 0}}));
}

TEST(ColorReduction, MedianCutMapsEveryPixelToItsNearestColour) {
    // With no dither every pixel's colour must be the nearest entry under
    // the reduction's channel weights: a brute-force check of the mapping.
    const Bytes px = artwork_rgba(90, 70);
    for (const Reduction r : {Reduction::Perceptual, Reduction::Selective, Reduction::Adaptive}) {
        SCOPED_TRACE(r.id());
        PaletteOptions o = options_with(r, Dither::None, 24);
        o.transparency = false;
        const PaletteImage image = quantize_locked(px, 90, 70, o, {});
        expect_invariants(image, 90 * 70);
        EXPECT_LE(image.palette.size(), 24u);
        EXPECT_GE(image.palette.size(), 12u);
        const bool weighted = r != Reduction::Adaptive;
        const float w[3] = {weighted ? 0.55f : 1.0f, weighted ? 0.77f : 1.0f, weighted ? 0.34f : 1.0f};
        const auto dist = [&](const Rgb8& c, const std::uint8_t* p) {
            float sum = 0;
            for (int k = 0; k < 3; ++k) {
                const float d = w[k] * (float(p[k]) - float(c[k]));
                sum += d * d;
            }
            return sum;
        };
        for (std::size_t i = 0; i < 90 * 70; ++i) {
            std::uint8_t prepared[3];
            const std::uint8_t* p = px.data() + i * 4;
            for (int k = 0; k < 3; ++k) prepared[k] = static_cast<std::uint8_t>((p[k] * p[3] + 255 * (255 - p[3]) + 127) / 255);
            float best = dist(image.palette[0], prepared);
            for (const Rgb8& c : image.palette) best = std::min(best, dist(c, prepared));
            ASSERT_EQ(dist(image.palette[image.indexes[i]], prepared), best) << i;
        }
    }
}

TEST(ColorReduction, DithersAreDeterministicAndDiffer) {
    const Bytes px = artwork_rgba(64, 48);
    std::set<Bytes> results;
    for (const Dither d : {Dither::None, Dither::Diffusion, Dither::Pattern, Dither::Noise}) {
        SCOPED_TRACE(int(Dither::Value(d)));
        const PaletteOptions o = options_with(Reduction::Perceptual, d, 8);
        const PaletteImage a = quantize_locked(px, 64, 48, o, {});
        const PaletteImage b = quantize_locked(px, 64, 48, o, {});
        EXPECT_EQ(a, b);
        expect_invariants(a, 64 * 48);
        results.insert(a.indexes);
    }
    EXPECT_EQ(results.size(), 4u);

    // Amount 0 with a dither: each 6-bit cell maps like the first colour that
    // fell into it. Grey 43 and 42 share a cell but lie either side of the
    // midpoint of the levels 0 and 85.
    const Bytes cell = pixels_of({{{43, 43, 43}, 1}, {{42, 42, 42}, 1}});
    PaletteOptions o = options_with(Reduction::Gray, Dither::None, 4);
    o.transparency = false;
    EXPECT_EQ(quantize_locked(cell, 2, 1, o, {}).palette, (std::vector<Rgb8>{{0, 0, 0}, {85, 85, 85}}));
    o.dither = Dither::Diffusion;
    o.dither_amount = 0;
    const PaletteImage quiet = quantize_locked(cell, 2, 1, o, {});
    EXPECT_EQ(quiet.palette, (std::vector<Rgb8>{{85, 85, 85}}));
    EXPECT_EQ(quiet.indexes, (Bytes{0, 0}));
}

TEST(ColorReduction, WebSafeAndWords) {
    const struct {
        std::uint8_t in, out;
    } cases[] = {{0, 0}, {25, 0}, {26, 51}, {76, 51}, {77, 102}, {229, 204}, {230, 255}, {255, 255}};
    for (const auto& c : cases) EXPECT_EQ(web_safe({c.in, c.in, c.in})[0], c.out) << int(c.in);

    EXPECT_EQ(Reduction::from_id("BLACK & WHITE"), Reduction::BlackWhite);
    EXPECT_EQ(Reduction::from_id("BLACKWHITE"), Reduction::BlackWhite);
    EXPECT_EQ(Reduction::from_id("grayscale"), Reduction::Gray);
    EXPECT_EQ(Reduction::from_id("gray"), Reduction::Gray);
    EXPECT_EQ(Reduction::from_id("greyscale"), std::nullopt);
    EXPECT_EQ(Reduction::from_id("Perceptual"), Reduction::Perceptual);
    EXPECT_EQ(Reduction::from_id(" web"), std::nullopt);
    EXPECT_EQ(Dither::from_id("No Dither"), Dither::None);
    EXPECT_EQ(Dither::from_id("NOISE"), Dither::Noise);
    EXPECT_EQ(Dither::from_id("dither"), std::nullopt);
}

}  // namespace
}  // namespace tarnolite_render::encode::quantize
