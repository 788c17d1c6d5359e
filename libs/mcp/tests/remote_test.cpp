#include "tarnolite/mcp/remote.hpp"

#include <chrono>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fake_peer.hpp"
#include "fakes.hpp"

namespace tarnolite_mcp {
namespace {

using backend::CallResult;
using backend::Remote;
using backend::RemoteTimeouts;
using testing::FakePeer;
using testing::parse;
using Act = FakePeer::Act;

// Short enough to keep the tests fast, long enough for a loaded machine; a
// reply line limit small enough to pass in a test.
constexpr RemoteTimeouts FAST{std::chrono::milliseconds(800), std::chrono::milliseconds(300), 65536};

Remote connect(const FakePeer& peer) {
    auto remote = Remote::connect(peer.address(), FAST);
    if (!remote) throw std::runtime_error("cannot connect: " + remote.error());
    return std::move(*remote);
}

std::string not_reachable(const FakePeer& peer, std::string_view why) {
    return fmt::format("Tarnolite app at {} is not reachable: {}", peer.address(), why);
}

TEST(Remote, SendsNumberedRequestsAndReadsTheReplies) {
    struct Case {
        const char* name;
        FakePeer::Step step;
        CallResult expected;
    };
    const Case cases[] = {
        {"success", {Act::Reply, R"({"ok":true,"result":{"a":[1,2.5]}})"}, parse(R"({"a":[1,2.5]})")},
        {"success without result", {Act::Reply, R"({"ok":true})"}, nlohmann::json()},
        {"the reply's id is not examined", {Act::Reply, R"({"id":99,"ok":true,"result":3})"}, nlohmann::json(3)},
        {"white space and CRLF around the reply", {Act::Raw, " \t{\"ok\":true,\"result\":\"x\"} \r\n"},
         nlohmann::json("x")},
        {"failure", {Act::Reply, R"({"ok":false,"error":"no document"})"}, std::unexpected("no document")},
        {"ok that is not the boolean true", {Act::Reply, R"({"ok":"true","result":1})"},
         std::unexpected("unknown error")},
        {"ok true as a string, error text given", {Act::Reply, R"({"ok":"yes","error":"refused"})"},
         std::unexpected("refused")},
        {"error that is not a string", {Act::Reply, R"({"ok":false,"error":{"message":"x"}})"},
         std::unexpected("unknown error")},
        {"reply not an object", {Act::Reply, R"([true])"}, std::unexpected("unknown error")},
        {"reply not JSON", {Act::Reply, R"({"ok":tru})"},
         std::unexpected("bad reply from app: expected ident at line 1 column 10")},
        {"empty reply line", {Act::Reply, ""},
         std::unexpected("bad reply from app: EOF while parsing a value at line 1 column 0")},
    };
    FakePeer peer([&] {
        std::vector<FakePeer::Step> script;
        for (const Case& c : cases) script.push_back(c.step);
        return script;
    }());
    Remote remote = connect(peer);

    std::uint64_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(remote.call("engine.execute", parse(R"({"command":"x","params":{"k":[1,0.5]}})")), c.expected);
        const auto received = peer.received();
        ASSERT_EQ(received.size(), id);
        EXPECT_EQ(received.back().line,
                  fmt::format(R"({{"id":{},"method":"engine.execute","params":{{"command":"x","params":{{"k":[1,0.5]}}}}}})",
                              id));
        EXPECT_EQ(received.back().connection, 0);
        ++id;
    }
    EXPECT_TRUE(remote.connected());
}

TEST(Remote, DescribesItselfAsARemoteWithAUserInterface) {
    FakePeer peer({});
    const Remote remote = connect(peer);
    EXPECT_EQ(remote.describe(), "remote " + peer.address());
    EXPECT_TRUE(remote.has_ui());
}

TEST(Remote, ReconnectsWhenTheApplicationClosedTheConnectionBetweenCalls) {
    FakePeer peer({{Act::ReplyThenClose, R"({"ok":true,"result":1})"}, {Act::Reply, R"({"ok":true,"result":2})"}});
    Remote remote = connect(peer);
    EXPECT_EQ(remote.call("a", nullptr), nlohmann::json(1));
    ASSERT_TRUE(peer.wait_closed(1));

    // The closed connection is noticed before anything is written, so the
    // request goes out once, on a new connection, with the next id.
    EXPECT_EQ(remote.call("b", nullptr), nlohmann::json(2));
    const auto received = peer.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].connection, 1);
    EXPECT_EQ(received[1].line, R"({"id":2,"method":"b","params":null})");
}

