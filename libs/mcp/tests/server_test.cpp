#include "tarnolite/mcp/server.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fakes.hpp"
#include "tarnolite/mcp/logging.hpp"

namespace tarnolite_mcp {
namespace {

using testing::FakeBackend;
using testing::FakeCatalogue;
using testing::parse;

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        logging::install();
        (void)logging::set_level(std::nullopt);
        auto fake_backend = std::make_unique<FakeBackend>();
        auto fake_tools = std::make_unique<FakeCatalogue>();
        backend = fake_backend.get();
        tools = fake_tools.get();
        server = std::make_unique<server::Server>(std::move(fake_backend), std::move(fake_tools));
    }

    nlohmann::json result_of(std::string_view line) {
        const std::optional<std::string> reply = server->handle_line(line);
        if (!reply) throw std::runtime_error("no reply to " + std::string(line));
        return parse(*reply).at("result");
    }

    FakeBackend* backend = nullptr;
    FakeCatalogue* tools = nullptr;
    std::unique_ptr<server::Server> server;
};

struct Exchange {
    const char* name;
    const char* line;
    std::optional<std::string> reply;  // exact reply line; none: no reply at all
};

TEST_F(ServerTest, AnswersEachLineAsJsonRpc) {
    const Exchange cases[] = {
        {"blank line", "   \t ", std::nullopt},
        {"not JSON", "{\"id\":1,",
         R"({"error":{"code":-32700,"message":"parse error: EOF while parsing a value at line 1 column 8"},"id":null,"jsonrpc":"2.0"})"},
        {"empty batch", " [] ", R"({"error":{"code":-32600,"message":"empty batch"},"id":null,"jsonrpc":"2.0"})"},
        {"batch with a non-object", R"([1, {"jsonrpc": "2.0", "id": 7, "method": "ping"}])",
         R"([{"error":{"code":-32600,"message":"message must be an object"},"id":null,"jsonrpc":"2.0"},{"id":7,"jsonrpc":"2.0","result":{}}])"},
        {"mixed batch keeps order, skips notifications",
         R"([{"id":"b","method":"nope"},{"method":"notifications/progress"},{"id":3,"method":"ping"}])",
         R"([{"error":{"code":-32601,"message":"method not found: nope"},"id":"b","jsonrpc":"2.0"},{"id":3,"jsonrpc":"2.0","result":{}}])"},
        {"batch of notifications only", R"([{"method":"notifications/initialized"},{"method":"foo"}])", std::nullopt},
        {"scalar message", "42", R"({"error":{"code":-32600,"message":"message must be an object"},"id":null,"jsonrpc":"2.0"})"},
        {"ping without jsonrpc", R"({"id": 1, "method": "ping"})", R"({"id":1,"jsonrpc":"2.0","result":{}})"},
        {"string id echoed", R"({"id":"7","method":"ping"})", R"({"id":"7","jsonrpc":"2.0","result":{}})"},
        {"float and huge ids echoed", R"([{"id":1.5,"method":"ping"},{"id":18446744073709551615,"method":"ping"}])",
         R"([{"id":1.5,"jsonrpc":"2.0","result":{}},{"id":18446744073709551615,"jsonrpc":"2.0","result":{}}])"},
        {"null id", R"({"id": null, "method": "ping"})",
         R"({"error":{"code":-32600,"message":"`id` must be a string or number"},"id":null,"jsonrpc":"2.0"})"},
        {"object id", R"({"id": {"a":1}, "method": "ping"})",
         R"({"error":{"code":-32600,"message":"`id` must be a string or number"},"id":null,"jsonrpc":"2.0"})"},
        {"request without id is a notification", R"({"method": "ping"})", std::nullopt},
        {"client response", R"({"id": 5, "result": {}})", std::nullopt},
        {"client error response", R"({"id": 5, "error": {"code": 1}})", std::nullopt},
        {"missing method keeps the id", R"({"id": 5})",
         R"({"error":{"code":-32600,"message":"missing `method`"},"id":5,"jsonrpc":"2.0"})"},
        {"method not a string", R"({"id": 6, "method": 3})",
         R"({"error":{"code":-32600,"message":"missing `method`"},"id":6,"jsonrpc":"2.0"})"},
        {"missing method and id", "{}", R"({"error":{"code":-32600,"message":"missing `method`"},"id":null,"jsonrpc":"2.0"})"},
        {"unknown method", R"({"id":8,"method":"tools/lists"})",
         R"({"error":{"code":-32601,"message":"method not found: tools/lists"},"id":8,"jsonrpc":"2.0"})"},
        {"methods are case-sensitive", R"({"id":9,"method":"Ping"})",
         R"({"error":{"code":-32601,"message":"method not found: Ping"},"id":9,"jsonrpc":"2.0"})"},
        {"text passes as UTF-8, controls escaped", "{\"id\":\"\u00e9\\u0001\",\"method\":\"\u00fc\"}",
         "{\"error\":{\"code\":-32601,\"message\":\"method not found: \u00fc\"},\"id\":\"\u00e9\\u0001\",\"jsonrpc\":\"2.0\"}"},
        {"tools/call without name", R"({"id":10,"method":"tools/call","params":{"arguments":{}}})",
         R"({"error":{"code":-32602,"message":"missing tool `name`"},"id":10,"jsonrpc":"2.0"})"},
        {"tools/call with params not an object", R"({"id":10,"method":"tools/call","params":[1]})",
         R"({"error":{"code":-32602,"message":"missing tool `name`"},"id":10,"jsonrpc":"2.0"})"},
        {"unknown argument: the first in key order",
         R"({"id":11,"method":"tools/call","params":{"name":"echo","arguments":{"zeta":1,"text":"a","beta":2}}})",
         R"({"error":{"code":-32602,"message":"unknown argument `beta` for `echo`"},"id":11,"jsonrpc":"2.0"})"},
        {"known arguments reach the tool",
         R"({"id":12,"method":"tools/call","params":{"name":"echo","arguments":{"upper":true,"text":"a"}}})",
         R"({"id":12,"jsonrpc":"2.0","result":{"content":[{"text":"{\"text\":\"a\",\"upper\":true}","type":"text"}],"isError":false}})"},
        {"arguments that are not an object go unchecked",
         R"({"id":13,"method":"tools/call","params":{"name":"echo","arguments":[1]}})",
         R"({"id":13,"jsonrpc":"2.0","result":{"content":[{"text":"[1]","type":"text"}],"isError":false}})"},
        {"a schema without properties checks nothing",
         R"({"id":14,"method":"tools/call","params":{"name":"free","arguments":{"anything":1}}})",
         R"({"id":14,"jsonrpc":"2.0","result":{"content":[{"text":"{\"anything\":1}","type":"text"}],"isError":false}})"},
        {"an unknown tool goes to the catalogue, which reports it",
         R"({"id":15,"method":"tools/call","params":{"name":"nope","arguments":{"x":1}}})",
         R"({"id":15,"jsonrpc":"2.0","result":{"content":[{"text":"{\"x\":1}","type":"text"}],"isError":true}})"},
        {"absent arguments reach the tool as null", R"({"id":16,"method":"tools/call","params":{"name":"free"}})",
         R"({"id":16,"jsonrpc":"2.0","result":{"content":[{"text":"null","type":"text"}],"isError":false}})"},
        {"internal failure inside a method", R"({"id":17,"method":"tools/call","params":{"name":"boom"}})",
         R"J({"error":{"code":-32603,"message":"internal error in `tools/call`: kaboom (please report this bug)"},"id":17,"jsonrpc":"2.0"})J"},
        {"memory running out inside a method is not a bug",
         R"({"id":24,"method":"tools/call","params":{"name":"starve"}})",
         R"J({"error":{"code":-32603,"message":"not enough memory to run `tools/call`"},"id":24,"jsonrpc":"2.0"})J"},
        {"resources/read without uri", R"({"id":18,"method":"resources/read","params":{"uri":5}})",
         R"({"error":{"code":-32602,"message":"missing `uri`"},"id":18,"jsonrpc":"2.0"})"},
        {"resource not found", R"({"id":19,"method":"resources/read","params":{"uri":"tarnolite://layer/1"}})",
         R"({"error":{"code":-32002,"message":"resource not found: tarnolite://layer/1"},"id":19,"jsonrpc":"2.0"})"},
        {"prompts/get error", R"({"id":20,"method":"prompts/get","params":{}})",
         R"({"error":{"code":-32602,"message":"missing prompt `name`"},"id":20,"jsonrpc":"2.0"})"},
        {"logging/setLevel without level", R"({"id":21,"method":"logging/setLevel","params":{}})",
         R"({"error":{"code":-32602,"message":"missing `level`"},"id":21,"jsonrpc":"2.0"})"},
        {"logging/setLevel refuses off", R"({"id":22,"method":"logging/setLevel","params":{"level":"off"}})",
         R"({"error":{"code":-32602,"message":"unknown level `off`"},"id":22,"jsonrpc":"2.0"})"},
        {"completion never fails", R"({"id":23,"method":"completion/complete","params":7})",
         R"({"id":23,"jsonrpc":"2.0","result":{"completion":{"hasMore":false,"total":0,"values":[]}}})"},
    };
    for (const Exchange& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(server->handle_line(c.line), c.reply);
    }
    EXPECT_TRUE(server->take_notifications().empty());
}

