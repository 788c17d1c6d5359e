// Long node lists are written and read on several threads: the text must be
// the one a single pass writes (compact and pretty), it must read back to the
// same nodes, and of several bad nodes the first in order must be reported.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/node_json.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc {
namespace {

using node::ChildList;
using node::Node;
using node::NodeId;
using tarnolite_json::Writer;

// Far more nodes than one thread takes, of varied shapes and looks.
ChildList many_nodes(std::size_t count) {
    namespace shapes = tarnolite_geom::shapes;
    using tarnolite_color::Color;
    using tarnolite_color::Paint;
    ChildList list;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i % 97) * 1.25;
        const double y = static_cast<double>(i % 89) / 3.0;
        const Paint colour = Paint::solid(Color::rgb(static_cast<float>(i % 7) / 7.0f, 0.25f, 0.5f));
        Node n = i % 2 == 0 ? Node::path(NodeId{i + 1}, shapes::ellipse({x, y, x + 10, y + 5}),
                                         appearance::Appearance::basic(colour, Paint::none(), 0.0))
                            : Node::path(NodeId{i + 1}, shapes::star({x, y}, 9, 4, 5, 0.0),
                                         appearance::Appearance::basic(Paint::none(), colour, 1.5));
        if (i % 5 == 0) n.name = "n\"" + std::to_string(i);
        if (i % 3 == 0) n.opacity = 0.5f;
        list.push_back(std::make_shared<Node>(std::move(n)));
    }
    return list;
}

// What one pass writes: the nodes' own texts joined, each indented one level
// further in the pretty layout.
std::string joined(const ChildList& list, Writer::Layout layout) {
    const bool pretty = layout == Writer::Layout::Pretty;
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string text = *node::node_text(*list[i], layout);
        if (i > 0) out += ',';
        if (pretty) {
            out += "\n  ";
            for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 3)) {
                text.insert(at + 1, "  ");
            }
        }
        out += text;
    }
    out += pretty ? "\n]" : "]";
    return out;
}

TEST(NodeListParallel, WritesWhatOnePassWritesAndReadsItBack) {
    const ChildList list = many_nodes(9000);
    for (const auto layout : {Writer::Layout::Compact, Writer::Layout::Pretty}) {
        SCOPED_TRACE(layout == Writer::Layout::Pretty ? "pretty" : "compact");
        std::string text;
        Writer w(text, layout);
        ASSERT_TRUE(node::write_node_list(w, list));
        EXPECT_EQ(w.depth(), 0u);
        EXPECT_EQ(w.non_finite_count(), 0u);
        EXPECT_EQ(text, joined(list, layout));

        const auto tree = tarnolite_json::Tree::parse(text);
        ASSERT_TRUE(tree);
        const auto back = node::read_node_list(tree->root());
        ASSERT_TRUE(back) << back.error().message();
        ASSERT_EQ(back->size(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!(*(*back)[i] == *list[i])) FAIL() << "node " << i << " differs";
        }
    }
}

TEST(NodeListParallel, TheFirstBadNodeInOrderIsReported) {
    ChildList list = many_nodes(9000);
    // Writing: two nodes with a number that has no JSON form.
    for (std::size_t i : {7000u, 2345u}) {
        auto n = std::make_shared<Node>(*list[i]);
        n->opacity = std::numeric_limits<float>::quiet_NaN();
        list[i] = n;
    }
    std::string text;
    Writer w(text, Writer::Layout::Compact);
    const auto written = node::write_node_list(w, list);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message(),
              "object " + NodeId{2346}.to_string() + " cannot be written: its `opacity` holds a number that is not finite");

    // Reading: two damaged nodes; the earlier one's error, with its place.
    const std::string good = joined(many_nodes(9000), Writer::Layout::Compact);
    // Where the `index`th node of `text` opens.
    const auto nth = [](const std::string& text, std::size_t index) {
        std::size_t at = 1;
        for (std::size_t i = 0; i < index; ++i) at = text.find(",{\"id\":", at) + 1;
        return at;
    };
    std::string bad = good;
    bad.replace(nth(bad, 8000), 6, "{\"id\":true,\"i\":");
    bad.replace(nth(bad, 3000), 6, "{\"id\":\"x\",\"i\":");
    const auto tree = tarnolite_json::Tree::parse(bad);
    ASSERT_TRUE(tree) << tree.error().message();
    const auto read = node::read_node_list(tree->root());
    ASSERT_FALSE(read);
    // The same error as the list cut short after the first damaged node.
    const std::string cut = bad.substr(0, nth(bad, 3001) - 1) + "]";
    const auto cut_tree = tarnolite_json::Tree::parse(cut);
    ASSERT_TRUE(cut_tree) << cut_tree.error().message();
    const auto cut_read = node::read_node_list(cut_tree->root());
    ASSERT_FALSE(cut_read);
    EXPECT_EQ(read.error().message(), cut_read.error().message());
    EXPECT_NE(read.error().message().find("invalid type: string \"x\""), std::string::npos) << read.error().message();
}

}  // namespace
}  // namespace tarnolite_doc
