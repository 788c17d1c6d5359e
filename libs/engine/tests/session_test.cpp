#include "tarnolite/engine/session.hpp"

#include <gtest/gtest.h>

#include <set>

#include "engine_support.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;

TEST(Session, StartsEmpty) {
    Session s;
    EXPECT_TRUE(s.documents.empty());
    EXPECT_FALSE(s.active_index);
    EXPECT_EQ(s.tool->id(), "selection");
    EXPECT_EQ(s.command_depth, 0u);
    EXPECT_EQ(s.journal_depth, 1u);
    EXPECT_EQ(s.prefs.history_states, 500u);
    ASSERT_FALSE(s.doc());
    EXPECT_EQ(s.doc().error().kind(), EngineError::Kind::NoDocument);
}

TEST(Session, AddDocumentMakesItActiveWithItsOwnUid) {
    Session s;
    s.prefs.history_states = 7;
    EXPECT_EQ(s.add_document(three_rects(), std::nullopt), 0u);
    EXPECT_EQ(s.add_document(three_rects(), "/tmp/b.tarnolite"), 1u);
    EXPECT_EQ(s.active_index, 1u);
    const DocState& a = s.documents[0];
    const DocState& b = s.documents[1];
    EXPECT_NE(a.uid, b.uid);
    EXPECT_GT(b.uid, a.uid);
    EXPECT_EQ(b.history.limit, 7u);
    EXPECT_EQ(b.revision, 1u);
    EXPECT_EQ(b.format, "tarnolite");
    EXPECT_FALSE(b.modified());
    EXPECT_EQ(b.document, b.saved);
    // A second session never reuses a uid.
    Session other;
    other.add_document(three_rects(), std::nullopt);
    EXPECT_GT(other.documents[0].uid, b.uid);
}

