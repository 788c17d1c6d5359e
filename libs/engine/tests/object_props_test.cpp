// Object Properties: common properties of several objects in one step, the
// object's own data entries, and the parameter refusals in reading order.
#include <gtest/gtest.h>

#include "engine_support.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;

struct ObjectProps : ::testing::Test {
    Session s;
    void SetUp() override { s.add_document(three_rects(), std::nullopt); }
    const Document& doc() { return *s.active_doc()->document; }
    std::string failure(const json& params) {
        auto r = s.execute("object.setProps", params);
        return r ? "(succeeded)" : r.error().message();
    }
};

TEST_F(ObjectProps, SetsCommonPropertiesAsOneStep) {
    auto r = s.execute("object.setProps", {{"ids", {2, 3}}, {"name", "Box"}, {"opacity", 40}, {"blend", "soft-light"},
                                           {"locked", true}, {"visible", "no"}, {"knockout", " ON "}});
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(*r, json(nullptr));
    for (std::uint64_t id : {2, 3}) {
        const Node& n = *doc().node(NodeId{id});
        EXPECT_EQ(n.name, "Box");
        EXPECT_FLOAT_EQ(n.opacity, 0.4f);
        EXPECT_EQ(n.blend, tarnolite_color::blend::BlendMode::SoftLight);
        EXPECT_TRUE(n.locked);
        EXPECT_TRUE(n.visible) << "a value of another type is ignored";
        EXPECT_EQ(n.knockout, tarnolite_doc::node::Knockout::On);
    }
    EXPECT_EQ(s.active_doc()->history.undo.back().label, "Object Properties");
    ASSERT_TRUE(s.execute("object.setProps", {{"id", 2}, {"name", ""}, {"opacity", 250}}));
    EXPECT_FALSE(doc().node(NodeId{2})->name.has_value());
    EXPECT_FLOAT_EQ(doc().node(NodeId{2})->opacity, 1.0f);
}

TEST_F(ObjectProps, DataEntriesKeepTheirOrder) {
    ASSERT_TRUE(s.execute("object.setProps", {{"id", 2}, {"data", {{"data-pivot", "100,180"}, {"b", 12}, {"a", true}}}}));
    using Entries = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(doc().node(NodeId{2})->attrs->data, (Entries{{"a", "true"}, {"b", "12"}, {"pivot", "100,180"}}));
    ASSERT_TRUE(s.execute("object.setProps", {{"id", 2}, {"data", {{"b", nullptr}, {"a", "x"}, {"c", nullptr}}}}));
    EXPECT_EQ(doc().node(NodeId{2})->attrs->data, (Entries{{"a", "x"}, {"pivot", "100,180"}}));
    ASSERT_TRUE(s.execute("object.setProps", {{"id", 2}, {"data", {{"a", nullptr}, {"pivot", nullptr}}}}));
    EXPECT_FALSE(doc().node(NodeId{2})->attrs) << "an empty record is dropped";
}

TEST_F(ObjectProps, RefusalsChangeNothing) {
    const DocPtr before = s.active_doc()->document;
    const std::string prefix = "invalid parameters for `object.setProps`: ";
    EXPECT_EQ(failure({{"ids", {2, 99}}, {"name", "x"}}), "no such object #99");
    EXPECT_EQ(failure({{"id", 2}, {"blend", "Sparkle"}}), prefix + "unknown blend mode `Sparkle`");
    EXPECT_EQ(failure({{"id", 2}, {"data", 3}}), prefix + "data must be an object of key: value, not 3");
    EXPECT_EQ(failure({{"id", 2}, {"data", {{"ok", "1"}, {"name", "x"}, {"qz-a", "y"}}}}),
              prefix + "data key `name`: letters, digits, -, _ and . (not name or qz-…)");
    EXPECT_EQ(failure({{"id", 2}, {"data", {{"data-", "x"}}}}),
              prefix + "data key ``: letters, digits, -, _ and . (not name or qz-…)");
    EXPECT_EQ(failure({{"id", 2}, {"knockout", nullptr}}),
              prefix + "knockout must be \"on\", \"off\", \"neutral\" or a bool, not null");
    EXPECT_EQ(failure({{"id", 2}, {"blend", "x"}, {"knockout", 3}}), prefix + "unknown blend mode `x`")
        << "blend is read before knockout";
    EXPECT_EQ(s.active_doc()->document, before);
}

}  // namespace
}  // namespace tarnolite_engine
