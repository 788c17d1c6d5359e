// Named character and paragraph styles: the forms a definition is read from,
// its attributes kept sorted and unexamined, and the lists of the document
// and of the item library.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/doc/doc_json.hpp"
#include "tarnolite/doc/text_style_def.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::text {
namespace {

using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

tarnolite_json::Result<std::vector<TextStyleDef>> from_text(const std::string& text) {
    auto tree = tarnolite_json::Tree::parse(text);
    EXPECT_TRUE(tree) << text;
    return read_text_style_defs(tree->root());
}

tarnolite_json::Result<std::vector<TextStyleDef>> from_value(const std::string& text) {
    nlohmann::json value;
    EXPECT_TRUE(tarnolite_json::parse_value(text, value)) << text;
    return read_text_style_defs(ValueRef(value));
}

std::string compact(const std::vector<TextStyleDef>& defs) {
    std::string out;
    Writer w(out, Writer::Layout::Compact);
    write_text_style_defs(w, defs);
    return out;
}

TEST(TextStyleDefs, FormsAndErrors) {
    struct Row {
        std::string text;
        std::string expected;  // the list written back, or the error
    };
    for (const Row& row : std::vector<Row>{
             {R"([{"name":"Body"}])", R"([{"name":"Body","attrs":{}}])"},
             {R"([["Body"]])", R"([{"name":"Body","attrs":{}}])"},
             {R"([["Body",{"size":12,"font_family":"A"}]])", R"([{"name":"Body","attrs":{"font_family":"A","size":12}}])"},
             {R"([{"name":"","attrs":{},"note":[1,{"x":2}]},{"name":""}])",
              R"([{"name":"","attrs":{}},{"name":"","attrs":{}}])"},
             {R"([{"attrs":{}}])", "missing field `name`"},
             {R"([[]])", "invalid length 0, expected struct TextStyleDef with 2 elements"},
             {R"([{"name":"a","attrs":null}])", "invalid type: unit value, expected a map"},
             {R"([{"name":"a","attrs":[]}])", "invalid type: sequence, expected a map"},
             {R"([{"name":"a","attrs":"bold"}])", "invalid type: string \"bold\", expected a map"},
             {R"([{"name":null}])", "invalid type: unit value, expected a string"},
             {R"([{"name":"a","name":"b"}])", "duplicate field `name`"},
             {R"([5])", "invalid type: integer `5`, expected struct TextStyleDef"},
             {R"({"name":"a"})", "invalid type: map, expected a sequence"},
             {"null", "invalid type: unit value, expected a sequence"},
         }) {
        SCOPED_TRACE(row.text);
        const auto defs = from_text(row.text);
        EXPECT_EQ(defs ? compact(*defs) : defs.error().text(), row.expected);
    }
    const auto surplus = from_text(R"([["a",{},3]])");
    ASSERT_FALSE(surplus);
    EXPECT_TRUE(surplus.error().text().starts_with("invalid length 3")) << surplus.error().text();
    // An in-memory value keeps the later of two equal keys.
    const auto later = from_value(R"([{"name":"a","name":"b","attrs":{"size":1,"size":2}}])");
    ASSERT_TRUE(later) << later.error().text();
    EXPECT_EQ(compact(*later), R"([{"name":"b","attrs":{"size":2}}])");
}

TEST(TextStyleDefs, EqualityAndRoundTrip) {
    const TextStyleDef made{"Body", JsonValue()};
    const auto read = from_text(R"([{"name":"Body"}])");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->front(), made);  // no attributes either way
    EXPECT_NE(read->front(), (TextStyleDef{"body", JsonValue()}));
    EXPECT_NE(read->front(), (TextStyleDef{"Body", JsonValue(nlohmann::json{{"size", 12}})}));

    const std::vector<TextStyleDef> defs{{"Head", JsonValue(nlohmann::json{{"size", 24.5}, {"all_caps", true}})},
                                         {"Head", JsonValue()}};
    const auto back = from_text(compact(defs));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, defs);
}

TEST(TextStyleDefs, DocumentAndLibraryLists) {
    auto lists = [](const StyleListKeys& keys, const std::vector<TextStyleDef>& chars,
                    const std::vector<TextStyleDef>& paras) {
        std::string out;
        Writer w(out, Writer::Layout::Compact);
        w.begin_object();
        write_text_style_lists(w, keys, chars, paras);
        w.end_object();
        return out;
    };
    const std::vector<TextStyleDef> one{{"Caption", JsonValue()}};
    EXPECT_EQ(lists(DOCUMENT_STYLE_LISTS, {}, {}), "{}");
    EXPECT_EQ(lists(DOCUMENT_STYLE_LISTS, {}, one), R"({"para_styles":[{"name":"Caption","attrs":{}}]})");
    EXPECT_EQ(lists(LIBRARY_STYLE_LISTS, {}, {}), R"({"charStyles":[],"paraStyles":[]})");
    EXPECT_EQ(lists(LIBRARY_STYLE_LISTS, one, {}), R"({"charStyles":[{"name":"Caption","attrs":{}}],"paraStyles":[]})");

    // The document reads its lists through the same reader.
    const std::string doc_text =
        R"({"version":1,"artboards":[],"layers":[],"next_id":1,"char_styles":[["Em",{"style_name":"Em"}]],)"
        R"("para_styles":[{"name":"Body"}]})";
    const auto doc = read_document_text(doc_text);
    ASSERT_TRUE(doc) << doc.error().message();
    ASSERT_EQ(doc->char_styles.size(), 1u);
    EXPECT_EQ(doc->char_styles[0].attrs.get(), (nlohmann::json{{"style_name", "Em"}}));
    const auto written = document_text(*doc, Writer::Layout::Compact);
    ASSERT_TRUE(written);
    EXPECT_NE(written->find(R"("char_styles":[{"name":"Em","attrs":{"style_name":"Em"}}],)"
                            R"("para_styles":[{"name":"Body","attrs":{}}])"),
              std::string::npos)
        << *written;
    const auto bad = read_document_text(
        R"({"version":1,"artboards":[],"layers":[],"next_id":1,"para_styles":[{"name":"B","attrs":null}]})");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message(), "invalid type: unit value, expected a map at line 1 column 88");
}

}  // namespace
}  // namespace tarnolite_doc::text