TEST(Session, ClosingMovesTheActiveIndex) {
    struct Case {
        const char* name;
        std::size_t count;
        std::size_t active;
        std::size_t close;
        bool closed;
        std::optional<std::size_t> active_after;
    };
    const Case cases[] = {
        {"active last of three", 3, 2, 2, true, 1},
        {"first of three, third active", 3, 2, 0, true, 0},
        {"only document", 1, 0, 0, true, std::nullopt},
        {"index out of range", 2, 1, 5, false, 1},
        {"middle of three, first active", 3, 0, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        std::vector<std::uint64_t> uids;
        for (std::size_t i = 0; i < c.count; ++i) {
            s.add_document(three_rects(), std::nullopt);
            uids.push_back(s.documents.back().uid);
        }
        s.active_index = c.active;
        EXPECT_EQ(s.close_document(c.close), c.closed);
        EXPECT_EQ(s.active_index, c.active_after);
        EXPECT_EQ(s.documents.size(), c.closed ? c.count - 1 : c.count);
        if (c.closed) {
            for (const DocState& d : s.documents) EXPECT_NE(d.uid, uids[c.close]);
        }
    }
}

TEST(Session, ClosedDocumentsGoToTheStashWhenPresent) {
    Session s;
    s.add_document(three_rects(), std::nullopt);
    s.add_document(three_rects(), std::nullopt);
    const std::uint64_t first = s.documents[0].uid;
    s.closed_stash.emplace();
    ASSERT_TRUE(s.close_document(0));
    ASSERT_EQ(s.closed_stash->size(), 1u);
    EXPECT_EQ(s.closed_stash->front().uid, first);
}

TEST(Session, ReplaceKeepsIdentityAndStartsAfresh) {
    Session s;
    s.add_document(three_rects(), "/work/plan.tarnolite");
    DocState& old = s.documents[0];
    ASSERT_TRUE(s.edit_with("Move", [](Document& d, auto&) -> EngineResult<void> {
        move_right(d, 2, 5);
        return {};
    }));
    old.selection.set(std::vector{NodeId{3}});
    old.format = "svg";
    old.converted = true;
    old.import_warnings = {"dropped a filter"};
    old.lossy_source = "/work/plan.svg";
    old.open_rows.ids = {NodeId{1}, NodeId{99}};
    old.history.limit = 9;
    const std::uint64_t uid = old.uid;
    const std::uint64_t revision = old.revision;

    Document fresh = three_rects();
    fresh.title = "Reverted";
    EXPECT_FALSE(s.replace_document(3, three_rects()));
    ASSERT_TRUE(s.replace_document(0, fresh));
    const DocState& now = s.documents[0];
    EXPECT_EQ(now.uid, uid);
    EXPECT_EQ(now.revision, revision + 1);
    EXPECT_EQ(now.document->title, "Reverted");
    EXPECT_FALSE(now.modified());
    EXPECT_TRUE(now.history.undo.empty());
    EXPECT_TRUE(now.selection.ids.empty());
    EXPECT_EQ(now.history.limit, 9u);
    EXPECT_EQ(now.format, "svg");
    EXPECT_TRUE(now.converted);
    EXPECT_EQ(now.import_warnings, std::vector<std::string>{"dropped a filter"});
    EXPECT_EQ(now.lossy_source, "/work/plan.svg");
    EXPECT_EQ(now.open_rows.ids, (std::set<NodeId>{NodeId{1}, NodeId{99}}));
    EXPECT_EQ(now.file_path, "/work/plan.tarnolite");
    EXPECT_EQ(s.active_index, 0u);
}

TEST(DocState, TitleFromPathOrDocument) {
    struct Case {
        std::optional<std::string> path;
        bool converted;
        bool recovered;
        const char* title;
    };
    const Case cases[] = {
        {std::nullopt, false, false, "Untitled-1"},
        {"/home/ana/Plan.tarnolite", false, false, "Plan.tarnolite"},
        {"/home/ana/Plan.tarnolite", true, false, "Plan [Converted]"},
        {"/home/ana/Plan.tarnolite", true, true, "Plan [Converted]"},
        {"/home/ana/Plan.tarnolite", false, true, "Plan [Recovered]"},
        {std::nullopt, false, true, "Untitled-1 [Recovered]"},
        {"relative/a.tar.gz", true, false, "a.tar [Converted]"},
        {"/home/ana/", false, false, "ana"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Document doc = three_rects();
        doc.title = "Untitled-1";
        DocState state(std::move(doc), c.path);
        state.converted = c.converted;
        state.recovered = c.recovered;
        EXPECT_EQ(state.title(), c.title);
    }
}

TEST(DocState, MarkUnsavedKeepsItModified) {
    DocState state(three_rects(), std::nullopt);
    EXPECT_FALSE(state.modified());
    state.mark_unsaved();
    EXPECT_TRUE(state.modified());
    EXPECT_EQ(state.saved->artboards.size(), 1u);
    EXPECT_EQ(state.saved->artboards[0].rect.width(), 1.0);
}

TEST(DocState, CurrentLayerAndInsertionParent) {
    // Layers bottom to top: 1 visible, 2 hidden, 3 locked.
    Document doc = document_with({share(layer(1, {share(group(10, {share(rect(11, 0, 0, 5, 5))}))})),
                                  share(layer(2, {}, false, false)), share(layer(3, {}, true, true))});
    DocState state(doc, std::nullopt);
    EXPECT_EQ(state.current_layer(), NodeId{1});
    EXPECT_EQ(state.insertion_parent(), NodeId{1});

    state.current_layer_id = NodeId{2};  // hidden: new art goes to the topmost usable layer
    EXPECT_EQ(state.current_layer(), NodeId{2});
    EXPECT_EQ(state.insertion_parent(), NodeId{1});

    state.current_layer_id = NodeId{11};  // not a layer
    EXPECT_FALSE(state.current_layer());

    state.isolated_group = NodeId{10};
    EXPECT_EQ(state.insertion_parent(), NodeId{10});
    state.isolated_group = NodeId{11};  // a path cannot be isolated into
    EXPECT_EQ(state.insertion_parent(), NodeId{1});

    // All hidden or locked: the topmost layer.
    DocState blocked(document_with({share(layer(1, {}, false)), share(layer(2, {}, true, true))}), std::nullopt);
    EXPECT_EQ(blocked.current_layer(), NodeId{2});
    EXPECT_EQ(blocked.insertion_parent(), NodeId{2});

    DocState empty(document_with({}), std::nullopt);
    EXPECT_FALSE(empty.current_layer());
    EXPECT_FALSE(empty.insertion_parent());
}

TEST(DocState, HighlightedRowsDropObjectsThatAreGone) {
    DocState state(three_rects(), std::nullopt);
    state.highlighted_row_ids = {NodeId{4}, NodeId{77}, NodeId{2}};
    EXPECT_EQ(state.highlighted_rows(), (std::vector{NodeId{4}, NodeId{2}}));
}

TEST(DocState, OpenRowsComeFromTheDocumentAndAreSavedOnlyWhenNotDefault) {
    Document doc = document_with({share(layer(1, {share(group(10, {share(rect(11, 0, 0, 5, 5))}))})),
                                  share(layer(2, {}))});
    doc.last_view = tarnolite_doc::SavedView{"Saved", {1, 2}, 2.0, 0.0};
    {
        DocState state(doc, std::nullopt);
        EXPECT_EQ(state.open_rows.ids, (std::set<NodeId>{NodeId{1}, NodeId{2}}));
        EXPECT_FALSE(state.open_rows.saved(*state.document));  // exactly the top-level layers
        ASSERT_TRUE(state.last_view);
        EXPECT_EQ(state.last_view->name, "Saved");
        EXPECT_FALSE(state.document->last_view);  // taken out of the document

        state.open_rows.ids.insert(NodeId{10});
        EXPECT_EQ(state.open_rows.saved(*state.document), (std::vector{NodeId{1}, NodeId{2}, NodeId{10}}));
        state.open_rows.ids.clear();
        EXPECT_EQ(state.open_rows.saved(*state.document), std::vector<NodeId>{});  // all closed
    }
    doc.layers_open = std::vector{NodeId{10}};
    DocState stored(doc, std::nullopt);
    EXPECT_EQ(stored.open_rows.ids, std::set<NodeId>{NodeId{10}});
    EXPECT_FALSE(stored.document->layers_open);
    EXPECT_FALSE(OpenRows{}.saved(document_with({})));
}

TEST(Session, NotesAreRecordedOnlyAtTheJournalDepth) {
    Session s;
    s.command_depth = 1;
    s.note_journal("created", 1700000000);
    s.note_journal("a", 2);
    s.command_depth = 2;  // a command run from inside another
    s.note_journal("b", 3);
    EXPECT_EQ(s.noted(json{{"a", 1}}), (json{{"a", 1}, {"created", 1700000000}}));
    EXPECT_TRUE(s.notes.get().empty());

    struct Case {
        json notes;
        json value;
        json expected;
    };
    const Case cases[] = {
        {{{"a", 2}, {"b", 3}}, {{"a", 1}}, {{"a", 1}, {"b", 3}}},
        {{{"a", 2}}, nullptr, {{"a", 2}}},
        {json::object(), nullptr, nullptr},
        {{{"a", 2}}, json::array({1}), json::array({1})},
        {{{"a", 2}}, "text", "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        s.notes = c.notes;
        EXPECT_EQ(s.noted(c.value), c.expected);
        EXPECT_TRUE(s.notes.get().empty());
    }
}

}  // namespace
}  // namespace tarnolite_engine
