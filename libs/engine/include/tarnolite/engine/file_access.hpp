// Confinement of file access to the automation roots.
//
// When an automation client drives the engine, every file a command reads or
// writes can be confined to a read root and a write root. A read is judged
// only by the read root and a write only by the write root. Code that touches
// a file asks `check` first with the path exactly as it received it, and on
// success goes on with its own path text; a refused path is never touched and
// the refusal's message is the caller's error.
//
// The roots in force on a thread are those of its scope when one is
// installed (a scope without roots leaves the thread unconfined), else the
// process-wide ones, set once at start-up.
//
// Paths are compared component by component after resolving every symbolic
// link and "..": through the deepest existing ancestor, so a file that does
// not exist yet resolves to where it would be created. On this platform
// components compare byte for byte, as the file system does: a folder whose
// name differs from the root only in letter case is another folder.
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarnolite_engine::file_access {

enum class Access : bool { Read, Write };

// Success, or the message saying why the path may not be used.
using CheckResult = std::expected<void, std::string>;

// One opened root folder.
class Root {
public:
    // Made canonical; it must be an existing folder, else
    // "cannot open the automation {read|write} root `{path}`: {reason}".
    [[nodiscard]] static std::expected<Root, std::string> open(std::string_view path, Access access);

    // Every link and ".." resolved, as the file system gives it.
    const std::string& canonical() const { return m_canonical; }
    // What people are shown.
    const std::string& plain() const { return m_plain; }

private:
    std::string m_canonical;
    std::string m_plain;
};

class AutomationRoots;
using SharedRoots = std::shared_ptr<const AutomationRoots>;

class AutomationRoots {
public:
    // Null when neither root is given; the read root is opened first, and the
    // first failure is the result.
    [[nodiscard]] static std::expected<SharedRoots, std::string> create(std::optional<std::string_view> read_root,
                                                                        std::optional<std::string_view> write_root);

    const std::optional<Root>& read_root() const { return m_read; }
    const std::optional<Root>& write_root() const { return m_write; }

    // Whether `path` may be read or written. Refusals, in the order they are
    // tested: no root of that kind, an empty path, a reserved device name, a
    // path that cannot be made absolute or resolved, a link that leads
    // nowhere, ".." below a missing folder, a path outside the root.
    [[nodiscard]] CheckResult check(std::string_view path, Access access) const;

private:
    std::optional<Root> m_read;
    std::optional<Root> m_write;
};

// Installs the process-wide roots; false (and the new roots dropped) when
// roots were installed before.
bool confine_process(SharedRoots roots);

// The roots in force on this thread, or null.
SharedRoots current();

// Success when no roots are in force, else `check` for a write.
[[nodiscard]] CheckResult check_write(std::string_view path);

// A thread's override of the process-wide roots; null roots leave the thread
// unconfined.
struct Scope {
    SharedRoots roots;
};

// Installs a scope on this thread and puts back what was there before when it
// ends, also when it ends by an exception.
class Restore {
public:
    explicit Restore(Scope scope);
    ~Restore();
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    std::optional<Scope> m_previous;
};

// Runs `action` with a scope holding `roots` installed on this thread.
template <class F>
decltype(auto) with_scope(SharedRoots roots, F&& action) {
    Restore restore(Scope{std::move(roots)});
    return std::forward<F>(action)();
}

}  // namespace tarnolite_engine::file_access
