#include "socket.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tarnolite_mcp::net {

namespace {

constexpr std::string_view INVALID_ADDRESS = "invalid socket address";

}  // namespace

std::string error_text(int error) {
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not be in `buffer`.
    return std::string(::strerror_r(error, buffer, sizeof buffer));
}

std::expected<std::vector<SocketAddress>, std::string> resolve(std::string_view address) {
    const std::size_t colon = address.rfind(':');
    if (colon == std::string_view::npos) return std::unexpected(std::string(INVALID_ADDRESS));
    std::string_view host = address.substr(0, colon);
    const std::string port(address.substr(colon + 1));
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return std::unexpected(std::string(INVALID_ADDRESS));  // a bare v6 address needs brackets
    }
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(port) > 65535) {
        return std::unexpected(std::string(INVALID_ADDRESS));
    }

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string host_text(host);
    const int rc = ::getaddrinfo(host_text.c_str(), port.c_str(), &hints, &found);
    if (rc != 0) {
        std::string text = rc == EAI_SYSTEM ? error_text(errno) : std::string(::gai_strerror(rc));
        return std::unexpected("failed to look up address information: " + text);
    }
    std::vector<SocketAddress> out;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        SocketAddress s;
        std::memcpy(&s.storage, a->ai_addr, a->ai_addrlen);
        s.length = a->ai_addrlen;
        out.push_back(s);
    }
    ::freeaddrinfo(found);
    return out;
}

Socket::~Socket() { close(); }

Socket::Socket(Socket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void Socket::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

std::expected<Socket, std::string> Socket::connect(const SocketAddress& address,
                                                   std::chrono::milliseconds timeout) {
    const int family = reinterpret_cast<const sockaddr*>(&address.storage)->sa_family;
    Socket socket(::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.m_fd < 0) return std::unexpected(error_text(errno));

    // A non-blocking connect bounded by poll, then back to blocking mode.
    if (::connect(socket.m_fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0) {
        if (errno != EINPROGRESS) return std::unexpected(error_text(errno));
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::unexpected(error_text(ETIMEDOUT));
            pollfd p{socket.m_fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) return std::unexpected(error_text(errno));
            if (ready == 0) return std::unexpected(error_text(ETIMEDOUT));
            break;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket.m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            return std::unexpected(error_text(errno));
        }
        if (error != 0) return std::unexpected(error_text(error));
    }
    const int flags = ::fcntl(socket.m_fd, F_GETFL);
    if (flags < 0 || ::fcntl(socket.m_fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return std::unexpected(error_text(errno));
    }
    return socket;
}

void Socket::set_no_delay() {
    const int on = 1;
    (void)::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void Socket::set_receive_timeout(std::chrono::milliseconds timeout) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    (void)::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

std::expected<void, std::string> Socket::send_all(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL: a peer that went away is an error here, not SIGPIPE.
        const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(error_text(errno));
        if (n == 0) return std::unexpected(std::string("failed to write whole buffer"));
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::expected<std::size_t, std::string> Socket::receive(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, size, 0);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EINTR) continue;
        // SO_RCVTIMEO expired.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return std::unexpected(std::string("receive timed out"));
        return std::unexpected(error_text(errno));
    }
}

bool Socket::peer_closed() const {
    pollfd p{m_fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&p, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    if ((p.revents & (POLLERR | POLLNVAL)) != 0) return true;
    char byte;
    ssize_t n;
    do {
        n = ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n == 0) return true;  // orderly close
    if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
    return false;  // data is waiting: the connection is alive
}

}  // namespace tarnolite_mcp::net
