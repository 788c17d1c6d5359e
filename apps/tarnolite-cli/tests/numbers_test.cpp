#include "numbers.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarnolite_cli {
namespace {

TEST(Numbers, DecimalNumbersAsTyped) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {"2", 2.0},       {"+2", 2.0},     {"-0.5", -0.5},  {".5", 0.5},      {"5.", 5.0},
        {"1e3", 1000.0},  {"1E-2", 0.01},  {"inf", inf},    {"-Infinity", -inf}, {"1e999", inf},
        {"-1e999", -inf}, {"1e-999", 0.0}, {"", std::nullopt}, {"+", std::nullopt}, {"++2", std::nullopt},
        {"+-2", std::nullopt}, {" 2", std::nullopt}, {"2 ", std::nullopt}, {"abc", std::nullopt},
        {"0x10", std::nullopt}, {"nan(1)", std::nullopt}, {"1,5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_number(c.text), c.value);
    }
    const auto nan = parse_number("NaN");
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
}

TEST(Numbers, IndicesAreDigitsWithAnOptionalPlus) {
    const struct {
        std::string text;
        std::optional<std::uint64_t> value;
    } cases[] = {
        {"0", 0u},  {"+2", 2u}, {"007", 7u}, {"18446744073709551615", 18446744073709551615u},
        {"18446744073709551616", std::nullopt}, {"-1", std::nullopt}, {"+", std::nullopt}, {"++1", std::nullopt},
        {"1.0", std::nullopt}, {"", std::nullopt}, {" 1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_index(c.text), c.value);
    }
}

TEST(Numbers, NonFiniteParametersAreNull) {
    EXPECT_TRUE(number_value(std::numeric_limits<double>::infinity()).is_null());
    EXPECT_TRUE(number_value(std::nan("")).is_null());
    EXPECT_EQ(number_value(0.5), nlohmann::json(0.5));
}

}  // namespace
}  // namespace tarnolite_cli
