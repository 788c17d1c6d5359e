// Document inspection on small fixture documents.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/inspect.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using inspect::SummaryOptions;

Node text_node(std::uint64_t id, std::string text, tarnolite_doc::text::TextKind kind = {}) {
    Node n;
    n.id = NodeId{id};
    tarnolite_doc::text::TextObject t;
    t.kind = std::move(kind);
    tarnolite_doc::text::TextRun run;
    run.text = std::move(text);
    t.runs.push_back(std::move(run));
    n.kind.value = NodeKind::Text(std::move(t));
    return n;
}

Node empty_path(std::uint64_t id) { return Node::path(NodeId{id}, {}, {}); }

TEST(Inspect, LayersAtDepthZeroReportTheirChildCountOnly) {
    const Document doc = document_with({share(layer(1, {share(rect(4, 0, 0, 1, 1))})), share(layer(2, {})),
                                        share(layer(3, {}))});
    json ids = json::array();
    for (auto it = doc.layers.rbegin(); it != doc.layers.rend(); ++it) {
        const json summary = inspect::node_summary_opts(**it, SummaryOptions{0, std::nullopt});
        ids.push_back(summary.at("id"));
        EXPECT_FALSE(summary.contains("children"));
        EXPECT_TRUE(summary.contains("childCount"));
        EXPECT_EQ(summary.at("kind"), "Layer");
        EXPECT_EQ(summary.at("color"), "#4f80ff");
        EXPECT_EQ(summary.at("dimImages"), nullptr);
        EXPECT_FALSE(summary.contains("fill")) << "containers carry no paint";
    }
    EXPECT_EQ(ids, (json{3, 2, 1}));
}

TEST(Inspect, ChildListsAreCutFromTheTop) {
    std::vector<NodePtr> five;
    for (std::uint64_t id = 10; id < 15; ++id) five.push_back(share(rect(id, 0, 0, 1, 1)));
    const Node g = group(5, five);

    const json cut = inspect::node_summary_opts(g, SummaryOptions{std::nullopt, 2});
    EXPECT_EQ(cut.at("childCount"), 5);
    ASSERT_EQ(cut.at("children").size(), 2u);
    EXPECT_EQ(cut.at("children")[0].at("id"), 14);
    EXPECT_EQ(cut.at("children")[1].at("id"), 13);

    const json whole = inspect::node_summary_opts(g, SummaryOptions{});
    EXPECT_EQ(whole.at("children").size(), 5u);
    EXPECT_FALSE(whole.contains("childCount"));

    const Node empty = group(6, {});
    const json open = inspect::node_summary_opts(empty, SummaryOptions{});
    EXPECT_EQ(open.at("children"), json::array());
    EXPECT_FALSE(open.contains("childCount"));
    const json shut = inspect::node_summary_opts(empty, SummaryOptions{0, std::nullopt});
    EXPECT_EQ(shut.at("childCount"), 0);
    EXPECT_FALSE(shut.contains("children"));

    // Depth counts down through the levels.
    const Node nested = group(7, {share(group(8, {share(rect(9, 0, 0, 1, 1))}))});
    const json one = inspect::node_summary_opts(nested, SummaryOptions{1, std::nullopt});
    EXPECT_EQ(one.at("children")[0].at("childCount"), 1);
    EXPECT_FALSE(one.at("children")[0].contains("children"));
}

TEST(Inspect, ASummaryOfAPath) {
    Node r = rect(2, 10, 20, 40, 30);
    r.appearance = tarnolite_doc::appearance::Appearance::basic(
        tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(1, 0, 0)), tarnolite_color::Paint::none(), 3.0);
    const json summary = inspect::node_summary_opts(r, {});
    EXPECT_EQ(summary.at("anchors"), 4);
    EXPECT_EQ(summary.at("closed"), true);
    EXPECT_EQ(summary.at("bounds"), (json{{"height", 10.0}, {"width", 30.0}, {"x", 10.0}, {"y", 20.0}}));
    EXPECT_EQ(summary.at("fill"), "#ff0000");
    EXPECT_EQ(summary.at("stroke"), "None");
    EXPECT_EQ(summary.at("strokeWidth"), 0.0) << "a stroke that paints nothing";
    EXPECT_EQ(summary.at("name"), r.display_name());
    EXPECT_FALSE(summary.contains("opacity"));
    EXPECT_FALSE(summary.contains("rotation"));
    EXPECT_EQ(summary.at("strokeOptions").at("cap"), "butt");

    r.opacity = 0.3f;
    r.bbox_angle = 15.0;
    const json turned = inspect::node_summary_opts(r, {});
    EXPECT_EQ(turned.at("opacity"), 0.3) << "single precision in its own shortest digits";
    EXPECT_EQ(turned.at("rotation"), 15.0);

    const json bare = inspect::node_summary_opts(empty_path(3), {});
    EXPECT_EQ(bare.at("anchors"), 0);
    EXPECT_EQ(bare.at("closed"), false);
    EXPECT_EQ(bare.at("bounds"), nullptr);
    EXPECT_EQ(bare.at("fill"), "None");
    EXPECT_FALSE(bare.contains("strokeOptions"));
}

