#include <gtest/gtest.h>

#include "cmd/recovery/recovery.hpp"
#include "recovery_support.hpp"

namespace tarnolite_engine::testing {
namespace {

using recovery::Meta;

TEST(RecoveryMeta, WritesEveryKeyIndentedInFieldOrder) {
    Meta untitled{"Untitled-1", std::nullopt, "tarnolite", 1700000000, std::nullopt, {}};
    EXPECT_EQ(untitled.to_text(),
              "{\n"
              "  \"title\": \"Untitled-1\",\n"
              "  \"path\": null,\n"
              "  \"format\": \"tarnolite\",\n"
              "  \"saved\": 1700000000,\n"
              "  \"imported_from\": null,\n"
              "  \"import_losses\": []\n"
              "}");
    Meta imported{"plan.svg", "/w/plan.svg", "svg", std::nullopt, "/w/plan.svg", {"dropped a filter", "é"}};
    EXPECT_EQ(imported.to_text(),
              "{\n"
              "  \"title\": \"plan.svg\",\n"
              "  \"path\": \"/w/plan.svg\",\n"
              "  \"format\": \"svg\",\n"
              "  \"saved\": null,\n"
              "  \"imported_from\": \"/w/plan.svg\",\n"
              "  \"import_losses\": [\n"
              "    \"dropped a filter\",\n"
              "    \"é\"\n"
              "  ]\n"
              "}");
    EXPECT_EQ(Meta::parse(imported.to_text()).value(), imported);
    EXPECT_EQ(Meta::parse(untitled.to_text()).value(), untitled);
}

TEST(RecoveryMeta, ReadsLenientlyButRefusesRepeatsAndWrongShapes) {
    EXPECT_EQ(Meta::parse("{}").value(), Meta{});
    EXPECT_EQ(Meta::parse(R"({"title":"A","extra":[1,2],"extra":3})").value().title, "A");
    EXPECT_EQ(Meta::parse(R"(["T", "/p", "svg", 5])").value(),
              (Meta{"T", "/p", "svg", 5, std::nullopt, {}}));
    EXPECT_EQ(Meta::parse(R"({"title":"A","nested":{"title":"B"}})").value().title, "A");

    const struct {
        const char* text;
        const char* error;
    } refused[] = {
        {R"({"title":"A","title":"B"})", "duplicate field `title`"},
        {R"({"saved":1,"format":"x","saved":2})", "duplicate field `saved`"},
        {"5", "invalid type: integer `5`, expected struct Meta"},
        {"\"text\"", "invalid type: string \"text\", expected struct Meta"},
        {"null", "invalid type: null, expected struct Meta"},
        {R"({"saved":"soon"})", "invalid type: string \"soon\", expected i64"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Meta::parse(c.text).error(), c.error);
    }
    EXPECT_FALSE(Meta::parse("{not json"));
}

TEST(RecoveryNames, FreshNamesSkipTakenStems) {
    EXPECT_EQ(recovery::fresh_name("a", "Plan", {}), "a/Plan-1");
    const std::vector<std::string> two{"a/Plan-1", "a/Plan-2", "b/Plan-3"};
    EXPECT_EQ(recovery::fresh_name("a", "Plan", two), "a/Plan-3");
    std::vector<std::string> all;
    for (int n = 1; n <= 10000; ++n) all.push_back("a/Plan-" + std::to_string(n));
    EXPECT_EQ(recovery::fresh_name("a", "Plan", all), "a/Plan-x");
}

TEST(RecoveryNames, BaseNamesKeepLettersDigitsSpacesDashesAndUnderscores) {
    std::string long_accented;
    for (int i = 0; i < 61; ++i) long_accented += "é";
    std::string sixty_accented;
    for (int i = 0; i < 60; ++i) sixty_accented += "é";
    const struct {
        std::string title;
        std::string base;
    } cases[] = {
        {"Untitled-1", "Untitled-1"},
        {"Plan.tarnolite", "Plan"},
        {"/work/Plan v2.svg", "Plan v2"},
        {"a.b.c", "a-b"},
        {"Übersicht 東京 ٣", "Übersicht 東京 ٣"},
        {"Plan [Recovered]", "Plan -Recovered-"},
        {"***", "---"},
        {"   ", "Untitled"},
        {"", "Untitled"},
        {"  x_y  ", "x_y"},
        {long_accented, sixty_accented},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(recovery::base_name(c.title), c.base);
    }
}

TEST(RecoveryNames, CopiesAreTheStemsOfNativeEntries) {
    const std::vector<std::string> ids{"b/x-1.tarnolite", "a/y-2.json", "a/y-2.tarnolite", "noslash.tarnolite",
                                       "a/heartbeat",     "a/y-1.tarnolite", "b/x-1.tarnolite", "a/z.TARNOLITE"};
    EXPECT_EQ(recovery::copies_in(ids), (std::vector<recovery::CopyEntry>{
                                            {"a", "a/y-1"}, {"a", "a/y-2"}, {"b", "b/x-1"}}));
}

}  // namespace
}  // namespace tarnolite_engine::testing
