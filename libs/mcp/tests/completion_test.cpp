#include "tarnolite/mcp/completion.hpp"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fakes.hpp"

namespace tarnolite_mcp {
namespace {

using testing::FakeBackend;
using testing::parse;

const std::vector<std::string> FORMATS{"tarnolite", "svg", "svgz", "pdf", "png"};

// Live lists: 150 commands, presets, effects, swatches and a small document.
backend::CallResult live_backend(std::string_view method, const nlohmann::json& params) {
    if (method == "engine.commands") {
        nlohmann::json rows = nlohmann::json::array();
        for (int i = 0; i < 150; ++i) rows.push_back(nlohmann::json{{"id", fmt::format("cmd.{:03}", i)}});
        return rows;
    }
    if (method == "document.inspect") {
        return parse(R"({"layers":[{"id":3,"children":[{"id":5},{"id":"x","children":[{"id":6}]},{"id":7.0},{"id":7}]},
                                   {"id":4},{"id":-2}]})");
    }
    const std::string command = params.at("command");
    if (command == "imageTrace.presets") return parse(R"({"presets":[{"name":"Default"},{"name":"High Fidelity Photo"}]})");
    if (command == "effect.list") return parse(R"({"catalog":[{"id":"stylize.scribble"},{"id":"blur.gaussian"}]})");
    if (command == "swatch.list") return parse(R"({"swatches":[{"name":"\u00c9T\u00c9"},{"name":"Stra\u00dfe"}]})");
    return std::unexpected(std::string("refused"));
}

nlohmann::json complete(backend::Backend& backend, std::string_view params) {
    return prompts::complete(parse(params), backend, FORMATS);
}

nlohmann::json answer(std::vector<std::string> values, std::size_t total, bool more = false) {
    return nlohmann::json{{"completion", {{"hasMore", more}, {"total", total}, {"values", values}}}};
}

