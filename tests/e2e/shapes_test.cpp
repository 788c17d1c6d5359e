// Shapes and free paths through the program: `run` creates them with the
// creation commands and reads them back with document.node; the MCP drawing
// tools do the same over a pipe.
#include <gtest/gtest.h>

#include <functional>
#include <map>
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

std::string tool_call(int id, const std::string& name, const json& arguments) {
    return json{{"jsonrpc", "2.0"},
                {"id", id},
                {"method", "tools/call"},
                {"params", {{"name", name}, {"arguments", arguments}}}}
               .dump() +
           "\n";
}

}  // namespace

TEST(Shapes, CreatedReadBackAndUndone) {
    const auto out = steps({
        {"shape.rectangle", R"({"x":100,"y":10,"width":-50,"height":20})"},
        {"document.node", R"({"id":"$1.id","summary":true})"},
        {"shape.polygon", R"({"cx":0,"cy":0,"radius":10,"sides":5000})"},
        {"document.node", R"({"id":"$3.id","summary":true})"},
        {"path.create", R"({"d":"M0 0 C10 0 20 10 20 20 Z"})"},
        {"document.node", R"({"id":"$5.id","summary":true})"},
        {"edit.undo", "{}"},
        {"document.find", R"({"kind":"path"})"},
    });
    ASSERT_EQ(out.size(), 9u);
    const json& box = out[2].at("bounds");
    EXPECT_EQ(box.at("x"), 50.0);
    EXPECT_EQ(box.at("width"), 50.0);
    EXPECT_EQ(out[2].at("anchors"), 4);
    EXPECT_EQ(out[4].at("anchors"), 1000);
    EXPECT_EQ(out[6].at("anchors"), 2);
    EXPECT_EQ(out[6].at("closed"), true);
    // The path made by the last creation is gone again; the other two stay.
    EXPECT_EQ(out[8].size(), 2u) << out[8].dump();
}

TEST(Shapes, RefusalsStopTheRunWithTheirWords) {
    struct Case {
        const char* command;
        const char* params;
        const char* message;
    };
    const Case cases[] = {
        {"shape.rectangle", R"({"x":0,"y":0,"width":10,"height":10,"rotation":"45"})",
         "invalid parameters for `shape.rectangle`: missing number `rotation`"},
        {"path.create", R"({"d":"M 0 0 A 1 1 0 2 0 3 3"})",
         "invalid parameters for `path.create`: bad path data: expected an arc flag (0 or 1) at byte 14"},
        {"view.drawMode", R"({"mode":"Inside"})", "invalid parameters for `view.drawMode`: unknown mode `Inside`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Outcome outcome;
        steps({{c.command, c.params}}, &outcome);
        EXPECT_NE(outcome.exit_code, 0);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
}

TEST(Shapes, McpDrawingTools) {
    std::string input;
    input += tool_call(1, "draw_shape", json{{"shape", "star"}, {"cx", 50}, {"cy", 50}, {"radius1", 20}});
    input += tool_call(2, "draw_path", json{{"points", {{0, 0}, {100, 0}, {50, 80}}}, {"closed", true}});
    input += tool_call(3, "draw_shape", json{{"shape", "Rect"}});
    input += tool_call(4, "doc_inspect", json::object());
    const Outcome outcome = run_program({"mcp", "--headless"}, input);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    std::map<int, json> replies;
    for (const std::string& line : tarnolite_e2e::lines_of(outcome.out)) {
        const json reply = json::parse(line);
        if (reply.contains("id") && reply["id"].is_number()) replies[reply["id"].get<int>()] = reply["result"];
    }
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[1]["isError"], false) << replies[1].dump();
    const json star = json::parse(replies[1]["content"][0]["text"].get<std::string>());
    EXPECT_EQ(star["shape"], "star");
    EXPECT_TRUE(star["id"].is_number());
    EXPECT_EQ(star["paint"], json::object());
    EXPECT_EQ(replies[2]["isError"], false) << replies[2].dump();
    EXPECT_EQ(replies[3]["isError"], true);
    EXPECT_EQ(replies[3]["content"][0]["text"], "draw_shape: unknown shape `Rect` (rectangle, ellipse, polygon, star, line)");
    // The drawn objects are in the document.
    const json document = json::parse(replies[4]["content"][0]["text"].get<std::string>());
    const json path = json::parse(replies[2]["content"][0]["text"].get<std::string>());
    std::function<bool(const json&, const json&)> holds = [&](const json& value, const json& id) {
        if (value.is_object() && value.contains("id") && value["id"] == id) return true;
        if (value.is_structured()) {
            for (const auto& item : value) {
                if (holds(item, id)) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(holds(document, star["id"])) << document.dump();
    EXPECT_TRUE(holds(document, path["id"])) << document.dump();
}
