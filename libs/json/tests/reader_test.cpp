#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_json {
namespace {

// A reader under test, reduced to "ok" or its error.
using Probe = std::function<std::optional<Error>(ValueRef)>;

template <class F>
Probe probe(F read) {
    return [read](ValueRef v) -> std::optional<Error> {
        auto r = read(v);
        if (r.has_value()) return std::nullopt;
        return r.error();
    };
}

struct ReadCase {
    std::string text;
    std::string error;     // "" when the read succeeds
    std::string position;  // " at line .. column .." for the text source
};

// Runs every case on the text tree and on the in-memory value of the same
// text: the same sentence, with the position only from text.
void run_cases(const Probe& read, const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto tree = Tree::parse(c.text);
        ASSERT_TRUE(tree.has_value()) << tree.error().message();
        const auto from_text = read(tree->root());
        const nlohmann::json value = nlohmann::json::parse(c.text);
        const auto from_value = read(ValueRef(value));
        if (c.error.empty()) {
            EXPECT_FALSE(from_text.has_value()) << from_text->message();
            EXPECT_FALSE(from_value.has_value()) << from_value->message();
            continue;
        }
        ASSERT_TRUE(from_text.has_value());
        EXPECT_EQ(from_text->message(), c.error + c.position);
        EXPECT_EQ(from_text->category(), Category::Data);
        ASSERT_TRUE(from_value.has_value());
        EXPECT_EQ(from_value->message(), c.error);
    }
}

TEST(ReadPrimitive, Numbers) {
    run_cases(probe(read_f64), {
                                   {"1.5", "", ""},
                                   {"-7", "", ""},
                                   {"\"1\"", "invalid type: string \"1\", expected f64", " at line 1 column 1"},
                                   {"null", "invalid type: unit value, expected f64", " at line 1 column 1"},
                                   {"\n [1]", "invalid type: sequence, expected f64", " at line 2 column 2"},
                               });
    run_cases(probe(read_f32), {{"{}", "invalid type: map, expected f32", " at line 1 column 1"}});
    run_cases(probe(read_u8), {
                                  {"255", "", ""},
                                  {"300", "invalid value: integer `300`, expected u8", " at line 1 column 1"},
                                  {"-1", "invalid value: integer `-1`, expected u8", " at line 1 column 1"},
                                  {"1.5", "invalid type: floating point `1.5`, expected u8", " at line 1 column 1"},
                                  {"2.0", "invalid type: floating point `2.0`, expected u8", " at line 1 column 1"},
                                  {"1e20", "invalid type: floating point `100000000000000000000.0`, expected u8",
                                   " at line 1 column 1"},
                                  {"true", "invalid type: boolean `true`, expected u8", " at line 1 column 1"},
                              });
    run_cases(probe(read_i32), {
                                   {"-2147483648", "", ""},
                                   {"2147483648", "invalid value: integer `2147483648`, expected i32",
                                    " at line 1 column 1"},
                                   {"-2147483649", "invalid value: integer `-2147483649`, expected i32",
                                    " at line 1 column 1"},
                               });
    run_cases(probe(read_i64), {{"9223372036854775808",
                                 "invalid value: integer `9223372036854775808`, expected i64", " at line 1 column 1"}});
    run_cases(probe(read_u64), {{"18446744073709551615", "", ""}});
}

TEST(ReadPrimitive, BoolStringUnit) {
    run_cases(probe(read_bool), {{"false", "", ""},
                                 {"0", "invalid type: integer `0`, expected a boolean", " at line 1 column 1"}});
    run_cases(probe(read_string), {
                                      {"\"x\"", "", ""},
                                      {"  {}", "invalid type: map, expected a string", " at line 1 column 3"},
                                      {"-0.5", "invalid type: floating point `-0.5`, expected a string",
                                       " at line 1 column 1"},
                                  });
    run_cases(probe(read_unit), {{"null", "", ""},
                                 {"{}", "invalid type: map, expected unit", " at line 1 column 1"}});
    // Only buffered content lets an empty object stand for a unit.
    auto tree = Tree::parse("{}");
    EXPECT_TRUE(read_unit(tree->root().as_buffered()).has_value());
}

