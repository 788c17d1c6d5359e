// Decoding for drawing: a small PNG decodes; junk, damage and images past the
// limits are reader errors of their kind.
#include <cstdint>
#include <fstream>
#include <iterator>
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

Data read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Data(std::istreambuf_iterator<char>(in), {});
}

// Decoding work grows with the pixels, not with a count the file gives: a
// progressive JPEG of hundreds of repeated scans is refused in words before
// it costs minutes, and one at the limit still decodes.
TEST(DecodeImage, RefusesAJpegOfTooManyScans) {
    // many_scans.jpg is progressive.jpg with its last scan repeated 400 times.
    const Data bomb = read_file("../fuzz/corpus/jpeg/many_scans.jpg");
    ASSERT_GT(bomb.size(), 4000u);
    const auto refused = decode_image(bomb);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), ReadErrorKind::TooLarge);
    EXPECT_EQ(refused.error().message(), "JPEG: the file has more than 256 scans");

    // progressive.jpg has nine scans; its last one (11 bytes before the end
    // marker) repeated up to the limit is still an image.
    const Data plain = read_file("../fuzz/corpus/jpeg/progressive.jpg");
    ASSERT_GT(plain.size(), 13u);
    const Data last(plain.end() - 13, plain.end() - 2);
    ASSERT_EQ(last[0], 0xFF);
    ASSERT_EQ(last[1], 0xDA);
    Data at_limit(plain.begin(), plain.end() - 2);
    for (int scan = 9; scan < MAX_JPEG_SCANS; ++scan) at_limit.insert(at_limit.end(), last.begin(), last.end());
    at_limit.insert(at_limit.end(), {0xFF, 0xD9});
    const auto image = decode_image(at_limit);
    ASSERT_TRUE(image) << image.error().message();
    EXPECT_EQ(image->rgba, decode_image(plain)->rgba);
}

// A GIF of two colours (red, blue) whose first frame is `first` and whose
// second frame, when asked for, claims 65535 × 65535 pixels in three bytes.
Data two_frame_gif(std::uint16_t canvas_width, bool huge_second) {
    Data g = {'G', 'I', 'F', '8', '9', 'a', static_cast<std::uint8_t>(canvas_width), 0, 1, 0, 0x80, 0, 0,
              255, 0, 0, 0, 0, 255};
    // A frame of 2 × 1 pixels, indices 0 and 1: clear, 0, 1, end in 3-bit codes.
    g.insert(g.end(), {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x44, 0x0A, 0});
    if (huge_second) g.insert(g.end(), {0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 1, 0x2C, 0});
    g.push_back(0x3B);
    return g;
}

TEST(DecodeImage, ReadsOnlyTheFirstFrameOfAGif) {
    for (bool huge_second : {false, true}) {
        SCOPED_TRACE(huge_second ? "huge second frame" : "one frame");
        const auto image = decode_image(two_frame_gif(2, huge_second));
        ASSERT_TRUE(image) << image.error().message();
        EXPECT_EQ(image->rgba, (Data{255, 0, 0, 255, 0, 0, 255, 255}));
    }
    // The first frame itself is held to the pixel limit, not only the canvas.
    const auto refused = decode_image(two_frame_gif(1, false), 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), ReadErrorKind::TooLarge);
    EXPECT_EQ(refused.error().message(), "GIF: the image is too large to draw (2 \u00d7 1 pixels)");
}

}  // namespace
}  // namespace tarnolite_codec
