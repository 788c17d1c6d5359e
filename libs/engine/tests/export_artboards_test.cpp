#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tarnolite/doc/range.hpp"
#include "tarnolite/engine/cmd/export_artboards.hpp"

namespace tarnolite_engine::cmd::fileio::encode {
namespace {

using json = nlohmann::json;
using List = std::vector<std::size_t>;

TEST(ParseRange, ReadsListsSpansAndOpenEnds) {
    struct Case {
        const char* text;
        std::vector<std::uint32_t> indices;
        const char* error;
    };
    const Case cases[] = {
        {"1-3, 5", {0, 1, 2, 4}, nullptr},
        {"8-", {7, 8, 9}, nullptr},
        {"-2", {0, 1}, nullptr},
        {"2\xE2\x80\x93" "4", {1, 2, 3}, nullptr},
        {"3, 1-3, +2", {2, 0, 1}, nullptr},
        {" , 4 ,", {3}, nullptr},
        {"3-1", {}, "range `3-1`: `3-1` runs backwards"},
        {"-", {}, "range `-`: `-` names no number"},
        {"0", {}, "range `0`: `0` is not a number from 1 to 10"},
        {"2-11", {}, "range `2-11`: `11` is not a number from 1 to 10"},
        {"x-2", {}, "range `x-2`: `x` is not a number from 1 to 10"},
        {"-1-2", {}, "range `-1-2`: `1-2` is not a number from 1 to 10"},
        {"99999999999999999999", {}, "range `99999999999999999999`: `99999999999999999999` is not a number from 1 to 10"},
        {" , ", {}, "range ` , ` is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = tarnolite_doc::range::parse_range(c.text, 10);
        if (c.error) {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error(), c.error);
        } else {
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(*got, c.indices);
        }
    }
}

TEST(ArtboardPick, ResolvesAgainstTheArtboardCount) {
    struct Case {
        json params;
        std::size_t count;
        std::optional<List> list;  // none with no error: nothing chosen
        const char* error;
    };
    const Case cases[] = {
        {json::object(), 3, std::nullopt, nullptr},
        {json::object(), 0, std::nullopt, nullptr},
        {{{"artboard", 1}}, 3, List{1}, nullptr},
        {{{"artboard", 5}}, 3, std::nullopt, "no artboard 5 (0-based; the document has 3)"},
        {{{"artboard", nullptr}}, 3, std::nullopt, nullptr},
        {{{"artboards", {2, 0, 2}}}, 3, List{2, 0, 2}, nullptr},
        {{{"artboards", json::array()}}, 3, std::nullopt, "no artboards named"},
        {{{"range", "  ALL "}}, 3, List{0, 1, 2}, nullptr},
        {{{"range", "all"}}, 0, std::nullopt, "no artboards named"},
        // A range decides alone, even beside an artboard out of bounds.
        {{{"range", "2-3"}, {"artboard", 9}}, 3, List{1, 2}, nullptr},
        {{{"range", "4"}}, 3, std::nullopt, "range `4`: `4` is not a number from 1 to 3"},
        {{{"range", "1"}}, 0, std::nullopt, "range `1`: `1` is not a number from 1 to 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump() + " of " + std::to_string(c.count));
        const auto pick = ArtboardPick::from_members(c.params);
        ASSERT_TRUE(pick) << pick.error().message();
        const auto got = pick->resolve(c.count);
        if (c.error) {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error(), c.error);
        } else {
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(*got, c.list);
        }
    }
}

TEST(ArtboardPick, OneHoldsExactlyOneArtboard) {
    struct Case {
        json params;
        std::size_t count;
        std::optional<std::size_t> index;
        const char* error;
    };
    const Case cases[] = {
        {json::object(), 3, 0, nullptr},
        {{{"range", "2"}}, 3, 1, nullptr},
        {{{"range", "1-2"}},
         3,
         std::nullopt,
         "this format holds one artboard: export several as PDF or with document.exportForScreens"},
        {json::object(), 0, std::nullopt, "the document has no artboard"},
        {{{"artboards", {0, 0}}}, 3, std::nullopt,
         "this format holds one artboard: export several as PDF or with document.exportForScreens"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        const auto got = ArtboardPick::from_members(c.params)->one(c.count);
        if (c.error) {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error(), c.error);
        } else {
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(*got, *c.index);
        }
    }
}

TEST(ArtboardPick, RefusesValuesOfTheWrongType) {
    for (const json& params : {json{{"artboard", -1}}, json{{"artboard", 1.5}}, json{{"range", 2}},
                               json{{"artboards", {0, "1"}}}}) {
        SCOPED_TRACE(params.dump());
        const auto pick = ArtboardPick::from_members(params);
        ASSERT_FALSE(pick);
        EXPECT_NE(pick.error().message().find("invalid"), std::string::npos) << pick.error().message();
    }
    // The array form reads by position; a lone value is no choice at all.
    const auto by_position = ArtboardPick::from_json(json::array({nullptr, {1, 2}}));
    ASSERT_TRUE(by_position);
    EXPECT_EQ(by_position->artboards, (List{1, 2}));
    EXPECT_FALSE(ArtboardPick::from_json(json(3)));
    // A value that is not an object holds none of the keys of a larger record.
    EXPECT_EQ(*ArtboardPick::from_members(json("x")), ArtboardPick{});
}

TEST(ArtboardPick, BoardsNamesTheExportCommand) {
    const auto refused = boards(ArtboardPick{.artboard = 4, .artboards = {}, .range = {}}.one(2));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(),
              "invalid parameters for `document.export`: no artboard 4 (0-based; the document has 2)");
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fileio::encode