TEST_F(ServerTest, ToolsListAndCallGoThroughTheCatalogue) {
    const nlohmann::json listed = result_of(R"({"id":1,"method":"tools/list"})");
    ASSERT_EQ(listed.at("tools").size(), 4u);
    EXPECT_EQ(listed["tools"][0]["name"], "echo");
    EXPECT_FALSE(listed.contains("ttlMs"));

    (void)result_of(R"({"id":2,"method":"tools/call","params":{"name":"echo","arguments":{"text":"hi"}}})");
    ASSERT_EQ(tools->calls.size(), 1u);
    EXPECT_EQ(tools->calls[0].method, "echo");
    EXPECT_EQ(tools->calls[0].params, parse(R"({"text":"hi"})"));
    // A refused argument never reaches the tool.
    (void)server->handle_line(R"({"id":3,"method":"tools/call","params":{"name":"echo","arguments":{"x":1}}})");
    EXPECT_EQ(tools->calls.size(), 1u);
}

TEST_F(ServerTest, InitializeNegotiatesTheProtocolVersion) {
    struct Case {
        const char* params;
        const char* answered;
    };
    const Case cases[] = {
        {R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
        {R"({"protocolVersion":"2024-11-05"})", "2024-11-05"},
        {R"({"protocolVersion":"2026-07-28"})", "2026-07-28"},
        {R"({"protocolVersion":"2025-06-18"})", "2025-06-18"},
        {R"({"protocolVersion":"2025-01-01"})", "2025-06-18"},
        {R"({"protocolVersion":"2025-06-18x"})", "2025-06-18"},
        {R"({"protocolVersion":20250618})", "2025-06-18"},
        {R"({})", "2025-06-18"},
        {R"(null)", "2025-06-18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        const nlohmann::json result =
            result_of(fmt::format(R"({{"id":1,"method":"initialize","params":{}}})", c.params));
        EXPECT_EQ(result.at("protocolVersion"), c.answered);
        EXPECT_EQ(server->latest_protocol(), std::string_view(c.answered) == "2026-07-28");
    }
}

TEST_F(ServerTest, InitializeDescribesTheServerAndItsBackEnd) {
    const std::optional<std::string> reply = server->handle_line(R"({"id":1,"method":"initialize"})");
    ASSERT_TRUE(reply);
    // Keys in ascending byte order, compact.
    EXPECT_TRUE(reply->starts_with(
        R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"completions":{},"logging":{},"prompts":{"listChanged":false},"resources":{},"tools":{}},"instructions":"Tarnolite is a professional vector illustration app.)"));
    EXPECT_TRUE(reply->ends_with(
        R"(instead of the whole document. Backend: fake.","protocolVersion":"2025-06-18","serverInfo":{"name":"tarnolite","title":"Tarnolite","version":"0.8.0"}}})"));
    EXPECT_NE(reply->find("a new document is 612\u00D7792"), std::string::npos);
    EXPECT_TRUE(backend->calls.empty());
}

