// Data Recovery: crash copies of modified documents kept in a recovery store
// outside the documents, and the four commands that write, list, restore and
// discard them.
//
// Each session that writes copies claims one area of the store for its
// lifetime and holds the area's lock while it runs, so that another instance
// can tell a running owner (lock busy) from one that crashed (lock free). A
// copy is two entries named from one stem "<area>/<base>-<n>": the document
// in the native format (stem + ".tarnolite") and its metadata (stem +
// ".json"). An open document records its copy (`RecoveryCopy`); the copy goes
// when the document is saved, reverted or closed, or is no longer modified.
//
// Restore and discard only ever take areas whose owner is gone, and keep
// their locks while they work on them.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/cmd/recovery_state.hpp"
#include "tarnolite/engine/cmd/recovery_store.hpp"
#include "tarnolite/engine/command_spec.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine {
class Session;
class DocState;
}

namespace tarnolite_engine::cmd {
class Command;
}

namespace tarnolite_engine::cmd::fileio::save {
struct SaveJob;
}

namespace tarnolite_engine::cmd::recovery {

// ---- finding the store

// The session's store: an installed one, else a folder store at the trimmed
// `recoveryFolder` preference, else at the session's default folder; none
// when nothing is configured. A new folder store on every call.
StorePtr store(const Session& session);
// Enabling check of the four recovery commands.
Availability has_store(const Session& session);
// The store, or the command's InvalidParams with the has_store reason.
[[nodiscard]] EngineResult<StorePtr> need_store(const Command& command);

inline constexpr std::string_view NO_STORE_REASON =
    "Data Recovery has nowhere to keep copies: set Preferences \u2192 File Handling \u2192 Data Recovery "
    "\u2192 Folder (recoveryFolder)";

// ---- areas and ownership

enum class AreaOwner : std::uint8_t { Mine, Running, Abandoned };

// Locks taken on abandoned areas by the caller; while kept, no other
// instance can take those areas.
using Holders = std::vector<HolderPtr>;

enum class Take : bool { No, Yes };

// The session's own area in `store`, claimed now when needed. A claim in a
// store at another location is released first (its area deleted).
[[nodiscard]] EngineResult<std::string> claim(Session& session, const StorePtr& store);
// Whose the area is. An abandoned area that was locked adds its holder to
// `holders`; with Take::Yes a heartbeat-held area is taken over by a beat.
AreaOwner owner(Session& session, RecoveryStore& store, std::string_view area, Holders& holders, Take take);
// Writes the area's heartbeat and answers its value.
[[nodiscard]] StoreResult<std::int64_t> beat(RecoveryStore& store, std::string_view area);
// Removes the area when no copy is left in it; the holders go in any case.
void tidy(RecoveryStore& store, std::string_view area, Holders holders);
// Gives up the session's own area, deleting every entry in it.
void release(Session& session);

// ---- copy records

// Deletes the copy of the open document with that serial and drops its record.
void forget(Session& session, std::uint64_t serial);
// Forgets the copies of open documents that are no longer modified.
void forget_clean(Session& session);
// Deletes a copy's two entries from the claimed area's store.
void remove_copy(Session& session, std::string_view stem);
// Drops the records of copies that have gone from the store.
void repair(Session& session);

// ---- copies

// The copy metadata.
struct Meta {
    std::string title;
    std::optional<std::string> path;
    std::string format;
    std::optional<std::int64_t> saved;
    std::optional<std::string> imported_from;
    std::vector<std::string> import_losses;

    bool operator==(const Meta&) const = default;

    // Two-space indented JSON, every key present, in field order.
    std::string to_text() const;
    // An object or an array of the values in field order; missing values take
    // their defaults, unknown keys are skipped, a repeated key fails.
    [[nodiscard]] static std::expected<Meta, std::string> parse(std::string_view text);
};

// The first "<area>/<base>-<n>" for n in 1..10000 not among `taken`, else
// "<area>/<base>-x".
std::string fresh_name(std::string_view area, std::string_view base, std::span<const std::string> taken);

// The base name of a new copy from a display title: its file stem with every
// character but letters, digits, space, '-' and '_' made '-', trimmed, at
// most 60 characters, "Untitled" when nothing is left.
std::string base_name(std::string_view title);

// One copy to be written.
struct RecoveryJob {
    Meta meta;
    // Encodes the document in the native format; carries the snapshot.
    std::shared_ptr<const fileio::save::SaveJob> save_job;
    std::string name;
    std::string title;
    std::uint64_t serial = 0;

    // Encodes and stores the copy and its metadata; {file, title, bytes}.
    [[nodiscard]] StoreResult<nlohmann::json> write(RecoveryStore& store) const;
    // Records the written copy on its document, or deletes it when the
    // document is gone or no longer modified.
    static void finish(RecoveryJob job, Session& session);
};

// A copy entry: (area, stem).
using CopyEntry = std::pair<std::string, std::string>;

// The copies among the store's entry ids, sorted, without repeats.
std::vector<CopyEntry> copies_in(std::span<const std::string> ids);
// The stems of the open documents' copy records, in document order.
std::vector<std::string> open_copies(std::span<const DocState> documents);

// The copies to write and the skipped documents ({title, reason}).
[[nodiscard]] EngineResult<std::pair<std::vector<RecoveryJob>, std::vector<nlohmann::json>>> jobs(
    Session& session, const StorePtr& store);

// One abandoned area chosen by restore or discard, with its lock.
struct Target {
    std::string area;
    std::vector<std::string> stems;
    Holders holders;
};
// Every abandoned area, or the one holding the copy `named`.
[[nodiscard]] EngineResult<std::vector<Target>> targets(const Command& command, RecoveryStore& store,
                                                        const std::optional<std::string>& named);
[[nodiscard]] EngineResult<nlohmann::json> restore_one(Session& session, const StorePtr& store,
                                                       std::string_view stem);

// ---- commands

// `file.recovery.save`
[[nodiscard]] EngineResult<nlohmann::json> save(const Command& command, const nlohmann::json& params);
// `file.recovery.list`
[[nodiscard]] EngineResult<nlohmann::json> list(const Command& command, const nlohmann::json& params);
// `file.recovery.restore`
[[nodiscard]] EngineResult<nlohmann::json> restore(const Command& command, const nlohmann::json& params);
// `file.recovery.discard`
[[nodiscard]] EngineResult<nlohmann::json> discard(const Command& command, const nlohmann::json& params);

}  // namespace tarnolite_engine::cmd::recovery
