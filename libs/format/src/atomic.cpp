// Atomic replacement of files. POSIX calls are used directly because the
// standard streams cannot create exclusively, flush to the disk or report
// the system's error reliably.
#include "tarnolite/format/atomic.hpp"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace tarnolite_format::atomic {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t COPY_BUFFER = 8192;

std::atomic<std::uint64_t> TEMP_COUNTER{0};

IoError last_error() { return IoError{std::error_code(errno, std::generic_category()), {}}; }
IoError from_code(std::error_code code) { return IoError{code, {}}; }

// Writes everything, retrying interrupted and short writes.
bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int create_exclusive(const fs::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

IoResult<fs::path> resolve_link(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::is_symlink(status)) return path;
    fs::path target = fs::canonical(path, ec);
    if (ec) return std::unexpected(from_code(ec));
    return target;
}

IoResult<void> check_target(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Missing is fine; anything else the write itself will report.
        return {};
    }
    if (S_ISREG(info.st_mode)) return {};
    if (S_ISDIR(info.st_mode)) return std::unexpected(IoError{std::error_code(EISDIR, std::generic_category()), {}});
    return std::unexpected(IoError{std::make_error_code(std::errc::invalid_argument),
                                   "not a regular file (a device, pipe or socket can't be read as a file)"});
}

IoResult<fs::path> temp_path(const fs::path& path) {
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") {
        return std::unexpected(IoError{std::make_error_code(std::errc::invalid_argument),
                                       fmt::format("{}: not a file path", path.string())});
    }
    const std::uint64_t counter = TEMP_COUNTER.fetch_add(1);
    return path.parent_path() / fmt::format(".{}.{}-{}.tmp", name.string(), ::getpid(), counter);
}

IoResult<void> write_atomic(const fs::path& path, std::span<const std::uint8_t> bytes) {
    return write_atomic(path, bytes, FaultPoint{});
}

IoResult<void> write_atomic(const fs::path& path, std::span<const std::uint8_t> bytes, const FaultPoint& fault) {
    const auto injected = [&fault](Step step) { return fault ? fault(step) : std::error_code(); };
    auto target = resolve_link(path);
    if (!target) return std::unexpected(std::move(target.error()));
    if (auto replaceable = check_target(*target); !replaceable) return std::unexpected(std::move(replaceable.error()));
    auto temp = temp_path(*target);
    if (!temp) return std::unexpected(std::move(temp.error()));

    if (const std::error_code ec = injected(Step::Create)) return std::unexpected(from_code(ec));
    const int fd = create_exclusive(*temp);
    if (fd < 0) return std::unexpected(last_error());

    // From here on every failure removes the temporary file; the target has
    // not been touched.
    const auto fail = [&](IoError error, bool open) -> IoResult<void> {
        if (open) ::close(fd);
        std::error_code ignored;
        fs::remove(*temp, ignored);
        return std::unexpected(std::move(error));
    };
    // A fault in the middle of the write leaves half the bytes behind, as a
    // full disk would.
    const std::size_t half = bytes.size() / 2;
    if (!write_all(fd, bytes.data(), half)) return fail(last_error(), true);
    if (const std::error_code ec = injected(Step::Write)) return fail(from_code(ec), true);
    if (!write_all(fd, bytes.data() + half, bytes.size() - half)) return fail(last_error(), true);

    if (const std::error_code ec = injected(Step::Flush)) return fail(from_code(ec), true);
    if (::fsync(fd) != 0) return fail(last_error(), true);
    if (::close(fd) != 0) return fail(last_error(), false);

    if (const std::error_code ec = injected(Step::Rename)) return fail(from_code(ec), false);
    if (::rename(temp->c_str(), target->c_str()) != 0) return fail(last_error(), false);
    return {};
}

IoResult<void> copy_new(const fs::path& source, const fs::path& destination) {
    const int out = create_exclusive(destination);
    if (out < 0) return std::unexpected(last_error());
    int in = -1;
    const auto fail = [&](IoError error) -> IoResult<void> {
        if (in >= 0) ::close(in);
        ::close(out);
        std::error_code ignored;
        fs::remove(destination, ignored);
        return std::unexpected(std::move(error));
    };
    do {
        in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    } while (in < 0 && errno == EINTR);
    if (in < 0) return fail(last_error());
    std::uint8_t buffer[COPY_BUFFER];
    while (true) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(last_error());
        }
        if (n == 0) break;
        if (!write_all(out, buffer, static_cast<std::size_t>(n))) return fail(last_error());
    }
    ::close(in);
    in = -1;
    if (::fsync(out) != 0) return fail(last_error());
    if (::close(out) != 0) {
        std::error_code ignored;
        IoError error = last_error();
        fs::remove(destination, ignored);
        return std::unexpected(std::move(error));
    }
    return {};
}

}  // namespace tarnolite_format::atomic
