// The recovery store: named byte entries grouped into areas, each area with a
// lock that tells a running owner from one that has gone. The store knows
// nothing of documents; which area belongs to whom and what the entries hold
// is decided by the recovery code on top of it.
//
// An entry id is an area name, one '/', and a file name. Names are single
// plain path components that do not begin with '.', so the store's own
// bookkeeping files (the ".lock" of an area, temporary files) are never
// entries.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnolite_engine::cmd::recovery {

// Store failures are plain sentences; callers wrap them in their own errors.
template <class T>
using StoreResult = std::expected<T, std::string>;

using Bytes = std::vector<std::uint8_t>;

// Proof of a lock or an announcement: destroying it releases what it holds.
class Holder {
public:
    virtual ~Holder() = default;
};
using HolderPtr = std::unique_ptr<Holder>;

struct LockOutcome {
    enum class Kind : std::uint8_t { Held, Busy, Unsupported };

    Kind kind = Kind::Busy;
    // Set only with Held.
    HolderPtr holder;

    static LockOutcome held(HolderPtr holder) { return {Kind::Held, std::move(holder)}; }
    static LockOutcome busy() { return {Kind::Busy, nullptr}; }
    static LockOutcome unsupported() { return {Kind::Unsupported, nullptr}; }
};

enum class Announced : std::uint8_t { Yes, No, Unknown };

class RecoveryStore {
public:
    virtual ~RecoveryStore() = default;

    // Every entry id of every area.
    [[nodiscard]] virtual StoreResult<std::vector<std::string>> list() = 0;
    [[nodiscard]] virtual StoreResult<Bytes> read(std::string_view id) = 0;
    // Replaces the entry atomically: readers see the old bytes or the new ones.
    [[nodiscard]] virtual StoreResult<void> write(std::string_view id, std::span<const std::uint8_t> bytes) = 0;
    // A missing entry counts as removed.
    [[nodiscard]] virtual StoreResult<void> remove(std::string_view id) = 0;
    // Where the store is, as users are shown it.
    virtual std::string location() const = 0;
    [[nodiscard]] virtual StoreResult<std::vector<std::string>> areas() = 0;
    [[nodiscard]] virtual StoreResult<LockOutcome> lock(std::string_view area) = 0;
    // For stores that cannot lock: this instance owns the area; the holder,
    // if any, is kept for as long as it does. None by default.
    virtual HolderPtr announce(std::string_view area);
    // Whether a running instance announced the area; Unknown by default.
    virtual Announced announced(std::string_view area);
    // Best effort; failures are not reported.
    virtual void remove_area(std::string_view area) = 0;
    // Whole seconds since 1970-01-01 UTC by the system clock, none before it.
    virtual std::optional<std::int64_t> now();
};

using StorePtr = std::shared_ptr<RecoveryStore>;

// A name passes when it is not empty, does not begin with '.', and is its own
// final path component (no separator of either kind, no root, not "..").
bool valid_name(std::string_view name);

}  // namespace tarnolite_engine::cmd::recovery
