#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "recovery_support.hpp"
#include "tarnolite/engine/cmd/folder_store.hpp"

namespace tarnolite_engine::testing {
namespace {

namespace fs = std::filesystem;
using recovery::FolderStore;
using recovery::LockOutcome;

TEST(RecoveryFolderStore, EntryIdsAreCheckedBeforeAnythingIsTouched) {
    TempFolder root;
    FolderStore store(root.path());
    const struct {
        const char* id;
        const char* error;
    } cases[] = {
        {"plain", "`plain` is no recovery entry name"},
        {"area/", "`area/` is no recovery entry name"},
        {"area/.hidden", "`area/.hidden` is no recovery entry name"},
        {"area/a/b", "`area/a/b` is no recovery entry name"},
        {"area/..", "`area/..` is no recovery entry name"},
        {"area/a\\b", "`area/a\\b` is no recovery entry name"},
        {".area/x.json", "`.area` is no recovery area name"},
        {"../x.json", "`..` is no recovery area name"},
        {"/x.json", "`` is no recovery area name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(store.read(c.id).error(), c.error);
        EXPECT_EQ(store.write(c.id, byte_view_of("x")).error(), c.error);
        EXPECT_EQ(store.remove(c.id).error(), c.error);
    }
    EXPECT_TRUE(fs::is_empty(root.path()));
    EXPECT_EQ(store.lock(".hidden").error(), "`.hidden` is no recovery area name");
}

TEST(RecoveryFolderStore, MissingRootListsNothingAndWritingCreatesTheArea) {
    TempFolder temp;
    FolderStore store(temp.path() / "not" / "yet");
    EXPECT_EQ(store.list().value(), std::vector<std::string>{});
    EXPECT_EQ(store.areas().value(), std::vector<std::string>{});
    EXPECT_EQ(store.location(), (temp.path() / "not" / "yet").string());

    ASSERT_TRUE(store.write("a1/doc-1.json", byte_view_of("first")));
    EXPECT_EQ(text_of(store.read("a1/doc-1.json").value()), "first");
    ASSERT_TRUE(store.write("a1/doc-1.json", byte_view_of("second, longer")));
    EXPECT_EQ(text_of(store.read("a1/doc-1.json").value()), "second, longer");
    EXPECT_EQ(store.areas().value(), std::vector<std::string>{"a1"});
    EXPECT_EQ(store.list().value(), std::vector<std::string>{"a1/doc-1.json"});
    // Only the entry and the marker: no temporary file is left behind.
    EXPECT_EQ(snapshot(temp.path() / "not" / "yet"),
              (std::map<std::string, std::string>{
                  {"a1", "<folder>"}, {"a1/.lock", ""}, {"a1/doc-1.json", "second, longer"}}));

    EXPECT_TRUE(store.remove("a1/doc-1.json"));
    EXPECT_TRUE(store.remove("a1/doc-1.json"));  // already gone: no failure
    const auto missing = store.read("a1/doc-1.json");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), (temp.path() / "not" / "yet" / "a1" / "doc-1.json").string() +
                                   ": No such file or directory");
}

TEST(RecoveryFolderStore, ListingShowsOnlyTheStoresOwnAreasAndEntries) {
    TempFolder root;
    TempFolder outside;
    write_text(outside.path() / "secret.txt", "keep");
    FolderStore store(root.path());
    ASSERT_TRUE(store.write("100-1/a-1.tarnolite", byte_view_of("doc")));
    ASSERT_TRUE(store.write("100-1/a-1.json", byte_view_of("{}")));
    const fs::path area = root.path() / "100-1";
    write_text(area / ".hidden", "x");
    fs::create_directory(area / "sub");
    fs::create_symlink(outside.path() / "secret.txt", area / "link.tarnolite");
    write_text(area / "bad\xff.json", "x");
    // Folders that are not areas: hidden, unmarked, a link to a marked folder.
    write_text(root.path() / ".dot" / ".lock", "");
    write_text(root.path() / ".dot" / "x.json", "");
    write_text(root.path() / "Documents" / "report.tarnolite", "mine");
    write_text(outside.path() / "area" / ".lock", "");
    write_text(outside.path() / "area" / "x.tarnolite", "theirs");
    fs::create_directory_symlink(outside.path() / "area", root.path() / "linked");
    write_text(root.path() / "loose.tarnolite", "root file");

    EXPECT_EQ(store.areas().value(), std::vector<std::string>{"100-1"});
    auto ids = store.list().value();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"100-1/a-1.json", "100-1/a-1.tarnolite"}));
    // A link is never followed, whatever the caller names.
    EXPECT_FALSE(store.read("100-1/link.tarnolite"));
    EXPECT_FALSE(store.read("linked/x.tarnolite"));
    EXPECT_FALSE(store.write("100-1/link.tarnolite", byte_view_of("over")));
    EXPECT_FALSE(store.remove("100-1/link.tarnolite"));
    EXPECT_EQ(read_text(outside.path() / "secret.txt"), "keep");
    EXPECT_EQ(read_text(outside.path() / "area" / "x.tarnolite"), "theirs");
}

