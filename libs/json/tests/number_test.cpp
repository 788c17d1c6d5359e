#include <bit>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/json/number.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_json {
namespace {

TEST(NumberFormat, F64Table) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {100.0, "100.0"},
        {-42.0, "-42.0"},
        {0.1, "0.1"},
        {12.5, "12.5"},
        {-0.375, "-0.375"},
        // Lower edge of plain notation: 1e-5 is plain, the next value down is not.
        {1e-5, "0.00001"},
        {0.000012345, "0.000012345"},
        {9.999999999999999e-6, "9.999999999999999e-6"},
        {1.5e-7, "1.5e-7"},
        // Upper edge: below 1e16 plain, from 1e16 exponent form.
        {1e15, "1000000000000000.0"},
        {9007199254740992.0, "9007199254740992.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {1.2345678901234568e20, "1.2345678901234568e+20"},
        {-1.25e300, "-1.25e+300"},
        {1152921504606846976.0, "1.152921504606847e+18"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {DBL_MIN, "2.2250738585072014e-308"},
        {5e-324, "5e-324"},  // smallest subnormal
        {1.5e-323, "1.5e-323"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f64_text(c.value), c.text);
    }
}

TEST(NumberFormat, F32Table) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {0.1f, "0.1"},
        {0.5f, "0.5"},
        {1.0f, "1.0"},
        {16777216.0f, "16777216.0"},
        {1e-6f, "0.000001"},
        {9.99e-7f, "9.99e-7"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e+13"},
        {FLT_MAX, "3.4028235e+38"},
        {1e-45f, "1e-45"},  // smallest subnormal
        {std::numeric_limits<float>::quiet_NaN(), "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f32_text(c.value), c.text);
    }
}

TEST(NumberFormat, MessagesQuoteFloatsInPlainNotation) {
    EXPECT_EQ(format_f64_plain(1e-7), "0.0000001");
    EXPECT_EQ(format_f64_plain(1e20), "100000000000000000000.0");
    EXPECT_EQ(format_f64_plain(2.0), "2.0");
    EXPECT_EQ(format_f64_plain(-1.5), "-1.5");
}

// Reads `text` as the only value of a tree and gives the 64-bit value.
double read_back_f64(const std::string& text) {
    auto tree = Tree::parse(text);
    EXPECT_TRUE(tree.has_value()) << text;
    return read_f64(tree->root()).value();
}

float read_back_f32(const std::string& text) {
    auto tree = Tree::parse(text);
    EXPECT_TRUE(tree.has_value()) << text;
    return read_f32(tree->root()).value();
}

// Whether `text` is in the form the convention asks for `exp10` (decimal
// exponent of the first significant digit) and the plain range [lo, hi].
void expect_notation(const std::string& text, int exp10, int lo, int hi) {
    const bool has_e = text.find('e') != std::string::npos;
    EXPECT_EQ(has_e, exp10 < lo || exp10 > hi) << text;
    if (has_e) {
        const auto e = text.find('e');
        EXPECT_TRUE(text[e + 1] == '+' || text[e + 1] == '-') << text;
    } else {
        EXPECT_NE(text.find('.'), std::string::npos) << text;
    }
}

// In the plain range the text must be the shortest fixed notation that reads
// back (what std::to_chars gives in fixed format), with ".0" when integral.
std::string plain_oracle(double v) {
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string s(buf, res.ptr);
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

// The decimal exponent of the shortest digits, as scientific notation shows it.
int decimal_exponent(double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string s(buf, res.ptr);
    return std::stoi(s.substr(s.find('e') + 1));
}

TEST(NumberFormat, F64RoundTripsBitForBit) {
    const unsigned seed = 20240611;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 rng(seed);
    for (int i = 0; i < 20000; ++i) {
        double v = std::bit_cast<double>(rng());
        if (!std::isfinite(v)) continue;
        if (i % 4 == 1) v = static_cast<double>(static_cast<std::int64_t>(rng() >> (rng() % 64)));  // integral
        if (i % 4 == 2) v = std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 80));
        const std::string text = f64_text(v);
        const double back = read_back_f64(text);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << text;
        if (v != 0) expect_notation(text, decimal_exponent(v), -5, 15);
        if (v == 0 || (std::fabs(v) >= 1e-5 && std::fabs(v) < 1e16)) {
            ASSERT_EQ(text, plain_oracle(v));
        }
    }
}

