// The pathfinder and the Object > Path commands through the program: art
// made and selected by command, combined, read back and undone; the MCP
// pathfinder tool with ids.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "program.hpp"

using tarnolite_e2e::Outcome;
using tarnolite_e2e::run_program;
using json = nlohmann::json;

namespace {

std::vector<json> steps(const std::vector<std::pair<std::string, std::string>>& commands, Outcome* outcome = nullptr) {
    std::vector<std::string> args{"run", "--cmd", "file.new", "--params", "{}"};
    for (const auto& [command, params] : commands) args.insert(args.end(), {"--cmd", command, "--params", params});
    Outcome got = run_program(args);
    std::vector<json> out;
    std::istringstream lines(got.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) out.push_back(json::parse(line).at("result"));
    if (outcome) *outcome = got;
    else EXPECT_EQ(got.exit_code, 0) << got.err;
    return out;
}

const std::vector<std::pair<std::string, std::string>> TWO_SQUARES = {
    {"shape.rectangle", R"({"x":0,"y":0,"width":100,"height":100})"},
    {"shape.rectangle", R"({"x":50,"y":50,"width":100,"height":100})"},
    {"select.set", R"({"ids":["$1.id","$2.id"]})"},
};

}  // namespace

TEST(PathfinderRun, SquaresCombineAndUndo) {
    struct Case {
        const char* command;
        json bounds;
    };
    const Case cases[] = {
        {"object.pathfinder.unite", {{"x", 0.0}, {"y", 0.0}, {"width", 150.0}, {"height", 150.0}}},
        {"object.pathfinder.intersect", {{"x", 50.0}, {"y", 50.0}, {"width", 50.0}, {"height", 50.0}}},
        {"object.pathfinder.minusFront", {{"x", 0.0}, {"y", 0.0}, {"width", 100.0}, {"height", 100.0}}},
        {"object.pathfinder.divide", {{"x", 0.0}, {"y", 0.0}, {"width", 150.0}, {"height", 150.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto commands = TWO_SQUARES;
        commands.push_back({c.command, "{}"});
        commands.push_back({"document.node", R"({"id":"$4.ids.0","summary":true})"});
        commands.push_back({"edit.undo", "{}"});
        commands.push_back({"document.find", R"({"kind":"path"})"});
        const auto out = steps(commands);
        ASSERT_EQ(out.size(), 8u);
        EXPECT_EQ(out[4].at("ids").size(), 1u);
        EXPECT_EQ(out[5].at("bounds"), c.bounds);
        EXPECT_EQ(out[7].size(), 2u) << out[7].dump();
    }
    // Intersect of disjoint squares changes nothing and says why.
    Outcome outcome;
    steps({{"shape.rectangle", R"({"x":0,"y":0,"width":10,"height":10})"},
           {"shape.rectangle", R"({"x":50,"y":50,"width":10,"height":10})"},
           {"select.set", R"({"ids":["$1.id","$2.id"]})"},
           {"object.pathfinder.intersect", "{}"}},
          &outcome);
    EXPECT_NE(outcome.exit_code, 0);
    EXPECT_NE(outcome.err.find("Intersect produced an empty result"), std::string::npos) << outcome.err;
}

TEST(PathfinderRun, ObjectPathCommands) {
    auto commands = TWO_SQUARES;
    commands.push_back({"object.path.offsetPath", R"({"offset":"5"})"});
    commands.push_back({"document.node", R"({"id":"$4.ids.0","summary":true})"});
    commands.push_back({"object.path.addAnchorPoints", "{}"});
    commands.push_back({"object.path.splitIntoGrid", R"({"rows":2,"columns":2,"gutter":0})"});
    const auto out = steps(commands);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[5].at("bounds"), json({{"x", -5.0}, {"y", -5.0}, {"width", 110.0}, {"height", 110.0}}));
    EXPECT_EQ(out[6].at("before"), 8);
    EXPECT_EQ(out[6].at("after"), 16);
    EXPECT_EQ(out[7].at("ids").size(), 8u);
}

TEST(PathfinderRun, McpPathfinderWithIds) {
    auto call = [](int id, const std::string& name, const json& arguments) {
        return json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"}, {"params", {{"name", name}, {"arguments", arguments}}}}
                   .dump() +
               "\n";
    };
    std::string input;
    input += call(1, "draw_shape", json{{"shape", "rect"}, {"x", 0}, {"y", 0}, {"width", 100}, {"height", 100}});
    input += call(2, "draw_shape", json{{"shape", "ellipse"}, {"x", 50}, {"y", 50}, {"width", 100}, {"height", 100}});
    const Outcome first = run_program({"mcp", "--headless"}, input);
    ASSERT_EQ(first.exit_code, 0) << first.err;
    std::map<int, json> replies;
    for (const std::string& line : tarnolite_e2e::lines_of(first.out)) {
        const json reply = json::parse(line);
        replies[reply["id"].get<int>()] = json::parse(reply["result"]["content"][0]["text"].get<std::string>());
    }
    input += call(3, "pathfinder", json{{"operation", "unite"}, {"ids", {replies[1]["id"], replies[2]["id"]}}});
    input += call(4, "pathfinder", json{{"operation", "sideways"}});
    const Outcome outcome = run_program({"mcp", "--headless"}, input);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    std::map<int, json> results;
    for (const std::string& line : tarnolite_e2e::lines_of(outcome.out)) {
        const json reply = json::parse(line);
        results[reply["id"].get<int>()] = reply["result"];
    }
    EXPECT_EQ(results[3]["isError"], false) << results[3].dump();
    EXPECT_EQ(json::parse(results[3]["content"][0]["text"].get<std::string>())["ids"].size(), 1u);
    EXPECT_EQ(results[4]["isError"], true);
}