TEST(Remote, NeverSendsADeliveredRequestTwice) {
    struct Case {
        const char* name;
        FakePeer::Step step;
        const char* why;
    };
    const Case cases[] = {
        {"closed without a reply", {Act::Close, ""}, "control channel closed"},
        {"no reply within the receive time-out", {Act::Silence, ""}, "receive timed out"},
        {"reply not UTF-8", {Act::Raw, "{\"ok\":true,\"result\":\"\xff\"}\n"}, "stream did not contain valid UTF-8"},
        // A peer streaming without a line feed is not held in memory.
        {"reply line past the limit", {Act::Raw, std::string(70000, 'y')}, "the reply is longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePeer peer({c.step, {Act::Reply, R"({"ok":true,"result":"next"})"}});
        Remote remote = connect(peer);
        EXPECT_EQ(remote.call("slow.method", nlohmann::json::object()), std::unexpected(not_reachable(peer, c.why)));
        EXPECT_FALSE(remote.connected());
        ASSERT_EQ(peer.received().size(), 1u);

        // The next call starts over on a fresh connection.
        EXPECT_EQ(remote.call("next", nlohmann::json::object()), nlohmann::json("next"));
        const auto received = peer.received();
        ASSERT_EQ(received.size(), 2u);
        EXPECT_EQ(received[1].connection, 1);
        EXPECT_EQ(received[1].line, R"({"id":2,"method":"next","params":{}})");
    }
}

TEST(Remote, ReadsAReplyLineOfExactlyTheLimit) {
    const std::string reply = R"({"ok":true,"result":")" + std::string(65536 - 23, 'x') + R"("})";
    ASSERT_EQ(reply.size(), 65536u);
    FakePeer peer({{Act::Reply, reply}});
    Remote remote = connect(peer);
    EXPECT_EQ(remote.call("a", nullptr), nlohmann::json(std::string(65536 - 23, 'x')));
    EXPECT_EQ(backend::MAX_REPLY_BYTES, std::size_t{256} << 20);
}

TEST(Remote, ReportsAnApplicationThatIsGone) {
    FakePeer peer({{Act::Reply, R"({"ok":true})"}});
    Remote remote = connect(peer);
    EXPECT_EQ(remote.call("a", nullptr), nlohmann::json());
    peer.shut_down();
    EXPECT_EQ(remote.call("b", nullptr), std::unexpected(not_reachable(peer, "Connection refused")));
    EXPECT_FALSE(remote.connected());
    EXPECT_EQ(peer.received().size(), 1u);
}

TEST(Remote, ConnectFailsWithTheConnectionError) {
    struct Case {
        std::string address;
        std::string error;
    };
    const Case cases[] = {
        {fmt::format("127.0.0.1:{}", testing::unused_port()), "Connection refused"},
        {"127.0.0.1", "invalid socket address"},
        {"127.0.0.1:99999", "invalid socket address"},
        {"::1:7979", "invalid socket address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const auto remote = Remote::connect(c.address, FAST);
        ASSERT_FALSE(remote);
        EXPECT_EQ(remote.error(), c.error);
    }
}

TEST(Remote, ConnectsByHostNameTryingEachAddress) {
    // "localhost" may resolve to ::1 before 127.0.0.1; the peer listens on the
    // IPv4 address only, so a refusal of the first is followed by the second.
    FakePeer peer({{Act::Reply, R"({"ok":true,"result":"hi"})"}});
    auto remote = Remote::connect(fmt::format("localhost:{}", peer.port()), FAST);
    ASSERT_TRUE(remote) << remote.error();
    EXPECT_EQ(remote->call("a", nullptr), nlohmann::json("hi"));
}

TEST(Remote, ConnectingGivesUpAfterTheConnectTimeOut) {
    // A listener whose accept queue is full drops further connection
    // attempts, so the connect neither succeeds nor is refused.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
    const std::string address = fmt::format("127.0.0.1:{}", ntohs(a.sin_port));
    std::vector<Remote> fillers;
    const RemoteTimeouts quick{std::chrono::milliseconds(150), std::chrono::milliseconds(150)};
    std::expected<Remote, std::string> attempt = std::unexpected(std::string());
    for (int i = 0; i < 8; ++i) {
        attempt = Remote::connect(address, quick);
        if (!attempt) break;
        fillers.push_back(std::move(*attempt));
    }
    ::close(listener);
    if (attempt) GTEST_SKIP() << "this system accepts every pending connection";
    EXPECT_EQ(attempt.error(), "Connection timed out");
}

}  // namespace
}  // namespace tarnolite_mcp
