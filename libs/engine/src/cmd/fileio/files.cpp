#include "tarnolite/engine/cmd/fileio/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/fileio/file_stem.hpp"
#include "cmd/fileio/utf8_text.hpp"
#include "tarnolite/engine/file_access.hpp"
#include "tarnolite/format/atomic.hpp"

namespace tarnolite_engine::cmd::fileio {

namespace fs = std::filesystem;

namespace {

EngineError failed(std::string_view path, std::string_view why) {
    return EngineError::message_text(fmt::format("{}: {}", path, why));
}

std::string system_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// Asks the roots in force, if any.
file_access::CheckResult allowed(std::string_view path, file_access::Access access) {
    // The system would open the name before the NUL, not the one checked.
    if (path.find('\0') != std::string_view::npos) {
        return std::unexpected(std::string("a file path can't hold a NUL character"));
    }
    const file_access::SharedRoots roots = file_access::current();
    if (!roots) return {};
    return roots->check(path, access);
}

// Closes the descriptor however the read ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

EngineResult<std::vector<std::uint8_t>> read_file(std::string_view path) {
    if (auto ok = allowed(path, file_access::Access::Read); !ok) {
        return std::unexpected(EngineError::message_text(std::move(ok).error()));
    }
    const std::string name(path);
    // Opened without waiting, so that a pipe with no writer cannot block the
    // command; anything but a regular file is refused before a byte is read.
    Descriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return std::unexpected(failed(path, system_text(errno)));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return std::unexpected(failed(path, system_text(errno)));
    if (S_ISDIR(info.st_mode)) return std::unexpected(failed(path, system_text(EISDIR)));
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(failed(path, "not a regular file (a device, pipe or socket can't be read as a file)"));
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        std::uint8_t chunk[65536];
        for (;;) {
            const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
            if (got < 0) {
                if (errno == EINTR) continue;
                return std::unexpected(failed(path, system_text(errno)));
            }
            if (got == 0) break;
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
    } catch (const std::bad_alloc&) {
        return std::unexpected(failed(path, "the file is too large to read into memory"));
    } catch (const std::length_error&) {
        return std::unexpected(failed(path, "the file is too large to read into memory"));
    }
    return bytes;
}

EngineResult<void> write_file(std::string_view path, std::span<const std::uint8_t> bytes) {
    if (auto ok = allowed(path, file_access::Access::Write); !ok) {
        return std::unexpected(EngineError::message_text(std::move(ok).error()));
    }
    auto written = tarnolite_format::atomic::write_atomic(fs::path(std::string(path)), bytes);
    if (!written) return std::unexpected(failed(path, written.error().message()));
    return {};
}

EngineResult<void> create_dir(std::string_view path) {
    if (auto ok = allowed(path, file_access::Access::Write); !ok) {
        return std::unexpected(EngineError::message_text(std::move(ok).error()));
    }
    std::error_code ec;
    fs::create_directories(fs::path(std::string(path)), ec);
    if (ec) return std::unexpected(failed(path, ec.message()));
    return {};
}

std::optional<FileStamp> file_stamp(std::string_view path) {
    if (!allowed(path, file_access::Access::Read)) return std::nullopt;
    const std::string name(path);
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    FileStamp stamp;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    if (info.st_mtim.tv_sec >= 0) {
        stamp.modified = static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000u +
                         static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 1'000'000u;
    }
    return stamp;
}

std::string absolute_path(std::string_view path) {
    if (path.empty() || path.starts_with('/')) return std::string(path);
    std::error_code ec;
    const fs::path made = fs::absolute(fs::path(std::string(path)), ec);
    if (ec) return std::string(path);
    return valid_utf8(made.string());
}

std::string default_name(std::string_view path, std::string_view extension) {
    std::string stem;
    if (const auto name = file_name(path)) stem = valid_utf8(file_stem(*name));
    if (stem.empty()) stem = "Untitled";
    return fmt::format("{}.{}", stem, extension);
}

void merge(nlohmann::json& target, const nlohmann::json& source) {
    if (!target.is_object() || !source.is_object()) return;
    for (const auto& [key, value] : source.items()) target[key] = value;
}

}  // namespace tarnolite_engine::cmd::fileio
