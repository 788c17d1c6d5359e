// `text.fonts`: the fonts a document's text uses, grouped by family, style
// and version, with what the font database stands in for each.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine_support.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::fonts {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_doc::node::NodeKind;

struct RunDef {
    std::string text;
    std::string family;
    std::string style;
    std::optional<std::string> version;
};

Node text_of(std::uint64_t id, std::vector<RunDef> runs) {
    Node n;
    n.id = NodeId{id};
    tarnolite_doc::text::TextObject t;
    for (RunDef& r : runs) {
        tarnolite_doc::text::TextRun run;
        run.text = std::move(r.text);
        run.style.font_family = std::move(r.family);
        run.style.font_style = std::move(r.style);
        run.style.font_version = std::move(r.version);
        t.runs.push_back(std::move(run));
    }
    n.kind.value = NodeKind::Text(std::move(t));
    return n;
}

TEST(FontsCommand, RecordsSortedByFamilyStyleAndVersion) {
    Session s;
    s.add_document(document_with({share(layer(1, {share(text_of(2, {{"Hi", "Source Sans 3", "Regular", {}},
                                                                       {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D ab", "Source Sans 3", "Regular", {}},
                                                                       {"X", "Source Sans 3", "Black", {}}})),
                                                      share(text_of(3, {{"yo", "Source Sans 3", "Regular", {}},
                                                                        {"q", "Source Sans 3", "Regular", "9.9"},
                                                                        {" \n", "Nope Sans", "Bold", {}}}))}))}),
                   std::nullopt);
    auto r = s.execute("text.fonts", json::object());
    ASSERT_TRUE(r) << r.error().message();
    json expected = json::parse(R"([
      {"family":"Nope Sans","style":"Bold","runs":1,"objects":1,"missing":true,"status":"missing",
       "resolved":{"family":"Source Sans 3","style":"Bold"},"missingGlyphs":0},
      {"family":"Source Sans 3","style":"Black","runs":1,"objects":1,"missing":false,"status":"substitute",
       "resolved":{"family":"Source Sans 3","style":"Bold"},"missingGlyphs":0},
      {"family":"Source Sans 3","style":"Regular","runs":3,"objects":2,"missing":false,"status":"exact",
       "resolved":{"family":"Source Sans 3","style":"Regular"},"missingGlyphs":4},
      {"family":"Source Sans 3","style":"Regular","runs":1,"objects":1,"missing":false,"status":"exact",
       "resolved":{"family":"Source Sans 3","style":"Regular"},"missingGlyphs":0,"version":"9.9"}
    ])");
    EXPECT_EQ(*r, expected);

    // Selection only: a selected object counts once however it is reached.
    s.active_doc()->selection.set(std::vector{NodeId{3}, NodeId{1}});
    auto only = s.execute("text.fonts", json{{"selectionOnly", true}});
    ASSERT_TRUE(only);
    EXPECT_EQ(only->size(), 4u);
    auto wrong = s.execute("text.fonts", json{{"selectionOnly", "yes"}});
    EXPECT_EQ(*wrong, expected);
}

TEST(FontsCommand, NeedsADocumentAndSeesNoText) {
    Session s;
    auto none = s.execute("text.fonts", json::object());
    ASSERT_FALSE(none);
    s.add_document(three_rects(), std::nullopt);
    EXPECT_EQ(*s.execute("text.fonts", json::object()), json::array());
}

}  // namespace
}  // namespace tarnolite_engine::cmd::fonts
