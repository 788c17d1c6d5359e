#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarnolite/base/byte_cursor.hpp"
#include "tarnolite/base/try.hpp"

namespace {

using tarnolite_base::ByteCursor;
using tarnolite_base::ByteOrder;
using tarnolite_base::ReaderError;
using tarnolite_base::ReadErrorKind;
using tarnolite_base::ReadResult;

constexpr std::string_view CUT = "the test file is cut short";

TEST(ByteCursor, ReadsBothByteOrdersAndMovesPastWhatItRead) {
    const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
                                             0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11};
    ByteCursor in(bytes, CUT);
    EXPECT_EQ(in.u8(), 0x01);
    EXPECT_EQ(in.be16(), 0x0203);
    EXPECT_EQ(in.le16(), 0x0504);
    EXPECT_EQ(in.be32(), 0x06070809u);
    EXPECT_EQ(in.pos(), 9u);
    EXPECT_EQ(in.le64(), 0x11100F0E0D0C0B0AULL);
    EXPECT_TRUE(in.at_end());

    ByteCursor again(bytes, CUT);
    EXPECT_EQ(again.u32(ByteOrder::Little), 0x04030201u);
    EXPECT_EQ(again.be64(), 0x05060708090A0B0CULL);
    EXPECT_EQ(again.le32(), 0x100F0E0Du);
    EXPECT_EQ(again.remaining(), 1u);
}

// Every read that would pass the end answers the cursor's sentence at its
// offset and leaves the cursor where it stood, however few bytes are left.
TEST(ByteCursor, ReadsPastTheEndAreTruncatedAndMoveNothing) {
    using Read = std::function<bool(ByteCursor&)>;
    const struct {
        const char* name;
        std::size_t width;
        Read read;
    } reads[] = {
        {"u8", 1, [](ByteCursor& c) { return c.u8().has_value(); }},
        {"be16", 2, [](ByteCursor& c) { return c.be16().has_value(); }},
        {"le32", 4, [](ByteCursor& c) { return c.le32().has_value(); }},
        {"be64", 8, [](ByteCursor& c) { return c.be64().has_value(); }},
        {"bytes(5)", 5, [](ByteCursor& c) { return c.bytes(5).has_value(); }},
        {"sub(3)", 3, [](ByteCursor& c) { return c.sub(3).has_value(); }},
        {"skip(6)", 6, [](ByteCursor& c) { return c.skip(6).has_value(); }},
    };
    const std::vector<std::uint8_t> bytes(10, 0xAA);
    for (const auto& read : reads) {
        for (std::size_t start = 0; start <= bytes.size(); ++start) {
            SCOPED_TRACE(std::string(read.name) + " from " + std::to_string(start));
            ByteCursor in(bytes, CUT, 100);
            ASSERT_TRUE(in.seek(start));
            const bool fits = start + read.width <= bytes.size();
            EXPECT_EQ(read.read(in), fits);
            if (fits) {
                EXPECT_EQ(in.pos(), start + read.width);
                continue;
            }
            EXPECT_EQ(in.pos(), start);
            const ReaderError error = in.cut_short();
            EXPECT_EQ(error.kind(), ReadErrorKind::Truncated);
            EXPECT_EQ(error.offset(), 100 + start);
            EXPECT_EQ(error.message(), CUT);
        }
    }
}

TEST(ByteCursor, LengthsFromTheFileNeverWrapAround) {
    const std::vector<std::uint8_t> bytes(16, 0);
    ByteCursor in(bytes, CUT);
    ASSERT_TRUE(in.skip(4));
    constexpr std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    EXPECT_FALSE(in.bytes(huge));
    EXPECT_FALSE(in.skip(huge - 2));
    EXPECT_FALSE(in.sub(std::uint64_t{1} << 40));
    EXPECT_FALSE(in.seek(huge));
    EXPECT_FALSE(in.at(17));
    EXPECT_EQ(in.pos(), 4u);
    // Standing at the very end is allowed; reading there is not.
    auto end = in.at(16);
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->at_end());
    EXPECT_FALSE(end->u8());
    EXPECT_EQ(in.pos(), 4u);
}

// A section's cursor reports the offsets of the whole input, so an error deep
// inside names the byte a person would look at in a hex viewer.
TEST(ByteCursor, SectionsKeepTheOffsetsOfTheWholeInput) {
    const std::vector<std::uint8_t> bytes = {'H', 'D', 0x00, 0x03, 'a', 'b', 'c', 0xFF};
    ByteCursor in(bytes, CUT);
    EXPECT_TRUE(in.looking_at("HD"));
    EXPECT_FALSE(in.looking_at("HDR"));
    ASSERT_TRUE(in.skip(2));
    const std::uint16_t length = *in.be16();
    auto section = in.sub(length);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->size(), 3u);
    EXPECT_EQ(section->offset(), 4u);
    EXPECT_TRUE(section->looking_at("abc"));
    ASSERT_TRUE(section->skip(2));
    EXPECT_FALSE(section->be16());
    EXPECT_EQ(section->cut_short().offset(), 6u);
    EXPECT_EQ(in.offset(), 7u);
    EXPECT_EQ(in.u8(), 0xFF);
    const ReaderError bad = in.fail(ReadErrorKind::Malformed, "the test file's trailer is damaged");
    EXPECT_EQ(bad.kind(), ReadErrorKind::Malformed);
    EXPECT_EQ(bad.offset(), 8u);
    EXPECT_EQ(bad.message(), "the test file's trailer is damaged");
}

// The pattern readers follow: TARNOLITE_TRY on each read, the first failure
// is the reader's answer.
struct Chunk {
    std::uint32_t tag = 0;
    std::vector<std::uint8_t> payload;
};

ReadResult<std::vector<Chunk>> chunks(std::span<const std::uint8_t> file) {
    ByteCursor in(file, CUT);
    if (!in.looking_at("CHNK")) {
        return tarnolite_base::read_failure(ReadErrorKind::NotThisFormat, "not a test file", 0);
    }
    TARNOLITE_TRY(in.skip(4));
    std::vector<Chunk> out;
    while (!in.at_end()) {
        Chunk chunk;
        chunk.tag = TARNOLITE_TRY(in.be32());
        const std::uint32_t length = TARNOLITE_TRY(in.le32());
        const auto payload = TARNOLITE_TRY(in.bytes(length));
        chunk.payload.assign(payload.begin(), payload.end());
        out.push_back(std::move(chunk));
    }
    return out;
}

TEST(ByteCursor, ReadersPropagateTheFirstFailure) {
    const std::vector<std::uint8_t> good = {'C', 'H', 'N', 'K', 0, 0, 0, 7, 2, 0, 0, 0, 'h', 'i'};
    const auto read = chunks(good);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->front().tag, 7u);
    EXPECT_EQ(read->front().payload.size(), 2u);

    std::vector<std::uint8_t> lying = good;
    lying[8] = 0xFF;  // a length past the end
    EXPECT_EQ(chunks(lying).error(), ReaderError(ReadErrorKind::Truncated, std::string(CUT), 12));

    const std::vector<std::uint8_t> other = {'P', 'K'};
    EXPECT_EQ(chunks(other).error().kind(), ReadErrorKind::NotThisFormat);
    EXPECT_EQ(chunks(other).error().message(), "not a test file");
}

}  // namespace
