#include "import_scan.hpp"

#include <gtest/gtest.h>

#include "pdf_builder.hpp"

namespace tarnolite_pdf::import_scan {
namespace {

using test::bytes;
using test::pdf;

// A file whose catalogue has the given optional content properties and the
// groups as objects 3 onwards.
Ocgs read(const std::string& properties, const std::vector<std::string>& groups) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R /OCProperties " + properties + " >>",
                                        "<< /Type /Pages /Kids [] /Count 0 >>"};
    objects.insert(objects.end(), groups.begin(), groups.end());
    const auto opened = pages::open(bytes(pdf(objects)), std::nullopt);
    EXPECT_TRUE(opened);
    return opened ? Ocgs::read(**opened) : Ocgs{};
}

std::string group(const std::string& name, const std::string& extra = "") {
    return "<< /Type /OCG /Name " + name + " " + extra + " >>";
}

TEST(Ocgs, VisibilityFromBaseStateListsAndUsage) {
    const std::vector<std::string> groups = {
        group("(A)"),
        group("(B)"),
        group("(C)", "/Usage << /View << /ViewState /OFF >> >>"),
        group("(D)", "/Usage << /View << /ViewState /ON >> >>"),
        group("(E)", "/Usage << /View << /ViewState /ON >> /Print << /PrintState /OFF >> >>"),
    };
    struct Row {
        std::string name;
        std::string d;
        std::vector<bool> visible;
    };
    const std::vector<Row> rows = {
        {"base state ON", "<< >>", {true, true, false, true, true}},
        {"base state OFF, A turned on", "<< /BaseState /OFF /ON [3 0 R] >>", {true, false, false, false, false}},
        {"on and off: off wins", "<< /ON [4 0 R] /OFF [4 0 R] >>", {true, false, false, true, true}},
        {"view state ON but OFF listed, no view usage", "<< /OFF [6 0 R 7 0 R] >>", {true, true, false, false, false}},
        {"view state ON, OFF listed, named by a View usage",
         "<< /OFF [6 0 R 7 0 R] /AS [<< /Event /View /OCGs [6 0 R] >> << /Event /Print /OCGs [7 0 R] >>] >>",
         {true, true, false, true, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Ocgs o = read("<< /OCGs [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /D " + row.d + " >>", groups);
        ASSERT_EQ(o.groups.size(), 5u);
        std::vector<bool> visible;
        for (const Ocg& g : o.groups) visible.push_back(g.visible);
        EXPECT_EQ(visible, row.visible);
        EXPECT_FALSE(o.groups[4].printable);
        EXPECT_TRUE(o.groups[3].printable);
    }
}

TEST(Ocgs, NamesLockingAndDuplicates) {
    const Ocgs o = read("<< /OCGs [3 0 R 4 0 R 5 0 R 3 0 R 6 0 R 7 0 R 99 0 R] /D << /Locked [4 0 R] >> >>",
                        {group("<FEFF00410042>"), group("<E9>"), group("<FEFF>"), group("/NotAString"), "[1 2]"});
    ASSERT_EQ(o.groups.size(), 4u);
    EXPECT_EQ(o.groups[0].name, "AB");
    EXPECT_EQ(o.groups[1].name, "\xC3\xA9");
    EXPECT_EQ(o.groups[2].name, "Layer 3");
    EXPECT_EQ(o.groups[3].name, "Layer 4");
    EXPECT_FALSE(o.groups[0].locked);
    EXPECT_TRUE(o.groups[1].locked);
}

TEST(Ocgs, OrderTreeNesting) {
    // Objects 3 to 6 are the groups A, B, C and D.
    const std::vector<std::string> groups = {group("(A)"), group("(B)"), group("(C)"), group("(D)")};
    struct Row {
        std::string order;
        std::vector<std::optional<std::size_t>> parents;
    };
    const std::vector<Row> rows = {
        {"[3 0 R [4 0 R 5 0 R] [(Label) 6 0 R]]", {std::nullopt, 0, 0, std::nullopt}},
        {"[3 0 R [(Label) 4 0 R]]", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"[3 0 R 5 0 R [3 0 R]]", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"[3 0 R [4 0 R [5 0 R [6 0 R]]]]", {std::nullopt, 0, 1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.order);
        const Ocgs o = read("<< /OCGs [3 0 R 4 0 R 5 0 R 6 0 R] /D << /Order " + row.order + " >> >>", groups);
        ASSERT_EQ(o.groups.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(o.groups[i].parent, row.parents[i]) << i;
    }
    // 40 levels: what lies deeper than level 32 is not placed.
    std::string deep = "4 0 R";
    for (int i = 0; i < 40; ++i) deep = "[" + deep + "]";
    const Ocgs o = read("<< /OCGs [3 0 R 4 0 R] /D << /Order [3 0 R " + deep + "] >> >>", groups);
    EXPECT_EQ(o.groups[1].parent, std::nullopt);
    EXPECT_FALSE(o.placed.contains(1));
}

TEST(Ocgs, GroupsMetInContentAndTheCap) {
    std::string refs;
    std::vector<std::string> groups;
    for (int i = 0; i < 10'001; ++i) {
        refs += fmt::format("{} 0 R ", i + 3);
        groups.push_back("<< /Type /OCG >>");
    }
    Ocgs o = read("<< /OCGs [" + refs + "] >>", groups);
    EXPECT_EQ(o.groups.size(), MAX_GROUPS);
    EXPECT_EQ(o.note({99'999, 0}, Obj::newDictionary()), std::nullopt);
    EXPECT_EQ(o.note({3, 0}, Obj::newDictionary()), 0u);

    Ocgs few = read("<< /OCGs [3 0 R] >>", {group("(A)")});
    EXPECT_EQ(few.note({7, 0}, Obj::parse("<< /Name (Late) >>")), 1u);
    EXPECT_EQ(few.groups[1].name, "Late");
    EXPECT_EQ(few.note({7, 0}, Obj::newDictionary()), 1u);
    EXPECT_EQ(Ocgs::read(**pages::open(bytes(test::one_page("")), std::nullopt)).groups.size(), 0u);
}

}  // namespace
}  // namespace tarnolite_pdf::import_scan
