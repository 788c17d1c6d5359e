#include <gtest/gtest.h>

#include "font_builder.hpp"
#include "tarnolite/text/face_style.hpp"
#include "tarnolite/text/font_names.hpp"

using namespace tarnolite_text;
using namespace tarnolite_text::fontdb;
using namespace fonttest;

TEST(FontNames, NameKeys) {
    struct Case {
        const char* name;
        const char* key;
    } cases[] = {
        {"Source Sans 3 Semibold", "sourcesans3semibold"},
        {"SourceSans3-Semibold", "sourcesans3semibold"},
        {"SOURCE SANS 3 SEMIBOLD", "sourcesans3semibold"},
        {"Noto Sans CJK JP", "notosanscjkjp"},
        {" -. _", ""},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},             // É becomes é
        {"\xC4\xB0stanbul", "i\xCC\x87stanbul"},                 // İ becomes i + combining dot
        {"\xEF\xBC\xA1\xEF\xBC\xA2", "\xEF\xBD\x81\xEF\xBD\x82"}, // full-width letters stay full-width
        {"Font\xE2\x85\xA0", "font\xE2\x85\xB0"},                // Ⅰ (Nl) is kept, lower-cased
        {"\xFF\xFE" "ab", "ab"},                                  // invalid bytes vanish
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(norm(c.name), c.key);
    }
}

TEST(FontNames, WeightAndSlopeFromStyleNames) {
    struct Case {
        const char* style;
        float weight;
        bool italic;
    } cases[] = {
        {"SemiBold Italic", 600, true}, {"ExtraLight", 200, false}, {"Ultra Black", 900, false},
        {"Book", 400, false},           {"Regular", 400, false},    {"SemiLight", 300, false},
        {"Thin Bold", 100, false},      {"Bold It", 700, false},    {"It", 400, true},
        {"Oblique", 400, true},         {"Italique", 400, false},   {"Heavy", 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(style_weight(c.style), c.weight);
        EXPECT_EQ(style_italic(c.style), c.italic);
    }
}

TEST(FontNames, BestEnglishRecordAndLanguages) {
    // Japanese before US English: the English record wins; with British and
    // Japanese records only, the first record of the ID.
    auto a = font({{"name", name_table({{1, "\xE3\x83\x95\xE3\x82\xA9", 0x0411}, {1, "Fo", 0x0409}})}});
    auto fa = sfnt::Face::open(a, 0);
    ASSERT_TRUE(fa);
    EXPECT_EQ(name(*fa, {1}), "Fo");
    auto b = font({{"name", name_table({{1, "Brit", 0x0809}, {1, "Jp", 0x0411}})}});
    EXPECT_EQ(name(*sfnt::Face::open(b, 0), {1}), "Brit");
    // An empty typographic family falls through to the family.
    auto c = font({{"name", name_table({{16, ""}, {1, "Family"}})}});
    EXPECT_EQ(name(*sfnt::Face::open(c, 0), {16, 1}), "Family");
    // Macintosh records in Mac Roman with their language; Windows ones tagged.
    auto d = font({{"name", name_table({{1, "Caf\x8E", 0, 1, 0}, {1, "X", 0x0411}})}});
    auto names = localized(*sfnt::Face::open(d, 0), 1);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], (LocalizedName{"en", "Caf\xC3\xA9"}));
    EXPECT_EQ(names[1], (LocalizedName{"ja-JP", "X"}));
}

TEST(FontNames, KeysAndAliasesOfTheExampleFont) {
    auto bytes = font({{"name", name_table({{16, "Example Grotesk"}, {17, "Black"}, {1, "Example Grotesk Black"},
                                           {2, "Regular"}, {6, "ExampleGrotesk-Black"}})}});
    auto face = sfnt::Face::open(bytes, 0);
    auto styles = face_styles(*face);
    ASSERT_EQ(styles.size(), 1u);
    const FaceStyle& s = styles[0];
    EXPECT_EQ(s.family, "Example Grotesk");
    EXPECT_EQ(s.style, "Black");
    EXPECT_EQ(s.keys.family_keys, std::vector<std::string>{"examplegrotesk"});
    EXPECT_EQ(s.keys.style_keys, std::vector<std::string>{"black"});
    EXPECT_EQ(s.keys.legacy_pairs, (std::vector<std::pair<std::string, std::string>>{{"examplegroteskblack", "regular"}}));
    EXPECT_EQ(s.keys.postscript_keys, std::vector<std::string>{"examplegroteskblack"});
    auto aliases = Alias::of(s.family, s.style, s.keys);
    ASSERT_EQ(aliases.size(), 3u);
    EXPECT_EQ(aliases[0], (std::pair<std::string, Alias>{"examplegrotesk", {"Example Grotesk", {}, {}}}));
    EXPECT_EQ(aliases[1], (std::pair<std::string, Alias>{"examplegroteskblack", {"Example Grotesk", "Black", "regular"}}));
    EXPECT_EQ(aliases[2], (std::pair<std::string, Alias>{"examplegroteskblack", {"Example Grotesk", "Black", {}}}));
}

