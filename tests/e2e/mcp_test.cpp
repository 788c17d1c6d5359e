// MCP conversations over a pipe, with the headless engine and with a stand-in
// for the desktop application behind the server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fake_peer.hpp"
#include "program.hpp"

namespace tarnolite_e2e {
namespace {

using nlohmann::json;
using tarnolite_mcp::testing::FakePeer;

std::string request(int id, const std::string& method, const json& params = json::object()) {
    return json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump() + "\n";
}

std::string tool_call(int id, const std::string& name, const json& arguments) {
    return request(id, "tools/call", json{{"name", name}, {"arguments", arguments}});
}

// Every output line parsed, in order.
std::vector<json> messages(const Outcome& outcome) {
    std::vector<json> out;
    for (const std::string& line : lines_of(outcome.out)) out.push_back(json::parse(line));
    return out;
}

const json* reply_to(const std::vector<json>& lines, int id) {
    for (const json& line : lines) {
        if (line.is_object() && line.contains("id") && line["id"] == id) return &line;
    }
    return nullptr;
}

// The JSON a tool answered in its first text content.
json tool_json(const json& reply) { return json::parse(reply["result"]["content"][0]["text"].get<std::string>()); }

TEST(McpHeadless, AConversation) {
    std::string input;
    input += request(1, "initialize",
                     json{{"protocolVersion", "2025-06-18"},
                          {"capabilities", json::object()},
                          {"clientInfo", {{"name", "e2e"}, {"version", "1"}}}});
    input += R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
             "\n";
    // A Windows line end reaches the server without its carriage return.
    input += R"({"jsonrpc":"2.0","id":2,"method":"ping"})"
             "\r\n";
    input += request(3, "tools/list");
    input += tool_call(4, "command_run", json{{"id", "file.new"}, {"params", {{"title", "Second"}}}});
    input += tool_call(5, "doc_inspect", json::object());
    input += "{not json\n";
    input += request(6, "no/such/method");
    input += R"([{"jsonrpc":"2.0","id":7,"method":"ping"},{"jsonrpc":"2.0","method":"notifications/initialized"},)"
             R"({"jsonrpc":"2.0","id":8,"method":"ping"}])"
             "\n";
    input += request(9, "logging/setLevel", json{{"level", "off"}});
    input += request(10, "logging/setLevel", json{{"level", "debug"}});

    const Outcome outcome = run_program({"mcp", "--headless"}, input);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "tarnolite-cli: MCP server on stdio (headless)\n");
    const std::vector<json> lines = messages(outcome);

    const json* init = reply_to(lines, 1);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ((*init)["result"]["protocolVersion"], "2025-06-18");
    EXPECT_EQ((*init)["result"]["serverInfo"]["version"], "0.8.0");
    EXPECT_TRUE((*init)["result"]["instructions"].get<std::string>().ends_with("Backend: headless."));

    const json* ping = reply_to(lines, 2);
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(*ping, json::parse(R"({"id":2,"jsonrpc":"2.0","result":{}})"));

    const json* listed = reply_to(lines, 3);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ((*listed)["result"]["tools"].size(), 32u);

    // The server starts with a document open; file.new adds the second.
    const json* ran = reply_to(lines, 4);
    ASSERT_NE(ran, nullptr);
    EXPECT_EQ((*ran)["result"]["isError"], false) << ran->dump();
    EXPECT_EQ(tool_json(*ran)["index"], 1);

    const json* inspected = reply_to(lines, 5);
    ASSERT_NE(inspected, nullptr);
    EXPECT_EQ((*inspected)["result"]["isError"], false) << inspected->dump();
    EXPECT_TRUE(tool_json(*inspected).is_object());

    std::optional<json> parse_error;
    for (const json& line : lines) {
        if (line.is_object() && line.contains("error") && line.contains("id") && line["id"].is_null()) parse_error = line;
    }
    ASSERT_TRUE(parse_error);
    EXPECT_EQ((*parse_error)["error"]["code"], -32700);

    const json* unknown = reply_to(lines, 6);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ((*unknown)["error"]["code"], -32601);

    // A batch answers its requests in one array; its notification gets none.
    std::optional<json> batch;
    for (const json& line : lines) {
        if (line.is_array()) batch = line;
    }
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->size(), 2u);
    EXPECT_EQ((*batch)[0]["id"], 7);
    EXPECT_EQ((*batch)[1]["id"], 8);

    // "off" is not a level; a real one is answered, then its own notice follows.
    const json* off = reply_to(lines, 9);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ((*off)["error"]["code"], -32602);
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], json::parse(R"({"id":10,"jsonrpc":"2.0","result":{}})"));
    const json& notice = lines.back();
    EXPECT_EQ(notice["method"], "notifications/message");
    EXPECT_EQ(notice["params"]["level"], "debug");
    EXPECT_EQ(notice["params"]["data"], "client set logging to debug");
    EXPECT_FALSE(notice.contains("id"));

    // Exactly one line per request that has an id (the batch counts once),
    // plus the notice.
    EXPECT_EQ(lines.size(), 11u);
}

