// The PSD and PSB reader: header checks in their order, the resolution and
// transparency found before the image data, and the three compressions.
#include "tarnolite/codec/psd.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include "psd_support.hpp"

namespace tarnolite_codec::psd {
namespace {

using tarnolite_codec::testing::PsdBuilder;
using Data = std::vector<std::uint8_t>;

ReadResult<PsdHeader> read_header(const Data& bytes) { return header(bytes); }

TEST(PsdRead, HeaderChecksInOrder) {
    struct Case {
        const char* name;
        PsdBuilder psd;
        const char* error;  // null: accepted
    };
    auto with = [](auto change) {
        PsdBuilder b;
        change(b);
        return b;
    };
    const Case cases[] = {
        {"plain RGB", PsdBuilder{}, nullptr},
        {"version 3", with([](PsdBuilder& b) { b.version = 3; }), "not a PSD file"},
        {"PSD side 30000", with([](PsdBuilder& b) { b.width = 30000; }), nullptr},
        {"PSD side 30001", with([](PsdBuilder& b) { b.height = 30001; }), "the PSD file's header is damaged"},
        {"PSB side 300000", with([](PsdBuilder& b) { b.version = 2, b.width = 300000; }), nullptr},
        {"PSB side 300001", with([](PsdBuilder& b) { b.version = 2, b.width = 300001; }), "the PSD file's header is damaged"},
        {"zero height", with([](PsdBuilder& b) { b.height = 0; }), "the PSD file's header is damaged"},
        {"RGB with 2 channels", with([](PsdBuilder& b) { b.channels = 2; }), "the PSD file's header is damaged"},
        {"CMYK with 3 channels", with([](PsdBuilder& b) { b.mode = 4; }), "the PSD file's header is damaged"},
        {"57 channels", with([](PsdBuilder& b) { b.channels = 57; }), "the PSD file's header is damaged"},
        {"32-bit CMYK", with([](PsdBuilder& b) { b.mode = 4, b.channels = 4, b.depth = 32; }),
         "32-bit PSD files in this colour mode can't be read"},
        {"32-bit Lab", with([](PsdBuilder& b) { b.mode = 9, b.depth = 32; }),
         "32-bit PSD files in this colour mode can't be read"},
        {"8-bit Bitmap", with([](PsdBuilder& b) { b.mode = 0; }), "8-bit PSD files in this colour mode can't be read"},
        {"16-bit Indexed", with([](PsdBuilder& b) { b.mode = 2, b.depth = 16; }),
         "16-bit PSD files in this colour mode can't be read"},
        {"mode 5", with([](PsdBuilder& b) { b.mode = 5; }), "the PSD file has an unknown colour mode (5)"},
        {"mode first", with([](PsdBuilder& b) { b.mode = 11, b.channels = 0; }),
         "the PSD file has an unknown colour mode (11)"},
        {"multichannel", with([](PsdBuilder& b) { b.mode = 7; }),
         "Multichannel PSD files can't be read: save it in RGB, CMYK or Grayscale mode"},
        {"duotone", with([](PsdBuilder& b) { b.mode = 8, b.channels = 1; }), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = read_header(c.psd.bytes());
        if (c.error) {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error().message(), c.error);
        } else {
            ASSERT_TRUE(got) << got.error().message();
        }
    }
    const auto duotone = read_header(with([](PsdBuilder& b) { b.mode = 8, b.channels = 1; }).bytes());
    EXPECT_EQ(duotone->mode, PsdMode::Grayscale);

    // A whole header with nothing after it fails at the first section.
    EXPECT_EQ(read_header(PsdBuilder{}.header_only()).error().message(), "the PSD file is cut short");
    Data short_header = PsdBuilder{}.header_only();
    short_header.resize(20);
    EXPECT_EQ(read_header(short_header).error().message(), "the PSD file is cut short");

    PsdBuilder psb;
    psb.version = 2;
    const Data bytes = psb.bytes();
    EXPECT_TRUE(is_psd(bytes));
    EXPECT_TRUE(is_psb(bytes));
    Data odd = bytes;
    odd[4] = 1;
    EXPECT_FALSE(is_psd(odd));
    EXPECT_FALSE(is_psb(odd));
}

TEST(PsdRead, ResolutionFromTheImageResources) {
    PsdBuilder b;
    // 28.3465 pixels per centimetre.
    b.resources = PsdBuilder::resolution_resource(static_cast<std::uint32_t>(28.3465 * 65536), 2, 300u << 16, 1);
    const auto r = resolution(b.bytes());
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->first, 72.0, 1e-3);
    EXPECT_EQ(r->second, 300.0);