TEST(ReadPrimitive, StringsInMessagesAreQuotedAndEscaped) {
    run_cases(probe(read_f64), {{R"("a\"b\\c\nd")", R"(invalid type: string "a\"b\\c\nd", expected f64)",
                                 " at line 1 column 1"}});
}

constexpr std::string_view KINDS[] = {"Corner", "Smooth"};

TEST(ReadEnum, UnitVariantsByName) {
    run_cases(probe([](ValueRef v) { return read_unit_variant(v, KINDS); }),
              {
                  {"\"Smooth\"", "", ""},
                  {R"({"Smooth": null})", "", ""},
                  {"\"smooth\"", "unknown variant `smooth`, expected `Corner` or `Smooth`", " at line 1 column 1"},
                  {R"({"Round": null})", "unknown variant `Round`, expected `Corner` or `Smooth`",
                   " at line 1 column 2"},
                  {"{}", "invalid value: map, expected map with a single key", " at line 1 column 1"},
                  {R"({"Corner": null, "Smooth": null})", "invalid value: map, expected map with a single key",
                   " at line 1 column 1"},
                  {R"({"Smooth": 1})", "invalid type: integer `1`, expected unit", " at line 1 column 12"},
                  {R"({"Smooth": {}})", "invalid type: map, expected unit", " at line 1 column 12"},
                  {"null", "invalid type: unit value, expected string or map", " at line 1 column 1"},
                  {"2", "invalid type: integer `2`, expected string or map", " at line 1 column 1"},
                  {"[\"Smooth\"]", "invalid type: sequence, expected string or map", " at line 1 column 1"},
              });
    auto tree = Tree::parse(R"({"Smooth": {}})");
    EXPECT_EQ(read_unit_variant(tree->root().as_buffered(), KINDS).value(), 1u);
}

TEST(ReadEnum, UnknownVariantListsEveryName) {
    constexpr std::string_view none[] = {"x"};
    constexpr std::string_view three[] = {"a", "b", "c"};
    EXPECT_EQ(Error::unknown_variant("z", std::span<const std::string_view>()).message(),
              "unknown variant `z`, there are no variants");
    EXPECT_EQ(Error::unknown_variant("z", none).message(), "unknown variant `z`, expected `x`");
    EXPECT_EQ(Error::unknown_variant("z", three).message(), "unknown variant `z`, expected one of `a`, `b`, `c`");
}

constexpr std::string_view MODELS[] = {"rgb", "cmyk", "gray", "lab"};

// The tag's variant and the keys left in the body, or the error.
std::optional<Error> tagged_probe(ValueRef v, std::string* body_keys) {
    auto t = read_tagged(v, "model", "Color", MODELS);
    if (!t) return t.error();
    body_keys->assign(MODELS[t->variant]);
    if (t->body.is_object()) {
        for (const Member& m : t->body.members()) *body_keys += " " + std::string(m.key);
    } else {
        for (ValueRef e : t->body.elements()) *body_keys += " " + std::to_string(e.as_unsigned());
    }
    *body_keys += t->body.buffered() ? " (buffered)" : "";
    return std::nullopt;
}

TEST(ReadTagged, TagAnywhereAndTheRestBuffered) {
    std::string keys;
    const Probe read = [&](ValueRef v) { return tagged_probe(v, &keys); };
    for (const char* text : {R"({"model": "rgb", "r": 1, "g": 2})", R"({"r": 1, "model": "rgb", "g": 2})",
                             R"({"r": 1, "g": 2, "model": "rgb"})"}) {
        SCOPED_TRACE(text);
        auto tree = Tree::parse(text);
        EXPECT_FALSE(read(tree->root()).has_value());
        EXPECT_EQ(keys, "rgb r g (buffered)");
        EXPECT_EQ(tree->root().without_key("model").size(), 2u);
    }
    auto tree = Tree::parse(R"(["gray", 5, 6])");
    EXPECT_FALSE(read(tree->root()).has_value());
    EXPECT_EQ(keys, "gray 5 6 (buffered)");
    EXPECT_EQ(tree->root().without_first().size(), 2u);
    // A record tagged inside the body of another takes the next element.
    auto nested = Tree::parse(R"(["rgb", "lab", 8, 9])");
    auto outer = read_tagged(nested->root(), "model", "Color", MODELS);
    EXPECT_FALSE(read(outer->body).has_value());
    EXPECT_EQ(keys, "lab 8 9 (buffered)");
    const nlohmann::json value = nlohmann::json::parse(R"(["lab", 7])");
    EXPECT_FALSE(read(ValueRef(value)).has_value());
    EXPECT_EQ(keys, "lab 7 (buffered)");

    run_cases(read, {
                        {"{}", "missing field `model`", " at line 1 column 1"},
                        {"[]", "missing field `model`", " at line 1 column 1"},
                        {R"({"model": "RGB"})", "unknown variant `RGB`, expected one of `rgb`, `cmyk`, `gray`, `lab`",
                         " at line 1 column 11"},
                        {R"("#ff0000")", "invalid type: string \"#ff0000\", expected internally tagged enum Color",
                         " at line 1 column 1"},
                        {"null", "invalid type: unit value, expected internally tagged enum Color",
                         " at line 1 column 1"},
                        {R"({"model": 2})", "invalid type: integer `2`, expected variant identifier",
                         " at line 1 column 11"},
                    });
}