TEST(McpHeadless, ConfinedFilesAreAnnouncedBeforeTheServer) {
    TempDir dir;
    const Outcome outcome =
        run_program({"mcp", "--automation-read-root=" + dir.path().string()}, request(1, "ping"), dir.path());
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    const auto err = lines_of(outcome.err);
    ASSERT_EQ(err.size(), 2u) << outcome.err;
    EXPECT_TRUE(err[0].starts_with("tarnolite-cli: files confined: read root ")) << err[0];
    EXPECT_TRUE(err[0].ends_with(", write root none")) << err[0];
    EXPECT_EQ(err[1], "tarnolite-cli: MCP server on stdio (headless)");

    // A save outside every write root is refused inside the tool result.
    const Outcome refused = run_program({"mcp", "--automation-read-root", dir.path().string()},
                                        tool_call(1, "command_run",
                                                  json{{"id", "document.save"}, {"params", {{"path", dir / "a.tarnolite"}}}}),
                                        dir.path());
    ASSERT_EQ(refused.exit_code, 0) << refused.err;
    const auto lines = messages(refused);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["result"]["isError"], true) << lines[0].dump();
    EXPECT_FALSE(std::filesystem::exists(dir / "a.tarnolite"));
}

TEST(McpRemote, ToolCallsGoToTheApplication) {
    FakePeer peer({
        {FakePeer::Act::Reply, R"({"ok":true,"result":{"index":5,"previewMode":"default"}})"},
        {FakePeer::Act::Reply, R"({"ok":false,"error":"no document"})"},
    });
    std::string input;
    input += request(1, "initialize", json{{"protocolVersion", "2025-06-18"}});
    input += tool_call(2, "command_run", json{{"id", "file.new"}, {"params", {{"title", "Remote"}}}});
    input += tool_call(3, "command_run", json{{"id", "edit.undo"}});

    const Outcome outcome = run_program({"mcp", "--connect", peer.address()}, input);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "tarnolite-cli: MCP server on stdio (remote " + peer.address() + ")\n");
    const std::vector<json> lines = messages(outcome);
    ASSERT_EQ(lines.size(), 3u) << outcome.out;

    EXPECT_TRUE(lines[0]["result"]["instructions"].get<std::string>().ends_with("Backend: remote " + peer.address() + "."));
    EXPECT_EQ(lines[1]["result"]["isError"], false);
    EXPECT_EQ(tool_json(lines[1])["index"], 5);
    EXPECT_EQ(lines[2]["result"]["isError"], true);
    EXPECT_NE(lines[2]["result"]["content"][0]["text"].get<std::string>().find("no document"), std::string::npos);

    const auto received = peer.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(json::parse(received[0].line),
              json::parse(R"({"id":1,"method":"engine.execute","params":{"command":"file.new","params":{"title":"Remote"}}})"));
    EXPECT_EQ(json::parse(received[1].line)["id"], 2);
    EXPECT_EQ(json::parse(received[1].line)["params"]["command"], "edit.undo");
}

TEST(McpRemote, AnAddressThatDoesNotAnswerIsAFailure) {
    const std::string address = "127.0.0.1:" + std::to_string(tarnolite_mcp::testing::unused_port());
    const Outcome outcome = run_program({"mcp", "--connect", address}, request(1, "ping"));
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with("tarnolite-cli: cannot connect to " + address + ": ")) << outcome.err;
}

// A listener on the desktop application's fixed port, or nothing when the
// port is taken by someone else.
class DefaultPort {
public:
    DefaultPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(7979);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_fd, 4) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~DefaultPort() { release(); }
    bool held() const { return m_fd >= 0; }
    void release() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

TEST(McpDefault, UsesTheApplicationOnPort7979ElseHeadlessSilently) {
    DefaultPort port;
    if (!port.held()) GTEST_SKIP() << "port 7979 is in use on this machine";

    // Something listens: the server talks to it.
    const Outcome connected = run_program({"mcp"}, request(1, "ping"));
    EXPECT_EQ(connected.exit_code, 0) << connected.err;
    EXPECT_EQ(connected.err, "tarnolite-cli: MCP server on stdio (remote 127.0.0.1:7979)\n");

    // Nothing listens: headless, without a word about the failed attempt.
    port.release();
    const Outcome fallback = run_program({"mcp"}, request(1, "ping"));
    EXPECT_EQ(fallback.exit_code, 0) << fallback.err;
    EXPECT_EQ(fallback.err, "tarnolite-cli: MCP server on stdio (headless)\n");
    EXPECT_EQ(json::parse(fallback.out), json::parse(R"({"id":1,"jsonrpc":"2.0","result":{}})"));
}

}  // namespace
}  // namespace tarnolite_e2e
