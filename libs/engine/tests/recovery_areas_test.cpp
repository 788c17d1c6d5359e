#include <gtest/gtest.h>

#include "cmd/recovery/recovery.hpp"
#include "engine_support.hpp"
#include "recovery_support.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::testing {
namespace {

using recovery::AreaOwner;
using recovery::Holders;
using recovery::Take;
using Mode = MemoryStore::LockMode;

std::shared_ptr<MemoryStore> memory_store() { return std::make_shared<MemoryStore>(); }

TEST(RecoveryClaim, ClaimsOnceAndNamesAreasByTimeAndCounter) {
    Session session;
    auto store = memory_store();
    store->area_names = {"1000-1"};
    store->locks["1000-2"] = Mode::Busy;
    EXPECT_EQ(recovery::claim(session, store).value(), "1000-3");
    const int calls = store->lock_calls;
    EXPECT_EQ(calls, 2);  // the listed name is skipped without trying it
    // Another store object at the same location is the same store.
    auto same = memory_store();
    EXPECT_EQ(recovery::claim(session, same).value(), "1000-3");
    EXPECT_EQ(store->lock_calls + same->lock_calls, calls);

    Session clockless;
    auto no_clock = memory_store();
    no_clock->clock.reset();
    EXPECT_EQ(recovery::claim(clockless, no_clock).value(), "0-1");
}

TEST(RecoveryClaim, FailsWhenEveryNameIsTakenOrTheStoreFails) {
    Session session;
    auto store = memory_store();
    for (int n = 1; n <= 1000; ++n) store->locks["1000-" + std::to_string(n)] = Mode::Busy;
    EXPECT_EQ(recovery::claim(session, store).error().message(), "no free recovery area");
    EXPECT_FALSE(session.recovery.own);

    store->locks.clear();
    store->locks["1000-1"] = Mode::Error;
    EXPECT_EQ(recovery::claim(session, store).error().message(), "lock failed");
}

TEST(RecoveryClaim, AStoreThatCannotLockIsHeldByAHeartbeat) {
    Session session;
    auto store = memory_store();
    store->locks["1000-1"] = Mode::Unsupported;
    EXPECT_EQ(recovery::claim(session, store).value(), "1000-1");
    ASSERT_TRUE(session.recovery.own);
    EXPECT_TRUE(session.recovery.own->by_heartbeat);
    EXPECT_EQ(store->entries["1000-1/heartbeat"], "1000");

    Session clockless;
    auto no_clock = memory_store();
    no_clock->clock.reset();
    no_clock->locks["0-1"] = Mode::Unsupported;
    EXPECT_EQ(recovery::claim(clockless, no_clock).error().message(), "no clock to keep a heartbeat by");
}

TEST(RecoveryClaim, AMovedStoreReleasesTheOldAreaFirst) {
    Session session;
    auto old_store = memory_store();
    old_store->where = "old";
    ASSERT_EQ(recovery::claim(session, old_store).value(), "1000-1");
    old_store->entries["1000-1/a-1.tarnolite"] = "copy";
    old_store->entries["1000-1/a-1.json"] = "{}";
    old_store->entries["other/b-1.tarnolite"] = "someone else's";
    session.add_document(three_rects(), std::nullopt);
    session.documents[0].recovery_copy = recovery::RecoveryCopy{"1000-1/a-1", session.documents[0].document};

    auto new_store = memory_store();
    new_store->where = "new";
    EXPECT_EQ(recovery::claim(session, new_store).value(), "1000-1");
    EXPECT_EQ(old_store->entries, (std::map<std::string, std::string>{{"other/b-1.tarnolite", "someone else's"}}));
    EXPECT_EQ(old_store->removed_areas, std::vector<std::string>{"1000-1"});
    EXPECT_FALSE(session.documents[0].recovery_copy);
    EXPECT_EQ(session.recovery.own->store, new_store);
}

TEST(RecoveryOwner, LockDecidesForLockingStores) {
    Session session;
    auto store = memory_store();
    ASSERT_EQ(recovery::claim(session, store).value(), "1000-1");
    store->locks["1000-1"] = Mode::Busy;
    store->locks["busy"] = Mode::Busy;
    store->locks["broken"] = Mode::Error;
    Holders holders;
    const int calls = store->lock_calls;
    EXPECT_EQ(recovery::owner(session, *store, "1000-1", holders, Take::No), AreaOwner::Mine);
    EXPECT_EQ(store->lock_calls, calls);
    EXPECT_EQ(recovery::owner(session, *store, "busy", holders, Take::No), AreaOwner::Running);
    EXPECT_EQ(recovery::owner(session, *store, "broken", holders, Take::No), AreaOwner::Running);
    EXPECT_TRUE(holders.empty());
    EXPECT_EQ(recovery::owner(session, *store, "gone", holders, Take::No), AreaOwner::Abandoned);
    EXPECT_EQ(holders.size(), 1u);

    // The same area name in another store is not this session's.
    auto elsewhere = memory_store();
    elsewhere->where = "elsewhere";
    EXPECT_EQ(recovery::owner(session, *elsewhere, "1000-1", holders, Take::No), AreaOwner::Abandoned);
}

TEST(RecoveryOwner, HeartbeatsDecideForStoresThatCannotLock) {
    const struct {
        const char* name;
        std::uint32_t interval;
        std::optional<std::string> heartbeat;
        AreaOwner expected;
    } cases[] = {
        {"360 s old, interval 2", 2, "640", AreaOwner::Running},
        {"361 s old, interval 2", 2, "639", AreaOwner::Abandoned},
        {"180 s old, interval 0", 0, "820", AreaOwner::Running},
        {"181 s old, interval 0", 0, "819", AreaOwner::Abandoned},
        {"white space around", 2, " 999\n", AreaOwner::Running},
        {"plus sign", 2, "+999", AreaOwner::Running},
        {"not a number", 2, "soon", AreaOwner::Abandoned},
        {"overflowing", 2, "99999999999999999999", AreaOwner::Abandoned},
        {"far future", 2, "9223372036854775807", AreaOwner::Running},
        {"far past", 2, "-9223372036854775808", AreaOwner::Abandoned},
        {"invalid UTF-8", 2, "99\xff", AreaOwner::Abandoned},
        {"missing", 2, std::nullopt, AreaOwner::Abandoned},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session session;
        session.prefs.autosave_interval = c.interval;
        MemoryStore store;
        store.locks["a"] = Mode::Unsupported;
        if (c.heartbeat) store.entries["a/heartbeat"] = *c.heartbeat;
        Holders holders;
        EXPECT_EQ(recovery::owner(session, store, "a", holders, Take::No), c.expected);
        EXPECT_TRUE(holders.empty());
    }
}

TEST(RecoveryOwner, TakingAHeartbeatAreaMakesItThisSessionsToReturnTo) {
    Session session;
    MemoryStore store;
    store.locks["a"] = Mode::Unsupported;
    store.entries["a/heartbeat"] = "1";
    Holders holders;
    EXPECT_EQ(recovery::owner(session, store, "a", holders, Take::Yes), AreaOwner::Abandoned);
    EXPECT_EQ(store.entries["a/heartbeat"], "1000");
    EXPECT_EQ(session.recovery.beats.at("a"), 1000);
    // The fresh heartbeat is this session's own, so the area stays takeable.
    EXPECT_EQ(recovery::owner(session, store, "a", holders, Take::No), AreaOwner::Abandoned);
    // Another session sees a live heartbeat.
    Session other;
    EXPECT_EQ(recovery::owner(other, store, "a", holders, Take::No), AreaOwner::Running);

    store.announced_areas.insert("b");
    store.locks["b"] = Mode::Unsupported;
    EXPECT_EQ(recovery::owner(session, store, "b", holders, Take::No), AreaOwner::Running);
    store.clock.reset();
    EXPECT_EQ(recovery::owner(session, store, "a", holders, Take::No), AreaOwner::Running);
}

TEST(RecoveryTidy, RemovesAnAreaOnlyOnceNoCopyIsLeft) {
    MemoryStore store;
    store.entries = {{"a/x-1.tarnolite", "copy"}, {"a/x-1.json", "{}"}, {"a/heartbeat", "5"},
                     {"b/y-1.json", "{}"}, {"b/heartbeat", "5"}, {"b/junk", "?"}, {"c/z-1.tarnolite", "other"}};
    recovery::tidy(store, "a", {});
    recovery::tidy(store, "b", {});
    EXPECT_EQ(store.entries, (std::map<std::string, std::string>{
                                 {"a/heartbeat", "5"}, {"a/x-1.json", "{}"}, {"a/x-1.tarnolite", "copy"},
                                 {"c/z-1.tarnolite", "other"}}));
    EXPECT_EQ(store.removed_areas, std::vector<std::string>{"b"});
}

TEST(RecoveryRecords, ForgetRemoveAndRepairTouchOnlyWhatTheyShould) {
    Session session;
    auto store = memory_store();
    session.add_document(three_rects(), std::nullopt);
    session.add_document(three_rects(), std::nullopt);
    DocState& first = session.documents[0];
    DocState& second = session.documents[1];

    // Nothing claimed: removing a copy touches nothing.
    store->entries["1000-1/a-1.tarnolite"] = "copy";
    recovery::remove_copy(session, "1000-1/a-1");
    EXPECT_EQ(store->entries.size(), 1u);

    ASSERT_TRUE(recovery::claim(session, store));
    store->entries["1000-1/a-1.json"] = "{}";
    store->entries["1000-1/b-1.tarnolite"] = "copy";
    first.recovery_copy = recovery::RecoveryCopy{"1000-1/a-1", first.document};
    second.recovery_copy = recovery::RecoveryCopy{"1000-1/gone-1", second.document};

    recovery::repair(session);
    EXPECT_TRUE(first.recovery_copy);
    EXPECT_FALSE(second.recovery_copy);
    EXPECT_EQ(store->entries.size(), 3u);

    recovery::forget(session, second.uid);  // no record: nothing happens
    EXPECT_EQ(store->entries.size(), 3u);

    // Neither document is modified, so forget_clean deletes the first's copy.
    recovery::forget_clean(session);
    EXPECT_FALSE(first.recovery_copy);
    EXPECT_EQ(store->entries, (std::map<std::string, std::string>{{"1000-1/b-1.tarnolite", "copy"}}));
}

TEST(RecoveryRecords, ClosingADocumentDeletesItsCopy) {
    Session session;
    auto store = memory_store();
    ASSERT_TRUE(recovery::claim(session, store));
    session.add_document(three_rects(), std::nullopt);
    session.documents[0].recovery_copy = recovery::RecoveryCopy{"1000-1/a-1", session.documents[0].document};
    store->entries = {{"1000-1/a-1.tarnolite", "copy"}, {"1000-1/a-1.json", "{}"}};
    ASSERT_TRUE(session.close_document(0));
    EXPECT_TRUE(store->entries.empty());
}

}  // namespace
}  // namespace tarnolite_engine::testing
