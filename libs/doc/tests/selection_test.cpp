// The selection's id list and the hash set kept beside it stay in step
// through every operation, and only the list counts for equality.
#include "tarnolite/doc/selection.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "tarnolite/doc/document.hpp"

namespace tarnolite_doc::selection {
namespace {

using node::NodeId;
using namespace tarnolite_doc::testing;

std::vector<NodeId> ids(std::initializer_list<std::uint64_t> values) {
    std::vector<NodeId> out;
    for (auto v : values) out.emplace_back(v);
    return out;
}

// Every id of 1..9 answers `contains` exactly when the list holds it.
void expect_in_step(const Selection& sel) {
    for (std::uint64_t v = 1; v < 10; ++v) {
        const bool listed = std::ranges::find(sel.ids, NodeId{v}) != sel.ids.end();
        EXPECT_EQ(sel.contains(NodeId{v}), listed) << v;
    }
}

TEST(Selection, IdListAndMembersStayInStep) {
    Selection sel;
    sel.set(ids({3, 5, 3, 7}));
    EXPECT_EQ(sel.ids, ids({3, 5, 7}));
    expect_in_step(sel);

    sel.anchors[NodeId{5}] = {{0, 1}};
    sel.key = NodeId{5};
    sel.remove(NodeId{5});
    EXPECT_EQ(sel.ids, ids({3, 7}));
    EXPECT_FALSE(sel.anchors.contains(NodeId{5}));
    expect_in_step(sel);

    sel.toggle(NodeId{3});
    sel.toggle(NodeId{9});
    sel.add(NodeId{7});
    EXPECT_EQ(sel.ids, ids({7, 9}));
    expect_in_step(sel);

    // Layer 1 holds 7 only: pruning drops 9 from both.
    const Document doc = [] {
        Document d = Document::create(100, 100);
        d.layers = {share(layer(1, {share(rect_path(7, 0, 0, 1, 1))}))};
        return d;
    }();
    sel.prune(doc);
    EXPECT_EQ(sel.ids, ids({7}));
    expect_in_step(sel);

    const Selection copy = sel;
    EXPECT_EQ(copy, sel);
    sel.clear();
    EXPECT_TRUE(sel.ids.empty());
    expect_in_step(sel);
    EXPECT_NE(copy, sel);
}

TEST(Selection, ManyIdsAddInLinearTime) {
    Selection sel;
    std::vector<NodeId> many;
    for (std::uint64_t v = 1; v <= 200'000; ++v) many.emplace_back(v);
    sel.set(many);
    sel.set(many);  // quadratic adding would take minutes here
    EXPECT_EQ(sel.ids.size(), many.size());
    EXPECT_TRUE(sel.contains(NodeId{200'000}));
}

}  // namespace
}  // namespace tarnolite_doc::selection
