#include "tarnolite/mcp/logging.hpp"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fakes.hpp"
#include "tarnolite/base/log.hpp"
#include "tarnolite/mcp/server.hpp"

namespace tarnolite_mcp {
namespace {

namespace log = tarnolite_base::log;
using testing::FakeBackend;
using testing::FakeCatalogue;
using testing::parse;

class LoggingTest : public ::testing::Test {
protected:
    void SetUp() override {
        logging::install();
        (void)logging::set_level(std::nullopt);
        server = std::make_unique<server::Server>(std::make_unique<FakeBackend>(), std::make_unique<FakeCatalogue>());
    }
    void TearDown() override { (void)logging::set_level(std::nullopt); }

    std::optional<std::string> set_level(std::string_view level_json) {
        return server->handle_line(
            fmt::format(R"({{"id":1,"method":"logging/setLevel","params":{{"level":{}}}}})", level_json));
    }

    // The params of the notifications written after the last line.
    std::vector<nlohmann::json> notifications() {
        std::vector<nlohmann::json> out;
        for (const std::string& line : server->take_notifications()) {
            const nlohmann::json n = parse(line);
            EXPECT_EQ(n.at("jsonrpc"), "2.0");
            EXPECT_EQ(n.at("method"), "notifications/message");
            out.push_back(n.at("params"));
        }
        return out;
    }

    std::unique_ptr<server::Server> server;
};

TEST_F(LoggingTest, NothingIsSentBeforeTheClientSetsALevel) {
    TARNOLITE_LOG(log::Level::Error, "t", "early");
    (void)server->handle_line(R"({"id":1,"method":"tools/call","params":{"name":"boom"}})");
    (void)server->handle_line(R"({"method":"foo"})");
    EXPECT_TRUE(server->take_notifications().empty());
    EXPECT_FALSE(server->logging_on());
    EXPECT_EQ(logging::level(), logging::OFF);
}

TEST_F(LoggingTest, DebugLevelReportsTheChangeAndIgnoredNotifications) {
    EXPECT_EQ(set_level(R"("debug")"), R"({"id":1,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(server->take_notifications(),
              std::vector<std::string>{
                  R"({"jsonrpc":"2.0","method":"notifications/message","params":{"data":"client set logging to debug","level":"debug","logger":"tarnolite_mcp::server"}})"});

    EXPECT_EQ(server->handle_line(R"({"method":"foo"})"), std::nullopt);
    EXPECT_EQ(notifications(),
              std::vector{parse(R"({"data":"ignoring notification foo","level":"debug","logger":"tarnolite_mcp::server"})")});
    // The known notifications are accepted silently.
    EXPECT_EQ(server->handle_line(R"({"method":"notifications/cancelled","params":{}})"), std::nullopt);
    EXPECT_TRUE(notifications().empty());
}

TEST_F(LoggingTest, InternalFailuresAreLoggedAsTheGuardLogs) {
    (void)set_level(R"("error")");
    (void)server->handle_line(R"({"id":2,"method":"tools/call","params":{"name":"boom"}})");
    EXPECT_EQ(notifications(),
              std::vector{parse(R"({"data":"recovered from a panic: kaboom","level":"error","logger":"tarnolite_engine::guard"})")});
}

TEST_F(LoggingTest, LevelsFilterRecords) {
    struct Case {
        const char* level;
        std::vector<std::string> sent;  // level names of the records that arrive
    };
    const Case cases[] = {
        {"debug", {"error", "warning", "info", "debug"}},
        {"info", {"error", "warning", "info"}},
        {"notice", {"error", "warning", "info"}},
        {"warning", {"error", "warning"}},
        {"error", {"error"}},
        {"critical", {"error"}},
        {"alert", {"error"}},
        {"emergency", {"error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_EQ(set_level(fmt::format("\"{}\"", c.level)), R"({"id":1,"jsonrpc":"2.0","result":{}})");
        (void)server->take_notifications();  // the change itself
        TARNOLITE_LOG(log::Level::Error, "t", "e");
        TARNOLITE_LOG(log::Level::Warn, "t", "w");
        TARNOLITE_LOG(log::Level::Info, "t", "i");
        TARNOLITE_LOG(log::Level::Debug, "t", "d");
        // The filter never goes beyond debug.
        TARNOLITE_LOG(log::Level::Trace, "t", "never");
        std::vector<std::string> sent;
        for (const nlohmann::json& p : notifications()) sent.push_back(p.at("level"));
        EXPECT_EQ(sent, c.sent);
    }
}

TEST_F(LoggingTest, UnknownLevelChangesNothingAndNonStringSwitchesOff) {
    (void)set_level(R"("warning")");
    (void)server->take_notifications();
    EXPECT_EQ(set_level(R"("off")"),
              R"({"error":{"code":-32602,"message":"unknown level `off`"},"id":1,"jsonrpc":"2.0"})");
    EXPECT_EQ(set_level(R"("Debug")"),
              R"({"error":{"code":-32602,"message":"unknown level `Debug`"},"id":1,"jsonrpc":"2.0"})");
    EXPECT_EQ(logging::level(), 3);
    TARNOLITE_LOG(log::Level::Warn, "t", "still on");
    EXPECT_EQ(notifications().size(), 1u);

    for (const char* off : {"null", "3", "[]"}) {
        SCOPED_TRACE(off);
        (void)set_level(R"("debug")");
        TARNOLITE_LOG(log::Level::Error, "t", "dropped by the switch");
        EXPECT_EQ(set_level(off), R"({"id":1,"jsonrpc":"2.0","result":{}})");
        EXPECT_FALSE(server->logging_on());
        EXPECT_EQ(logging::level(), logging::OFF);
        TARNOLITE_LOG(log::Level::Error, "t", "after");
        EXPECT_TRUE(server->take_notifications().empty());
    }
}

TEST_F(LoggingTest, SettingALevelEmptiesTheBuffer) {
    (void)set_level(R"("info")");
    TARNOLITE_LOG(log::Level::Error, "t", "stale");
    (void)set_level(R"("warning")");
    EXPECT_TRUE(notifications().empty());
}

TEST_F(LoggingTest, TheBufferKeepsTheOldest512Records) {
    (void)set_level(R"("warning")");
    const std::optional<std::string> reply =
        server->handle_line(R"({"id":2,"method":"tools/call","params":{"name":"chatty","arguments":{"count":600}}})");
    ASSERT_TRUE(reply);
    const std::vector<nlohmann::json> sent = notifications();
    ASSERT_EQ(sent.size(), logging::QUEUE_LIMIT);
    EXPECT_EQ(sent.front(), parse(R"({"data":"record 0","level":"warning","logger":"tarnolite_mcp::tools"})"));
    EXPECT_EQ(sent.back().at("data"), "record 511");
    EXPECT_TRUE(server->take_notifications().empty());
}

TEST_F(LoggingTest, RecordsAreNotFormattedWhenFiltered) {
    (void)set_level(R"("error")");
    int formatted = 0;
    const auto count = [&] {
        ++formatted;
        return 1;
    };
    TARNOLITE_LOG(log::Level::Info, "t", "{}", count());
    EXPECT_EQ(formatted, 0);
    TARNOLITE_LOG(log::Level::Error, "t", "{}", count());
    EXPECT_EQ(formatted, 1);
}

}  // namespace
}  // namespace tarnolite_mcp
