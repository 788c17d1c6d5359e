// Closing and activating open documents: which document goes, which one
// becomes active, the tool reset on a switch, and the worded refusals.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/command_override.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;

struct OpenDocuments : ::testing::Test {
    Session s;

    // Opens documents titled "D0", "D1", ... and makes `active` the active one.
    void open(std::size_t count, std::size_t active) {
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_TRUE(s.execute("file.new", json{{"name", "D" + std::to_string(i)}}).has_value());
        }
        s.active_index = active;
    }

    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const DocState& d : s.documents) out.push_back(d.title());
        return out;
    }
    std::string active_title() const { return s.active_doc() ? s.active_doc()->title() : "(none)"; }

    json run(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
        return r ? *r : json("(failed)");
    }
    std::string failure(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        return r ? "(succeeded)" : r.error().message();
    }
};

TEST_F(OpenDocuments, CloseByIndexOrTheActiveOne) {
    struct Case {
        std::size_t active;
        json params;
        std::vector<std::string> left;
        std::string now_active;
    };
    const std::vector<Case> cases = {
        // Closing another document moves the active index to min(i, count - 1).
        {0, {{"index", 2}}, {"D0", "D1"}, "D1"},
        {2, {{"index", 0}}, {"D1", "D2"}, "D1"},
        // Without a usable index the active document closes; the next takes its place.
        {1, json::object(), {"D0", "D2"}, "D2"},
        {1, {{"index", "0"}}, {"D0", "D2"}, "D2"},
        {1, {{"index", -1}}, {"D0", "D2"}, "D2"},
        {1, {{"index", 0.5}}, {"D0", "D2"}, "D2"},
        {1, {{"index", nullptr}}, {"D0", "D2"}, "D2"},
        {2, json::object(), {"D0", "D1"}, "D1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump() + " with active " + std::to_string(c.active));
        s.documents.clear();
        open(3, c.active);
        EXPECT_EQ(run("file.close", c.params), json());
        EXPECT_EQ(titles(), c.left);
        EXPECT_EQ(active_title(), c.now_active);
    }
}

TEST_F(OpenDocuments, CloseRefusals) {
    open(2, 1);
    EXPECT_EQ(failure("file.close", json{{"index", 7}}), "invalid parameters for `file.close`: no such document");
    EXPECT_EQ(titles(), (std::vector<std::string>{"D0", "D1"}));
    EXPECT_EQ(s.active_index, 1u);
    // Closing records no history and is journaled.
    run("file.close", json::object());
    run("file.close", json::object());
    EXPECT_EQ(failure("file.close", json::object()),
              "command `file.close` is not available right now: no document open");
    EXPECT_EQ(s.journal.back().id, "file.close");
}

TEST_F(OpenDocuments, CloseAll) {
    open(4, 2);
    EXPECT_EQ(run("file.closeAll", json::object()), (json{{"closed", 4}}));
    EXPECT_TRUE(s.documents.empty());
    EXPECT_EQ(s.active_index, std::nullopt);
    EXPECT_EQ(failure("file.close", json::object()),
              "command `file.close` is not available right now: no document open");
    EXPECT_EQ(failure("file.closeAll", json::object()),
              "command `file.closeAll` is not available right now: no document open");
}

TEST_F(OpenDocuments, CloseAllHandsDocumentsToACollectingBatch) {
    open(3, 0);
    // A batch run collects closed documents; the stash is reset by every
    // top-level command, so the handler is called directly here.
    s.closed_stash.emplace();
    ASSERT_TRUE(cmd::testing::run_unchecked(s, "file.closeAll", json::object()).has_value());
    ASSERT_EQ(s.closed_stash->size(), 3u);
    EXPECT_EQ(s.closed_stash->front().title(), "D2");
}

TEST_F(OpenDocuments, Activate) {
    EXPECT_EQ(failure("document.activate", json{{"index", 0}}),
              "invalid parameters for `document.activate`: no such document");
    for (const json& params : {json::object(), json{{"index", -1}}, json{{"index", "1"}}, json{{"index", 1.0}},
                               json::array({1}), json(nullptr)}) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(failure("document.activate", params), "invalid parameters for `document.activate`: missing index");
    }
    open(3, 0);
    EXPECT_EQ(run("document.activate", json{{"index", 2}}), json());
    EXPECT_EQ(active_title(), "D2");
    EXPECT_EQ(failure("document.activate", json{{"index", 3}}),
              "invalid parameters for `document.activate`: no such document");
    EXPECT_EQ(active_title(), "D2");
    // Each document keeps its own history.
    ASSERT_TRUE(s.execute("document.setUnits", json{{"units", "mm"}}).has_value());
    run("document.activate", json{{"index", 0}});
    EXPECT_TRUE(s.active_doc()->history.undo.empty());
    run("document.activate", json{{"index", 2}});
    EXPECT_EQ(s.active_doc()->history.undo.size(), 1u);
}

TEST_F(OpenDocuments, ActivatingAnotherDocumentResetsTheTool) {
    open(2, 0);
    const tooling::Tool* tool = s.tool.get();
    run("document.activate", json{{"index", 0}});
    EXPECT_EQ(s.tool.get(), tool);
    run("document.activate", json{{"index", 1}});
    EXPECT_NE(s.tool.get(), tool);
    EXPECT_EQ(s.tool->id(), "selection");
}

}  // namespace
}  // namespace tarnolite_engine
