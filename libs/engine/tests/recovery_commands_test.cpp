#include <gtest/gtest.h>

#include "cmd/recovery/recovery.hpp"
#include "engine_support.hpp"
#include "recovery_support.hpp"
#include "tarnolite/engine/command_override.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/format/writer.hpp"

namespace tarnolite_engine::testing {
namespace {

namespace fs = std::filesystem;
using recovery::FolderStore;

// A session using `root` as its recovery folder, with one modified document
// titled `title`.
std::unique_ptr<Session> session_at(const fs::path& root, std::string title = "Plan") {
    auto s = std::make_unique<Session>();
    s->prefs.recovery_folder = "  " + root.string() + "\n";
    Document doc = three_rects();
    doc.title = std::move(title);
    s->add_document(std::move(doc), std::nullopt);
    s->documents.back().mark_unsaved();
    return s;
}

json run(Session& s, std::string_view id, const json& params = json::object()) {
    auto answer = s.execute(id, params);
    EXPECT_TRUE(answer) << id << ": " << answer.error().message();
    return answer ? *answer : json();
}

std::string area_of(const std::string& stem) { return stem.substr(0, stem.find('/')); }

// An area left behind by an instance that is gone, holding copies of
// documents titled as given (a title "damaged" gets bytes no reader takes).
void abandoned_area(const fs::path& root, const std::string& area, const std::vector<std::string>& titles) {
    FolderStore store(root);
    auto lock = store.lock(area);
    ASSERT_TRUE(lock && lock->kind == recovery::LockOutcome::Kind::Held);
    for (const std::string& title : titles) {
        Document doc = three_rects();
        doc.title = title;
        const std::vector<std::uint8_t> bytes =
            title == "damaged" ? std::vector<std::uint8_t>{'n', 'o', 'p', 'e'} : tarnolite_format::save_file(doc);
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(store.write(area + "/" + title + "-1.tarnolite", bytes));
        recovery::Meta meta{title, std::nullopt, "svg", 42, std::nullopt, {}};
        ASSERT_TRUE(store.write(area + "/" + title + "-1.json", byte_view_of(meta.to_text())));
    }
}

TEST(RecoveryCommands, NeedAConfiguredFolder) {
    Session s;
    for (const char* folder : {"", " \t\n"}) {
        s.prefs.recovery_folder = folder;
        for (const char* id : {"file.recovery.save", "file.recovery.list", "file.recovery.restore",
                               "file.recovery.discard"}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(s.execute(id, json::object()).error().message(),
                      fmt::format("command `{}` is not available right now: {}", id, recovery::NO_STORE_REASON));
        }
    }
    EXPECT_EQ(cmd::testing::run_unchecked(s, "file.recovery.list", json::object()).error(),
              cmd::bad("file.recovery.list", std::string(recovery::NO_STORE_REASON)));
}

TEST(RecoveryCommands, AnEmptyStoreHasNothingAndGetsNoArea) {
    TempFolder root;
    Session s;
    s.prefs.recovery_folder = root.path().string();
    s.add_document(three_rects(), std::nullopt);  // not modified
    EXPECT_EQ(run(s, "file.recovery.save"),
              (json{{"location", root.path().string()}, {"saved", json::array()}, {"skipped", json::array()}}));
    EXPECT_EQ(run(s, "file.recovery.list"), (json{{"copies", json::array()}, {"location", root.path().string()}}));
    EXPECT_EQ(run(s, "file.recovery.restore"), (json{{"failed", json::array()}, {"restored", json::array()}}));
    EXPECT_EQ(run(s, "file.recovery.discard"), (json{{"discarded", json::array()}}));
    EXPECT_TRUE(fs::is_empty(root.path()));
}

TEST(RecoveryCommands, SavingWritesACopyOnceAndClosingDeletesIt) {
    TempFolder root;
    auto s = session_at(root.path());
    const json first = run(*s, "file.recovery.save");
    ASSERT_EQ(first["saved"].size(), 1u);
    const std::string stem = first["saved"][0]["file"];
    EXPECT_EQ(stem, area_of(stem) + "/Plan-1");
    EXPECT_EQ(first["saved"][0]["title"], "Plan");
    const fs::path area = root.path() / area_of(stem);
    EXPECT_EQ(first["saved"][0]["bytes"], fs::file_size(area / "Plan-1.tarnolite"));
    const auto meta = recovery::Meta::parse(read_text(area / "Plan-1.json")).value();
    EXPECT_EQ(meta.title, "Plan");
    EXPECT_EQ(meta.format, "tarnolite");
    EXPECT_TRUE(meta.saved);

    EXPECT_EQ(run(*s, "file.recovery.save"),
              (json{{"location", root.path().string()},
                    {"saved", json::array()},
                    {"skipped", json::array({{{"title", "Plan"}, {"reason", "unchanged since its last recovery copy"}}})}}));
    EXPECT_EQ(run(*s, "file.recovery.list")["copies"],
              json::array({{{"file", stem}, {"title", "Plan"}, {"path", nullptr}, {"format", "tarnolite"},
                            {"saved", *meta.saved}, {"open", true}, {"running", false}}}));

    // A second modified document of the same title gets its own stem.
    Document again = three_rects();
    again.title = "Plan";
    s->add_document(std::move(again), std::nullopt);
    s->documents.back().mark_unsaved();
    EXPECT_EQ(run(*s, "file.recovery.save")["saved"][0]["file"], area_of(stem) + "/Plan-2");

    ASSERT_TRUE(s->close_document(0));
    EXPECT_FALSE(fs::exists(area / "Plan-1.tarnolite"));
    EXPECT_FALSE(fs::exists(area / "Plan-1.json"));
    EXPECT_TRUE(fs::exists(area / "Plan-2.tarnolite"));
}

TEST(RecoveryCommands, ARunningInstancesCopiesAreListedButNeverTaken) {
    TempFolder root;
    auto running = session_at(root.path());
    const std::string stem = run(*running, "file.recovery.save")["saved"][0]["file"];

    Session other;
    other.prefs.recovery_folder = root.path().string();
    const json listed = run(other, "file.recovery.list")["copies"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["running"], true);
    EXPECT_EQ(listed[0]["open"], false);
    EXPECT_EQ(run(other, "file.recovery.restore"), (json{{"failed", json::array()}, {"restored", json::array()}}));
    EXPECT_EQ(run(other, "file.recovery.discard"), (json{{"discarded", json::array()}}));
    EXPECT_EQ(other.execute("file.recovery.restore", {{"file", stem}}).error().message(),
              fmt::format("invalid parameters for `file.recovery.restore`: `{}` belongs to a Tarnolite that is running",
                          stem));
    EXPECT_EQ(running->execute("file.recovery.discard", {{"file", stem}}).error().message(),
              fmt::format("invalid parameters for `file.recovery.discard`: `{}` is the copy of a document open now",
                          stem));
    EXPECT_EQ(other.execute("file.recovery.discard", {{"file", "1-1/none-1"}}).error().message(),
              "invalid parameters for `file.recovery.discard`: no recovery copy `1-1/none-1` (see file.recovery.list)");
    EXPECT_TRUE(other.documents.empty());
    EXPECT_TRUE(fs::exists(root.path() / (stem + ".tarnolite")));
}

TEST(RecoveryCommands, ACrashedInstancesCopyIsRestoredIntoThisOnesArea) {
    TempFolder root;
    std::string stem;
    {
        auto crashed = session_at(root.path());
        stem = run(*crashed, "file.recovery.save")["saved"][0]["file"];
    }  // gone without cleaning up: its area stays, unlocked
    Session s;
    s.prefs.recovery_folder = root.path().string();
    EXPECT_EQ(run(s, "file.recovery.list")["copies"][0]["running"], false);

    const json answer = run(s, "file.recovery.restore", {{"file", 7}});  // not a text: every copy
    ASSERT_EQ(answer["restored"].size(), 1u) << answer.dump();
    const json& restored = answer["restored"][0];
    EXPECT_EQ(restored["index"], 0);
    EXPECT_EQ(restored["title"], "Plan [Recovered]");
    EXPECT_EQ(restored["path"], nullptr);
    EXPECT_EQ(restored["warnings"], json::array());
    EXPECT_EQ(restored["missingLinks"], json::array());
    const std::string moved = restored["file"];
    EXPECT_EQ(area_of(moved), s.recovery.own->area);
    EXPECT_FALSE(fs::exists(root.path() / area_of(stem)));
    EXPECT_TRUE(fs::exists(root.path() / (moved + ".tarnolite")));

    const DocState& doc = s.documents.at(0);
    EXPECT_TRUE(doc.modified());
    EXPECT_TRUE(doc.recovered);
    EXPECT_EQ(doc.format, "tarnolite");
    EXPECT_EQ(run(s, "file.recovery.list")["copies"],
              json::array({{{"file", moved}, {"title", "Plan"}, {"path", nullptr}, {"format", "tarnolite"},
                            {"saved", recovery::Meta::parse(read_text(root.path() / (moved + ".json")))->saved.value()},
                            {"open", true}, {"running", false}}}));
    EXPECT_EQ(run(s, "file.recovery.save")["skipped"][0]["reason"], "unchanged since its last recovery copy");
}

TEST(RecoveryCommands, DamagedCopiesAreReportedAndStayWhileTheOthersAreRestored) {
    TempFolder root;
    abandoned_area(root.path(), "5-1", {"alpha", "damaged", "gamma"});
    abandoned_area(root.path(), "6-1", {"alpha"});
    Session s;
    s.prefs.recovery_folder = root.path().string();
    const json answer = run(s, "file.recovery.restore");
    ASSERT_EQ(answer["restored"].size(), 3u) << answer.dump();
    EXPECT_EQ(answer["restored"][0]["title"], "alpha [Recovered]");
    EXPECT_EQ(answer["failed"].size(), 1u);
    EXPECT_EQ(answer["failed"][0]["file"], "5-1/damaged-1");
    EXPECT_TRUE(answer["failed"][0]["error"].get<std::string>().starts_with("recovery copy `5-1/damaged-1`: "));
    // The two "alpha-1" copies do not collide in the own area.
    const std::string own = s.recovery.own->area;
    EXPECT_EQ(answer["restored"][0]["file"], own + "/alpha-1");
    EXPECT_EQ(answer["restored"][2]["file"], own + "/alpha-1-1");
    // A restored copy keeps a listed format it may take.
    EXPECT_EQ(s.documents[0].format, "svg");
    EXPECT_TRUE(fs::exists(root.path() / "5-1" / "damaged-1.tarnolite"));
    EXPECT_FALSE(fs::exists(root.path() / "6-1"));
    EXPECT_EQ(s.execute("file.recovery.restore", {{"file", "5-1/damaged-1"}}).error().message().substr(0, 31),
              "recovery copy `5-1/damaged-1`: ");
}

TEST(RecoveryCommands, DiscardDeletesAbandonedCopiesAndTheirArea) {
    TempFolder root;
    abandoned_area(root.path(), "5-1", {"alpha", "beta"});
    abandoned_area(root.path(), "6-1", {"gamma"});
    Session s;
    s.prefs.recovery_folder = root.path().string();
    EXPECT_EQ(run(s, "file.recovery.discard", {{"file", "5-1/beta-1"}}), (json{{"discarded", {"5-1/beta-1"}}}));
    EXPECT_TRUE(fs::exists(root.path() / "5-1" / "alpha-1.tarnolite"));
    EXPECT_EQ(run(s, "file.recovery.discard"), (json{{"discarded", {"5-1/alpha-1", "6-1/gamma-1"}}}));
    EXPECT_TRUE(fs::is_empty(root.path()));
    EXPECT_FALSE(s.recovery.own);  // discarding claims nothing
}

// The recovery folder set to an ordinary folder full of the user's things:
// the whole life of the store leaves every one of them as it was.
TEST(RecoveryCommands, AnOrdinaryFolderLosesNothing) {
    TempFolder home;
    TempFolder outside;
    write_text(outside.path() / "elsewhere.tarnolite", "outside");
    write_text(outside.path() / "area" / ".lock", "");
    write_text(outside.path() / "area" / "copy-1.tarnolite", "outside area");
    write_text(home.path() / "notes.json", "{\"mine\": true}");
    write_text(home.path() / "heartbeat", "1");
    write_text(home.path() / "Documents" / "Plan-1.tarnolite", "a document");
    write_text(home.path() / "Documents" / "Plan-1.json", "{}");
    write_text(home.path() / "Documents" / "heartbeat", "1");
    write_text(home.path() / "0-1" / "old.json", "a folder that looks like an area");
    write_text(home.path() / ".config" / ".lock", "");
    write_text(home.path() / ".config" / "x.tarnolite", "hidden");
    fs::create_directory_symlink(outside.path(), home.path() / "link-out");
    fs::create_directory_symlink(outside.path() / "area", home.path() / "9-1");
    fs::create_symlink(outside.path() / "elsewhere.tarnolite", home.path() / "Documents" / "Plan-2.tarnolite");
    const auto home_before = snapshot(home.path());
    const auto outside_before = snapshot(outside.path());

    {
        auto s = session_at(home.path());
        const std::string stem = run(*s, "file.recovery.save")["saved"][0]["file"];
        EXPECT_EQ(run(*s, "file.recovery.list")["copies"].size(), 1u);
        EXPECT_EQ(run(*s, "file.recovery.restore")["restored"], json::array());
        EXPECT_EQ(run(*s, "file.recovery.discard")["discarded"], json::array());
        for (const char* named : {"Documents/Plan-1", "9-1/copy-1", "link-out/area", ".config/x", "0-1/old"}) {
            SCOPED_TRACE(named);
            EXPECT_FALSE(s->execute("file.recovery.discard", {{"file", named}}));
            EXPECT_FALSE(s->execute("file.recovery.restore", {{"file", named}}));
        }
        // Moving the store elsewhere releases the own area, and only that.
        TempFolder next;
        s->prefs.recovery_folder = next.path().string();
        s->documents[0].document = std::make_shared<const Document>(*s->documents[0].document);
        EXPECT_EQ(run(*s, "file.recovery.save")["saved"].size(), 1u);
        EXPECT_FALSE(fs::exists(home.path() / area_of(stem)));
    }
    // A later instance tidies what a crash left, and nothing else.
    {
        auto crashed = session_at(home.path());
        run(*crashed, "file.recovery.save");
    }
    Session later;
    later.prefs.recovery_folder = home.path().string();
    EXPECT_EQ(run(later, "file.recovery.discard")["discarded"].size(), 1u);
    run(later, "file.recovery.list");
    EXPECT_EQ(snapshot(home.path()), home_before);
    EXPECT_EQ(snapshot(outside.path()), outside_before);
}

}  // namespace
}  // namespace tarnolite_engine::testing

