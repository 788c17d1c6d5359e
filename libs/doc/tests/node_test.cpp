#include "tarnolite/doc/node.hpp"

#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fixtures.hpp"

namespace tarnolite_doc {
namespace {

using namespace testing;

TEST(NodeCopy, SharesChildrenAndMaskArtOnly) {
    Node g = group(1, {share(rect_path(2, 0, 0, 1, 1)), share(rect_path(3, 0, 0, 2, 2)), share(rect_path(4, 0, 0, 3, 3))});
    g.mask = node::OpacityMask{share(rect_path(9, 0, 0, 5, 5))};
    const NodePtr original = share(g);
    const auto& kids = original->kind.get_if<NodeKind::Group>()->children;
    const long before = kids[0].use_count();

    NodePtr copy_ptr = original;
    Node& copy = node::make_mut(copy_ptr);
    ASSERT_NE(copy_ptr.get(), original.get());
    const auto& copy_kids = copy.kind.get_if<NodeKind::Group>()->children;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(copy_kids[i].get(), kids[i].get());
    EXPECT_EQ(kids[0].use_count(), before + 1);
    EXPECT_EQ(copy.mask->art.get(), original->mask->art.get());

    // Changing the copy leaves the source alone; untouched children stay shared.
    copy.name = "copy";
    copy.mask->invert = true;
    node::make_mut(copy.kind.get_if<NodeKind::Group>()->children[1]).visible = false;
    EXPECT_FALSE(original->name);
    EXPECT_FALSE(original->mask->invert);
    EXPECT_TRUE(kids[1]->visible);
    EXPECT_EQ(copy_kids[0].get(), kids[0].get());
    EXPECT_NE(copy_kids[1].get(), kids[1].get());

    // A text copy owns its runs.
    Node t = text_node(5, {"abc"});
    Node t2 = t.clone();
    t2.kind.if_text_mut()->runs[0].text = "x";
    EXPECT_EQ(t.kind.if_text()->runs[0].text, "abc");
}

TEST(NodeEquality, ComparesEveryFieldByValue) {
    const Node base = group(1, {share(rect_path(2, 0, 0, 10, 10))});
    struct Row {
        const char* what;
        std::function<void(Node&)> change;
        bool equal;
    };
    const Row rows[] = {
        {"identical", [](Node&) {}, true},
        {"different id", [](Node& n) { n.id = NodeId{7}; }, false},
        {"NaN opacity", [](Node& n) { n.opacity = NAN; }, false},
        {"NaN bbox angle", [](Node& n) { n.bbox_angle = NAN; }, false},
        {"-0 bbox angle", [](Node& n) { n.bbox_angle = -0.0; }, true},
        {"empty name", [](Node& n) { n.name = ""; }, false},
        {"series index 0", [](Node& n) { n.series_index = 0; }, false},
        {"extra child",
         [](Node& n) { n.kind.get_if<NodeKind::Group>()->children.push_back(share(rect_path(3, 0, 0, 1, 1))); }, false},
        {"child rebuilt equal",
         [](Node& n) { n.kind.get_if<NodeKind::Group>()->children[0] = share(rect_path(2, 0, 0, 10, 10)); }, true},
        {"layer instead of group",
         [](Node& n) {
             auto kids = n.kind.get_if<NodeKind::Group>()->children;
             n.kind.value = NodeKind::Layer{};
             n.kind.get_if<NodeKind::Layer>()->children = kids;
         },
         false},
        {"trace int vs float", [](Node& n) { n.trace = JsonValue(nlohmann::json{{"a", 1.0}}); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Node changed = base.clone();
        row.change(changed);
        EXPECT_EQ(changed == base, row.equal);
    }
    Node nan = base.clone();
    nan.opacity = NAN;
    EXPECT_FALSE(nan == nan);  // NOLINT: NaN makes a node unequal to itself

    Node t1 = base.clone(), t2 = base.clone();
    t1.trace = JsonValue(nlohmann::json{{"a", 1}, {"b", 2}});
    t2.trace = JsonValue(nlohmann::json::parse(R"({"b": 2, "a": 1})"));
    EXPECT_EQ(t1, t2);
    t2.trace = JsonValue(nlohmann::json{{"a", 1.0}, {"b", 2}});
    EXPECT_NE(t1, t2);

    // Presets and custom colours with the same components differ; dim_images absent vs 0 differ.
    Node l1 = layer(1, {}), l2 = layer(1, {});
    l2.kind.get_if<NodeKind::Layer>()->color = node::LayerColor::custom(79, 128, 255);
    EXPECT_NE(l1, l2);
    l2 = layer(1, {});
    l2.kind.get_if<NodeKind::Layer>()->dim_images = 0;
    EXPECT_NE(l1, l2);

    // Handles at -0 and +0 compare equal; NaN handles never do.
    Node p1 = rect_path(1, 0, 0, 1, 1), p2 = rect_path(1, 0, 0, 1, 1);
    p2.kind.get_if<NodeKind::Path>()->path.subpaths[0].anchors[0].in.x = -0.0;
    EXPECT_EQ(p1, p2);
    p1.kind.get_if<NodeKind::Path>()->path.subpaths[0].anchors[0].in.x = NAN;
    p2.kind.get_if<NodeKind::Path>()->path.subpaths[0].anchors[0].in.x = NAN;
    EXPECT_NE(p1, p2);

    // Text objects that differ only in members without a JSON form differ.
    Node a = text_node(1, {"x"}), b = text_node(1, {"x"});
    b.kind.if_text_mut()->layout_bounds = tarnolite_geom::Rect{0, 0, 1, 1};
    EXPECT_NE(a, b);
}

TEST(NodeConstruction, LayerPathWalkCount) {
    const Node l = Node::layer(NodeId{1}, "", node::LayerColor::preset(0));
    ASSERT_TRUE(l.name);
    EXPECT_EQ(*l.name, "");
    EXPECT_EQ(l.display_name(), "");
    const auto* payload = l.kind.get_if<NodeKind::Layer>();
    EXPECT_TRUE(payload->printable && payload->preview && !payload->template_ && !payload->clip);

    EXPECT_EQ(rect_path(1, 0, 0, 1, 1).count(), 1u);
    const Node g = group(1, {share(rect_path(2, 0, 0, 1, 1)), share(rect_path(3, 0, 0, 1, 1)), share(group(4, {}))});
    EXPECT_EQ(g.count(), 4u);

    Node masked = g.clone();
    masked.mask = node::OpacityMask{share(rect_path(99, 0, 0, 1, 1))};
    std::vector<std::uint64_t> seen;
    masked.walk([&](const Node& n) { seen.push_back(n.id.value); });
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 2, 3, 4}));
}

TEST(NodeConstruction, LayerArt) {
    Node hidden = rect_path(2, 0, 0, 1, 1);
    hidden.visible = false;
    Node locked = group(3, {share(rect_path(30, 0, 0, 1, 1))});
    locked.locked = true;
    Node sub = layer(4, {share(rect_path(5, 0, 0, 1, 1)), share(rect_path(6, 0, 0, 1, 1))});
    Node tmpl = layer(7, {share(rect_path(8, 0, 0, 1, 1))});
    tmpl.kind.get_if<NodeKind::Layer>()->template_ = true;
    const Node top = layer(1, {share(hidden), share(locked), share(sub), share(tmpl)});
    auto ids = [](const std::vector<NodeId>& v) {
        std::vector<std::uint64_t> out;
        for (auto id : v) out.push_back(id.value);
        return out;
    };
    EXPECT_EQ(ids(top.layer_art(true)), (std::vector<std::uint64_t>{5, 6}));
    EXPECT_EQ(ids(top.layer_art(false)), (std::vector<std::uint64_t>{2, 3, 5, 6, 8}));
    EXPECT_TRUE(rect_path(1, 0, 0, 1, 1).layer_art(false).empty());
}

TEST(NodeConstruction, LabelsAndDisplayNames) {
    Node rect = rect_path(1, 0, 0, 1, 1);
    node::LiveShape::Rectangle r;
    r.radii = {0, 0, 0, 0.5};
    rect.kind.get_if<NodeKind::Path>()->live = node::LiveShape{r};
    EXPECT_EQ(rect.kind_label(), "Rounded Rectangle");
    r.radii = {0, 0, 0, NAN};
    rect.kind.get_if<NodeKind::Path>()->live = node::LiveShape{r};
    EXPECT_EQ(rect.kind_label(), "Rectangle");
    rect.kind.get_if<NodeKind::Path>()->guide = true;
    EXPECT_EQ(rect.kind_label(), "Rectangle");

    Node guide = rect_path(1, 0, 0, 1, 1);
    guide.kind.get_if<NodeKind::Path>()->guide = true;
    EXPECT_EQ(guide.kind_label(), "Guide");
    EXPECT_EQ(guide.display_name(), "<Guide>");
    EXPECT_EQ(group(1, {}, true).kind_label(), "Clip Group");

    EXPECT_EQ(text_node(1, {"hello", "world!"}).display_name(), "helloworld!");
    EXPECT_EQ(text_node(1, {std::string(40, 'x')}).display_name(), std::string(32, 'x'));
    EXPECT_EQ(text_node(1, {}).display_name(), "<Text>");
    std::string accented;
    for (int i = 0; i < 40; ++i) accented += "\u00e9";
    EXPECT_EQ(text_node(1, {accented}).display_name().size(), 64u);
    Node named = text_node(1, {"abc"});
    named.name = "Title";
    EXPECT_EQ(named.display_name(), "Title");

    Node url = rect_path(1, 0, 0, 1, 1);
    url.attrs = node::ObjectAttributes{};
    EXPECT_EQ(url.url(), std::nullopt);
    url.attrs->url = "https://example.invalid";
    EXPECT_EQ(url.url(), "https://example.invalid");

    using tarnolite_geom::shapes::CornerKind;
    EXPECT_TRUE(node::all_round(std::vector<CornerKind>{}));
    EXPECT_FALSE(node::all_round(std::vector<CornerKind>{CornerKind::Round, CornerKind::Chamfer, CornerKind::Round,
                                                         CornerKind::Round}));
    EXPECT_EQ(NodeId{0}.to_string(), "#0");
    EXPECT_EQ(NodeId{18446744073709551615ull}.to_string(), "#18446744073709551615");
}

}  // namespace
}  // namespace tarnolite_doc
