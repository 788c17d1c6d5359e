#include "tarnolite/engine/steps.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_engine::steps {
namespace {

using nlohmann::json;

json parse(std::string_view text) {
    json v;
    EXPECT_TRUE(tarnolite_json::parse_value(text, v)) << text;
    return v;
}

// The resolved value as compact text, or "error: " and the message.
std::string outcome(const json& value, const json& results) {
    std::vector<json> list(results.begin(), results.end());
    const auto resolved = resolve(value, list);
    if (!resolved) return "error: " + resolved.error();
    return tarnolite_json::to_compact_text(*resolved);
}

TEST(StepReferences, ReplaceByValueAndKeepEverythingElse) {
    const json results = parse(R"([{"id":7,"ids":[3,4],"items":[10,11,12]},"text",[{"a":1}]])");
    struct Case {
        const char* name;
        const char* params;
        const char* expected;
    };
    const Case cases[] = {
        {"a number stays a number", R"({"ids":["$0.id"]})", R"({"ids":[7]})"},
        {"whole result", R"(["$0"])", R"([{"id":7,"ids":[3,4],"items":[10,11,12]}])"},
        {"last", R"("$last")", R"([{"a":1}])"},
        {"last with a path", R"("$last[0].a")", "1"},
        {"leading zeros", R"("$001")", R"("text")"},
        {"numeric name on an array", R"("$0.ids.1")", "4"},
        {"bracket index", R"("$0.ids[1]")", "4"},
        {"plus in an index", R"("$0.items[+2]")", "12"},
        {"negative index is text", R"("$0.items[-1]")", R"("$0.items[-1]")"},
        {"double dollar collapses once", R"(["$$5","$$$1","$$"])", R"(["$5","$$1","$"])"},
        {"reference inside text", R"(["price: $5","$1 apples","$0.a-b","$0.","$","$x","$lastfoo"])",
         R"(["price: $5","$1 apples","$0.a-b","$0.","$","$x","$lastfoo"])"},
        {"keys are not references", R"({"$0":"$0.id"})", R"({"$0":7})"},
        {"other values untouched", R"([null,true,1.5,{}])", R"([null,true,1.5,{}])"},
        {"step number beyond 64 bits is text", R"("$99999999999999999999")", R"("$99999999999999999999")"},
        {"no such step", R"("$3")",
         "error: `$3`: there is no step 3 before this one (steps count from 0; write $$ "
         "for a literal $)"},
        {"missing member", R"("$0.missing")",
         "error: `$0.missing`: step 0's result has no such value (write $$ for a literal $)"},
        {"index on an object", R"("$0[0]")",
         "error: `$0[0]`: step 0's result has no such value (write $$ for a "
         "literal $)"},
        {"index past the end", R"("$0.ids[2]")",
         "error: `$0.ids[2]`: step 0's result has no such value (write $$ for a literal $)"},
        {"name on a string", R"("$1.x")",
         "error: `$1.x`: step 1's result has no such value (write $$ for a literal $)"},
        {"first failure in value order", R"(["$0.id","$0.nope","$9"])",
         "error: `$0.nope`: step 0's result has no such value (write $$ for a literal $)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(parse(c.params), results), c.expected);
    }
}

TEST(StepReferences, LastWithoutResultsIsStepZero) {
    EXPECT_EQ(outcome(parse(R"({"a":"$last.id"})"), json::array()),
              "error: `$last.id`: there is no step 0 before this one (steps count from 0; write $$ for a literal $)");
}

TEST(StepReferences, DeepValuesAreCopiedUnchanged) {
    const json results = parse(R"([5])");
    auto nest = [](int levels) {
        json value = "$0";
        for (int i = 0; i < levels; ++i) value = json::array({value});
        return value;
    };
    auto innermost = [](json value) {
        while (value.is_array()) value = value[0];
        return value;
    };
    std::vector<json> list{results[0]};
    EXPECT_EQ(innermost(*resolve(nest(64), list)), json(5));
    EXPECT_EQ(innermost(*resolve(nest(65), list)), json("$0"));
}

}  // namespace
}  // namespace tarnolite_engine::steps
