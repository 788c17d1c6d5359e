// Decoding for drawing: a small PNG decodes; junk, damage and images past the
// limits are reader errors of their kind.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "tarnolite/codec/decode_image.hpp"
#include "tarnolite/codec/png_chunk.hpp"

namespace tarnolite_codec {
namespace {

using tarnolite_base::ReadErrorKind;
using Data = std::vector<std::uint8_t>;

void be32(Data& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// An RGBA PNG of `width` × `height` whose header may claim another size;
// every pixel (10, 20, 30, 40).
Data rgba_png(std::uint32_t width, std::uint32_t height, std::uint32_t claimed_width = 0) {
    Data p = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Data ihdr;
    be32(ihdr, claimed_width ? claimed_width : width);
    be32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    png::chunk(p, {'I', 'H', 'D', 'R'}, ihdr);
    Data raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (std::uint32_t x = 0; x < width; ++x) raw.insert(raw.end(), {10, 20, 30, 40});
    }
    uLongf size = compressBound(raw.size());
    Data packed(size);
    compress(packed.data(), &size, raw.data(), raw.size());
    packed.resize(size);
    png::chunk(p, {'I', 'D', 'A', 'T'}, packed);
    png::chunk(p, {'I', 'E', 'N', 'D'}, {});
    return p;
}

TEST(DecodeImage, ReadsAPngAndRefusesTheRestByKind) {
    const auto image = decode_image(rgba_png(3, 2));
    ASSERT_TRUE(image) << image.error().message();
    EXPECT_EQ(image->width, 3u);
    EXPECT_EQ(image->height, 2u);
    Data pixels;
    for (int i = 0; i < 6; ++i) pixels.insert(pixels.end(), {10, 20, 30, 40});
    EXPECT_EQ(image->rgba, pixels);

    Data cut = rgba_png(3, 2);
    cut.resize(cut.size() - 20);
    struct Case {
        const char* name;
        Data bytes;
        std::uint64_t max_pixels;
        ReadErrorKind kind;
    };
    const Case cases[] = {
        {"junk", Data{'h', 'e', 'l', 'l', 'o'}, MAX_DECODED_PIXELS, ReadErrorKind::NotThisFormat},
        {"empty", Data{}, MAX_DECODED_PIXELS, ReadErrorKind::NotThisFormat},
        {"cut short", cut, MAX_DECODED_PIXELS, ReadErrorKind::Malformed},
        {"wider than a side may be", rgba_png(1, 1, MAX_DECODED_SIDE + 1), MAX_DECODED_PIXELS, ReadErrorKind::TooLarge},
        {"more pixels than asked for", rgba_png(3, 2), 5, ReadErrorKind::TooLarge},
        {"jpeg header only", Data{0xFF, 0xD8, 0xFF, 0xE0}, MAX_DECODED_PIXELS, ReadErrorKind::Malformed},
        {"tiff header only", Data{'I', 'I', 42, 0, 8, 0, 0, 0}, MAX_DECODED_PIXELS, ReadErrorKind::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = decode_image(c.bytes, c.max_pixels);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().kind(), c.kind);
        EXPECT_FALSE(got.error().message().empty());
    }
    EXPECT_TRUE(decode_image(rgba_png(3, 2), 6));
}

}  // namespace
}  // namespace tarnolite_codec
