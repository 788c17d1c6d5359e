#include "tarnolite/doc/units.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace tarnolite_doc {
namespace {

TEST(ParseMeasure, ReadsNumbersUnitsPicasAndArithmetic) {
    struct Row {
        const char* text;
        Unit unit;
        std::optional<double> expected;
    };
    const Row rows[] = {
        {"210 mm", Unit::Points, 595.2755905511812},
        {"210mm", Unit::Points, 595.2755905511812},
        {"210\u00a0mm", Unit::Points, 595.2755905511812},
        {"12", Unit::Millimeters, 34.01574803149607},
        {"12", Unit::Points, 12.0},
        {"1p6", Unit::Millimeters, 18.0},
        {"1p", Unit::Points, 12.0},
        {"1.5p", Unit::Points, 18.0},
        {"-1p6", Unit::Points, -6.0},
        {"+1p6", Unit::Points, 18.0},
        {"p6", Unit::Points, std::nullopt},
        {"1p6 pt", Unit::Points, std::nullopt},
        {"2 px", Unit::Points, 2.0},
        {"6 pc", Unit::Points, 72.0},
        {"5'", Unit::Points, 4320.0},
        {"5 ft", Unit::Points, 4320.0},
        {"5\"", Unit::Points, 360.0},
        {"5 MM", Unit::Points, std::nullopt},
        {"8.5 in / 2", Unit::Points, 306.0},
        {"10 * 2 mm", Unit::Points, 56.69291338582678},
        {"1 / 0", Unit::Points, std::nullopt},
        {"1 / 0 mm", Unit::Points, std::nullopt},
        {"6 / 2 * 3", Unit::Points, 9.0},
        {"6 * 2 / 3", Unit::Points, std::nullopt},
        {"3 * -2", Unit::Points, std::nullopt},
        {"5 - -3", Unit::Points, std::nullopt},
        {"10 + -2", Unit::Points, 8.0},
        {"10 +", Unit::Points, std::nullopt},
        {"10 - 2 - 3", Unit::Points, 5.0},
        {"2 * 3 + 1", Unit::Points, 7.0},
        {"-5", Unit::Points, -5.0},
        {"+5", Unit::Points, std::nullopt},
        {"1e3", Unit::Points, std::nullopt},
        {"1e3p", Unit::Points, 12000.0},
        {"", Unit::Points, std::nullopt},
        {"   ", Unit::Points, std::nullopt},
        {"-.5", Unit::Points, -0.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parse_measure(row.text, row.unit), row.expected);
    }
    // A long chain of operators is refused instead of nesting without bound.
    std::string chain = "1";
    for (int i = 0; i < 100000; ++i) chain += "+1";
    EXPECT_EQ(parse_measure(chain, Unit::Points), std::nullopt);
    std::string short_chain = "1";
    for (int i = 0; i < 20; ++i) short_chain += " + 1";
    EXPECT_EQ(parse_measure(short_chain, Unit::Points), 21.0);
    const std::string digits(400, '9');
    EXPECT_EQ(parse_measure(digits, Unit::Points), HUGE_VAL);
    EXPECT_EQ(Unit(Unit::Points).parse(digits), std::nullopt);
}

TEST(UnitNames, MatchLeniently) {
    struct Row {
        const char* text;
        std::optional<Unit> expected;
    };
    const Row rows[] = {
        {"ft", Unit::FeetInches},  {"feet", Unit::Feet},   {"Feet & Inches", Unit::FeetInches},
        {"feet-inches", Unit::FeetInches}, {"m", Unit::Meters}, {"p", Unit::Picas}, {"\xC2\xB5m", Unit::Meters},
        {"PT", Unit::Points},      {"p.t.", Unit::Points}, {"MM", Unit::Millimeters},
        {"", std::nullopt},        {"\"", std::nullopt},  {"inch", std::nullopt}, {"pts", std::nullopt},
        {"Millimetres", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto got = Unit::named(row.text);
        ASSERT_EQ(got.has_value(), row.expected.has_value());
        if (got) {
            EXPECT_EQ(static_cast<Unit::Value>(*got), static_cast<Unit::Value>(*row.expected));
        }
    }
    EXPECT_EQ(Unit::from_json_name("FeetInches"), Unit(Unit::FeetInches));
    EXPECT_FALSE(Unit::from_json_name("points"));
    EXPECT_FALSE(color_mode_from_json_name("rgb"));
}

TEST(UnitText, NumberFormatReadoutRulers) {
    EXPECT_EQ(Unit(Unit::Points).number(12.5), "12.5");
    EXPECT_EQ(Unit(Unit::Millimeters).number(595.2755905511812), "210");
    EXPECT_EQ(Unit(Unit::Inches).number(100), "1.3889");
    EXPECT_EQ(Unit(Unit::Points).number(-0.0001), "0");
    EXPECT_EQ(Unit(Unit::Points).number(1e21), "1000000000000000000000");
    EXPECT_EQ(Unit(Unit::Feet).format(1296), "1.5 ft");
    EXPECT_EQ(Unit(Unit::FeetInches).format(864), "1 ft");
    EXPECT_EQ(Unit(Unit::Millimeters).format(595.2755905511812), "210 mm");
    EXPECT_EQ(Unit(Unit::Points).readout(-0.001), "-0.00 pt");
    EXPECT_EQ(Unit(Unit::Picas).readout(18), "1.50 p");
    EXPECT_EQ(Unit(Unit::Points).ruler_step(1), 50);
    EXPECT_EQ(Unit(Unit::Points).ruler_step(4), 25);
    EXPECT_EQ(Unit(Unit::Points).ruler_step(0.25), 200);
    EXPECT_EQ(Unit(Unit::Points).ruler_step(0), 10000);
    EXPECT_EQ(Unit(Unit::Millimeters).ruler_step(1), 25);
    EXPECT_EQ(Unit(Unit::Meters).ruler_step(1), 0.02);
    EXPECT_EQ(Unit(Unit::Points).snap_to_ruler_tick(103, 1), 105);
    EXPECT_DOUBLE_EQ(Unit(Unit::Inches).snap_to_ruler_tick(100, 1), 100.8);
}

}  // namespace
}  // namespace tarnolite_doc