TEST(ReadTagged, RepeatedTagAndNumberedTags) {
    std::string keys;
    auto tree = Tree::parse("{\"model\": \"rgb\",\n \"model\": \"gray\"}");
    auto error = tagged_probe(tree->root(), &keys);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), "duplicate field `model` at line 2 column 2");

    // Inside an enclosing tagged record (buffered) a tag may be the model number.
    auto numbered = Tree::parse(R"({"model": 2, "k": 1})");
    EXPECT_FALSE(tagged_probe(numbered->root().as_buffered(), &keys).has_value());
    EXPECT_EQ(keys, "gray k (buffered)");
    auto too_big = Tree::parse(R"({"model": 4})");
    EXPECT_EQ(tagged_probe(too_big->root().as_buffered(), &keys)->message(),
              "invalid value: integer `4`, expected variant index 0 <= i < 4 at line 1 column 11");
    auto negative = Tree::parse(R"({"model": -1})");
    EXPECT_EQ(tagged_probe(negative->root().as_buffered(), &keys)->message(),
              "invalid type: integer `-1`, expected variant identifier at line 1 column 11");
}

TEST(ReadSequence, LengthsAndVectors) {
    run_cases(probe([](ValueRef v) { return expect_length(v, 2); }),
              {
                  {"[1, 2]", "", ""},
                  {"[1]", "invalid length 1, expected an array of length 2", " at line 1 column 1"},
                  {"[1, 2, 3]", "invalid length 3, expected fewer elements in array", " at line 1 column 1"},
                  {"{}", "invalid type: map, expected a sequence", " at line 1 column 1"},
              });
    run_cases(probe([](ValueRef v) { return read_vec<double>(v, read_f64); }),
              {
                  {"[]", "", ""},
                  {"[1, 2.5]", "", ""},
                  {"[1, \"x\"]", "invalid type: string \"x\", expected f64", " at line 1 column 5"},
                  {"null", "invalid type: unit value, expected a sequence", " at line 1 column 1"},
              });
    auto three = Tree::parse("[1, 2, 3]");
    EXPECT_EQ(expect_length(three->root().as_buffered(), 2).error().message(),
              "invalid length 3, expected 2 elements in sequence at line 1 column 1");
    auto tree = Tree::parse("[null, 3]");
    std::vector<std::optional<double>> got;
    for (ValueRef e : tree->root().elements()) {
        got.push_back(read_option<double>(e, read_f64).value());
    }
    EXPECT_EQ(got, (std::vector<std::optional<double>>{std::nullopt, 3.0}));
}

// A hand-written reader in the style of a record with a quirk: "x" and "y"
// may repeat (last wins).
TEST(WalkFields, RepeatsRefusedOrLastWins) {
    constexpr std::string_view keys[] = {"x", "y"};
    auto tree = Tree::parse(R"({"x": 1, "z": [1, {"x": 9}], "x": 3, "y": 2})");
    double xy[2] = {0, 0};
    const auto store = [&](std::size_t i, ValueRef v) -> Result<void> {
        xy[i] = TARNOLITE_TRY(read_f64(v));
        return {};
    };
    auto seen = walk_fields(tree->root(), keys, store, Repeats::LastWins);
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->test(0) && seen->test(1));
    EXPECT_EQ(xy[0], 3.0);
    EXPECT_EQ(xy[1], 2.0);
    auto refused = walk_fields(tree->root(), keys, store);
    EXPECT_EQ(refused.error().message(), "duplicate field `x` at line 1 column 30");
}

