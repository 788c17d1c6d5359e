// Unpacking takes a one-pass decoder for sound members and zlib for the rest:
// whatever the damage, the words and the bytes are zlib's, and a sound member
// (trailing bytes, a misleading stated size, a header with a name) unpacks
// to its body.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "native_fixtures.hpp"
#include "tarnolite/format/reader.hpp"

namespace tarnolite_format {
namespace {

Bytes body_text() {
    Bytes body;
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "{\"id\":" + std::to_string(i * 7919 % 10007) + ",\"x\":" + std::to_string(i) + "},";
        body.insert(body.end(), line.begin(), line.end());
    }
    return body;
}

std::string words(const FormatResult<Unpacked>& r) { return r ? "sound" : r.error().message(); }

TEST(UnpackDamage, SoundMembersUnpackAndDamageKeepsZlibsWords) {
    const Bytes body = body_text();
    const Bytes good = testing::gzip(body, 6);
    const std::size_t n = good.size();
    struct Row {
        const char* what;
        Bytes bytes;
        std::string expected;
    };
    Bytes crc = good;
    crc[n - 6] ^= 0x01;
    Bytes length = good;
    length[n - 3] ^= 0x01;
    Bytes data = good;
    data[n / 2] ^= 0x55;
    Bytes trailing = good;
    trailing.insert(trailing.end(), {'x', 'y', 'z', 'w'});
    Bytes named = good;
    named[3] = 0x08;  // FNAME
    named.insert(named.begin() + 10, {'a', '.', 'j', 0});
    Bytes header_crc = good;
    header_crc[3] = 0x02;  // FHCRC with a wrong check
    header_crc.insert(header_crc.begin() + 10, {0x00, 0x00});
    Bytes reserved = good;
    reserved[3] = 0x20;
    const Row rows[] = {
        {"sound", good, "sound"},
        {"bad CRC", crc, "not a Tarnolite file: damaged compressed data: incorrect data check"},
        {"bad length", length, "not a Tarnolite file: damaged compressed data: incorrect length check"},
        {"trailing bytes", trailing, "sound"},
        {"file name", named, "sound"},
        {"header check", header_crc, "not a Tarnolite file: damaged compressed data: header crc mismatch"},
        {"reserved flags", reserved, "not a Tarnolite file: damaged compressed data: unknown header flags set"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto r = unpack(row.bytes);
        EXPECT_EQ(words(r), row.expected);
        if (r) {
            EXPECT_TRUE(std::equal(r->body.begin(), r->body.end(), body.begin(), body.end()));
        }
    }
    // Damage inside the data: whatever zlib says, it says it here too.
    const auto damaged = unpack(data);
    ASSERT_FALSE(damaged);
    EXPECT_TRUE(damaged.error().message().starts_with("not a Tarnolite file: damaged compressed data: "));
    EXPECT_NE(damaged.error().message(), "not a Tarnolite file: damaged compressed data: ");
}

}  // namespace
}  // namespace tarnolite_format
