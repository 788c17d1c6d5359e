#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tarnolite/base/text.hpp"

namespace {

namespace text = tarnolite_base::text;
using namespace std::string_view_literals;

TEST(BaseText, AsciiFoldingLeavesOtherBytesAlone) {
    EXPECT_EQ(text::ascii_lower("MiXeD 09 _Z"), "mixed 09 _z");
    // UTF-8 bytes (here "É") are not letters to fold.
    EXPECT_EQ(text::ascii_lower("\xC3\x89T\xC3\xA9"), "\xC3\x89t\xC3\xA9");
    EXPECT_TRUE(text::iequals_ascii("Millimeters", "mILLIMETERS"));
    EXPECT_FALSE(text::iequals_ascii("mm", "mm "));
    EXPECT_FALSE(text::iequals_ascii("\xC3\x89", "\xC3\xA9"));
    EXPECT_TRUE(text::iequals_ascii("", ""));
}

TEST(BaseText, TrimsTheGivenSetOfBytes) {
    struct Case {
        std::string_view in, set, out;
    };
    const Case cases[] = {
        {" \t a b \r\n\f\v", text::ASCII_SPACE, "a b"},
        {"   ", text::ASCII_SPACE, ""},
        {"", text::ASCII_SPACE, ""},
        {"x", text::ASCII_SPACE, "x"},
        {"\0\0 name \0"sv, "\0"sv, " name "},
        {" \xC2\xA0x\xC2\xA0 ", text::ASCII_SPACE, "\xC2\xA0x\xC2\xA0"},  // no-break space is not ASCII
    };
    for (const Case& c : cases) EXPECT_EQ(text::trim(c.in, c.set), c.out) << c.in;
    // The result views the input.
    const std::string_view in = "  ab  ";
    EXPECT_EQ(text::trim(in).data(), in.data() + 2);
}

TEST(BaseText, TrimsUnicodeWhiteSpaceAndStopsAtMalformedBytes) {
    struct Case {
        std::string_view in, out;
    };
    const Case cases[] = {
        {"\xE3\x80\x80 Name\xC2\xA0\xE2\x80\xA8", "Name"},  // ideographic space, no-break space, line separator
        {"\xE2\x80\x8B" "a", "\xE2\x80\x8B" "a"},            // zero width space is not White_Space
        {"\xC2\x85\t", ""},                                  // next line (U+0085) only
        {" \xC0\xA0x\xC0\xA0 ", "\xC0\xA0x\xC0\xA0"},        // an overlong space is malformed, not white space
        {" \xE3\x80 ", "\xE3\x80"},                          // a cut-short sequence
        {"x \x80", "x \x80"},                                // a lone continuation byte at the end
        {"  ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(text::trim_white_space(c.in), c.out) << c.in;
}

TEST(BaseText, DecodesStrictly) {
    struct Case {
        std::string_view in;
        char32_t c;
        std::size_t length;
    };
    const Case cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA9", U'\u00E9', 2},
        {"\xE2\x82\xAC", U'\u20AC', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
        {"\xC1\xBF", 0, 0},          // overlong
        {"\xE0\x9F\xBF", 0, 0},      // overlong
        {"\xED\xA0\x80", 0, 0},      // surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xE2\x82", 0, 0},          // cut short
        {"\x80", 0, 0},              // continuation without a lead
        {"\xFF", 0, 0},
    };
    for (const Case& c : cases) {
        const text::Decoded d = text::decode_utf8(c.in, 0);
        EXPECT_EQ(d.length, c.length) << c.in;
        if (c.length != 0) {
            EXPECT_EQ(d.c, c.c) << c.in;
        }
        EXPECT_EQ(text::valid_utf8(c.in), c.length != 0) << c.in;
    }
}

TEST(BaseText, EncodesEveryLength) {
    for (const char32_t c : {U'\x24', U'\u00A2', U'\u20AC', U'\U00010348', U'\U0010FFFF'}) {
        const std::string s = text::utf8_of(c);
        const text::Decoded d = text::decode_utf8(s, 0);
        EXPECT_EQ(d.c, c);
        EXPECT_EQ(d.length, s.size());
    }
    std::string out = "a";
    text::append_utf8(out, U'\u00E9');
    EXPECT_EQ(out, "a\xC3\xA9");
}

TEST(BaseText, LossyRepairReplacesEachMaximalMalformedPrefix) {
    struct Case {
        std::string_view in, out;
    };
    const Case cases[] = {
        {"ok \xC3\xA9", "ok \xC3\xA9"},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        // A cut-short three-byte sequence is one replacement, not two.
        {"\xE2\x82" "x", "\xEF\xBF\xBD" "x"},
        // A surrogate's lead cannot go on past its first byte: three replacements.
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(text::lossy_utf8(c.in), c.out) << c.in;
}

}  // namespace
