#include "tarnolite/mcp/prompts.hpp"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fakes.hpp"

namespace tarnolite_mcp {
namespace {

using testing::parse;

// The text of the one message that prompts/get answers.
std::string message_text(const RpcResult& result) {
    if (!result) throw std::runtime_error(result.error().message);
    EXPECT_EQ(result->at("messages").size(), 1u);
    const nlohmann::json& message = result->at("messages")[0];
    EXPECT_EQ(message.at("role"), "user");
    EXPECT_EQ(message.at("content").at("type"), "text");
    return message.at("content").at("text");
}

std::vector<std::string> paragraphs(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find("\n\n", from);
        out.push_back(text.substr(from, at - from));
        if (at == std::string::npos) return out;
        from = at + 2;
    }
}

TEST(Flow, JoinsWrappedLinesAndKeepsListItemsOnTheirOwn) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Method:\n1. a\n   an indented line more\n2. b", "Method:\n1. a an indented line more\n2. b"},
        {"intro\na. b\n1000. x\n- item\n-not an item", "intro a. b 1000. x\n- item -not an item"},
        {"x\n123. three digits\n12.no space", "x\n123. three digits 12.no space"},
        // Paragraphs break at two line feeds only; a CR belongs to the line end.
        {"  one  \r\n\r\n  two\r\n", "one two"},
        {"one\r\n\n two", "one\n\ntwo"},
        {"a\n\n\n\nb", "a\n\n\n\nb"},
        {"\n \n", ""},
        {"", ""},
        {"already\nin form", "already in form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(prompts::flow(c.in), c.out);
        // Text already in its flowed form stays as it is.
        EXPECT_EQ(prompts::flow(prompts::flow(c.in)), prompts::flow(c.in));
    }
}

TEST(Prompts, ListNamesEveryPromptWithItsArguments) {
    const nlohmann::json listed = prompts::list();
    const nlohmann::json& all = listed.at("prompts");
    ASSERT_EQ(all.size(), 5u);
    const std::pair<const char*, std::vector<std::pair<const char*, bool>>> expected[] = {
        {"poster", {{"brief", true}, {"palette", false}, {"text", false}}},
        {"icon-set", {{"subject", true}, {"count", false}, {"detail", false}}},
        {"recolor", {{"palette", true}, {"method", false}}},
        {"trace-and-style", {{"path", true}, {"preset", false}, {"effect", false}}},
        {"export-set", {{"formats", false}, {"directory", false}, {"scale", false}}},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(all[i].at("name"), expected[i].first);
        const nlohmann::json& args = all[i].at("arguments");
        ASSERT_EQ(args.size(), expected[i].second.size());
        for (std::size_t k = 0; k < args.size(); ++k) {
            EXPECT_EQ(args[k].at("name"), expected[i].second[k].first);
            EXPECT_EQ(args[k].at("required"), expected[i].second[k].second);
            EXPECT_EQ(args[k].size(), 3u);  // description, name, required: no defaults or values
        }
    }
    EXPECT_EQ(all[0], parse(R"J({"arguments":[
        {"description":"What the poster is for, and the words it must carry","name":"brief","required":true},
        {"description":"The colours to use, or how to choose them","name":"palette","required":false},
        {"description":"The exact headline and supporting lines to set","name":"text","required":false}],
        "description":"Lay out a poster from a brief: live shapes, gradients, type and live effects, checked with screenshots before export.",
        "name":"poster","title":"Design a poster"})J"));
}

TEST(Prompts, TemplatesFlowIntoTheirMessageLines) {
    // Lines per paragraph of each message.
    const std::vector<std::vector<std::size_t>> shape = {{1, 1, 1, 7, 1}, {1, 1, 5, 1}, {1, 6, 1}, {1, 6, 1}, {1, 5, 1}};
    for (std::size_t i = 0; i < prompts::PROMPTS.size(); ++i) {
        SCOPED_TRACE(prompts::PROMPTS[i].name);
        std::vector<std::size_t> lines;
        for (const std::string& p : paragraphs(prompts::flow(prompts::PROMPTS[i].template_text))) {
            lines.push_back(static_cast<std::size_t>(std::count(p.begin(), p.end(), '\n')) + 1);
        }
        EXPECT_EQ(lines, shape[i]);
    }
}

