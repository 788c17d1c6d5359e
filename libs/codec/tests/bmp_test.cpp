// The BMP decoder: both header families and the pixel layouts against a
// reference computed here, and damaged files refused in the right words, of
// the right kind, at the right byte.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnolite/codec/bmp.hpp"

namespace tarnolite_codec {
namespace {

using tarnolite_base::ReadErrorKind;
using Data = std::vector<std::uint8_t>;

void le(Data& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A 24-bit bitmap of 2 × 2 pixels with the 40-byte header, bottom row first:
// red, green above blue, white.
Data rgb24(std::int32_t height = 2) {
    Data b = {'B', 'M'};
    le(b, 14 + 40 + 16, 4);  // file size
    le(b, 0, 4);
    le(b, 54, 4);  // pixel data offset
    le(b, 40, 4);
    le(b, 2, 4);
    le(b, static_cast<std::uint32_t>(height), 4);
    le(b, 1, 2);   // planes
    le(b, 24, 2);  // bits
    le(b, 0, 4);   // no compression
    le(b, 16, 4);
    le(b, 2835, 4);
    le(b, 2835, 4);
    le(b, 0, 4);
    le(b, 0, 4);
    // Rows of 6 bytes padded to 8, blue-green-red.
    b.insert(b.end(), {0, 0, 255, 0, 255, 0, 0, 0});      // red, green
    b.insert(b.end(), {255, 0, 0, 255, 255, 255, 0, 0});  // blue, white
    return b;
}

// An 8-bit core-header (12-byte) bitmap of 3 × 1 pixels with a 3-entry palette.
Data core8() {
    Data b = {'B', 'M'};
    le(b, 14 + 12 + 9 + 4, 4);
    le(b, 0, 4);
    le(b, 14 + 12 + 9, 4);
    le(b, 12, 4);
    le(b, 3, 2);
    le(b, 1, 2);
    le(b, 1, 2);
    le(b, 8, 2);
    b.insert(b.end(), {0, 0, 0, 0, 0, 255, 255, 255, 255});  // black, red, white
    b.insert(b.end(), {2, 1, 0, 0});
    return b;
}

TEST(Bmp, DecodesBothHeaderFamiliesAndRowOrders) {
    const Data expected_rgb = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    // A negative height lists the rows top first.
    const Data expected_top_down = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    struct Case {
        const char* name;
        Data file;
        std::uint32_t width;
        std::uint32_t height;
        Data rgba;
    };
    const Case cases[] = {
        {"24-bit bottom-up", rgb24(), 2, 2, expected_rgb},
        {"24-bit top-down", rgb24(-2), 2, 2, expected_top_down},
        {"8-bit core header", core8(), 3, 1, {255, 255, 255, 255, 255, 0, 0, 255, 0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decode_bmp(c.file);
        ASSERT_TRUE(image) << image.error().message();
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->rgba, c.rgba);
    }
}

TEST(Bmp, DamagedFilesAreRefusedInWords) {
    auto with = [](Data b, std::size_t at, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return b;
    };
    auto cut = [](Data b, std::size_t size) {
        b.resize(size);
        return b;
    };
    const std::string short_file = "BMP: the file is cut short";
    struct Case {
        const char* name;
        Data file;
        ReadErrorKind kind;
        std::string message;
        std::optional<std::uint64_t> offset;
    };
    const Case cases[] = {
        {"shorter than a core header", cut(rgb24(), 25), ReadErrorKind::Truncated, short_file, 25},
        {"info header cut", cut(rgb24(), 40), ReadErrorKind::Truncated, short_file, 40},
        {"header size 20", with(rgb24(), 14, 20, 4), ReadErrorKind::Unsupported, "BMP: unknown header", 14},
        {"zero width", with(rgb24(), 18, 0, 4), ReadErrorKind::Malformed, "the image is empty", 18},
        {"rows missing", cut(rgb24(), 60), ReadErrorKind::Truncated, short_file, 60},
        {"pixels past the end", with(rgb24(), 10, 1000, 4), ReadErrorKind::Truncated, short_file, 70},
        {"compression 4", with(rgb24(), 30, 4, 4), ReadErrorKind::Unsupported, "BMP: compression 4 can't be read", 30},
        {"run-length at 24 bits", with(rgb24(), 30, 1, 4), ReadErrorKind::Malformed,
         "BMP: the run-length data doesn't match the header", 28},
        {"7-bit", with(rgb24(), 28, 7, 2), ReadErrorKind::Unsupported, "BMP: 7-bit images can't be read", 28},
        {"bit fields cut", cut(with(rgb24(), 30, 3, 4), 60), ReadErrorKind::Truncated, short_file, 58},
        {"core header cut", cut(core8(), 24), ReadErrorKind::Truncated, short_file, 24},
        {"too large", with(with(rgb24(), 18, 60000, 4), 22, 60000, 4), ReadErrorKind::TooLarge,
         "the image is too large to decode (60000 \u00d7 60000 pixels)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = decode_bmp(c.file);
        ASSERT_FALSE(got);
        EXPECT_EQ(got.error().message(), c.message);
        EXPECT_EQ(got.error().kind(), c.kind);
        EXPECT_EQ(got.error().offset(), c.offset);
    }
    // The budget: 2 × 2 pixels take 16 bytes.
    EXPECT_TRUE(decode_bmp(rgb24(), RasterLimits{.bytes = 16}));
    EXPECT_EQ(decode_bmp(rgb24(), RasterLimits{.bytes = 15}).error().kind(), ReadErrorKind::TooLarge);
}

}  // namespace
}  // namespace tarnolite_codec
