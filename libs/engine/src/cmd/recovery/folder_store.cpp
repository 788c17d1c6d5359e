// The folder store. Everything lives in the file system, so several stores on
// one root, in one process or several, see the same areas and entries.
//
// The root is a folder the user picked and may hold unrelated things. A
// subfolder is an area only when it is a real folder (not a link) holding the
// store's ".lock" marker; the store creates that marker whenever it creates
// an area folder and refuses to adopt a folder that exists without it. Entry
// files that are links are neither listed nor followed. Together this keeps
// every read, write and deletion inside folders the store made itself.
#include "tarnolite/engine/cmd/folder_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include <fmt/format.h>

#include "cmd/recovery/text.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/format/atomic.hpp"

namespace tarnolite_engine::cmd::recovery {

namespace fs = std::filesystem;

namespace {

std::string failure(const fs::path& path, const std::error_code& ec) {
    return fmt::format("{}: {}", path.string(), ec.message());
}

std::error_code last_error() { return {errno, std::generic_category()}; }

std::string area_message(std::string_view area) { return fmt::format("`{}` is no recovery area name", area); }
std::string entry_message(std::string_view id) { return fmt::format("`{}` is no recovery entry name", id); }

bool is_link(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::symlink;
}

bool has_marker(const fs::path& folder) {
    std::error_code ec;
    return fs::symlink_status(folder / LOCK_FILE, ec).type() == fs::file_type::regular;
}

// Creates the marker of an area folder the store has just made; it stays
// empty and serves as the area's lock file.
std::error_code make_marker(const fs::path& folder) {
    const fs::path marker = folder / LOCK_FILE;
    const int fd = ::open(marker.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return last_error();
    ::close(fd);
    return {};
}

enum class AreaState : std::uint8_t { Missing, Ours, Foreign };

// What lies at an area's place: nothing, a folder the store made, or
// something else (a link, a file, a folder without the marker).
AreaState area_state(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (status.type() == fs::file_type::not_found) return AreaState::Missing;
    if (status.type() != fs::file_type::directory) return AreaState::Foreign;
    return has_marker(folder) ? AreaState::Ours : AreaState::Foreign;
}

// Makes the area folder (and the root) when missing, with its marker. An
// existing folder is used only when it carries the marker.
StoreResult<void> ensure_area(const fs::path& root, std::string_view area) {
    const fs::path folder = root / area;
    switch (area_state(folder)) {
        case AreaState::Ours: return {};
        case AreaState::Foreign: return std::unexpected(area_message(area));
        case AreaState::Missing: break;
    }
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) return std::unexpected(failure(root, ec));
    if (!fs::create_directory(folder, ec)) {
        if (ec) return std::unexpected(failure(folder, ec));
        // Made by someone else meanwhile: theirs unless it is an area already.
        if (area_state(folder) != AreaState::Ours) return std::unexpected(area_message(area));
        return {};
    }
    if (std::error_code made = make_marker(folder)) return std::unexpected(failure(folder / LOCK_FILE, made));
    return {};
}

class FileLock final : public Holder {
public:
    explicit FileLock(int fd) : m_fd(fd) {}
    ~FileLock() override { ::close(m_fd); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

}  // namespace

bool valid_name(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return fs::path(name).filename() == fs::path(name);
}

HolderPtr RecoveryStore::announce(std::string_view) { return nullptr; }

Announced RecoveryStore::announced(std::string_view) { return Announced::Unknown; }

std::optional<std::int64_t> RecoveryStore::now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    if (since < std::chrono::system_clock::duration::zero()) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(since).count();
}

StoreResult<fs::path> FolderStore::file(std::string_view id) const {
    const std::size_t slash = id.find('/');
    if (slash == std::string_view::npos) return std::unexpected(entry_message(id));
    const std::string_view area = id.substr(0, slash);
    const std::string_view name = id.substr(slash + 1);
    if (!valid_name(name)) return std::unexpected(entry_message(id));
    if (!valid_name(area)) return std::unexpected(area_message(area));
    const fs::path folder = m_root / area;
    if (is_link(folder)) return std::unexpected(area_message(area));
    const fs::path path = folder / name;
    if (is_link(path)) return std::unexpected(entry_message(id));
    return path;
}

StoreResult<std::vector<std::string>> FolderStore::names(const fs::path& folder, bool folders) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory) return out;
        return std::unexpected(failure(folder, ec));
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code kind_ec;
        const fs::file_status status = it->symlink_status(kind_ec);
        if (kind_ec) continue;
        const bool wanted = folders ? status.type() == fs::file_type::directory
                                    : status.type() == fs::file_type::regular;
        if (!wanted) continue;
        std::string name = it->path().filename().string();
        if (!text::valid_utf8(name) || !valid_name(name)) continue;
        out.push_back(std::move(name));
    }
    if (ec) return std::unexpected(failure(folder, ec));
    return out;
}

