// Text through the program: created with text.create, measured by the
// document.node summary, and turned into outlines. The sizes are those of
// the built-in Source Sans 3 Regular.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "program.hpp"

using tarnolite_e2e::Outcome;
using tarnolite_e2e::run_program;
using json = nlohmann::json;

namespace {

// Runs file.new and then the given (command, params) steps; answers each
// step's result line by line (file.new first).
std::vector<json> steps(const std::vector<std::pair<std::string, std::string>>& commands, Outcome* outcome = nullptr) {
    std::vector<std::string> args{"run", "--cmd", "file.new", "--params", "{}"};
    for (const auto& [command, params] : commands) {
        args.insert(args.end(), {"--cmd", command, "--params", params});
    }
    Outcome got = run_program(args);
    std::vector<json> out;
    std::istringstream lines(got.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) out.push_back(json::parse(line).at("result"));
    if (outcome) *outcome = got;
    else EXPECT_EQ(got.exit_code, 0) << got.err;
    return out;
}

json create_and_summarise(const std::string& params) {
    const auto out = steps({{"text.create", params}, {"document.node", R"({"id":"$1.id","summary":true})"}});
    return out.size() == 3 ? out[2] : json();
}

json outlines_of(const std::string& text) {
    const auto out = steps({{"text.create", R"({"x":100,"y":200,"text":")" + text + R"("})"},
                            {"type.createOutlines", "{}"},
                            {"document.node", R"({"id":"$2.ids.0"})"}});
    return out.size() == 4 ? out[3] : json();
}

}  // namespace

TEST(Text, PointTextIsMeasuredWhenCreated) {
    const auto out = steps({{"text.create", R"({"x":100,"y":200,"text":"Hello"})"},
                            {"document.node", R"({"id":"$1.id","summary":true})"}});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].at("leadingModel"), "romanBaseline");
    EXPECT_EQ(out[1].at("charAlign"), "romanBaseline");
    const json& b = out[2].at("bounds");
    EXPECT_NEAR(b.at("x").get<double>(), 100.0, 1e-9);
    EXPECT_NEAR(b.at("y").get<double>(), 188.0, 1e-9);
    EXPECT_NEAR(b.at("width").get<double>(), 26.4, 1e-9);
    EXPECT_NEAR(b.at("height").get<double>(), 15.912, 1e-9);
    EXPECT_NEAR(create_and_summarise(R"({"x":100,"y":200,"text":"Hello\nHi"})").at("bounds").at("height").get<double>(),
                30.312, 1e-9);
    // Given alignments leave no notes.
    const auto given = steps({{"text.create", R"({"x":0,"y":0,"leadingModel":"emBoxTop","charAlign":"icfTop"})"}});
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[1], (json{{"id", given[1].at("id")}}));
}

TEST(Text, AreaTextOverflowsAndShrinksToFit) {
    struct Case {
        const char* params;
        bool overflow;
        const char* fit;
        double fit_scale;
    } cases[] = {
        {R"({"x":0,"y":0,"text":"Hello","area":{"width":20,"height":10}})", true, "none", 1.0},
        {R"({"x":0,"y":0,"text":"Hello","area":{"width":200,"height":100}})", false, "none", 1.0},
        {R"({"x":0,"y":0,"text":"Hello Hello Hello Hello","area":{"width":60,"height":20,"fit":"shrinkText"}})", false,
         "shrinkText", 0.6583333333333333},
    };
    for (const Case& c : cases) {
        const json node = create_and_summarise(c.params);
        EXPECT_EQ(node.at("overflow"), c.overflow) << c.params;
        EXPECT_EQ(node.at("fit"), c.fit) << c.params;
        EXPECT_DOUBLE_EQ(node.at("fitScale").get<double>(), c.fit_scale) << c.params;
    }
}

TEST(Text, BadAlignmentsAndFitsAreRefused) {
    for (const char* params : {R"({"x":1,"y":2,"leadingModel":1})", R"({"x":1,"y":2,"charAlign":"middle"})",
                               R"({"x":1,"y":2,"area":{"fit":"squash"}})", R"({"y":2})"}) {
        Outcome outcome;
        steps({{"text.create", params}}, &outcome);
        EXPECT_NE(outcome.exit_code, 0) << params;
        EXPECT_NE(outcome.err.find("invalid parameters for `text.create`"), std::string::npos) << outcome.err;
    }
}

TEST(Text, OutlinesAreOnePathPerGlyph) {
    // "H": one closed path of twelve corners starting on the baseline.
    const json h = outlines_of("H");
    ASSERT_EQ(h.at("kind").at("children").size(), 1u);
    const json& path = h.at("kind").at("children")[0].at("kind");
    ASSERT_EQ(path.at("type"), "path");
    const json& sub = path.at("path").at("subpaths")[0];
    EXPECT_TRUE(sub.at("closed").get<bool>());
    ASSERT_EQ(sub.at("anchors").size(), 12u);
    for (const json& a : sub.at("anchors")) EXPECT_FALSE(a.contains("kind")) << a;
    EXPECT_EQ(sub.at("anchors")[0].at("p"), json::parse("[101.08, 200.0]"));

    // "office" sets the ff ligature: five glyphs.
    EXPECT_EQ(outlines_of("office").at("kind").at("children").size(), 5u);

    // "o": a compound path of two contours.
    const json o = outlines_of("o").at("kind").at("children")[0].at("kind");
    EXPECT_EQ(o.at("type"), "compound");
    EXPECT_EQ(o.at("children").size(), 2u);
}

TEST(Text, BlankTextOutlinesToNothing) {
    const auto out = steps({{"text.create", R"({"x":1,"y":2,"text":"  "})"}, {"type.createOutlines", "{}"}});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].at("ids"), json::array());
}

TEST(Text, RescanningFontsLaysTextOutAgain) {
    const auto out = steps({{"text.create", R"({"x":100,"y":200,"text":"Hello"})"}, {"text.rescanFonts", "{}"},
                            {"document.node", R"({"id":"$1.id","summary":true})"}});
    ASSERT_EQ(out.size(), 4u);
    EXPECT_NEAR(out[3].at("bounds").at("width").get<double>(), 26.4, 1e-9);
}
