// The recovery store kept in one root folder: an area per subfolder, an
// entry per plain file in it, and an empty ".lock" file per area whose
// exclusive whole-file lock the area's owner holds while it runs.
//
// `FolderStore` keeps the store in one root folder that the user chooses and
// that may hold other things too (a home folder, Documents). It therefore
// treats as an area only a real subfolder (not a link) that carries the
// store's own marker, its ".lock" file; it never adopts an existing folder
// without that marker, and never reads or writes through a symbolic link, so
// files that the store did not create are never listed, moved or deleted.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/engine/cmd/recovery_store.hpp"

namespace tarnolite_engine::cmd::recovery {

// The store kept in one root folder: an area per subfolder, an entry per
// plain file in it.
class FolderStore final : public RecoveryStore {
public:
    explicit FolderStore(std::filesystem::path root) : m_root(std::move(root)) {}

    const std::filesystem::path& root() const { return m_root; }

    StoreResult<std::vector<std::string>> list() override;
    StoreResult<Bytes> read(std::string_view id) override;
    StoreResult<void> write(std::string_view id, std::span<const std::uint8_t> bytes) override;
    StoreResult<void> remove(std::string_view id) override;
    std::string location() const override;
    StoreResult<std::vector<std::string>> areas() override;
    StoreResult<LockOutcome> lock(std::string_view area) override;
    void remove_area(std::string_view area) override;

    // The entry's file path; refuses invalid names and paths that would lead
    // through a symbolic link.
    [[nodiscard]] StoreResult<std::filesystem::path> file(std::string_view id) const;
    // The valid names of the subfolders (folders true) or of the plain files
    // of a folder, in the file system's order; links and invalid names are
    // skipped, and a missing folder has none.
    [[nodiscard]] static StoreResult<std::vector<std::string>> names(const std::filesystem::path& folder,
                                                                   bool folders);

private:
    std::filesystem::path m_root;
};

// The name of an area's lock file, the marker that makes a folder an area.
inline constexpr std::string_view LOCK_FILE = ".lock";

}  // namespace tarnolite_engine::cmd::recovery