TEST(FontNames, LegacyNamesPairOnlyWithinOneLanguage) {
    auto bytes = font({{"name", name_table({{16, "Foo"}, {17, "Condensed Bold"}, {1, "Foo Condensed"}, {2, "Bold"},
                                           {1, "\xE3\x83\x95", 0x0411}, {2, "\xE5\xA4\xAA", 0x0411},
                                           {16, "Foo"}, {1, "Foo Condensed", 0x0809}})}});
    auto s = face_styles(*sfnt::Face::open(bytes, 0)).at(0);
    EXPECT_EQ(s.keys.family_keys, std::vector<std::string>{"foo"});
    EXPECT_EQ(s.keys.style_keys, std::vector<std::string>{"condensedbold"});
    EXPECT_EQ(s.keys.legacy_pairs, (std::vector<std::pair<std::string, std::string>>{
                                       {"foocondensed", "bold"}, {"\xE3\x83\x95", "\xE5\xA4\xAA"}}));
    // Without typographic names the legacy names are the family keys.
    auto plain = face_styles(*sfnt::Face::open(font({{"name", name_table(names("Foo"))}}), 0)).at(0);
    EXPECT_EQ(plain.style, "Regular");
    EXPECT_EQ(plain.keys.family_keys, std::vector<std::string>{"foo"});
    EXPECT_EQ(plain.keys.style_keys, std::vector<std::string>{"regular"});
    EXPECT_TRUE(plain.keys.legacy_pairs.empty());
}

TEST(FontNames, LocalFamily) {
    auto ja = face_styles(*sfnt::Face::open(
        font({{"name", name_table({{1, "Hiragino"}, {1, "\xE3\x83\x92", 0x0411}})}}), 0)).at(0);
    EXPECT_EQ(ja.local_family, "\xE3\x83\x92");
    auto gb = face_styles(*sfnt::Face::open(font({{"name", name_table({{1, "Foo"}, {1, "Foo UK", 0x0809}})}}), 0)).at(0);
    EXPECT_EQ(gb.local_family, std::nullopt);
}

TEST(FaceStyles, NamedInstances) {
    std::vector<NameRec> n = names("Var", "Regular");
    n.push_back({256, "Regular"});
    n.push_back({257, "Bold"});
    n.push_back({258, "Black"});
    n.push_back({259, "Book"});
    n.push_back({260, "Slanted"});
    n.push_back({25, "VarPS"});
    auto bytes = font({{"name", name_table(n)},
                       {"fvar", fvar_table({{"wght", 100, 400, 900}, {"slnt", -10, 0, 0}},
                                           {{256, {400, 0}}, {257, {700, 0}}, {258, {1200, 0}}, {257, {800, 0}},
                                            {259, {400, 0}}, {260, {0.5, -10}}})}});
    auto styles = face_styles(*sfnt::Face::open(bytes, 0));
    ASSERT_EQ(styles.size(), 4u);
    EXPECT_EQ(styles[0].style, "Regular");
    EXPECT_TRUE(styles[0].variations.empty());
    // "Book" sits at the default: more keys for the default style, no style.
    EXPECT_NE(std::find(styles[0].keys.style_keys.begin(), styles[0].keys.style_keys.end(), "book"),
              styles[0].keys.style_keys.end());
    EXPECT_NE(std::find(styles[0].keys.postscript_keys.begin(), styles[0].keys.postscript_keys.end(), "varpsbook"),
              styles[0].keys.postscript_keys.end());
    EXPECT_EQ(styles[1].style, "Bold");
    EXPECT_EQ(styles[1].weight, 700.0f);
    EXPECT_FALSE(styles[1].italic);
    EXPECT_EQ(styles[1].keys.postscript_keys, std::vector<std::string>{"varpsbold"});
    EXPECT_EQ(styles[1].keys.family_keys, styles[0].keys.family_keys);
    EXPECT_TRUE(styles[1].keys.legacy_pairs.empty());
    EXPECT_EQ(styles[2].style, "Black");
    EXPECT_EQ(styles[2].weight, 1000.0f);  // wght 1200 clamped to 1..1000
    EXPECT_EQ(styles[3].style, "Slanted");
    EXPECT_EQ(styles[3].weight, 1.0f);  // wght 0.5
    EXPECT_TRUE(styles[3].italic);  // slnt -10

    // More than 64 axes: the default style alone.
    std::vector<Axis> many(65, Axis{"wght", 100, 400, 900});
    auto wide = font({{"name", name_table(n)}, {"fvar", fvar_table(many, {})}});
    EXPECT_EQ(face_styles(*sfnt::Face::open(wide, 0)).size(), 1u);
    // No family name: no styles at all.
    EXPECT_TRUE(face_styles(*sfnt::Face::open(font({{"name", name_table({{2, "Bold"}})}}), 0)).empty());
}