TEST_F(ServerTest, CacheHintsFollowTheNegotiatedOrNamedProtocol) {
    const auto has_hints = [&](std::string_view line, std::uint64_t ttl) {
        const nlohmann::json result = result_of(line);
        if (!result.contains("ttlMs")) return false;
        EXPECT_EQ(result["ttlMs"], ttl);
        EXPECT_EQ(result["resultType"], "complete");
        EXPECT_EQ(result["cacheScope"], "private");
        return true;
    };
    const char* prompts_get_latest =
        R"({"id":4,"method":"prompts/get","params":{"name":"poster","arguments":{"brief":"b"},"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}})";

    (void)result_of(R"({"id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})");
    EXPECT_FALSE(has_hints(R"({"id":2,"method":"tools/list"})", 600000));
    EXPECT_TRUE(has_hints(prompts_get_latest, 0));

    (void)result_of(R"({"id":1,"method":"initialize","params":{"protocolVersion":"2026-07-28"}})");
    for (const char* method : {"tools/list", "prompts/list", "resources/list", "resources/templates/list"}) {
        SCOPED_TRACE(method);
        EXPECT_TRUE(has_hints(fmt::format(R"({{"id":3,"method":"{}"}})", method), 600000));
    }
    EXPECT_FALSE(has_hints(
        R"({"id":5,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2025-06-18"}}})",
        600000));
    // A version that is not a string leaves the decision to the flag.
    EXPECT_TRUE(has_hints(
        R"({"id":6,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":7}}})", 600000));
    EXPECT_FALSE(has_hints(R"({"id":7,"method":"ping"})", 0));
    EXPECT_FALSE(has_hints(R"({"id":8,"method":"completion/complete","params":{}})", 0));
}

