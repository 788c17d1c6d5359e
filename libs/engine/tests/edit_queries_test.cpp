// The document queries and the document's units, run through the session:
// parameter checks in their order, answers from the inspection functions and
// the document writers, and that no query changes the document or its history.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/doc/doc_json.hpp"
#include "tarnolite/doc/node_json.hpp"
#include "tarnolite/engine/inspect.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/json/error.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;

Node named(Node n, std::string name) {
    n.name = std::move(name);
    return n;
}

// Layer 1 holds rectangle 2 ("Été") and group 3 ("Box") with rectangles 4
// and 5; layer 6 holds rectangle 7.
Document sample() {
    return document_with({
        share(
            layer(1, {share(named(rect(2, 0, 0, 10, 10), "Été")),
                      share(named(group(3, {share(rect(4, 0, 0, 5, 5)), share(named(rect(5, 5, 5, 9, 9), "Box edge"))}),
                                  "Box"))})),
        share(layer(6, {share(rect(7, 20, 20, 30, 30))})),
    });
}

struct Fixture : ::testing::Test {
    Session s;
    void SetUp() override { s.add_document(sample(), std::nullopt); }

    json run(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
        return r ? *r : json();
    }
    std::string failure(std::string_view id, const json& params) {
        auto r = s.execute(id, params);
        return r ? "(succeeded)" : r.error().message();
    }
};

using DocumentQueries = Fixture;

TEST_F(DocumentQueries, QueriesChangeNothing) {
    const DocPtr before = s.active_doc()->document;
    const auto revision = s.active_doc()->revision;
    s.active_doc()->selection.set(std::vector<NodeId>{NodeId{2}});
    for (const auto& [id, params] : std::vector<std::pair<std::string, json>>{
             {"document.inspect", json::object()},
             {"document.inspect", json{{"depth", "x"}}},
             {"document.node", json{{"id", 3}, {"summary", true}}},
             {"document.node", json{{"id", 99}}},
             {"document.find", json{{"kind", "path"}}},
             {"document.find", json::object()},
             {"document.json", json::object()},
         }) {
        SCOPED_TRACE(id + " " + params.dump());
        (void)s.execute(id, params);
        EXPECT_EQ(s.active_doc()->document, before);
        EXPECT_EQ(s.active_doc()->revision, revision);
        EXPECT_TRUE(s.active_doc()->history.undo.empty());
        EXPECT_EQ(s.active_doc()->selection.ids, std::vector<NodeId>{NodeId{2}});
    }
    EXPECT_TRUE(s.journal.empty());
}

TEST_F(DocumentQueries, NeedADocument) {
    s.close_document(0);
    for (const char* id :
         {"document.inspect", "document.node", "document.find", "document.json", "document.setUnits"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(failure(id, json::object()),
                  fmt::format("command `{}` is not available right now: no document open", id));
    }
}

TEST_F(DocumentQueries, InspectSlicesWithItsOptions) {
    inspect::SummaryOptions opts;
    opts.depth = 1;
    opts.child_limit = 2;
    EXPECT_EQ(run("document.inspect", json{{"depth", 1}, {"childLimit", 2}}), inspect::document_opts(s, opts));
    EXPECT_EQ(run("document.inspect", nullptr), inspect::document_opts(s, {}));
    const std::vector<std::pair<json, std::string>> refused = {
        {{{"depth", -1}}, "`depth` must be a non-negative integer"},
        {{{"depth", 2.0}}, "`depth` must be a non-negative integer"},
        {{{"childLimit", "3"}}, "`childLimit` must be a non-negative integer"},
        // `depth` is read first.
        {{{"depth", true}, {"childLimit", -1}}, "`depth` must be a non-negative integer"},
    };
    for (const auto& [params, message] : refused) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(failure("document.inspect", params), "invalid parameters for `document.inspect`: " + message);
    }
}

TEST_F(DocumentQueries, NodeInFullOrSummarised) {
    const Document& doc = *s.active_doc()->document;
    EXPECT_EQ(run("document.node", json{{"id", 3}}), tarnolite_doc::node::node_value(*doc.node(NodeId{3})).value());
    // A summary is asked for only by the boolean true.
    EXPECT_EQ(run("document.node", json{{"id", 3}, {"summary", "yes"}}), run("document.node", json{{"id", 3}}));
    inspect::SummaryOptions opts;
    opts.depth = 0;
    EXPECT_EQ(run("document.node", json{{"id", 3}, {"summary", true}, {"depth", 0}}),
              inspect::node_summary_opts(*doc.node(NodeId{3}), opts));
    EXPECT_EQ(run("document.node", json{{"id", 1}, {"summary", true}}),
              inspect::node_summary_opts(*doc.node(NodeId{1}), {}));
}

