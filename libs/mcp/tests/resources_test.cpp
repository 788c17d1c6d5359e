#include "tarnolite/mcp/resources.hpp"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fakes.hpp"

namespace tarnolite_mcp {
namespace {

using resources::ReadError;
using testing::FakeBackend;
using testing::parse;
using Kind = ReadError::Kind;

// A back end with one document: objects 7 and 8, a catalogue, effects and
// swatches.
backend::CallResult document_backend(std::string_view method, const nlohmann::json& params) {
    if (method == "document.inspect") return parse(R"({"layers":[{"id":1}]})");
    if (method == "engine.commands") {
        return parse(R"([{"id":"edit.undo","enabled":false},{"id":"file.open","host":true}])");
    }
    if (method != "engine.execute") return std::unexpected(std::string("unknown method"));
    const std::string command = params.at("command");
    const nlohmann::json& args = params.at("params");
    if (command == "document.json") return parse(R"({"version":1})");
    if (command == "document.node") {
        const auto id = args.at("id").get<std::uint64_t>();
        if (id == 7 || id == 8) return nlohmann::json{{"id", id}, {"summary", args.at("summary")}};
        if (id == 13) return std::unexpected(std::string("document is locked"));
        return std::unexpected(fmt::format("no such object {}", id));
    }
    if (command == "effect.list") return parse(R"({"catalog":[{"id":"x","params":{}},{"id":"blur"}]})");
    if (command == "swatch.list") {
        return parse(R"({"swatches":[{"name":"Light Blue"},{"name":"%zz"},{"name":"Gr\u00fcn"}]})");
    }
    return std::unexpected(std::string("unknown command"));
}

TEST(Resources, FixedResourcesAskTheBackEnd) {
    FakeBackend backend(document_backend);
    EXPECT_EQ(resources::read(backend, "tarnolite://document"), parse(R"({"layers":[{"id":1}]})"));
    EXPECT_EQ(resources::read(backend, "tarnolite://document/json"), parse(R"({"version":1})"));
    EXPECT_EQ(resources::read(backend, "tarnolite://commands")->size(), 2u);
    ASSERT_EQ(backend.calls.size(), 3u);
    EXPECT_EQ(backend.calls[0].method, "document.inspect");
    EXPECT_EQ(backend.calls[0].params, nlohmann::json::object());
    EXPECT_EQ(backend.calls[1].method, "engine.execute");
    EXPECT_EQ(backend.calls[1].params, parse(R"({"command":"document.json","params":{}})"));
    EXPECT_EQ(backend.calls[2].method, "engine.commands");

    FakeBackend refusing([](std::string_view, const nlohmann::json&) -> backend::CallResult {
        return std::unexpected(std::string("no document open"));
    });
    EXPECT_EQ(resources::read(refusing, "tarnolite://document"),
              std::unexpected(ReadError{Kind::Failed, "no document open"}));
}

TEST(Resources, TemplatesReadOneThing) {
    struct Case {
        const char* uri;
        std::expected<nlohmann::json, ReadError> expected;
    };
    const auto invalid = [](std::string text) { return std::unexpected(ReadError{Kind::Invalid, std::move(text)}); };
    const Case cases[] = {
        {"tarnolite://object/7", parse(R"({"id":7,"summary":true})")},
        {"tarnolite://object/%2B7", parse(R"({"id":7,"summary":true})")},
        {"tarnolite://object/+8", parse(R"({"id":8,"summary":true})")},
        {"tarnolite://object/0007", parse(R"({"id":7,"summary":true})")},
        {"tarnolite://object/9", invalid("no object named `9` in the active document")},
        {"tarnolite://object/abc", invalid("no object named `abc` in the active document")},
        {"tarnolite://object/-7", invalid("no object named `-7` in the active document")},
        {"tarnolite://object/++7", invalid("no object named `++7` in the active document")},
        {"tarnolite://object/18446744073709551616", invalid("no object named `18446744073709551616` in the active document")},
        {"tarnolite://object/13", std::unexpected(ReadError{Kind::Failed, "document is locked"})},
        {"tarnolite://object/", invalid("tarnolite://object/{id} needs a value for `id`")},
        {"tarnolite://object/}7", invalid("tarnolite://object/{id} needs a value for `id`")},
        {"tarnolite://swatch/", invalid("tarnolite://swatch/{name} needs a value for `name`")},
        {"tarnolite://command/edit.undo", parse(R"({"id":"edit.undo","enabled":false})")},
        {"tarnolite://command/file.open", parse(R"({"id":"file.open","host":true})")},
        {"tarnolite://command/Edit.undo", invalid("no command named `Edit.undo` in the active document")},
        {"tarnolite://effect/x}y", parse(R"({"id":"x","params":{}})")},
        {"tarnolite://swatch/Light%20Blue", parse(R"({"name":"Light Blue"})")},
        {"tarnolite://swatch/light%20blue", invalid("no swatch named `light blue` in the active document")},
        {"tarnolite://swatch/%zz", parse(R"({"name":"%zz"})")},
        {"tarnolite://swatch/Gr%C3%BCn", parse(R"({"name":"Gr\u00fcn"})")},
        {"tarnolite://swatch/Gr%FCn", invalid("no swatch named `Gr\xEF\xBF\xBDn` in the active document")},
        {"tarnolite://swatch/%4", invalid("no swatch named `%4` in the active document")},
        {"TARNOLITE://document", std::unexpected(ReadError{Kind::NotFound, "TARNOLITE://document"})},
        {"tarnolite://layer/1", std::unexpected(ReadError{Kind::NotFound, "tarnolite://layer/1"})},
        {"tarnolite://document/", std::unexpected(ReadError{Kind::NotFound, "tarnolite://document/"})},
        {"tarnolite://objects/7", std::unexpected(ReadError{Kind::NotFound, "tarnolite://objects/7"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        FakeBackend backend(document_backend);
        EXPECT_EQ(resources::read(backend, c.uri), c.expected);
    }
}

TEST(Resources, ObjectReadsAskForASummaryOfThatNode) {
    FakeBackend backend(document_backend);
    (void)resources::read(backend, "tarnolite://object/%2B7");
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.calls[0].method, "engine.execute");
    EXPECT_EQ(backend.calls[0].params, parse(R"({"command":"document.node","params":{"id":7,"summary":true}})"));
    // A value that is no number never reaches the back end.
    (void)resources::read(backend, "tarnolite://object/abc");
    EXPECT_EQ(backend.calls.size(), 1u);
}

TEST(Resources, CatalogueListFailuresAreReported) {
    FakeBackend refusing([](std::string_view, const nlohmann::json&) -> backend::CallResult {
        return std::unexpected(std::string("no document"));
    });
    for (const char* uri : {"tarnolite://command/a", "tarnolite://effect/a", "tarnolite://swatch/a"}) {
        SCOPED_TRACE(uri);
        EXPECT_EQ(resources::read(refusing, uri), std::unexpected(ReadError{Kind::Failed, "no document"}));
    }
}

TEST(Resources, FindInLooksAtTheFirst20000Elements) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 20'001; ++i) list.push_back(nlohmann::json{{"id", std::to_string(i)}});
    EXPECT_EQ(resources::find_in(list, std::nullopt, "id", "19999"), parse(R"({"id":"19999"})"));
    EXPECT_EQ(resources::find_in(list, std::nullopt, "id", "20000"), std::nullopt);

    const nlohmann::json mixed = parse(R"({"catalog":[1,{"id":5},{"id":"a","n":1},{"id":"a","n":2}]})");
    EXPECT_EQ(resources::find_in(mixed, "catalog", "id", "a"), parse(R"({"id":"a","n":1})"));
    EXPECT_EQ(resources::find_in(mixed, std::nullopt, "id", "a"), std::nullopt);
    EXPECT_EQ(resources::find_in(mixed, "other", "id", "a"), std::nullopt);
}

TEST(Resources, TemplateSourceMatchesPrefixesInTableOrder) {
    EXPECT_EQ(resources::template_source("tarnolite://object/"), &resources::TEMPLATES[0]);
    EXPECT_EQ(resources::template_source("tarnolite://swatch/x")->completion_source, prompts::Live::Swatches);
    EXPECT_EQ(resources::template_source("tarnolite://command"), nullptr);
    EXPECT_EQ(resources::TEMPLATES[3].variable(), "name");
    EXPECT_EQ(resources::TEMPLATES[1].prefix(), "tarnolite://command/");
}

}  // namespace
}  // namespace tarnolite_mcp
