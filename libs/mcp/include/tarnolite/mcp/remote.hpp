// The remote back end: a client of a running desktop application's control
// connection.
//
// Wire format (newline-delimited JSON over one TCP connection, UTF-8): each
// request is one compact line {"id": N, "method": NAME, "params": P} with ids
// counting from 1; each reply is one line, {"ok": true, "result": R} on
// success and anything else a failure, normally {"ok": false, "error": TEXT}.
// Replies are matched to requests by order, one request at a time. The peer
// speaks this protocol without any authentication; we keep it as it is.
//
// Delivery. A request is re-sent only when it certainly never reached the
// application: the connection could not be made, was found closed before the
// request was written, or broke before the write completed. Once the whole
// request has been written, a failure (the connection closing without a
// reply, a reset, the receive time-out, bytes that are not UTF-8, a reply
// line longer than the limit) is reported
// as "not reachable" without sending it again, so a method the application
// may already be running is never run twice.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "tarnolite/mcp/backend.hpp"

namespace tarnolite_mcp::backend {

// The longest reply line read before the peer is given up on: far above any
// reply the application sends, far below what a peer streaming without a
// line feed would make the client hold.
inline constexpr std::size_t MAX_REPLY_BYTES = std::size_t{256} << 20;

struct RemoteTimeouts {
    // Per resolved address.
    std::chrono::milliseconds connect{800};
    // Per reply.
    std::chrono::milliseconds receive{90'000};
    // The reply line's limit (lowered by tests).
    std::size_t max_reply = MAX_REPLY_BYTES;
};

// Whether a failed exchange may have reached the application.
enum class Delivery : bool { NotSent, Sent };

struct RoundtripError {
    std::string description;
    Delivery delivery = Delivery::NotSent;
};

class Remote final : public Backend {
public:
    // Connects to `address` ("host:port", "[v6]:port"); the error text is the
    // connection failure's description.
    [[nodiscard]] static std::expected<Remote, std::string> connect(std::string address,
                                                                    RemoteTimeouts timeouts = {});

    Remote(Remote&&) noexcept;
    Remote& operator=(Remote&&) noexcept;
    ~Remote() override;

    // Drops any connection and connects afresh, trying each resolved address
    // in turn.
    [[nodiscard]] std::expected<void, std::string> reconnect();
    // Sends one request line (the newline is added) and reads the reply line,
    // connecting first when not connected.
    [[nodiscard]] std::expected<std::string, RoundtripError> roundtrip(std::string_view request);

    [[nodiscard]] CallResult call(std::string_view method, nlohmann::json params) override;
    bool has_ui() const override { return true; }
    std::string describe() const override;

    const std::string& address() const { return m_address; }
    bool connected() const { return m_connection != nullptr; }

private:
    struct Connection;

    Remote(std::string address, RemoteTimeouts timeouts);
    void drop();

    std::string m_address;
    std::unique_ptr<Connection> m_connection;
    std::uint64_t m_next_id = 1;
    RemoteTimeouts m_timeouts;
};

}  // namespace tarnolite_mcp::backend
