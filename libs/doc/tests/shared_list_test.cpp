// Document-level lists and JSON values shared between copies: each holder
// sees its own value, copies cost no element copies, and equality is by
// content.
#include "tarnolite/doc/shared_list.hpp"

#include <cmath>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fixtures.hpp"
#include "tarnolite/doc/document.hpp"

namespace tarnolite_doc {
namespace {

TEST(SharedList, EveryWayOfChangingUnsharesOnlyThatHolder) {
    using List = SharedList<std::string>;
    struct Case {
        const char* name;
        void (*change)(List&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"push_back", [](List& l) { l.push_back("d"); }, {"a", "b", "c", "d"}},
        {"emplace_back", [](List& l) { l.emplace_back("d"); }, {"a", "b", "c", "d"}},
        {"index", [](List& l) { l[1] = "x"; }, {"a", "x", "c"}},
        {"front", [](List& l) { l.front() = "x"; }, {"x", "b", "c"}},
        {"iteration", [](List& l) { for (auto& s : l) s += "!"; }, {"a!", "b!", "c!"}},
        // An iterator from the shared list (const interface) finds its place in the copy.
        {"erase", [](List& l) { l.erase(std::as_const(l).begin() + 1); }, {"a", "c"}},
        {"insert", [](List& l) { l.insert(std::as_const(l).end(), "z"); }, {"a", "b", "c", "z"}},
        {"erase range", [](List& l) { l.erase(std::as_const(l).begin(), std::as_const(l).begin() + 2); }, {"c"}},
        {"assign", [](List& l) { l = {"q"}; }, {"q"}},
        {"clear", [](List& l) { l.clear(); }, {}},
        {"mut", [](List& l) { l.mut().pop_back(); }, {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const List original{"a", "b", "c"};
        List copy = original;
        EXPECT_TRUE(copy.shares_with(original));
        c.change(copy);
        EXPECT_EQ(copy, c.expected);
        EXPECT_EQ(original, (std::vector<std::string>{"a", "b", "c"}));
    }
    // A sole holder changes in place.
    List alone{"a", "b", "c"};
    alone.reserve(8);
    const std::string* storage = std::as_const(alone).data();
    alone.push_back("d");
    alone[0] = "x";
    EXPECT_EQ(std::as_const(alone).data(), storage);
}

TEST(SharedList, ReadingThroughConstNeverCopiesAndEqualityIsByValue) {
    const SharedList<double> a{1.0, 2.0};
    SharedList<double> b = a;
    double sum = 0;
    for (double v : std::as_const(b)) sum += v;
    EXPECT_EQ(sum, 3.0);
    EXPECT_TRUE(b.shares_with(a));
    EXPECT_EQ(SharedList<double>({1.0, 2.0}), a);
    // NaN equals nothing, even when both holders share the list.
    const SharedList<double> nan{std::nan("")};
    const SharedList<double> same = nan;
    EXPECT_NE(same, nan);
    // An empty list holds nothing and equals any other empty one.
    EXPECT_EQ(SharedList<double>(), SharedList<double>(std::vector<double>{}));
    const std::vector<double>& plain = a;
    EXPECT_EQ(plain.size(), 2u);
}

TEST(SharedMap, ChangesUnshareAndKeysWork) {
    const SharedMap<std::string, int> original{{"a", 1}, {"b", 2}};
    SharedMap<std::string, int> copy = original;
    EXPECT_TRUE(copy.shares_with(original));
    copy["c"] = 3;
    EXPECT_EQ(copy.erase("a"), 1u);
    EXPECT_EQ(copy.erase("zz"), 0u);
    copy.erase(std::as_const(copy).find("b"));
    EXPECT_EQ(copy, (std::map<std::string, int>{{"c", 3}}));
    EXPECT_EQ(original, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_TRUE(original.contains("a"));
    EXPECT_EQ(original.at("b"), 2);
}

TEST(JsonValueSharing, CopiesShareUntilChanged) {
    JsonValue a(nlohmann::json{{"k", 1}});
    const JsonValue b = a;
    EXPECT_EQ(&a.get(), &b.get());
    a.get_mut()["k"] = 2;
    EXPECT_EQ(b.get()["k"], 1);
    EXPECT_EQ(a.get()["k"], 2);
    EXPECT_NE(a, b);
    JsonValue null_value;
    EXPECT_TRUE(null_value.is_null());
    null_value.get_mut() = nlohmann::json::array();
    EXPECT_FALSE(null_value.is_null());
}

// A copy of a document shares its records; changing one copy's list leaves
// the other's, and both still compare by value.
TEST(DocumentCopy, SharesRecordsUntilOneChanges) {
    Document doc = Document::create(100, 100);
    doc.guides = {{true, 10, 1}};
    doc.unknown.get_mut()["symbolSizes"] = nlohmann::json::object();
    const Document snapshot = doc;
    EXPECT_TRUE(doc.swatches.shares_with(snapshot.swatches));
    EXPECT_TRUE(doc.graphic_styles.shares_with(snapshot.graphic_styles));
    EXPECT_TRUE(doc.artboards.shares_with(snapshot.artboards));
    EXPECT_EQ(&doc.unknown.get(), &snapshot.unknown.get());

    doc.move_artboard_guides(7, 5, 5);  // no guide on that artboard: nothing to change
    EXPECT_TRUE(doc.guides.shares_with(snapshot.guides));
    doc.move_artboard_guides(1, 5, 5);
    EXPECT_FALSE(doc.guides.shares_with(snapshot.guides));
    EXPECT_EQ(doc.guides[0].pos, 15);
    EXPECT_EQ(snapshot.guides[0].pos, 10);
    EXPECT_NE(doc, snapshot);

    Document again = snapshot;
    again.swatches.push_back(again.swatches.front());
    again.swatches.pop_back();
    EXPECT_FALSE(again.swatches.shares_with(snapshot.swatches));
    EXPECT_EQ(again, snapshot);
}

}  // namespace
}  // namespace tarnolite_doc
