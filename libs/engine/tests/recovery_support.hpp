// Helpers for the Data Recovery tests: temporary folders, and a store kept in
// memory whose lock answers and clock the test sets.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tarnolite/engine/cmd/folder_store.hpp"

namespace tarnolite_engine::testing {

namespace recovery = cmd::recovery;

// A fresh folder, removed with everything in it when the test ends.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("tarnolite-recovery-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline void write_text(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::span<const std::uint8_t> byte_view_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

inline std::string text_of(const recovery::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Every file and folder below `root` (paths relative to it, links not
// followed) with the content of each plain file.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> out;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
         ++it) {
        const std::string rel = std::filesystem::relative(it->path(), root).string();
        if (it->is_symlink()) {
            out[rel] = "-> " + std::filesystem::read_symlink(it->path()).string();
        } else if (it->is_regular_file()) {
            out[rel] = read_text(it->path());
        } else {
            out[rel] = "<folder>";
        }
    }
    return out;
}

// A store in memory. Each area's lock answers as `locks` says (Held when
// unset); a string there is a lock error.
class MemoryStore : public recovery::RecoveryStore {
public:
    enum class LockMode { Held, Busy, Unsupported, Error };

    std::map<std::string, std::string> entries;
    std::set<std::string> area_names;
    std::map<std::string, LockMode> locks;
    std::optional<std::int64_t> clock = 1000;
    std::string where = "memory";
    std::set<std::string> announced_areas;
    // Ids whose write fails.
    std::set<std::string> refuse_writes;
    int lock_calls = 0;
    std::vector<std::string> removed_areas;

    recovery::StoreResult<std::vector<std::string>> list() override {
        std::vector<std::string> out;
        for (const auto& [id, bytes] : entries) out.push_back(id);
        return out;
    }
    recovery::StoreResult<recovery::Bytes> read(std::string_view id) override {
        const auto it = entries.find(std::string(id));
        if (it == entries.end()) return std::unexpected("no entry " + std::string(id));
        return recovery::Bytes(it->second.begin(), it->second.end());
    }
    recovery::StoreResult<void> write(std::string_view id, std::span<const std::uint8_t> bytes) override {
        if (refuse_writes.contains(std::string(id))) return std::unexpected("refused " + std::string(id));
        entries[std::string(id)] = std::string(bytes.begin(), bytes.end());
        area_names.insert(std::string(id.substr(0, id.find('/'))));
        return {};
    }
    recovery::StoreResult<void> remove(std::string_view id) override {
        entries.erase(std::string(id));
        return {};
    }
    std::string location() const override { return where; }
    recovery::StoreResult<std::vector<std::string>> areas() override {
        return std::vector<std::string>(area_names.begin(), area_names.end());
    }
    recovery::StoreResult<recovery::LockOutcome> lock(std::string_view area) override {
        ++lock_calls;
        const auto it = locks.find(std::string(area));
        const LockMode mode = it == locks.end() ? LockMode::Held : it->second;
        switch (mode) {
            case LockMode::Held:
                area_names.insert(std::string(area));
                return recovery::LockOutcome::held(std::make_unique<recovery::Holder>());
            case LockMode::Busy: return recovery::LockOutcome::busy();
            case LockMode::Unsupported: return recovery::LockOutcome::unsupported();
            case LockMode::Error: return std::unexpected(std::string("lock failed"));
        }
        return recovery::LockOutcome::busy();
    }
    recovery::Announced announced(std::string_view area) override {
        return announced_areas.contains(std::string(area)) ? recovery::Announced::Yes : recovery::Announced::Unknown;
    }
    void remove_area(std::string_view area) override {
        removed_areas.emplace_back(area);
        area_names.erase(std::string(area));
    }
    std::optional<std::int64_t> now() override { return clock; }
};

}  // namespace tarnolite_engine::testing