TEST(NumberFormat, ShortDecimalsMatchTheShortestFixedForm) {
    const unsigned seed = 99;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 rng(seed);
    const double scales[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e12};
    for (int i = 0; i < 200000; ++i) {
        // Decimals with few digits, of every magnitude of the plain range.
        const auto digits = static_cast<double>(rng() % 100000000);
        double v = digits / scales[rng() % std::size(scales)];
        if (i % 3 == 0) v = -v;
        if (i % 5 == 0) v = std::nextafter(v, 1e300);  // one step off: no short form
        if (v == 0 || std::fabs(v) < 1e-5 || std::fabs(v) >= 1e16) continue;
        ASSERT_EQ(f64_text(v), plain_oracle(v)) << std::bit_cast<std::uint64_t>(v);
    }
}

TEST(NumberFormat, F32RoundTripsBitForBit) {
    const unsigned seed = 7;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    for (int i = 0; i < 20000; ++i) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isfinite(v)) continue;
        const std::string text = f32_text(v);
        const float back = read_back_f32(text);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v)) << text;
    }
}

TEST(NumberFormat, InMemoryValueWidensF32) {
    nlohmann::json value;
    {
        Writer w(value);
        w.begin_array();
        w.f32(0.1f);
        w.f32(0.5f);
        w.f64(0.1);
        w.f32(std::numeric_limits<float>::infinity());
        w.end_array();
    }
    EXPECT_EQ(to_compact_text(value), "[0.10000000149011612,0.5,0.1,null]");
    std::string text;
    Writer t(text, Writer::Layout::Compact);
    t.f32(0.1f);
    EXPECT_EQ(text, "0.1");
}

TEST(NumberRead, FractionsRoundOnceTo64BitsThenTo32) {
    EXPECT_EQ(read_back_f64("0.1"), 0.1);
    EXPECT_EQ(read_back_f32("0.1"), 0.1f);
    EXPECT_EQ(read_back_f64("2.2250738585072011e-308"), 2.2250738585072009e-308);  // subnormal boundary
    EXPECT_EQ(read_back_f64("1e-400"), 0.0);
    EXPECT_TRUE(std::signbit(read_back_f64("-1e-400")));
    EXPECT_EQ(read_back_f64("4.9e-324"), 5e-324);
    // Beyond the 32-bit range a 32-bit target becomes infinite.
    EXPECT_EQ(read_back_f32("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(read_back_f32("-1e39"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(read_back_f32("3.4028235e38"), FLT_MAX);
    EXPECT_EQ(narrow_to_f32(0x1.fffffefffffffp+127), FLT_MAX);
    EXPECT_EQ(narrow_to_f32(0x1.ffffffp+127), std::numeric_limits<float>::infinity());
}

TEST(NumberRead, IntegersGoToTheNearestValueOfTheWidth) {
    EXPECT_EQ(read_back_f32("16777217"), 16777216.0f);
    EXPECT_EQ(read_back_f32("16777219"), 16777220.0f);
    EXPECT_EQ(read_back_f32("-16777219"), -16777220.0f);
    EXPECT_EQ(read_back_f64("9007199254740993"), 9007199254740992.0);
    EXPECT_EQ(read_back_f64("18446744073709551615"), 18446744073709551616.0);
    // Too long for 64 bits: read as a float from its full text.
    EXPECT_EQ(read_back_f64("123456789012345678901234567890"), 1.2345678901234568e29);
    EXPECT_EQ(read_back_f64("-9223372036854775808"), -9223372036854775808.0);
}

}  // namespace
}  // namespace tarnolite_json