    b.resources = PsdBuilder::resolution_resource(72u << 16, 1, 72u << 16, 1, 15);
    EXPECT_FALSE(resolution(b.bytes()));
    b.resources.clear();
    EXPECT_FALSE(resolution(b.bytes()));
    // A resource that runs past its section.
    b.resources = PsdBuilder::resolution_resource(72u << 16, 1, 72u << 16, 1);
    b.resources.resize(b.resources.size() - 3);
    EXPECT_FALSE(resolution(b.bytes()));
}

TEST(PsdRead, MergedTransparencyFromTheLayerCount) {
    EXPECT_TRUE(merged_alpha(PsdBuilder::layer_count(-1), false));
    EXPECT_FALSE(merged_alpha(PsdBuilder::layer_count(3), false));
    EXPECT_TRUE(merged_alpha(PsdBuilder::layer_count(-2, true), true));
    EXPECT_FALSE(merged_alpha({}, false));

    // A 16-bit document: empty layer information, then tagged blocks.
    auto tagged = [](bool negative) {
        Data l;
        PsdBuilder::be(l, 0, 4);  // layer information
        PsdBuilder::be(l, 0, 4);  // global layer mask
        PsdBuilder::text(l, "8BIM");
        PsdBuilder::text(l, "Patt");
        PsdBuilder::be(l, 3, 4);
        l.insert(l.end(), {1, 2, 3, 0});  // three bytes and the pad to four
        PsdBuilder::text(l, "8BIM");
        PsdBuilder::text(l, "Lr16");
        PsdBuilder::be(l, 2, 4);
        PsdBuilder::be(l, static_cast<std::uint16_t>(negative ? -1 : 1), 2);
        return l;
    };
    EXPECT_TRUE(merged_alpha(tagged(true), false));
    EXPECT_FALSE(merged_alpha(tagged(false), false));
}

PsdHeader two_rows(std::uint16_t channels = 1, bool psb = false) {
    PsdHeader h;
    h.channels = channels;
    h.width = 4;
    h.height = 2;
    h.depth = 8;
    h.psb = psb;
    return h;
}

TEST(PsdRead, PackBitsRowsAreFoundByTheirCounts) {
    Data image;
    PsdBuilder::be(image, 1, 2);
    PsdBuilder::be(image, 7, 2);  // row 0: 7 bytes of which the decoder needs fewer
    PsdBuilder::be(image, 2, 2);  // row 1 ends early
    // Row 0: 128 (skipped), a run of 6 cut at the row's end, then junk.
    image.insert(image.end(), {128, 251, 9, 0xAA, 0xBB, 0xCC, 0xDD});
    // Row 1: a literal of 3 whose bytes run out after one.
    image.insert(image.end(), {2, 5});
    const auto planes = channel_data(image, two_rows(), 1, 4);
    ASSERT_TRUE(planes) << planes.error().message();
    EXPECT_EQ(*planes, (Data{9, 9, 9, 9, 5, 0, 0, 0}));

    // The same with 32-bit counts in a PSB.
    Data psb;
    PsdBuilder::be(psb, 1, 2);
    PsdBuilder::be(psb, 2, 4);
    PsdBuilder::be(psb, 2, 4);
    psb.insert(psb.end(), {253, 1, 253, 2});
    const auto big = channel_data(psb, two_rows(1, true), 1, 4);
    ASSERT_TRUE(big) << big.error().message();
    EXPECT_EQ(*big, (Data{1, 1, 1, 1, 2, 2, 2, 2}));

    // The whole table must be there even when fewer planes are asked for.
    Data short_table;
    PsdBuilder::be(short_table, 1, 2);
    PsdBuilder::be(short_table, 0, 2);
    PsdBuilder::be(short_table, 0, 2);
    EXPECT_EQ(channel_data(short_table, two_rows(2), 1, 4).error().message(), "the PSD file is cut short");
    Data overrun = image;
    overrun[3] = 50;
    EXPECT_EQ(channel_data(overrun, two_rows(), 1, 4).error().message(), "the PSD file is cut short");
}

Data zipped(const Data& plain, std::uint16_t compression) {
    uLongf size = compressBound(plain.size());
    Data out(size);
    compress(out.data(), &size, plain.data(), plain.size());
    out.resize(size);
    Data image;
    PsdBuilder::be(image, compression, 2);
    image.insert(image.end(), out.begin(), out.end());
    return image;
}

TEST(PsdRead, RawAndZippedPlanes) {
    const Data plain{1, 2, 3, 4, 5, 6, 7, 8};
    Data raw;
    PsdBuilder::be(raw, 0, 2);
    raw.insert(raw.end(), plain.begin(), plain.end());
    EXPECT_EQ(channel_data(raw, two_rows(), 1, 4).value(), plain);
    raw.pop_back();
    EXPECT_EQ(channel_data(raw, two_rows(), 1, 4).error().message(), "the PSD file is cut short");

    EXPECT_EQ(channel_data(zipped(plain, 2), two_rows(), 1, 4).value(), plain);
    // Prediction: each byte after the first of a row adds the previous one.
    EXPECT_EQ(channel_data(zipped({1, 1, 1, 1, 9, 1, 0, 255}, 3), two_rows(), 1, 4).value(),
              (Data{1, 2, 3, 4, 9, 10, 10, 9}));
    PsdHeader sixteen = two_rows();
    sixteen.depth = 16;
    EXPECT_EQ(channel_data(zipped({0x00, 0x01, 0xFF, 0xFF, 0, 0, 0, 0}, 3), sixteen, 1, 4).value(),
              (Data{0x00, 0x01, 0x00, 0x00, 0, 0, 0, 0}));
    PsdHeader thirty_two = two_rows();
    thirty_two.depth = 32;
    EXPECT_EQ(channel_data(zipped(plain, 3), thirty_two, 1, 4).error().message(),
              "zipped 32-bit PSD image data with prediction can't be read");

    EXPECT_EQ(channel_data(zipped({1, 2, 3}, 2), two_rows(), 1, 4).error().message(), "the PSD file is cut short");
    Data corrupt = zipped(plain, 2);
    corrupt[2] ^= 0xFF;
    EXPECT_TRUE(channel_data(corrupt, two_rows(), 1, 4).error().message().starts_with("the PSD file's image data can't be read: "));
    EXPECT_EQ(channel_data(Data{0, 4}, two_rows(), 1, 4).error().message(),
              "the PSD file's image data uses an unknown compression (4)");
    EXPECT_EQ(channel_data(Data{0}, two_rows(), 1, 4).error().message(), "the PSD file is cut short");
}

}  // namespace
}  // namespace tarnolite_codec::psd