TEST(Inspect, TextTakesItsPaintFromTheFirstRun) {
    const json summary = inspect::node_summary_opts(text_node(3, "Hello"), {});
    EXPECT_EQ(summary.at("text"), "Hello");
    EXPECT_EQ(summary.at("fill"), "#000000");
    EXPECT_EQ(summary.at("stroke"), "None");
    EXPECT_EQ(summary.at("strokeWidth"), 0.0);
    EXPECT_FALSE(summary.contains("objectFill"));
    EXPECT_FALSE(summary.contains("overflow")) << "point text is not laid out";
    EXPECT_TRUE(summary.contains("strokeOptions"));

    tarnolite_doc::text::TextKind area;
    area.value = tarnolite_doc::text::TextKind::Area{};
    const json framed = inspect::node_summary_opts(text_node(4, "x", area), {});
    EXPECT_EQ(framed.at("fit"), "none");
    EXPECT_TRUE(framed.contains("fitScale"));
    EXPECT_TRUE(framed.contains("overflow"));
}

TEST(Inspect, StrokeOptions) {
    auto stroke = tarnolite_doc::appearance::StrokeLayer::with(tarnolite_color::Paint::none(), 2.0);
    const json plain = inspect::stroke_options(stroke);
    EXPECT_EQ(plain, (json{{"align", "center"},    {"alignDashes", false}, {"arrowAlign", "extend"},
                           {"cap", "butt"},        {"dash", nullptr},      {"dashOffset", 0.0},
                           {"endArrow", nullptr},  {"gradientMode", "within"}, {"join", "miter"},
                           {"miterLimit", 10.0},   {"profile", "uniform"}, {"startArrow", nullptr},
                           {"widthPoints", nullptr}}));

    stroke.dash = tarnolite_doc::appearance::Dash{{4.0, 2.0}, 1.0, true};
    stroke.end_arrow = tarnolite_doc::appearance::Arrowhead::Circle;
    stroke.profile = tarnolite_doc::appearance::WidthProfile{{{0.0, 1.0, 1.0}, {1.0, 0.5, 0.25}}};
    stroke.join = tarnolite_doc::appearance::LineJoin::Bevel;
    const json dashed = inspect::stroke_options(stroke);
    EXPECT_EQ(dashed.at("dash"), (json{4.0, 2.0}));
    EXPECT_EQ(dashed.at("dashOffset"), 1.0);
    EXPECT_EQ(dashed.at("alignDashes"), true);
    EXPECT_EQ(dashed.at("endArrow"), std::string(tarnolite_doc::appearance::arrowhead_name(*stroke.end_arrow)));
    EXPECT_EQ(dashed.at("profile"), "custom");
    EXPECT_EQ(dashed.at("widthPoints"), (json{{0.0, 1.0, 1.0}, {1.0, 0.5, 0.25}}));
    EXPECT_EQ(dashed.at("join"), "bevel");
}

