#include "tarnolite/engine/file_access.hpp"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "cmd/findfiles/plain.hpp"

namespace tarnolite_engine::file_access {

namespace fs = std::filesystem;

namespace {

// ---- path components, the way the checks see them: a root, ".." or a name;
// empty components (repeated or trailing separators) and "." drop out.

enum class Part : unsigned char { Root, Parent, Name };

struct Component {
    Part part = Part::Name;
    std::string name;

    bool operator==(const Component&) const = default;
};

std::vector<Component> components(std::string_view path) {
    std::vector<Component> out;
    if (path.starts_with('/')) out.push_back({Part::Root, "/"});
    while (!path.empty()) {
        const auto at = path.find('/');
        const std::string_view name = path.substr(0, at);
        if (name == "..") {
            out.push_back({Part::Parent, ".."});
        } else if (!name.empty() && name != ".") {
            out.push_back({Part::Name, std::string(name)});
        }
        if (at == std::string_view::npos) break;
        path.remove_prefix(at + 1);
    }
    return out;
}

std::string join(const std::vector<Component>& parts) {
    std::string out;
    for (const Component& c : parts) {
        if (c.part == Part::Root) {
            out = "/";
            continue;
        }
        if (!out.empty() && out.back() != '/') out += '/';
        out += c.name;
    }
    return out;
}

std::string system_text(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string rejected(std::string_view what) { return fmt::format("automation path rejected: {}", what); }

// The path made absolute and resolved through its deepest existing ancestor.
std::expected<std::vector<Component>, std::string> resolve(std::string_view given) {
    std::string absolute(given);
    if (!given.starts_with('/')) {
        std::error_code ec;
        const fs::path cwd = fs::current_path(ec);
        if (ec) return std::unexpected(rejected(fmt::format("cannot resolve {}: {}", given, ec.message())));
        absolute = cwd.string() + "/" + std::string(given);
    }

    std::vector<Component> current = components(absolute);
    std::deque<std::string> pending;
    for (;;) {
        const std::string text = join(current);
        std::error_code canonical_error;
        const fs::path canonical = fs::canonical(text, canonical_error);
        if (!canonical_error) {
            std::vector<Component> resolved = components(canonical.string());
            for (std::string& name : pending) resolved.push_back({Part::Name, std::move(name)});
            return resolved;
        }

        struct stat info {};
        if (::lstat(text.c_str(), &info) == 0) {
            if (S_ISLNK(info.st_mode)) {
                return std::unexpected(rejected(fmt::format("a link that leads nowhere: {}", given)));
            }
            return std::unexpected(rejected(fmt::format("cannot resolve {}: {}", given, canonical_error.message())));
        }
        if (errno != ENOENT) {
            return std::unexpected(rejected(fmt::format("cannot resolve {}: {}", given, system_text(errno))));
        }

        const Component last = current.empty() ? Component{Part::Root, {}} : current.back();
        if (last.part == Part::Parent) {
            return std::unexpected(
                rejected(fmt::format("parent traversal below a folder that doesn't exist: {}", given)));
        }
        if (last.part == Part::Name && current.size() > 1) {
            pending.push_front(last.name);
            current.pop_back();
            continue;
        }
        return std::unexpected(rejected(fmt::format("cannot resolve {}: entity not found", given)));
    }
}

// Set once, then read freely from any thread; never freed.
std::atomic<const SharedRoots*> PROCESS{nullptr};

thread_local std::optional<Scope> SCOPE;

}  // namespace

std::expected<Root, std::string> Root::open(std::string_view path, Access access) {
    const std::string_view word = access == Access::Write ? "write" : "read";
    auto fail = [&](const std::string& reason) {
        return std::unexpected(fmt::format("cannot open the automation {} root `{}`: {}", word, path, reason));
    };
    std::error_code ec;
    const fs::path canonical = fs::canonical(fs::path(std::string(path)), ec);
    if (ec) return fail(ec.message());
    std::error_code status_error;
    if (!fs::is_directory(canonical, status_error) || status_error) return fail("not a directory");
    Root root;
    root.m_canonical = canonical.string();
    root.m_plain = cmd::findfiles::rules::plain(root.m_canonical);
    return root;
}

std::expected<SharedRoots, std::string> AutomationRoots::create(std::optional<std::string_view> read_root,
                                                                std::optional<std::string_view> write_root) {
    if (!read_root && !write_root) return SharedRoots{};
    auto roots = std::make_shared<AutomationRoots>();
    if (read_root) {
        auto opened = Root::open(*read_root, Access::Read);
        if (!opened) return std::unexpected(std::move(opened).error());
        roots->m_read = std::move(*opened);
    }
    if (write_root) {
        auto opened = Root::open(*write_root, Access::Write);
        if (!opened) return std::unexpected(std::move(opened).error());
        roots->m_write = std::move(*opened);
    }
    return SharedRoots(std::move(roots));
}

CheckResult AutomationRoots::check(std::string_view path, Access access) const {
    const bool write = access == Access::Write;
    const std::optional<Root>& root = write ? m_write : m_read;
    if (!root) {
        return std::unexpected(fmt::format("automation filesystem access is not granted: {} authority is absent: {}",
                                           write ? "write" : "read", path));
    }
    if (path.empty()) return std::unexpected(rejected("path is empty"));
    // Checked here, opened by the system only up to the NUL: another file.
    if (path.find('\0') != std::string_view::npos) return std::unexpected(rejected("path holds a NUL character"));
    for (const Component& c : components(path)) {
        if (c.part == Part::Name && cmd::findfiles::rules::is_device_name(c.name)) {
            return std::unexpected(rejected(fmt::format("reserved device names are not allowed: {}", path)));
        }
    }

    auto resolved = resolve(path);
    if (!resolved) return std::unexpected(std::move(resolved).error());

    const std::vector<Component> inside = components(root->canonical());
    const bool contained = inside.size() <= resolved->size() &&
                           std::equal(inside.begin(), inside.end(), resolved->begin());
    if (contained) return {};
    return std::unexpected(
        rejected(fmt::format("outside the {} root {}: {}", write ? "write" : "read", root->plain(), path)));
}

bool confine_process(SharedRoots roots) {
    auto* holder = new SharedRoots(std::move(roots));
    const SharedRoots* expected = nullptr;
    if (PROCESS.compare_exchange_strong(expected, holder, std::memory_order_acq_rel)) return true;
    delete holder;
    return false;
}

SharedRoots current() {
    if (SCOPE) return SCOPE->roots;
    const SharedRoots* process = PROCESS.load(std::memory_order_acquire);
    return process ? *process : SharedRoots{};
}

CheckResult check_write(std::string_view path) {
    const SharedRoots roots = current();
    if (!roots) return {};
    return roots->check(path, Access::Write);
}

Restore::Restore(Scope scope) : m_previous(std::exchange(SCOPE, std::move(scope))) {}

Restore::~Restore() { SCOPE = std::move(m_previous); }

}  // namespace tarnolite_engine::file_access