TEST(RecoveryFolderStore, FoldersTheStoreDidNotMakeAreNeverAdoptedOrEmptied) {
    TempFolder root;
    write_text(root.path() / "Documents" / "report.tarnolite", "mine");
    write_text(root.path() / "Documents" / "notes.json", "mine too");
    const auto before = snapshot(root.path());
    FolderStore store(root.path());

    EXPECT_EQ(store.lock("Documents").value().kind, LockOutcome::Kind::Busy);
    EXPECT_EQ(store.write("Documents/new.json", byte_view_of("x")).error(), "`Documents` is no recovery area name");
    EXPECT_EQ(store.remove("Documents/notes.json").error(), "`Documents` is no recovery area name");
    EXPECT_FALSE(store.read("Documents/notes.json"));
    store.remove_area("Documents");
    EXPECT_EQ(snapshot(root.path()), before);
}

TEST(RecoveryFolderStore, ALockIsHeldUntilItsHolderGoes) {
    TempFolder root;
    FolderStore store(root.path());
    FolderStore other(root.path());
    auto first = store.lock("7-1").value();
    ASSERT_EQ(first.kind, LockOutcome::Kind::Held);
    EXPECT_TRUE(fs::is_regular_file(root.path() / "7-1" / ".lock"));
    // The lock belongs to the open file, so even this process is refused.
    EXPECT_EQ(other.lock("7-1").value().kind, LockOutcome::Kind::Busy);
    first.holder.reset();
    EXPECT_EQ(other.lock("7-1").value().kind, LockOutcome::Kind::Held);
    EXPECT_EQ(fs::file_size(root.path() / "7-1" / ".lock"), 0u);
}

// Locks "9-1" in a child process; the child keeps running until `release` is
// written to, or ends at once when `stay` is false.
struct Child {
    pid_t pid = -1;
    int release = -1;
};

Child lock_in_child(const fs::path& root, bool stay) {
    int ready[2];
    int hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        FolderStore store(root);
        auto outcome = store.lock("9-1");
        const char ok = outcome && outcome->kind == LockOutcome::Kind::Held ? 'y' : 'n';
        (void)::write(ready[1], &ok, 1);
        char c = 0;
        if (stay) (void)::read(hold[0], &c, 1);
        ::_exit(0);
    }
    char ok = 0;
    (void)::read(ready[0], &ok, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(hold[0]);
    EXPECT_EQ(ok, 'y');
    return {pid, hold[1]};
}

TEST(RecoveryFolderStore, ARunningOwnerIsToldFromOneThatEnded) {
    TempFolder root;
    FolderStore store(root.path());

    Child running = lock_in_child(root.path(), true);
    EXPECT_EQ(store.lock("9-1").value().kind, LockOutcome::Kind::Busy);
    const char go = 'x';
    (void)::write(running.release, &go, 1);
    ::close(running.release);
    ::waitpid(running.pid, nullptr, 0);

    // The same area once its owner has ended (as after a crash).
    EXPECT_EQ(store.lock("9-1").value().kind, LockOutcome::Kind::Held);

    TempFolder crashed_root;
    Child crashed = lock_in_child(crashed_root.path(), false);
    ::close(crashed.release);
    ::waitpid(crashed.pid, nullptr, 0);
    EXPECT_EQ(FolderStore(crashed_root.path()).lock("9-1").value().kind, LockOutcome::Kind::Held);
}

TEST(RecoveryFolderStore, RemovingAnAreaKeepsItsEntries) {
    TempFolder root;
    FolderStore store(root.path());
    {
        auto held = store.lock("5-1").value();
        ASSERT_TRUE(store.write("5-1/a-1.json", byte_view_of("{}")));
    }
    store.remove_area("5-1");
    EXPECT_EQ(snapshot(root.path()),
              (std::map<std::string, std::string>{{"5-1", "<folder>"}, {"5-1/a-1.json", "{}"}}));
    EXPECT_EQ(store.areas().value(), std::vector<std::string>{});

    ASSERT_TRUE(store.lock("6-1").value().kind == LockOutcome::Kind::Held);
    store.remove_area("6-1");
    EXPECT_FALSE(fs::exists(root.path() / "6-1"));
}

TEST(RecoveryFolderStore, TheClockCountsWholeSecondsSince1970) {
    TempFolder root;
    FolderStore store(root.path());
    const auto now = store.now();
    ASSERT_TRUE(now);
    EXPECT_GT(*now, 1'600'000'000);
}

}  // namespace
}  // namespace tarnolite_engine::testing
