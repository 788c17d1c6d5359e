// A thin wrapper over POSIX TCP client sockets, with errors as text.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tarnolite_mcp::net {

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

// The socket addresses of "host:port" or "[v6 address]:port", in the
// resolver's order (possibly none).
[[nodiscard]] std::expected<std::vector<SocketAddress>, std::string> resolve(std::string_view address);

// The system's description of an errno value.
std::string error_text(int error);

// One connected TCP socket; closed when dropped.
class Socket {
public:
    Socket() = default;
    ~Socket();
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    [[nodiscard]] static std::expected<Socket, std::string> connect(const SocketAddress& address,
                                                                    std::chrono::milliseconds timeout);

    // Best effort: failures are ignored.
    void set_no_delay();
    void set_receive_timeout(std::chrono::milliseconds timeout);

    // Writes every byte (retrying after interruptions).
    [[nodiscard]] std::expected<void, std::string> send_all(std::string_view bytes);
    // One read of at most `size` bytes; 0 at the end of the stream.
    [[nodiscard]] std::expected<std::size_t, std::string> receive(char* buffer, std::size_t size);
    // Without reading anything: whether the peer has already closed or reset
    // the connection.
    bool peer_closed() const;

private:
    explicit Socket(int fd) : m_fd(fd) {}
    void close();

    int m_fd = -1;
};

}  // namespace tarnolite_mcp::net