// ---- a record declared by its field list

enum class Shade : unsigned char { Light, Dark };
constexpr std::string_view SHADES[] = {"Light", "Dark"};

struct Sample {
    double width = 0;
    std::optional<std::string> label;
    std::vector<float> stops;
    Shade shade = Shade::Light;
    bool operator==(const Sample&) const = default;
};

Result<Shade> read_shade(ValueRef v) { return read_enum<Shade>(v, SHADES); }
void write_shade(Writer& w, const Shade& s) { w.string(SHADES[static_cast<std::size_t>(s)]); }

constexpr FieldDef SAMPLE_FIELDS[] = {
    field<&Sample::width>("width"),
    field<&Sample::label>("label", Presence::Optional, Omit::WhenEmpty),
    field<&Sample::stops>("stops", Presence::Optional, Omit::WhenEmpty),
    custom_field<&Sample::shade, read_shade, write_shade>("shade", Presence::Optional, Omit::WhenDefault),
};
constexpr RecordFields SAMPLE{"Sample", SAMPLE_FIELDS};

TEST(Record, ReadsBothFormsAndWritesOnlyWhatIsNeeded) {
    auto tree = Tree::parse(R"([{"stops": [0.1, 1], "width": 2, "other": {"x": []}, "shade": "Dark"},
                               [3], [3, null, [0.5], {"Light": null}]])");
    ASSERT_TRUE(tree.has_value());
    std::vector<Sample> samples;
    for (ValueRef e : tree->root().elements()) samples.push_back(read_record<Sample>(e, SAMPLE).value());
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0], (Sample{2.0, std::nullopt, {0.1f, 1.0f}, Shade::Dark}));
    EXPECT_EQ(samples[1], (Sample{3.0, std::nullopt, {}, Shade::Light}));
    EXPECT_EQ(samples[2], (Sample{3.0, std::nullopt, {0.5f}, Shade::Light}));

    std::string text;
    {
        Writer w(text, Writer::Layout::Compact);
        w.begin_array();
        write_record(w, SAMPLE, samples[0]);
        write_record(w, SAMPLE, Sample{1.5, "a", {}, Shade::Light});
        w.end_array();
    }
    EXPECT_EQ(text, R"([{"width":2.0,"stops":[0.1,1.0],"shade":"Dark"},{"width":1.5,"label":"a"}])");
    nlohmann::json value;
    {
        Writer w(value);
        write_record(w, SAMPLE, samples[0]);
    }
    EXPECT_EQ(read_record<Sample>(ValueRef(value), SAMPLE).value(), samples[0]);
}

TEST(Record, Errors) {
    run_cases(probe([](ValueRef v) { return read_record<Sample>(v, SAMPLE); }),
              {
                  {"{}", "missing field `width`", " at line 1 column 1"},
                  {"[]", "invalid length 0, expected struct Sample with 4 elements", " at line 1 column 1"},
                  {"[1, null, [], \"Dark\", 5]", "invalid length 5, expected fewer elements in array",
                   " at line 1 column 1"},
                  {"\"w\"", "invalid type: string \"w\", expected struct Sample", " at line 1 column 1"},
                  {R"({"width": 1, "stops": 1})", "invalid type: integer `1`, expected a sequence",
                   " at line 1 column 23"},
                  {R"({"width": 1, "shade": "dark"})", "unknown variant `dark`, expected `Light` or `Dark`",
                   " at line 1 column 23"},
                  {R"({"Width": 1})", "missing field `width`", " at line 1 column 1"},
              });
    auto five = Tree::parse("[1, null, [], \"Dark\", 5]");
    EXPECT_EQ(read_record<Sample>(five->root().as_buffered(), SAMPLE).error().message(),
              "invalid length 5, expected 4 elements in sequence at line 1 column 1");
    auto tree = Tree::parse("{\"width\": 1,\n\"width\": 2}");
    EXPECT_EQ(read_record<Sample>(tree->root(), SAMPLE).error().message(),
              "duplicate field `width` at line 2 column 1");
}

}  // namespace
}  // namespace tarnolite_json
