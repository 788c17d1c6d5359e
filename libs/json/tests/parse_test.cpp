#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/json/equality.hpp"
#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_json {
namespace {

struct ErrorCase {
    std::string text;
    std::string message;
};

// Malformed texts and the exact message both parsers give.
const std::vector<ErrorCase> SYNTAX_ERRORS = {
    {"", "EOF while parsing a value at line 1 column 0"},
    {"   ", "EOF while parsing a value at line 1 column 3"},
    {"[", "EOF while parsing a list at line 1 column 1"},
    {"[1", "EOF while parsing a list at line 1 column 2"},
    {"[1,", "EOF while parsing a value at line 1 column 3"},
    {"{", "EOF while parsing an object at line 1 column 1"},
    {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
    {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
    {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
    {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
    {"\"abc", "EOF while parsing a string at line 1 column 4"},
    {"\"ab\\", "EOF while parsing a string at line 1 column 4"},
    {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
    {"[1,]", "trailing comma at line 1 column 4"},
    {"{\"a\":1,}", "trailing comma at line 1 column 8"},
    {"[1 2]", "expected `,` or `]` at line 1 column 4"},
    {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
    {"{\"a\" 1}", "expected `:` at line 1 column 6"},
    {"{1:2}", "key must be a string at line 1 column 2"},
    {"{\"a\":1,2:3}", "key must be a string at line 1 column 8"},
    {"{,}", "key must be a string at line 1 column 2"},
    {"nul", "EOF while parsing a value at line 1 column 3"},
    {"nulx", "expected ident at line 1 column 4"},
    {"tru e", "expected ident at line 1 column 4"},
    {"fals", "EOF while parsing a value at line 1 column 4"},
    {"x", "expected value at line 1 column 1"},
    {"[1,,2]", "expected value at line 1 column 4"},
    {"[1,2]x", "trailing characters at line 1 column 6"},
    {"1 2", "trailing characters at line 1 column 3"},
    {"truex", "trailing characters at line 1 column 5"},
    {"01", "invalid number at line 1 column 2"},
    {"-", "EOF while parsing a value at line 1 column 1"},
    {"-a", "invalid number at line 1 column 2"},
    {"1.", "EOF while parsing a value at line 1 column 2"},
    {"1.e5", "invalid number at line 1 column 3"},
    {"1e", "EOF while parsing a value at line 1 column 2"},
    {"1e+x", "invalid number at line 1 column 4"},
    {"[1e400]", "number out of range at line 1 column 6"},
    {"-1.5e309", "number out of range at line 1 column 8"},
    {"\"\\x\"", "invalid escape at line 1 column 3"},
    {"\"\\u12G4\"", "invalid escape at line 1 column 7"},
    {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
    {"\"\\uD800\"", "unexpected end of hex escape at line 1 column 8"},
    {"\"\\uD800\\n\"", "unexpected end of hex escape at line 1 column 9"},
    {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
    {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
    {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
    {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
    {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 5"},  // an encoded surrogate
    {"{\n  \"a\": [1,\n  2,,]\n}", "expected value at line 3 column 5"},
    {"[\"a\"\n", "EOF while parsing a list at line 2 column 0"},
};

TEST(Parse, SyntaxErrorsOfBothParsers) {
    for (const ErrorCase& c : SYNTAX_ERRORS) {
        SCOPED_TRACE(c.text);
        auto tree = Tree::parse(c.text);
        ASSERT_FALSE(tree.has_value());
        EXPECT_EQ(tree.error().message(), c.message);
        nlohmann::json value;
        auto parsed = parse_value(c.text, value);
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error().message(), c.message);
    }
}

TEST(Parse, ErrorCategories) {
    EXPECT_EQ(Tree::parse("[").error().category(), Category::Eof);
    EXPECT_EQ(Tree::parse("[1,]").error().category(), Category::Syntax);
    EXPECT_EQ(Tree::parse("[1,]").error().text(), "trailing comma");
    EXPECT_EQ(Tree::parse("[1,]").error().position(), (Position{1, 4}));
}

std::string nested(int depth, const std::string& open, const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += "0";
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

TEST(Parse, NestingLimit) {
    nlohmann::json value;
    for (const auto& [open, close, prefix] :
         std::vector<std::tuple<std::string, std::string, std::size_t>>{{"[", "]", 1}, {"{\"k\":", "}", 5}}) {
        SCOPED_TRACE(open);
        const std::string deepest = nested(127, open, close);
        EXPECT_TRUE(Tree::parse(deepest).has_value());
        EXPECT_TRUE(parse_value(deepest, value).has_value());
        const std::string too_deep = nested(128, open, close);
        const std::string message =
            "recursion limit exceeded at line 1 column " + std::to_string(127 * prefix + 1);
        EXPECT_EQ(Tree::parse(too_deep).error().message(), message);
        EXPECT_EQ(parse_value(too_deep, value).error().message(), message);
    }
    // The limit is an option that tests can lower.
    EXPECT_TRUE(Tree::parse("[[[0]]]", {.max_depth = 3}).has_value());
    EXPECT_EQ(Tree::parse("[[[[]]]]", {.max_depth = 3}).error().message(),
              "recursion limit exceeded at line 1 column 4");
    EXPECT_EQ(Tree::parse("[{}]", {.max_depth = 1}).error().message(),
              "recursion limit exceeded at line 1 column 2");
}

TEST(Tree, KeepsMemberOrderDuplicatesAndPositions) {
    const std::string text = "{\"b\": 1,\n \"a\": [true, null],\n \"b\": \"x\"}";
    auto tree = Tree::parse(text);
    ASSERT_TRUE(tree.has_value());
    std::vector<std::string> keys;
    for (const Member& m : tree->root().members()) keys.emplace_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_EQ(tree->root().size(), 3u);
    EXPECT_EQ(tree->root().find("b")->as_unsigned(), 1u);
    const ValueRef a = *tree->root().find("a");
    EXPECT_EQ(a.position(), (Position{2, 7}));
    std::vector<Kind> kinds;
    for (ValueRef e : a.elements()) kinds.push_back(e.kind());
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Bool, Kind::Null}));
    EXPECT_FALSE(tree->root().find("c").has_value());
}

TEST(Tree, NumberKindsAndText) {
    struct Case {
        const char* text;
        Kind kind;
        double value;
    };
    const Case cases[] = {
        {"5", Kind::Unsigned, 5},
        {"-5", Kind::Negative, -5},
        {"5.0", Kind::Float, 5},
        {"-0", Kind::Float, -0.0},
        {"18446744073709551615", Kind::Unsigned, 18446744073709551615.0},
        {"18446744073709551616", Kind::Float, 18446744073709551616.0},
        {"-9223372036854775808", Kind::Negative, -9223372036854775808.0},
        {"-9223372036854775809", Kind::Float, -9223372036854775809.0},
        {"1.50E+1", Kind::Float, 15},
        {"0e99999999999999999999", Kind::Float, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = std::string("[") + c.text + "]";
        auto tree = Tree::parse(text);
        ASSERT_TRUE(tree.has_value()) << tree.error().message();
        const ValueRef v = *tree->root().elements().begin();
        EXPECT_EQ(v.kind(), c.kind);
        EXPECT_EQ(v.number_text(), c.text);
        if (c.kind == Kind::Float) {
            EXPECT_EQ(std::signbit(v.as_float()), std::signbit(c.value));
        }
    }
    auto big = Tree::parse("18446744073709551615");
    EXPECT_EQ(big->root().as_unsigned(), 18446744073709551615ull);
    auto min = Tree::parse("-9223372036854775808");
    EXPECT_EQ(min->root().as_negative(), std::numeric_limits<std::int64_t>::min());
}

TEST(Tree, StringsViewTheTextOrDecodeEscapes) {
    const std::string text = R"(["plain", "a\nb\u00e9\ud83d\ude00\/", "", "caf)" "\xc3\xa9" R"("])";
    auto tree = Tree::parse(text);
    ASSERT_TRUE(tree.has_value()) << tree.error().message();
    std::vector<std::string_view> strings;
    for (ValueRef e : tree->root().elements()) strings.push_back(e.as_string());
    ASSERT_EQ(strings.size(), 4u);
    EXPECT_EQ(strings[0], "plain");
    EXPECT_GE(strings[0].data(), text.data());  // no copy for a plain string
    EXPECT_LT(strings[0].data(), text.data() + text.size());
    EXPECT_EQ(strings[1], "a\nb\xc3\xa9\xf0\x9f\x98\x80/");
    EXPECT_EQ(strings[2], "");
    EXPECT_EQ(strings[3], "caf\xc3\xa9");
}

TEST(ParseValue, LastOfRepeatedKeysWinsAndKindsAreKept) {
    nlohmann::json v;
    ASSERT_TRUE(parse_value(R"({"b": 1, "a": [1, -1, 1.0, "s\t"], "b": {"c": null}})", v).has_value());
    EXPECT_EQ(v.size(), 2u);
    EXPECT_TRUE(v["b"].is_object());
    EXPECT_TRUE(v["a"][0].is_number_unsigned());
    EXPECT_TRUE(v["a"][1].is_number_integer());
    EXPECT_TRUE(v["a"][2].is_number_float());
    EXPECT_EQ(v["a"][3], "s\t");
    // The same text through the tree and back into a value gives the same value.
    const std::string text = R"({"z": [1, 2.5, {"y": false}], "x": "\u0041", "w": -3})";
    nlohmann::json direct;
    ASSERT_TRUE(parse_value(text, direct).has_value());
    nlohmann::json via_tree;
    Tree::parse(text)->root().to_json(via_tree);
    EXPECT_TRUE(json_equal(direct, via_tree));
    EXPECT_TRUE(json_equal(direct, nlohmann::json::parse(text)));
}

TEST(Equality, IntegersNeverEqualFloats) {
    using nlohmann::json;
    EXPECT_FALSE(json_equal(json(1), json(1.0)));
    EXPECT_FALSE(json_equal(json::parse(R"({"a":[1]})"), json::parse(R"({"a":[1.0]})")));
    EXPECT_TRUE(json_equal(json(5u), json(5)));
    EXPECT_TRUE(json_equal(json(0.0), json(-0.0)));
    EXPECT_FALSE(json_equal(json(-1), json(18446744073709551615u)));
    EXPECT_TRUE(json_equal(json::parse(R"({"a":[1,2.5,"x"],"b":null})"), json::parse(R"({"b":null,"a":[1,2.5,"x"]})")));
    EXPECT_FALSE(json_equal(json::parse(R"({"a":1})"), json::parse(R"({"b":1})")));
    EXPECT_FALSE(json_equal(json::parse("[1,2]"), json::parse("[1]")));
}

}  // namespace
}  // namespace tarnolite_json

namespace tarnolite_json {
namespace {

// Mutated texts: our parser accepts exactly what nlohmann's strict parser
// accepts and builds the same value (numbers that overflow a double and "-0",
// which the two read differently by design, are kept out of the alphabet).
TEST(Parse, AgreesWithNlohmannOnMutatedTexts) {
    const unsigned seed = 31337;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const std::vector<std::string> seeds = {
        R"({"a": [1, 2.5, -3, true, false, null], "b": {"c": "d\n\u00e9"}, "e": []})",
        R"([{"p": [0.5, 1e3]}, {"p": [12, 7E-2], "kind": "Smooth"}, "\ud83d\ude00"])",
        R"({"k": {"k": {"k": [[], {}, "x\\y\"z"]}}, "n": 18446744073709551616})",
    };
    const std::string alphabet = "{}[],:\" \n\t\\u0123456789.eE+-truefalsnl\x01\xc3\xa9\xff";
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = seeds[rng() % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0: text.erase(at, 1); break;
                case 1: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
                default: text[at] = alphabet[rng() % alphabet.size()]; break;
            }
        }
        if (text.find("-0") != std::string::npos) continue;
        nlohmann::json ours;
        const bool ok = parse_value(text, ours).has_value();
        const auto tree = Tree::parse(text);
        ASSERT_EQ(tree.has_value(), ok) << text;
        const nlohmann::json theirs = nlohmann::json::parse(text, nullptr, false);
        ASSERT_EQ(ok, !theirs.is_discarded()) << text;
        if (!ok) continue;
        ++accepted;
        ASSERT_TRUE(json_equal(ours, theirs)) << text;
        nlohmann::json via_tree;
        tree->root().to_json(via_tree);
        ASSERT_TRUE(json_equal(via_tree, theirs)) << text;
    }
    EXPECT_GT(accepted, 1000);
}

}  // namespace
}  // namespace tarnolite_json
