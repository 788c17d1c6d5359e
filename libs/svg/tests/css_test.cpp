#include <gtest/gtest.h>

#include "import/css.hpp"

namespace tarnolite_svg::import::css {
namespace {

struct Fixture {
    std::string text;
    xml::Document doc;
    std::unique_ptr<Styles> styles;

    explicit Fixture(std::string markup) : text(std::move(markup)) {
        auto parsed = xml::Document::parse(text);
        EXPECT_TRUE(parsed) << parsed.error().message();
        doc = std::move(*parsed);
        styles = std::make_unique<Styles>(doc);
    }
    xml::NodeId by_id(std::string_view id) const {
        for (xml::NodeId e = 0; e < doc.size(); ++e) {
            if (!doc.is_element(e)) continue;
            const xml::Attr* a = doc.attr(e, "id");
            if (a != nullptr && a->value == id) return e;
        }
        ADD_FAILURE() << "no element " << id;
        return 0;
    }
    std::optional<std::string> own(std::string_view id, std::string_view prop) const {
        auto v = styles->own(by_id(id), prop);
        return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
    }
};

TEST(Css, Cascade) {
    const Fixture f(R"(<svg xmlns="http://www.w3.org/2000/svg">
<style type="text/css ">
  #a { fill: red }  g rect { stroke: blue }
  rect { fill: green !important; stroke: black }
  .x.y { opacity: 0.5 }
  [data-k] { color: lime } [data-k="v"] { color: navy }
  @import url(other.css); circle { fill: orange }
  @media print { circle { fill: pink } } ellipse { fill: gray }
  g/* joined */line { stroke-width: 3 } rect:hover, line { fill: teal }
</style>
<style type="text/CSS">rect { fill: purple }</style>
<style><![CDATA[path { fill: maroon }]]><!-- polygon { fill: olive } --></style>
<g><rect id="a" fill="white" style="stroke: yellow"/></g>
<rect id="b" style="fill: silver !important"/>
<circle id="c" class="y x" data-k="v" fill="white"/>
<ellipse id="d" class="x" data-k="w"/>
<g><line id="e"/></g><path id="p"/><polygon id="q"/>
</svg>)");
    struct Row {
        const char* id;
        const char* prop;
        std::optional<std::string> value;
    };
    const Row rows[] = {
        {"a", "fill", "green"},         // important rule beats the id rule and the attribute
        {"a", "stroke", "yellow"},      // the style attribute beats every normal rule
        {"b", "fill", "silver"},        // important in the style attribute beats an important rule
        {"b", "stroke", "black"},
        {"c", "fill", "orange"},        // the rule after a statement at-rule is read
        {"c", "opacity", "0.5"},        // both classes in any order
        {"d", "opacity", std::nullopt}, // only one of the two classes
        {"c", "color", "navy"},         // later rule, same specificity
        {"d", "color", "lime"},
        {"d", "fill", "gray"},          // the block at-rule and its rules are skipped
        {"e", "stroke-width", std::nullopt},  // a comment joins "g" and "line" into one name
        {"e", "fill", "teal"},          // the other selector of a list with a pseudo-class
        {"p", "fill", "maroon"},
        {"q", "fill", "olive"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.id) + " " + r.prop);
        EXPECT_EQ(f.own(r.id, r.prop), r.value);
    }
}

TEST(Css, Selectors) {
    struct Row {
        const char* text;
        bool parses;
    };
    const Row rows[] = {{"a>b", true},  {"a > b", true},   {"> a", false}, {"a >", false}, {"a ", true},
                        {"a:b", false}, {"a + b", false},  {"[x~=y]", false}, {"[x=\"\"]", true}, {"*", true},
                        {"#", false},   {"a\\b", false},   {"", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(Selector::parse(r.text).has_value(), r.parses);
    }
    auto s = Selector::parse("a b > c");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->compounds.size(), 3u);
    EXPECT_EQ(s->compounds[0].tag, "c");
    EXPECT_EQ(s->compounds[0].combinator, Combinator::Child);
    EXPECT_EQ(s->compounds[1].combinator, Combinator::Descendant);
    EXPECT_EQ((Selector::parse("#i.c[k] t")->specificity()), (Specificity{1, 2, 1}));

    const Fixture f(R"(<svg xmlns="http://www.w3.org/2000/svg"><g class="a"><g><g class="b"><rect id="r"/></g></g></g></svg>)");
    const xml::NodeId r = f.by_id("r");
    EXPECT_TRUE(Selector::parse("svg g rect")->matches(f.doc, r));
    EXPECT_TRUE(Selector::parse(".a .b > rect")->matches(f.doc, r));
    EXPECT_FALSE(Selector::parse(".a > .b rect")->matches(f.doc, r));
}

TEST(Css, DeclarationsAndInheritance) {
    const auto decls = parse_decls(" FILL : Red ; stroke:blue!important;x; :y; opacity: ! important ");
    ASSERT_EQ(decls.size(), 4u);
    EXPECT_EQ(decls[0], (Declaration{"fill", "Red", false}));
    EXPECT_EQ(decls[1], (Declaration{"stroke", "blue", true}));
    EXPECT_EQ(decls[2], (Declaration{"", "y", false}));
    EXPECT_EQ(decls[3], (Declaration{"opacity", "", true}));

    const Fixture f(R"(<svg xmlns="http://www.w3.org/2000/svg" fill="red"><g id="g" fill="inherit"><rect id="r" fill="inherit"/></g><rect id="s" stroke="inherit"/></svg>)");
    EXPECT_EQ(f.styles->prop(f.by_id("r"), "fill"), "red");
    EXPECT_EQ(f.styles->prop(f.by_id("s"), "stroke"), std::nullopt);
}

}  // namespace
}  // namespace tarnolite_svg::import::css