namespace tarnolite_engine::testing {
namespace {

TEST(RecoveryCommands, ListingOnlyReads) {
    TempFolder root;
    abandoned_area(root.path(), "5-1", {"alpha"});
    abandoned_area(root.path(), "6-1", {});
    write_text(root.path() / "6-1" / "heartbeat", "1");
    write_text(root.path() / "5-1" / "beta-1.json", "not json");
    Session s;
    s.prefs.recovery_folder = root.path().string();
    const auto before = snapshot(root.path());
    const json listed = run(s, "file.recovery.list");
    EXPECT_EQ(listed["copies"], json::array({{{"file", "5-1/alpha-1"}, {"title", "alpha"}, {"path", nullptr},
                                              {"format", "svg"}, {"saved", 42}, {"open", false},
                                              {"running", false}}}));
    EXPECT_EQ(snapshot(root.path()), before);
    EXPECT_FALSE(s.recovery.own);

    // Discarding every copy also clears the area left without any.
    EXPECT_EQ(run(s, "file.recovery.discard"), (json{{"discarded", {"5-1/alpha-1"}}}));
    EXPECT_TRUE(fs::is_empty(root.path()));
}

TEST(RecoveryCommands, ACopyWithoutMetadataIsListedAndRestoredByItsStem) {
    TempFolder root;
    abandoned_area(root.path(), "5-1", {"alpha"});
    fs::remove(root.path() / "5-1" / "alpha-1.json");
    Session s;
    s.prefs.recovery_folder = root.path().string();
    EXPECT_EQ(run(s, "file.recovery.list")["copies"],
              json::array({{{"file", "5-1/alpha-1"}, {"title", "alpha-1"}, {"path", nullptr}, {"format", ""},
                            {"saved", nullptr}, {"open", false}, {"running", false}}}));
    const json restored = run(s, "file.recovery.restore", {{"file", "5-1/alpha-1"}})["restored"];
    ASSERT_EQ(restored.size(), 1u);
    // The document's own title wins; the moved metadata entry is empty.
    EXPECT_EQ(restored[0]["title"], "alpha [Recovered]");
    EXPECT_EQ(s.documents[0].format, "tarnolite");
    EXPECT_EQ(read_text(root.path() / (restored[0]["file"].get<std::string>() + ".json")), "");
}

}  // namespace
}  // namespace tarnolite_engine::testing
