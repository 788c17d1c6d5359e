#include "cmd/param_fields.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tarnolite_engine::cmd {
namespace {

using nlohmann::json;

// A record with one parameter of each shape: required lenient, optional
// strict, optional lenient, and a rule between two of them.
struct Sample {
    std::uint64_t index = 0;
    std::optional<std::uint64_t> limit;
    bool flag = false;
    std::string name = "default";
};

ParamResult<void> limit_needs_flag(const Sample& s) {
    if (s.limit && !s.flag) return std::unexpected(std::string("`limit` needs `flag`"));
    return {};
}

constexpr ParamField SAMPLE_FIELDS[] = {
    param<&Sample::index, lenient_index>("index", "missing index"),
    param<&Sample::flag, lenient_bool>("flag"),
    param<&Sample::limit, count>("limit"),
    check<limit_needs_flag>(),
    param<&Sample::name, text>("name"),
};

std::string outcome(const ParamResult<Sample>& r) {
    if (!r) return "refused: " + r.error();
    return fmt::format("index {} limit {} flag {} name {}", r->index, r->limit ? std::to_string(*r->limit) : "-",
                       r->flag, r->name);
}

TEST(ParamFields, ReadInListOrderWithEachFieldsOwnWords) {
    struct Case {
        json params;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{{"index", 2}}, "index 2 limit - flag false name default"},
        {{{"index", 2}, {"flag", true}, {"limit", 5}, {"name", "x"}}, "index 2 limit 5 flag true name x"},
        // Missing, null and lenient values of the wrong kind all count as missing.
        {json::object(), "refused: missing index"},
        {{{"index", nullptr}}, "refused: missing index"},
        {{{"index", -1}}, "refused: missing index"},
        {{{"index", 2.0}}, "refused: missing index"},
        {{{"index", "2"}}, "refused: missing index"},
        {{{"index", 1}, {"flag", "yes"}}, "index 1 limit - flag false name default"},
        // Strict readers word their refusal with the key; null is missing.
        {{{"index", 1}, {"flag", true}, {"limit", -3}}, "refused: `limit` must be a non-negative integer"},
        {{{"index", 1}, {"limit", nullptr}, {"name", nullptr}}, "index 1 limit - flag false name default"},
        {{{"index", 1}, {"name", 7}}, "refused: `name` must be a string"},
        // Fields are checked in list order, the rule at its place: a bad
        // index wins over everything, the rule over a later bad name.
        {{{"index", "x"}, {"limit", "y"}}, "refused: missing index"},
        {{{"index", 1}, {"limit", 4}, {"name", 7}}, "refused: `limit` needs `flag`"},
        // Parameters that are not an object read as an object without keys.
        {json(), "refused: missing index"},
        {json::array({1, 2}), "refused: missing index"},
        {"index", "refused: missing index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        EXPECT_EQ(outcome(read_params<Sample>(c.params, SAMPLE_FIELDS)), c.expected);
    }
}

TEST(ParamFields, ByKeyReadsInKeyOrderAndRefusesUnknownKeys) {
    struct Named {
        std::optional<std::string> title;
        std::optional<std::uint64_t> rating;
    };
    static constexpr ParamField FIELDS[] = {
        param<&Named::title, text>("title"),
        param<&Named::rating, count>("rating"),
        accepted("created"),
    };
    const auto read = [](const json& params) -> std::string {
        auto r = read_params_by_key<Named>(params, FIELDS, "unknown field `{}`");
        if (!r) return "refused: " + r.error();
        return fmt::format("{} {}", r->title.value_or("-"), r->rating ? std::to_string(*r->rating) : "-");
    };
    EXPECT_EQ(read({{"title", "T"}, {"rating", 3}, {"created", "whenever"}}), "T 3");
    EXPECT_EQ(read(json()), "- -");
    // The first bad member in key order decides, whatever the list order.
    EXPECT_EQ(read({{"title", 1}, {"rating", -1}}), "refused: `rating` must be a non-negative integer");
    EXPECT_EQ(read({{"title", 1}, {"colour", "red"}}), "refused: unknown field `colour`");
    EXPECT_EQ(read({{"zzz", 1}, {"rating", 2}}), "refused: unknown field `zzz`");
}

}  // namespace
}  // namespace tarnolite_engine::cmd