TEST(Prompts, GetFillsArgumentsAndDefaults) {
    const std::string poster = message_text(prompts::get(parse(R"({"name":"poster","arguments":{"brief":"Jazz night"}})")));
    const std::vector<std::string> p = paragraphs(poster);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0], "Design a poster in Tarnolite.");
    EXPECT_EQ(p[1],
              "Brief: Jazz night Palette: a limited scheme of three to five colours taken from the brief Wording: "
              "invent short, concrete wording that fits the brief");
    // Placeholder-like text that names no argument stays.
    EXPECT_NE(p[3].find(R"(A fill may be "#rrggbb", [r,g,b], {c,m,y,k}, {gray} or a whole)"), std::string::npos);
    EXPECT_NE(p[3].find("\n3. set_paint for colour."), std::string::npos);

    const std::string icons =
        message_text(prompts::get(parse(R"({"name":"icon-set","arguments":{"subject":"weather","count":8}})")));
    EXPECT_TRUE(icons.starts_with(
        "Draw a set of 8 icons of weather in Tarnolite, a single flat silhouette, no strokes.\n\n"));

    const std::string recolor = message_text(prompts::get(parse(R"({"name":"recolor","arguments":{"palette":"cluster","x":1}})")));
    EXPECT_EQ(paragraphs(recolor)[0],
              "Recolour the current selection in Tarnolite with cluster, using the `exact` recolour method.");

    // Values that are not strings are written as compact JSON; later
    // arguments also see text the earlier ones inserted.
    const std::string trace = message_text(
        prompts::get(parse(R"({"name":"trace-and-style","arguments":{"path":"{effect}","preset":{"a":[1,2.5]},"effect":null}})")));
    EXPECT_EQ(paragraphs(trace)[0],
              "Trace the image at stylize.scribble in Tarnolite with the \"{\"a\":[1,2.5]}\" preset, then style the "
              "result with the stylize.scribble effect.");

    const RpcResult exported = prompts::get(parse(R"({"name":"export-set","arguments":"ignored"})"));
    EXPECT_EQ(paragraphs(message_text(exported))[0],
              "Export the document in Tarnolite to svg, pdf, png, into the current directory, at 2 pixels per point "
              "for the raster formats.");
    EXPECT_EQ(exported->at("description"),
              "Export every artboard in several formats at once, with per-format options, and report what each one "
              "lost.");
}

TEST(Prompts, GetRefusesWithTheFirstProblem) {
    struct Case {
        const char* params;
        const char* message;
    };
    const Case cases[] = {
        {R"({})", "missing prompt `name`"},
        {R"([])", "missing prompt `name`"},
        {R"({"name":7})", "missing prompt `name`"},
        {R"({"name":"Poster"})", "unknown prompt `Poster` (poster|icon-set|recolor|trace-and-style|export-set)"},
        {R"({"name":"poster"})", "prompt `poster` needs the `brief` argument"},
        {R"({"name":"poster","arguments":{"brief":""}})", "prompt `poster` needs the `brief` argument"},
        {R"({"name":"poster","arguments":{"brief":null}})", "prompt `poster` needs the `brief` argument"},
        {R"({"name":"trace-and-style","arguments":{"preset":"x"}})", "prompt `trace-and-style` needs the `path` argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        EXPECT_EQ(prompts::get(parse(c.params)), std::unexpected(RpcError{rpc::INVALID_PARAMS, c.message}));
    }
}

}  // namespace
}  // namespace tarnolite_mcp