TEST_F(ServerTest, ResourcesAreListedAndReadThroughTheBackEnd) {
    const nlohmann::json listed = result_of(R"({"id":1,"method":"resources/list"})");
    ASSERT_EQ(listed.at("resources").size(), 3u);
    EXPECT_EQ(listed["resources"][1], parse(R"J({"description":"The complete document model as JSON (document.json)",
        "mimeType":"application/json","name":"document-json","title":"Active document (full model)",
        "uri":"tarnolite://document/json"})J"));
    const nlohmann::json templates = result_of(R"({"id":2,"method":"resources/templates/list"})");
    ASSERT_EQ(templates.at("resourceTemplates").size(), 4u);
    EXPECT_EQ(templates["resourceTemplates"][3]["uriTemplate"], "tarnolite://swatch/{name}");
    EXPECT_EQ(templates["resourceTemplates"][3]["mimeType"], "application/json");

    auto fake = std::make_unique<FakeBackend>([](std::string_view method, const nlohmann::json& params)
                                                  -> backend::CallResult {
        if (method == "document.inspect") return parse(R"({"layers":[],"name":"Untitled-1"})");
        if (params.value("command", "") == "effect.list") return std::unexpected(std::string("no document"));
        return parse(R"({"catalog":[]})");
    });
    server::Server s(std::move(fake), std::make_unique<FakeCatalogue>());
    EXPECT_EQ(s.handle_line(R"({"id":3,"method":"resources/read","params":{"uri":"tarnolite://document"}})"),
              R"({"id":3,"jsonrpc":"2.0","result":{"contents":[{"mimeType":"application/json","text":"{\n  \"layers\": [],\n  \"name\": \"Untitled-1\"\n}","uri":"tarnolite://document"}]}})");
    EXPECT_EQ(s.handle_line(R"({"id":4,"method":"resources/read","params":{"uri":"tarnolite://effect/x"}})"),
              R"({"error":{"code":-32603,"message":"no document"},"id":4,"jsonrpc":"2.0"})");
    EXPECT_EQ(s.handle_line(R"({"id":5,"method":"resources/read","params":{"uri":"tarnolite://object/"}})"),
              R"({"error":{"code":-32602,"message":"tarnolite://object/{id} needs a value for `id`"},"id":5,"jsonrpc":"2.0"})");
}

TEST_F(ServerTest, PromptsAndCompletionAreServed) {
    const nlohmann::json listed = result_of(R"({"id":1,"method":"prompts/list"})");
    EXPECT_EQ(listed.at("prompts").size(), 5u);
    const nlohmann::json got =
        result_of(R"({"id":2,"method":"prompts/get","params":{"name":"recolor","arguments":{"palette":"cluster"}}})");
    EXPECT_EQ(got.at("messages")[0].at("role"), "user");
    const nlohmann::json completed = result_of(
        R"({"id":3,"method":"completion/complete","params":{"ref":{"type":"ref/prompt","name":"icon-set"},"argument":{"name":"count","value":"1"}}})");
    EXPECT_EQ(completed, parse(R"({"completion":{"hasMore":false,"total":2,"values":["12","16"]}})"));
}

TEST_F(ServerTest, FormatsCompleteFromTheListTheProgramGives) {
    server::Server s(std::make_unique<FakeBackend>(), std::make_unique<FakeCatalogue>(),
                     {"tarnolite", "svg", "svgz", "pdf", "png"});
    const std::optional<std::string> reply = s.handle_line(
        R"({"id":1,"method":"completion/complete","params":{"ref":{"type":"ref/prompt","name":"export-set"},"argument":{"name":"formats","value":"S"}}})");
    EXPECT_EQ(reply, R"({"id":1,"jsonrpc":"2.0","result":{"completion":{"hasMore":false,"total":2,"values":["svg","svgz"]}}})");
}

}  // namespace
}  // namespace tarnolite_mcp
