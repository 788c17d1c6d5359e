#include <gtest/gtest.h>

#include "tarnolite/format/base64.hpp"

namespace {

using tarnolite_format::base64_decode;
using tarnolite_format::base64_encode;

TEST(Base64, DecodesLeniently) {
    struct Case {
        const char* text;
        std::optional<std::vector<std::uint8_t>> bytes;
    };
    const Case cases[] = {
        {"QQ==", std::vector<std::uint8_t>{0x41}},
        {"QQ=", std::nullopt},
        {"Q Q = =", std::vector<std::uint8_t>{0x41}},
        {"Q=Q=", std::vector<std::uint8_t>{0x40}},
        {"====", std::vector<std::uint8_t>{0x00}},
        {"", std::vector<std::uint8_t>{}},
        {" \n\t", std::vector<std::uint8_t>{}},
        {"QUJD", std::vector<std::uint8_t>{'A', 'B', 'C'}},
        {"QU-D", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64_decode(c.text), c.bytes);
    }
}

TEST(Base64, EncodesEveryRemainderAndRoundTrips) {
    std::vector<std::uint8_t> bytes;
    for (int n = 0; n < 300; ++n) {
        const std::string text = base64_encode(bytes);
        ASSERT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
        ASSERT_EQ(base64_decode(text), bytes);
        bytes.push_back(static_cast<std::uint8_t>(n * 37 + 11));
    }
    EXPECT_EQ(base64_encode(std::vector<std::uint8_t>{'M', 'a'}), "TWE=");
}

}  // namespace
