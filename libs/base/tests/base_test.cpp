#include <expected>
#include <string>

#include <gtest/gtest.h>

#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/base/try.hpp"

namespace {

std::expected<int, std::string> parse_digit(char c) {
    if (c < '0' || c > '9') return std::unexpected(std::string("not a digit"));
    return c - '0';
}

std::expected<int, std::string> sum_digits(const char* s) {
    int total = 0;
    for (; *s; ++s) total += TARNOLITE_TRY(parse_digit(*s));
    return total;
}

std::expected<void, std::string> check_digit(char c) {
    TARNOLITE_TRY(parse_digit(c));
    return {};
}

TEST(Try, PropagatesTheFirstErrorAndUnwrapsValues) {
    EXPECT_EQ(sum_digits("123"), 6);
    EXPECT_EQ(sum_digits("1x3").error(), "not a digit");
    EXPECT_TRUE(check_digit('4').has_value());
    EXPECT_FALSE(check_digit('z').has_value());
}

TEST(InternalCheck, ThrowsOnlyWhenTheConditionFails) {
    EXPECT_NO_THROW(TARNOLITE_CHECK(1 + 1 == 2));
    EXPECT_THROW(TARNOLITE_CHECK(1 + 1 == 3), tarnolite_base::InternalError);
}

}  // namespace