StoreResult<std::vector<std::string>> FolderStore::areas() {
    auto folders = names(m_root, true);
    if (!folders) return folders;
    std::vector<std::string> out;
    for (std::string& name : *folders) {
        if (has_marker(m_root / name)) out.push_back(std::move(name));
    }
    return out;
}

StoreResult<std::vector<std::string>> FolderStore::list() {
    auto all = areas();
    if (!all) return std::unexpected(std::move(all).error());
    std::vector<std::string> out;
    for (const std::string& area : *all) {
        auto files = names(m_root / area, false);
        if (!files) return std::unexpected(std::move(files).error());
        for (const std::string& name : *files) out.push_back(area + "/" + name);
    }
    return out;
}

StoreResult<Bytes> FolderStore::read(std::string_view id) {
    fs::path path = TARNOLITE_TRY(file(id));
    const std::string_view area = id.substr(0, id.find('/'));
    if (area_state(m_root / area) == AreaState::Foreign) return std::unexpected(area_message(area));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::unexpected(failure(path, last_error()));
    Bytes out;
    std::uint8_t buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::error_code ec = last_error();
            ::close(fd);
            return std::unexpected(failure(path, ec));
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return out;
}

StoreResult<void> FolderStore::write(std::string_view id, std::span<const std::uint8_t> bytes) {
    fs::path path = TARNOLITE_TRY(file(id));
    TARNOLITE_TRY(ensure_area(m_root, id.substr(0, id.find('/'))));
    // The entry is no link (checked above), so the replacement lands in the area.
    if (auto done = tarnolite_format::atomic::write_atomic(path, bytes); !done) {
        return std::unexpected(fmt::format("{}: {}", path.string(), done.error().message()));
    }
    return {};
}

StoreResult<void> FolderStore::remove(std::string_view id) {
    fs::path path = TARNOLITE_TRY(file(id));
    const std::string_view area = id.substr(0, id.find('/'));
    switch (area_state(m_root / area)) {
        case AreaState::Missing: return {};
        case AreaState::Foreign: return std::unexpected(area_message(area));
        case AreaState::Ours: break;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return std::unexpected(failure(path, last_error()));
    return {};
}

std::string FolderStore::location() const { return text::lossy_utf8(m_root.string()); }

StoreResult<LockOutcome> FolderStore::lock(std::string_view area) {
    if (!valid_name(area)) return std::unexpected(area_message(area));
    if (auto made = ensure_area(m_root, area); !made) {
        // A folder the store did not make is never adopted: to the caller it
        // is simply not free.
        if (made.error() == area_message(area)) return LockOutcome::busy();
        return std::unexpected(std::move(made).error());
    }
    const fs::path marker = m_root / area / LOCK_FILE;
    const int fd = ::open(marker.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return std::unexpected(failure(marker, last_error()));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const std::error_code ec = last_error();
        ::close(fd);
        if (ec == std::errc::resource_unavailable_try_again || ec == std::errc::operation_would_block) {
            return LockOutcome::busy();
        }
        return std::unexpected(failure(marker, ec));
    }
    return LockOutcome::held(std::make_unique<FileLock>(fd));
}

void FolderStore::remove_area(std::string_view area) {
    if (!valid_name(area)) return;
    const fs::path folder = m_root / area;
    if (area_state(folder) != AreaState::Ours) return;
    ::unlink((folder / LOCK_FILE).c_str());
    ::rmdir(folder.c_str());
}

}  // namespace tarnolite_engine::cmd::recovery
