// A stand-in for the desktop application's end of the control connection:
// listens on 127.0.0.1 (a free port), records every request line with the
// number of the connection it came on, and answers from a script, one step
// per request.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarnolite_mcp::testing {

class FakePeer {
public:
    enum class Act {
        Reply,           // the text and a line feed
        Raw,             // exactly the text
        ReplyThenClose,  // the text and a line feed, then close the connection
        Close,           // close the connection without a reply
        Silence,         // answer nothing, keep the connection open
    };
    struct Step {
        Act act = Act::Reply;
        std::string text;
    };
    struct Received {
        int connection = 0;
        std::string line;
    };

    explicit FakePeer(std::vector<Step> script) : m_script(script.begin(), script.end()) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listener, 8);
        socklen_t length = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &length);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~FakePeer() { shut_down(); }

    // Stops answering and closes everything: connecting is refused afterwards.
    void shut_down() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_listener >= 0) ::close(m_listener);
        m_listener = -1;
    }

    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    int port() const { return m_port; }

    std::vector<Received> received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    int closed_connections() const { return m_closed; }

    // Waits (a little) until the peer has closed `n` connections.
    bool wait_closed(int n) const {
        for (int i = 0; i < 500 && m_closed < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return m_closed >= n;
    }

private:
    bool wait_readable(int fd) {
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) return true;
        }
        return false;
    }

    void serve() {
        int connection_number = 0;
        while (wait_readable(m_listener)) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0) continue;
            serve_connection(fd, connection_number++);
            ::close(fd);
            ++m_closed;
        }
    }

    void serve_connection(int fd, int number) {
        std::string pending;
        char buffer[4096];
        while (wait_readable(fd)) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                Step step{Act::Close, {}};
                {
                    std::lock_guard lock(m_mutex);
                    m_received.push_back({number, line});
                    if (!m_script.empty()) {
                        step = m_script.front();
                        m_script.pop_front();
                    }
                }
                switch (step.act) {
                    case Act::Reply: send(fd, step.text + "\n"); break;
                    case Act::Raw: send(fd, step.text); break;
                    case Act::ReplyThenClose: send(fd, step.text + "\n"); return;
                    case Act::Close: return;
                    case Act::Silence: break;
                }
            }
        }
    }

    static void send(int fd, const std::string& text) {
        (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    }

    std::deque<Step> m_script;
    mutable std::mutex m_mutex;
    std::vector<Received> m_received;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_closed{0};
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

// A loopback port that nothing listens on (bound once, then released).
inline int unused_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    return ntohs(a.sin_port);
}

}  // namespace tarnolite_mcp::testing
