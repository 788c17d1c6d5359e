#include <gtest/gtest.h>

#include "cmd/fileio/save.hpp"
#include "cmd/recovery/recovery.hpp"
#include "engine_support.hpp"
#include "recovery_support.hpp"
#include "tarnolite/engine/command_override.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::testing {
namespace {

// A session with an in-memory store installed and `count` modified documents
// titled "Doc 1", "Doc 2", ...
struct Fixture {
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    Session session;

    explicit Fixture(int count) {
        session.recovery.installed = store;
        for (int i = 1; i <= count; ++i) add(three_rects(), "Doc " + std::to_string(i));
    }

    void add(Document doc, std::string title) {
        doc.title = std::move(title);
        session.add_document(std::move(doc), std::nullopt);
        session.documents.back().mark_unsaved();
    }

    // Replaces a document's current object by an equal copy: a change.
    void touch(std::size_t index) {
        DocState& state = session.documents[index];
        state.document = std::make_shared<const Document>(*state.document);
    }

    json save() {
        auto answer = cmd::testing::run_unchecked(session, "file.recovery.save", json::object());
        EXPECT_TRUE(answer) << answer.error().message();
        return answer ? *answer : json();
    }
};

Document with_nodes(std::size_t count) {
    std::vector<NodePtr> rects;
    for (std::size_t i = 0; i + 1 < count; ++i) rects.push_back(share(rect(10 + i, 0, 0, 1, 1)));
    return document_with({share(layer(1, std::move(rects)))});
}

TEST(RecoverySave, CopiesFollowIdentityNotContent) {
    Fixture f(1);
    EXPECT_EQ(f.save()["saved"][0]["file"], "1000-1/Doc 1-1");
    const DocPtr copied = f.session.documents[0].document;

    f.touch(0);  // equal content, new object: changed
    EXPECT_EQ(f.save()["saved"][0]["file"], "1000-1/Doc 1-1");
    // Every edit since undone: the very object copied last is current again.
    const DocPtr latest = f.session.documents[0].document;
    f.touch(0);
    f.session.documents[0].document = latest;
    EXPECT_EQ(f.save()["skipped"][0]["reason"], "unchanged since its last recovery copy");
    EXPECT_NE(copied, latest);
}

TEST(RecoverySave, ComplexDocumentsAreSkippedOnlyWhenAsked) {
    Fixture f(0);
    f.add(with_nodes(20000), "Big");
    f.add(with_nodes(20001), "Bigger");
    f.add(document_with({}), "Empty");
    ASSERT_EQ(f.session.documents[1].document->node_count(), 20001u);
    f.session.prefs.recovery_off_for_complex = true;
    json answer = f.save();
    EXPECT_EQ(answer["saved"].size(), 2u);
    EXPECT_EQ(answer["skipped"],
              json::array({{{"title", "Bigger"},
                            {"reason", "complex document (Data Recovery is off for complex documents)"}}}));
    // Unchanged wins over complex.
    answer = f.save();
    EXPECT_EQ(answer["skipped"].size(), 3u);
    EXPECT_EQ(answer["skipped"][1]["reason"], "complex document (Data Recovery is off for complex documents)");
    EXPECT_EQ(answer["skipped"][0]["reason"], "unchanged since its last recovery copy");

    f.session.prefs.recovery_off_for_complex = false;
    EXPECT_EQ(f.save()["saved"][0]["title"], "Bigger");
}

TEST(RecoverySave, AFailedWriteKeepsWhatWasWrittenBeforeIt) {
    Fixture f(3);
    f.store->refuse_writes.insert("1000-1/Doc 2-1.tarnolite");
    auto answer = cmd::testing::run_unchecked(f.session, "file.recovery.save", json::object());
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message(), "refused 1000-1/Doc 2-1.tarnolite");
    EXPECT_TRUE(f.session.documents[0].recovery_copy);
    EXPECT_FALSE(f.session.documents[1].recovery_copy);
    EXPECT_FALSE(f.session.documents[2].recovery_copy);
    EXPECT_TRUE(f.store->entries.contains("1000-1/Doc 1-1.json"));
    EXPECT_FALSE(f.store->entries.contains("1000-1/Doc 3-1.tarnolite"));

    // Refused metadata: the copy entry stays, the write fails.
    f.store->refuse_writes = {"1000-1/Doc 2-1.json"};
    EXPECT_EQ(cmd::testing::run_unchecked(f.session, "file.recovery.save", json::object()).error().message(), "refused 1000-1/Doc 2-1.json");
    EXPECT_TRUE(f.store->entries.contains("1000-1/Doc 2-1.tarnolite"));
}

TEST(RecoverySave, CopiesGoWhenTheirDocumentNoLongerNeedsThem) {
    Fixture f(2);
    ASSERT_EQ(f.save()["saved"].size(), 2u);
    EXPECT_EQ(f.store->entries.size(), 4u);

    // Saved since: no longer modified, so the next run removes its copy.
    DocState& saved = f.session.documents[0];
    saved.saved = saved.document;
    const json answer = f.save();
    EXPECT_EQ(answer["saved"], json::array());
    EXPECT_EQ(answer["skipped"].size(), 1u);
    EXPECT_FALSE(saved.recovery_copy);
    EXPECT_FALSE(f.store->entries.contains("1000-1/Doc 1-1.tarnolite"));

    // A copy deleted from outside is written again at the next run.
    f.store->entries.erase("1000-1/Doc 2-1.tarnolite");
    EXPECT_EQ(f.save()["saved"][0]["file"], "1000-1/Doc 2-1");

    // A job finished for a document that has gone deletes what it wrote.
    f.store->entries["1000-1/Gone-1.tarnolite"] = "copy";
    f.store->entries["1000-1/Gone-1.json"] = "{}";
    recovery::RecoveryJob job;
    job.name = "1000-1/Gone-1";
    job.serial = 999999;
    job.save_job = std::make_shared<cmd::fileio::save::SaveJob>();
    recovery::RecoveryJob::finish(std::move(job), f.session);
    EXPECT_FALSE(f.store->entries.contains("1000-1/Gone-1.tarnolite"));
    EXPECT_FALSE(f.store->entries.contains("1000-1/Gone-1.json"));
}

TEST(RecoverySave, MetadataCarriesTheDocumentsFileAndImport) {
    Fixture f(0);
    Document doc = three_rects();
    f.session.add_document(std::move(doc), "/work/plan.svg");
    DocState& state = f.session.documents.back();
    state.mark_unsaved();
    state.format = "svg";
    state.lossy_source = "/work/plan.svg";
    state.import_warnings = {"dropped a filter"};
    const json answer = f.save();
    EXPECT_EQ(answer["saved"][0]["file"], "1000-1/plan-1");
    const auto meta = recovery::Meta::parse(f.store->entries.at("1000-1/plan-1.json")).value();
    EXPECT_EQ(meta, (recovery::Meta{"plan.svg", "/work/plan.svg", "svg", 1000, "/work/plan.svg", {"dropped a filter"}}));
}

}  // namespace
}  // namespace tarnolite_engine::testing
