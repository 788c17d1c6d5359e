#include <gtest/gtest.h>

#include "tarnolite/svg/xml.hpp"

namespace tarnolite_svg::xml {
namespace {

TEST(Xml, ElementsAndAttributesKeepTheirPlacesInTheSource) {
    const std::string_view text =
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:x="http://www.w3.org/1999/xlink"><g id = 'a' x:href="#b"/><text>hi &amp; bye</text></svg>)";
    auto doc = Document::parse(text);
    ASSERT_TRUE(doc);
    const NodeId root = doc->root_element();
    ASSERT_TRUE(doc->is_svg(root, "svg"));
    EXPECT_EQ(doc->node(root).start, 0u);
    EXPECT_EQ(doc->node(root).end, text.size());
    // Namespace declarations are not attributes.
    EXPECT_TRUE(doc->attrs(root).empty());

    const NodeId g = doc->first_element_child(root);
    const Node& gn = doc->node(g);
    EXPECT_EQ(text.substr(gn.start, gn.end - gn.start), R"(<g id = 'a' x:href="#b"/>)");
    const Attr* id = doc->attr(g, "id");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(text.substr(id->start, id->end - id->start), "id = 'a'");
    EXPECT_EQ(id->qname_len, 2u);
    EXPECT_EQ(id->sep_len, 3u);
    const Attr* href = doc->attr_ns(g, XLINK_NS, "href");
    ASSERT_NE(href, nullptr);
    EXPECT_EQ(href->value, "#b");
    EXPECT_EQ(text.substr(href->start, href->qname_len), "x:href");

    const NodeId t = doc->next_element_sibling(g);
    const NodeId content = doc->node(t).first_child;
    EXPECT_EQ(doc->node(content).text, "hi & bye");
    EXPECT_EQ(doc->node(content).next_sibling, NO_NODE);
}

TEST(Xml, InternalEntitiesExpandAndDeclareNamespaces) {
    const std::string_view text = R"(<!DOCTYPE svg [<!ENTITY ns "http://www.w3.org/2000/svg"><!ENTITY r "<rect/>">]>)"
                                  R"(<svg xmlns="&ns;">&r;</svg>)";
    auto doc = Document::parse(text);
    ASSERT_TRUE(doc);
    const NodeId rect = doc->first_element_child(doc->root_element());
    ASSERT_TRUE(doc->is_svg(rect, "rect"));
    // An element from an entity has no place of its own in the source.
    EXPECT_EQ(doc->node(rect).start, NO_POS);
}

TEST(Xml, ErrorsAndLimits) {
    auto unclosed = Document::parse("<svg><g></svg>");
    ASSERT_FALSE(unclosed);
    EXPECT_EQ(unclosed.error().message(), "SVG parse error: mismatched tag at line 1, column 11");

    std::string deep;
    for (int i = 0; i < 1100; ++i) deep += "<g>";
    auto nested = Document::parse(deep);
    ASSERT_FALSE(nested);
    EXPECT_EQ(nested.error().reason(), "elements are nested more than 1024 deep");

    // An external entity is never fetched.
    auto external = Document::parse(R"(<!DOCTYPE svg [<!ENTITY e SYSTEM "/etc/passwd">]><svg>&e;</svg>)");
    ASSERT_TRUE(external);
    EXPECT_EQ(external->node(external->root_element()).first_child, NO_NODE);

    // The amplification guard stays on.
    std::string laughs = R"(<!DOCTYPE svg [<!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">)";
    char prev = 'a';
    for (char c = 'b'; c <= 'k'; ++c) {
        laughs += fmt::format("<!ENTITY {} \"", c);
        for (int i = 0; i < 10; ++i) laughs += fmt::format("&{};", prev);
        laughs += "\">";
        prev = c;
    }
    laughs += "]><svg>&k;</svg>";
    EXPECT_FALSE(Document::parse(laughs));
}

}  // namespace
}  // namespace tarnolite_svg::xml
