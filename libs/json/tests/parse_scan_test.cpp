// The parser's fast paths against plain references: fractions converted
// without from_chars must give its bits exactly, and strings scanned eight
// bytes at a time must stop at the same byte as a byte-by-byte reading.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

#include "tarnolite/json/error.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace {

using tarnolite_json::Kind;
using tarnolite_json::Tree;

double reference(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

void expect_same_as_from_chars(const std::string& text) {
    SCOPED_TRACE(text);
    const auto tree = Tree::parse(text);
    ASSERT_TRUE(tree.has_value()) << tree.error().message();
    ASSERT_EQ(tree->root().kind(), Kind::Float);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(tree->root().as_float()), std::bit_cast<std::uint64_t>(reference(text)));
}

TEST(ParseNumbers, FractionsRoundLikeFromChars) {
    const char* const cases[] = {
        "0.0", "-0.0", "0.5", "25.0", "0.1", "0.2", "0.30000000000000004",
        // 2^53 and its neighbours, halfway cases rounding to even
        "9007199254740992.0", "9007199254740993.0", "9007199254740995.0", "4503599627370496.5",
        "4503599627370497.5", "18014398509481986.0",
        // nineteen and twenty significant digits, many zeros after the point
        "1844674407370955.1615", "9999999999999999999.0", "0.9999999999999999999", "12345678901234567890.5",
        "0.0000000000000000001", "0.00000000000000000000001", "1.7976931348623157", "32.071067811865476",
        "-57.071067811865476", "123456789.12345678", "1.00000000000000000000000001",
    };
    for (const char* c : cases) expect_same_as_from_chars(c);
}

TEST(ParseNumbers, RandomFractionsRoundLikeFromChars) {
    const std::uint64_t seed = 0x5EED'2026'1217ull;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 rng(seed);
    for (int i = 0; i < 100'000; ++i) {
        const int digits = 1 + static_cast<int>(rng() % 22);
        const int point = 1 + static_cast<int>(rng() % digits);  // digits before the point
        std::string text = rng() % 3 == 0 ? "-" : "";
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            // The integer part has no leading zero unless it is "0".
            const bool leading = d == 0 && point > 1;
            const int digit = rng() % 4 == 0 ? 9 : static_cast<int>(rng() % 10);
            text += static_cast<char>('0' + (leading && digit == 0 ? 1 : digit));
        }
        if (point == digits) text += ".0";
        expect_same_as_from_chars(text);
        if (HasFailure()) return;
    }
}

// A special byte at each place of the eight-byte window: the string ends,
// decodes or fails there exactly as read byte by byte.
TEST(ParseStrings, SpecialBytesAtEveryOffset) {
    for (std::size_t at = 0; at < 20; ++at) {
        SCOPED_TRACE(at);
        const std::string before(at, 'a');
        const std::string after(5, 'b');
        const auto read = [](const std::string& body) { return Tree::parse_owned("\"" + body + "\""); };

        const auto plain = read(before);
        ASSERT_TRUE(plain.has_value());
        EXPECT_EQ(plain->root().as_string(), before);

        const auto escaped = read(before + "\\n" + after);
        ASSERT_TRUE(escaped.has_value());
        EXPECT_EQ(escaped->root().as_string(), before + "\n" + after);

        const auto accented = read(before + "\xC3\xA9" + after);
        ASSERT_TRUE(accented.has_value());
        EXPECT_EQ(accented->root().as_string(), before + "\xC3\xA9" + after);

        const auto control = read(before + "\x01" + after);
        ASSERT_FALSE(control.has_value());
        EXPECT_EQ(control.error().message(),
                  "control character (\\u0000-\\u001F) found while parsing a string at line 1 column " +
                      std::to_string(at + 2));

        const auto invalid = read(before + "\xFF" + after);
        ASSERT_FALSE(invalid.has_value());
        EXPECT_EQ(invalid.error().message(),
                  "invalid unicode code point at line 1 column " + std::to_string(at + after.size() + 3));
    }
}

}  // namespace
