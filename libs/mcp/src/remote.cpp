#include "tarnolite/mcp/remote.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "socket.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/writer.hpp"
#include "text.hpp"
#include "utf8.hpp"

namespace tarnolite_mcp::backend {

namespace {

constexpr std::size_t READ_BUFFER_SIZE = 8192;

}  // namespace

// A connected socket and the bytes read from it but not yet consumed.
struct Remote::Connection {
    net::Socket socket;
    std::size_t max_line = MAX_REPLY_BYTES;
    std::array<char, READ_BUFFER_SIZE> buffer{};
    std::size_t begin = 0;
    std::size_t end = 0;

    // Bytes up to and including the next line feed, or up to the end of the
    // stream when it ends inside a line.
    std::expected<std::string, std::string> read_line() {
        std::string line;
        for (;;) {
            const char* first = buffer.data() + begin;
            const char* last = buffer.data() + end;
            for (const char* p = first; p != last; ++p) {
                if (*p == '\n') {
                    if (line.size() + static_cast<std::size_t>(p - first) > max_line) {
                        return std::unexpected(fmt::format("the reply is longer than {} bytes", max_line));
                    }
                    line.append(first, p + 1);
                    begin += static_cast<std::size_t>(p + 1 - first);
                    return line;
                }
            }
            if (line.size() + static_cast<std::size_t>(last - first) > max_line) {
                return std::unexpected(fmt::format("the reply is longer than {} bytes", max_line));
            }
            line.append(first, last);
            begin = end = 0;
            const std::size_t n = TARNOLITE_TRY(socket.receive(buffer.data(), buffer.size()));
            if (n == 0) {
                if (line.empty()) return std::unexpected(std::string("control channel closed"));
                return line;
            }
            end = n;
        }
    }
};

Remote::Remote(std::string address, RemoteTimeouts timeouts)
    : m_address(std::move(address)), m_timeouts(timeouts) {}

Remote::Remote(Remote&&) noexcept = default;
Remote& Remote::operator=(Remote&&) noexcept = default;
Remote::~Remote() = default;

std::expected<Remote, std::string> Remote::connect(std::string address, RemoteTimeouts timeouts) {
    Remote remote(std::move(address), timeouts);
    TARNOLITE_TRY(remote.reconnect());
    return remote;
}

void Remote::drop() { m_connection.reset(); }

std::expected<void, std::string> Remote::reconnect() {
    drop();
    std::string failure = fmt::format("cannot resolve {}", m_address);
    const std::vector<net::SocketAddress> addresses = TARNOLITE_TRY(net::resolve(m_address));
    for (const net::SocketAddress& address : addresses) {
        auto socket = net::Socket::connect(address, m_timeouts.connect);
        if (!socket) {
            failure = std::move(socket).error();
            continue;
        }
        socket->set_no_delay();
        socket->set_receive_timeout(m_timeouts.receive);
        m_connection = std::make_unique<Connection>();
        m_connection->socket = std::move(*socket);
        m_connection->max_line = m_timeouts.max_reply;
        return {};
    }
    return std::unexpected(std::move(failure));
}

std::expected<std::string, RoundtripError> Remote::roundtrip(std::string_view request) {
    const auto not_sent = [](std::string text) {
        return std::unexpected(RoundtripError{std::move(text), Delivery::NotSent});
    };
    if (!m_connection) {
        if (auto connected = reconnect(); !connected) return not_sent(std::move(connected).error());
    }
    if (!m_connection) return not_sent("not connected to the app");
    // An application that went away (or restarted) since the last reply has
    // closed its end: find out before writing, while a retry is still safe.
    if (m_connection->begin == m_connection->end && m_connection->socket.peer_closed()) {
        return not_sent("control channel closed");
    }

    std::string line;
    line.reserve(request.size() + 1);
    line.append(request);
    line += '\n';
    if (auto sent = m_connection->socket.send_all(line); !sent) return not_sent(std::move(sent).error());

    auto reply = m_connection->read_line();
    if (!reply) return std::unexpected(RoundtripError{std::move(reply).error(), Delivery::Sent});
    if (!utf8::is_valid(*reply)) {
        return std::unexpected(RoundtripError{"stream did not contain valid UTF-8", Delivery::Sent});
    }
    return std::move(*reply);
}

CallResult Remote::call(std::string_view method, nlohmann::json params) {
    const std::uint64_t id = m_next_id++;
    nlohmann::json request = nlohmann::json::object();
    request["id"] = id;
    request["method"] = std::string(method);
    request["params"] = std::move(params);
    const std::string text = tarnolite_json::to_compact_text(request);

    auto reply = roundtrip(text);
    if (!reply) {
        drop();
        if (reply.error().delivery == Delivery::NotSent) {
            // Never reached the application: one more try on a fresh
            // connection, with the same id.
            reply = roundtrip(text);
            if (!reply) drop();
        }
    }
    if (!reply) {
        return std::unexpected(
            fmt::format("Tarnolite app at {} is not reachable: {}", m_address, reply.error().description));
    }

    nlohmann::json value;
    if (auto parsed = tarnolite_json::parse_value(text::trim(*reply), value); !parsed) {
        return std::unexpected(fmt::format("bad reply from app: {}", parsed.error().message()));
    }
    if (value.is_object()) {
        const auto ok = value.find("ok");
        if (ok != value.end() && ok->is_boolean() && ok->get<bool>()) {
            const auto result = value.find("result");
            return result == value.end() ? nlohmann::json() : std::move(*result);
        }
        const auto error = value.find("error");
        if (error != value.end() && error->is_string()) return std::unexpected(error->get<std::string>());
    }
    return std::unexpected(std::string("unknown error"));
}

std::string Remote::describe() const { return "remote " + m_address; }

}  // namespace tarnolite_mcp::backend
