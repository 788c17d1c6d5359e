#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/json/writer.hpp"

namespace tarnolite_json {
namespace {

// One record written through every sink: keys in call order, nested
// containers, both empty containers, every scalar kind.
void write_sample(Writer& w) {
    w.begin_object();
    w.key("name");
    w.string("a \"b\"\n");
    w.key("points");
    w.begin_array();
    w.begin_array();
    w.f64(1.0);
    w.f64(-2.5);
    w.end_array();
    w.end_array();
    w.key("empty");
    w.begin_object();
    w.end_object();
    w.key("none");
    w.begin_array();
    w.end_array();
    w.key("flags");
    w.begin_array();
    w.boolean(true);
    w.null();
    w.i64(-3);
    w.u64(18446744073709551615ull);
    w.f32(0.25f);
    w.end_array();
    w.end_object();
}

TEST(Writer, CompactText) {
    std::string out;
    Writer w(out, Writer::Layout::Compact);
    write_sample(w);
    EXPECT_EQ(out,
              R"({"name":"a \"b\"\n","points":[[1.0,-2.5]],"empty":{},"none":[],)"
              R"("flags":[true,null,-3,18446744073709551615,0.25]})");
}

TEST(Writer, PrettyText) {
    std::string out;
    Writer w(out, Writer::Layout::Pretty);
    write_sample(w);
    EXPECT_EQ(out, R"({
  "name": "a \"b\"\n",
  "points": [
    [
      1.0,
      -2.5
    ]
  ],
  "empty": {},
  "none": [],
  "flags": [
    true,
    null,
    -3,
    18446744073709551615,
    0.25
  ]
})");
}

TEST(Writer, InMemoryValueSortsKeys) {
    nlohmann::json value;
    {
        Writer w(value);
        write_sample(w);
    }
    EXPECT_TRUE(value["flags"][3].is_number_unsigned());
    EXPECT_TRUE(value["flags"][2].is_number_integer());
    EXPECT_EQ(to_compact_text(value),
              R"({"empty":{},"flags":[true,null,-3,18446744073709551615,0.25],"name":"a \"b\"\n",)"
              R"("none":[],"points":[[1.0,-2.5]]})");
    EXPECT_EQ(to_pretty_text(nlohmann::json::parse(R"({"b":[],"a":{"c":1}})")), R"({
  "a": {
    "c": 1
  },
  "b": []
})");
}

TEST(Writer, InMemoryValuesEmbeddedInText) {
    const nlohmann::json params = nlohmann::json::parse(R"({"b": [1], "a": {}})");
    std::string out;
    {
        Writer w(out, Writer::Layout::Pretty);
        w.begin_object();
        w.key("params");
        w.value(params);
        w.key("list");
        w.begin_array();
        w.value(nlohmann::json(1.5));
        w.value(nlohmann::json::array());
        w.end_array();
        w.end_object();
    }
    EXPECT_EQ(out, R"({
  "params": {
    "a": {},
    "b": [
      1
    ]
  },
  "list": [
    1.5,
    []
  ]
})");
    std::string compact;
    {
        Writer w(compact, Writer::Layout::Compact);
        w.begin_array();
        w.value(params);
        w.i64(2);
        w.end_array();
    }
    EXPECT_EQ(compact, R"([{"a":{},"b":[1]},2])");
}

TEST(Writer, ScalarsAtTheRoot) {
    EXPECT_EQ(to_compact_text(nlohmann::json(3.0)), "3.0");
    EXPECT_EQ(to_pretty_text(nlohmann::json("x")), "\"x\"");
    EXPECT_EQ(to_compact_text(nlohmann::json::array()), "[]");
    nlohmann::json value;
    {
        Writer w(value);
        w.f64(std::numeric_limits<double>::quiet_NaN());
    }
    EXPECT_TRUE(value.is_null());
}

TEST(Writer, StringEscapes) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\", R"("q\"b\\")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x7f/", "\"\x7f/\""},
        {"caf\xc3\xa9 \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xf0\x9f\x98\x80\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        std::string out;
        append_json_string(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

TEST(Writer, KeysOfInMemoryValueLastOneWins) {
    nlohmann::json value;
    {
        Writer w(value);
        w.begin_object();
        w.key("k");
        w.i64(1);
        w.key("k");
        w.i64(2);
        w.end_object();
    }
    EXPECT_EQ(to_compact_text(value), R"({"k":2})");
}

}  // namespace
}  // namespace tarnolite_json