TEST_F(DocumentQueries, NodeRefusals) {
    const std::string missing = "invalid parameters for `document.node`: missing id";
    const std::vector<std::pair<json, std::string>> cases = {
        {json::object(), missing},
        {json::array({3}), missing},
        {{{"id", -1}}, missing},
        {{{"id", "3"}}, missing},
        {{{"id", 3.0}}, missing},
        {{{"id", nullptr}}, missing},
        // The id is checked before the slicing parameters.
        {{{"depth", -1}}, missing},
        {{{"id", 3}, {"depth", -1}}, "invalid parameters for `document.node`: `depth` must be a non-negative integer"},
        {{{"id", 3}, {"depth", 2}},
         "invalid parameters for `document.node`: `depth` and `childLimit` slice the summary: pass `summary: true`"},
        {{{"id", 3}, {"childLimit", 2}, {"summary", false}},
         "invalid parameters for `document.node`: `depth` and `childLimit` slice the summary: pass `summary: true`"},
        {{{"id", 99}}, "no such object #99"},
        {{{"id", 99}, {"summary", true}}, "no such object #99"},
    };
    for (const auto& [params, message] : cases) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(failure("document.node", params), message);
    }
    auto r = s.execute("document.node", json{{"id", 99}});
    EXPECT_EQ(r.error().kind(), EngineError::Kind::NoSuchObject);
}

TEST_F(DocumentQueries, FindFiltersAndPaths) {
    const json groups = run("document.find", json{{"kind", "group"}});
    EXPECT_EQ(groups,
              json::parse(R"({"matches": [{"id": 3, "kind": "Group", "name": "Box", "path": [1]}], "total": 1})"));
    EXPECT_EQ(run("document.find", json{{"kind", "Gro"}})["total"], 0);

    // Names are lower-cased with full Unicode mapping on both sides.
    const json ete = run("document.find", json{{"name", "ÉTÉ"}});
    ASSERT_EQ(ete["total"], 1);
    EXPECT_EQ(ete["matches"][0]["id"], 2);
    EXPECT_EQ(ete["matches"][0]["path"], json::array({1}));

    // Both filters must hold; a match inside a group lists the layer and the group.
    const json edge = run("document.find", json{{"name", "box"}, {"kind", "PATH"}});
    ASSERT_EQ(edge["total"], 1);
    EXPECT_EQ(edge["matches"][0]["path"], json::array({1, 3}));

    // Topmost first; `limit` 0 only counts.
    const json paths = run("document.find", json{{"kind", "path"}, {"limit", 2}});
    EXPECT_EQ(paths["total"], 4);
    ASSERT_EQ(paths["matches"].size(), 2u);
    EXPECT_EQ(paths["matches"][0]["id"], 7);
    EXPECT_EQ(run("document.find", json{{"kind", "path"}, {"limit", 0}}),
              (json{{"matches", json::array()}, {"total", 4}}));
    // An empty filter counts as not given.
    EXPECT_EQ(run("document.find", json{{"name", ""}, {"kind", "layer"}})["total"], 2);
}

TEST_F(DocumentQueries, FindRefusals) {
    const std::vector<std::pair<json, std::string>> cases = {
        {json::object(), "give at least one of `name`, `kind`, `text`"},
        {{{"name", ""}}, "give at least one of `name`, `kind`, `text`"},
        {{{"name", nullptr}, {"text", ""}}, "give at least one of `name`, `kind`, `text`"},
        {{{"name", 5}}, "`name` must be a string"},
        {{{"kind", "group"}, {"text", json::array()}}, "`text` must be a string"},
        // The filters are read before the limit.
        {{{"limit", -1}}, "give at least one of `name`, `kind`, `text`"},
        {{{"kind", "group"}, {"limit", -1}}, "`limit` must be a non-negative integer"},
    };
    for (const auto& [params, message] : cases) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(failure("document.find", params), "invalid parameters for `document.find`: " + message);
    }
}

TEST_F(DocumentQueries, JsonIsTheDocumentRecord) {
    DocState& state = *s.active_doc();
    Document doc = *state.document;
    doc.images = tarnolite_doc::SharedMap<std::string, tarnolite_doc::ImageBlob>{
        {"img1", tarnolite_doc::ImageBlob{"image/png", std::make_shared<const std::vector<std::uint8_t>>(3, 7)}}};
    state.document = std::make_shared<const Document>(std::move(doc));
    const json answer = run("document.json", json::object());
    EXPECT_EQ(answer, tarnolite_doc::document_value(*state.document).value());
    EXPECT_EQ(answer["images"], (json{{"img1", {{"mime", "image/png"}}}}));
    EXPECT_EQ(answer["layers"].size(), 2u);
}

TEST_F(DocumentQueries, SetUnits) {
    EXPECT_EQ(run("document.setUnits", json{{"units", "Millimeters"}}), json());
    EXPECT_EQ(s.active_doc()->document->units, tarnolite_doc::Unit::Millimeters);
    ASSERT_EQ(s.active_doc()->history.undo.size(), 1u);
    EXPECT_EQ(s.active_doc()->history.undo.back().label, "Document Setup");
    // The same units again record no step.
    run("document.setUnits", json{{"units", "mm"}});
    EXPECT_EQ(s.active_doc()->history.undo.size(), 1u);
    run("document.setUnits", json{{"units", "feetinches"}});
    EXPECT_EQ(s.active_doc()->document->units, tarnolite_doc::Unit::FeetInches);

    for (const json& params : {json::object(), json{{"units", "furlongs"}}, json{{"units", 5}}, json{{"units", ""}}}) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(failure("document.setUnits", params), "invalid parameters for `document.setUnits`: unknown units");
    }
    EXPECT_EQ(s.active_doc()->history.undo.size(), 2u);
}

}  // namespace
}  // namespace tarnolite_engine
