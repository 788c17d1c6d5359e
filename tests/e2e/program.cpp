#include "program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace tarnolite_e2e {
namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

Outcome run_program(const std::vector<std::string>& args, const std::string& input,
                    const std::filesystem::path& folder, Stdout stdout_mode, int timeout_seconds) {
    // A program that stops reading its input early must not take the test
    // down with it.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Closing the read end before the child starts leaves a pipe nobody
    // reads: the program's first write to it fails with a broken pipe.
    if (stdout_mode == Stdout::Closed) close_fd(out[0]);
    if (stdout_mode == Stdout::Full) {
        close_fd(out[0]);
        close_fd(out[1]);
        out[1] = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (out[1] < 0) throw std::runtime_error("cannot open /dev/full");
    }

    std::vector<char*> argv;
    std::string program = TARNOLITE_CLI_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    close_fd(in[0]);
    close_fd(out[1]);
    close_fd(err[1]);

    // Feed standard input and drain both outputs together so that neither
    // side waits on a full pipe.
    Outcome outcome;
    std::size_t written = 0;
    if (input.empty()) close_fd(in[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    bool timed_out = false;
    while (in[1] >= 0 || out[0] >= 0 || err[0] >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        pollfd fds[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (::poll(fds, 3, static_cast<int>(left.count())) < 0) continue;
        if (in[1] >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = ::write(in[1], input.data() + written, input.size() - written);
            if (n <= 0) {
                close_fd(in[1]);
            } else if ((written += static_cast<std::size_t>(n)) == input.size()) {
                close_fd(in[1]);
            }
        }
        for (int k = 1; k < 3; ++k) {
            int& fd = k == 1 ? out[0] : err[0];
            if (fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                close_fd(fd);
            } else {
                (k == 1 ? outcome.out : outcome.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    close_fd(in[1]);
    close_fd(out[0]);
    close_fd(err[0]);
    if (timed_out) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (timed_out) throw std::runtime_error("tarnolite-cli did not finish in time");
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnolite-e2e-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto nl = text.find('\n', start);
        if (nl == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

}  // namespace tarnolite_e2e