TEST(Inspect, FindSearchesFromTheTopAndCountsEverything) {
    Node named = rect(3, 0, 0, 1, 1);
    named.name = "\u00C9TOILE";
    const Document doc = document_with({share(layer(1, {share(group(5, {share(named), share(rect(4, 0, 0, 1, 1))})),
                                                       share(text_node(6, "Hello World"))}))});
    inspect::FindFilter by_kind;
    by_kind.kind = "group";
    const auto groups = inspect::find_nodes(doc, by_kind, 100);
    EXPECT_EQ(groups.total, 1u);
    EXPECT_EQ(groups.matches.get(), (json{{{"id", 5}, {"kind", "Group"}, {"name", "<Group>"}, {"path", {1}}}}));

    inspect::FindFilter by_name;
    by_name.name = "\u00E9toile";
    const auto star = inspect::find_nodes(doc, by_name, 100);
    ASSERT_EQ(star.total, 1u);
    EXPECT_EQ(star.matches.get()[0].at("name"), "\u00C9TOILE") << "shown as it is, not lower-cased";
    EXPECT_EQ(star.matches.get()[0].at("path"), (json{1, 5}));

    inspect::FindFilter by_text;
    by_text.text = "world";
    EXPECT_EQ(inspect::find_nodes(doc, by_text, 100).total, 1u);
    by_text.text = "rect";
    EXPECT_EQ(inspect::find_nodes(doc, by_text, 100).total, 0u) << "a path never matches text";

    inspect::FindFilter paths;
    paths.kind = "path";
    const auto none_listed = inspect::find_nodes(doc, paths, 0);
    EXPECT_EQ(none_listed.matches.get(), json::array());
    EXPECT_EQ(none_listed.total, 2u);
    // Topmost first: text 6 sits above group 5, whose path 4 sits above path 3.
    const auto order = inspect::find_nodes(doc, inspect::FindFilter{}, 100);
    std::vector<std::uint64_t> ids;
    for (const json& m : order.matches.get()) ids.push_back(m.at("id"));
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 6, 5, 4, 3}));
}

TEST(Inspect, TheDocumentDigest) {
    Session s;
    EXPECT_EQ(inspect::document_opts(s, {}), nullptr);

    Node a = rect(3, 0, 0, 10, 10);
    a.bbox_angle = 30.0;
    Node b = rect(4, 20, 0, 30, 10);
    b.bbox_angle = 390.0;
    s.add_document(document_with({share(layer(1, {share(rect(2, 0, 0, 1, 1)), share(a), share(b)}))}), std::nullopt);
    DocState& state = *s.active_doc();
    state.selection.set(std::vector{NodeId{99}, NodeId{3}, NodeId{4}});
    state.history.undo.push_back(HistoryEntry{{}, "Move", state.document});
    state.history.redo.push_back(HistoryEntry{{}, "Older", state.document});
    state.history.redo.push_back(HistoryEntry{{}, "Next", state.document});

    const json digest = inspect::document_opts(s, SummaryOptions{0, std::nullopt});
    EXPECT_EQ(digest.at("selectionRotation"), 30.0);
    EXPECT_EQ(digest.at("selection"), (json{99, 3, 4}));
    EXPECT_EQ(digest.at("selectionBounds"), (json{{"height", 10.0}, {"width", 30.0}, {"x", 0.0}, {"y", 0.0}}));
    EXPECT_EQ(digest.at("history"), (json{"Move"}));
    EXPECT_EQ(digest.at("redo"), (json{"Next", "Older"}));
    EXPECT_EQ(digest.at("objects"), 4);
    EXPECT_EQ(digest.at("layers").size(), 1u);
    EXPECT_EQ(digest.at("layers")[0].at("childCount"), 3);
    EXPECT_EQ(digest.at("tool"), "selection");
    EXPECT_EQ(digest.at("units"), "Points");
    EXPECT_EQ(digest.at("colorMode"), "Rgb");
    EXPECT_EQ(digest.at("dirty"), false);
    EXPECT_EQ(digest.at("path"), nullptr);
    EXPECT_EQ(digest.at("target"), nullptr);
    EXPECT_EQ(digest.at("currentLayer"), 1);
    EXPECT_EQ(digest.at("paint"), (json{{"appearanceItem", nullptr},
                                        {"fill", "#ffffff"},
                                        {"fillActive", true},
                                        {"stroke", "#000000"},
                                        {"strokeWidth", 1.0}}));

    Node c = b;
    c.bbox_angle = 31.0;
    state.document = std::make_shared<const Document>(
        document_with({share(layer(1, {share(a), share(c)}))}));
    state.selection.set(std::vector{NodeId{3}, NodeId{4}});
    EXPECT_EQ(inspect::document_opts(s, {}).at("selectionRotation"), 0.0);
    EXPECT_EQ(inspect::document_opts(s, {}).at("dirty"), true);
}

}  // namespace
}  // namespace tarnolite_engine