TEST(Completion, MatchesPromptArgumentsByPrefixThenAnywhere) {
    struct Case {
        const char* params;
        nlohmann::json expected;
    };
    const Case cases[] = {
        {R"({"ref":{"type":"ref/prompt","name":"icon-set"},"argument":{"name":"count","value":"1"}})",
         answer({"12", "16"}, 2)},
        {R"({"ref":{"type":"ref/prompt","name":"recolor"},"argument":{"name":"method","value":"TINT"}})",
         answer({"tintsShades"}, 1)},
        {R"({"ref":{"type":"ref/prompt","name":"recolor"},"argument":{"name":"method","value":"shade"}})",
         answer({"tintsShades"}, 1)},
        {R"({"ref":{"type":"ref/prompt","name":"recolor"},"argument":{"name":"method","value":"xyz"}})", answer({}, 0)},
        {R"({"ref":{"type":"ref/prompt","name":"recolor"},"argument":{"name":"method"}})",
         answer({"exact", "preserveTints", "scaleTints", "tintsShades", "hueShift"}, 5)},
        {R"({"ref":{"type":"ref/prompt","name":"recolor"},"argument":{"name":"method","value":7}})",
         answer({"exact", "preserveTints", "scaleTints", "tintsShades", "hueShift"}, 5)},
        {R"({"ref":{"type":"ref/prompt","name":"poster"},"argument":{"name":"brief","value":""}})", answer({}, 0)},
        {R"({"ref":{"type":"ref/prompt","name":"export-set"},"argument":{"name":"formats","value":"sv"}})",
         answer({"svg", "svgz"}, 2)},
        {R"({"ref":{"type":"ref/prompt","name":"trace-and-style"},"argument":{"name":"preset","value":"high"}})",
         answer({"High Fidelity Photo"}, 1)},
        {R"({"ref":{"type":"ref/prompt","name":"trace-and-style"},"argument":{"name":"effect","value":"gauss"}})",
         answer({"blur.gaussian"}, 1)},
        // Full Unicode lower-casing on both sides.
        {R"({"ref":{"type":"ref/resource","uri":"tarnolite://swatch/"},"argument":{"value":"\u00e9t"}})",
         answer({"\u00c9T\u00c9"}, 1)},
        {R"({"ref":{"type":"ref/resource","uri":"tarnolite://swatch/"},"argument":{"value":"STRASSE"}})", answer({}, 0)},
        {R"({"ref":{"type":"ref/resource","uri":"tarnolite://swatch/"},"argument":{"value":"STRA\u1E9E"}})",
         answer({"Stra\u00dfe"}, 1)},
        {R"({"ref":{"type":"ref/resource","uri":"tarnolite://object/"},"argument":{"name":"whatever"}})",
         answer({"3", "5", "6", "7", "4", "-2"}, 6)},
        {R"({"ref":{"type":"ref/resource","uri":"tarnolite://effect/st"},"argument":{"value":"ST"}})",
         answer({"stylize.scribble"}, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        FakeBackend backend(live_backend);
        EXPECT_EQ(complete(backend, c.params), c.expected);
    }
}

TEST(Completion, ReturnsAtMost100Values) {
    FakeBackend backend(live_backend);
    const nlohmann::json all =
        complete(backend, R"({"ref":{"type":"ref/resource","uri":"tarnolite://command/x"},"argument":{"value":""}})");
    EXPECT_EQ(all["completion"]["total"], 150);
    EXPECT_EQ(all["completion"]["hasMore"], true);
    ASSERT_EQ(all["completion"]["values"].size(), 100u);
    EXPECT_EQ(all["completion"]["values"][0], "cmd.000");
    EXPECT_EQ(all["completion"]["values"][99], "cmd.099");
    EXPECT_EQ(backend.calls.at(0).method, "engine.commands");
    EXPECT_EQ(backend.calls.at(0).params, nlohmann::json::object());

    const nlohmann::json some =
        complete(backend, R"({"ref":{"type":"ref/resource","uri":"tarnolite://command/"},"argument":{"value":"CMD.1"}})");
    EXPECT_EQ(some["completion"]["total"], 50);
    EXPECT_EQ(some["completion"]["hasMore"], false);
}

TEST(Completion, AnythingUnresolvedGivesNoValues) {
    const char* cases[] = {
        R"(7)",
        R"({})",
        R"({"ref":{"type":"ref/other","name":"poster"},"argument":{"name":"palette"}})",
        R"({"ref":{"type":"ref/prompt"},"argument":{"name":"palette"}})",
        R"({"ref":{"type":"ref/prompt","name":"Poster"},"argument":{"name":"palette"}})",
        R"({"ref":{"type":"ref/prompt","name":"poster"},"argument":{"name":"colour"}})",
        R"({"ref":{"type":"ref/prompt","name":"poster"}})",
        R"({"ref":{"type":"ref/resource","uri":"tarnolite://layer/"}})",
        R"({"ref":"ref/prompt"})",
        // The back end refuses the swatch list (no document open, say).
        R"({"ref":{"type":"ref/resource","uri":"tarnolite://swatch/"}})",
    };
    FakeBackend refusing([](std::string_view, const nlohmann::json&) -> backend::CallResult {
        return std::unexpected(std::string("no document"));
    });
    for (const char* params : cases) {
        SCOPED_TRACE(params);
        EXPECT_EQ(complete(refusing, params), answer({}, 0));
    }
}

TEST(Completion, IdsInTakesIdElseNameOfObjectElements) {
    const nlohmann::json list = parse(R"([{"id":"a"},{"name":"b"},{"id":5,"name":"skipped"},7,{"id":"c","name":"d"},{}])");
    EXPECT_EQ(prompts::ids_in(list, std::nullopt), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(prompts::ids_in(nlohmann::json{{"k", list}}, "k"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(prompts::ids_in(nlohmann::json{{"k", list}}, std::nullopt).empty());
    EXPECT_TRUE(prompts::ids_in(list, "k").empty());

    nlohmann::json long_list = nlohmann::json::array();
    for (int i = 0; i < 900; ++i) long_list.push_back(nlohmann::json{{"id", std::to_string(i)}});
    const std::vector<std::string> ids = prompts::ids_in(long_list, std::nullopt);
    ASSERT_EQ(ids.size(), prompts::LIVE_LIMIT);
    EXPECT_EQ(ids.back(), "799");
}

TEST(Completion, LiveListsAskTheBackEndByName) {
    FakeBackend backend(live_backend);
    EXPECT_EQ(prompts::names(backend, "effect.list", "catalog"),
              (std::vector<std::string>{"stylize.scribble", "blur.gaussian"}));
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.calls[0].method, "engine.execute");
    EXPECT_EQ(backend.calls[0].params, parse(R"({"command":"effect.list","params":{}})"));
    // Formats come from the program's list, without asking the back end.
    EXPECT_EQ(prompts::live_values(backend, prompts::Live::Formats, FORMATS), FORMATS);
    EXPECT_EQ(backend.calls.size(), 1u);
}

}  // namespace
}  // namespace tarnolite_mcp
