// The record engine: field lists driving reading, writing and equality.
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/json/record.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_json {
namespace {

// A record with one field of every kind the engine knows.
struct Entry {
    std::string name;
    double weight = 1.0;
    std::vector<int> ids;  // fallible writer: negative identifiers refused
    std::string note;      // read only: never written back
    nlohmann::json extra = nlohmann::json::object();
    int cache = 0;  // in memory only
    bool operator==(const Entry&) const = default;
};

Result<void> write_ids(Writer& w, const std::vector<int>& ids) {
    w.begin_array();
    for (int id : ids) {
        if (id < 0) return std::unexpected(Error::custom("negative id"));
        w.i64(id);
    }
    w.end_array();
    return {};
}
Result<std::vector<int>> read_ids(ValueRef v) {
    return read_vec<int>(v, [](ValueRef e) -> Result<int> { return TARNOLITE_TRY(read_i32(e)); });
}
Result<void> add_extra(nlohmann::json& extra, std::string_view key, ValueRef v) {
    v.to_json(extra[std::string(key)]);
    return {};
}
const nlohmann::json& extra_members(const nlohmann::json& extra) { return extra; }
bool is_heavy(const double& w) { return w > 100.0; }

constexpr FieldDef ENTRY_FIELDS[] = {
    field<&Entry::name>("name"),
    field<&Entry::weight>("weight").optional().omit(Omit::WhenDefault),
    custom_field<&Entry::ids, read_ids, write_ids>("ids").optional().omit(Omit::WhenEmpty),
    rest_field<&Entry::extra, add_extra, extra_members>(),
    field<&Entry::note>("note").optional().unwritten(),
    memory_field<&Entry::cache>(),
};
constexpr RecordFields ENTRY{"Entry", ENTRY_FIELDS};
constexpr RecordFields ENTRY_OBJECT{"Entry", ENTRY_FIELDS, Forms::ObjectOnly};

std::string compact(const Entry& e) {
    std::string out;
    Writer w(out, Writer::Layout::Compact);
    auto done = try_write_record(w, ENTRY, e);
    return done ? out : "error: " + done.error().message();
}

TEST(RecordEngine, RestFieldsKeepUnknownMembersInPlace) {
    auto tree = Tree::parse(R"({"zeta": [1], "name": "a", "note": "n", "alpha": {"k": 2.5}, "ids": [3, 4]})");
    ASSERT_TRUE(tree.has_value());
    const Entry e = read_record<Entry>(tree->root(), ENTRY).value();
    EXPECT_EQ(e.name, "a");
    EXPECT_EQ(e.ids, (std::vector<int>{3, 4}));
    EXPECT_EQ(e.note, "n");
    EXPECT_EQ(e.extra, nlohmann::json::parse(R"({"alpha": {"k": 2.5}, "zeta": [1]})"));
    // The rest comes at its place in the list, in its own (sorted) order;
    // the read-only note is not written.
    EXPECT_EQ(compact(e), R"({"name":"a","ids":[3,4],"alpha":{"k":2.5},"zeta":[1]})");
}

TEST(RecordEngine, OmissionRules) {
    Entry e;
    e.name = "x";
    EXPECT_EQ(compact(e), R"({"name":"x"})");
    e.weight = 0.5;
    e.ids = {1};
    EXPECT_EQ(compact(e), R"({"name":"x","weight":0.5,"ids":[1]})");
    // A NaN differs from the default: written (as null, which the writer counts).
    e.weight = std::nan("");
    EXPECT_EQ(compact(e), R"({"name":"x","weight":null,"ids":[1]})");
}

TEST(RecordEngine, FallibleFieldsAndTheWatch) {
    struct Watch final : WriteWatch {
        std::vector<std::string> keys;
        bool ended = false;
        std::string refuse;
        Result<void> before_key(std::string_view key) override {
            if (key == refuse) return std::unexpected(Error::custom("refused " + std::string(key)));
            keys.emplace_back(key);
            return {};
        }
        Result<void> at_end() override {
            ended = true;
            return {};
        }
    };
    Entry e;
    e.name = "x";
    e.ids = {1, 2};
    e.extra = {{"b", 1}, {"a", true}};
    std::string out;
    {
        Watch watch;
        Writer w(out, Writer::Layout::Compact);
        ASSERT_TRUE(try_write_record(w, ENTRY, e, &watch).has_value());
        EXPECT_EQ(watch.keys, (std::vector<std::string>{"name", "ids", "a", "b"}));
        EXPECT_TRUE(watch.ended);
    }
    {
        Watch watch;
        watch.refuse = "b";
        Writer w(out, Writer::Layout::Compact);
        EXPECT_EQ(try_write_record(w, ENTRY, e, &watch).error().message(), "refused b");
        EXPECT_FALSE(watch.ended);
    }
    e.ids = {1, -2};
    EXPECT_EQ(compact(e), "error: negative id");
}

TEST(RecordEngine, EqualityFollowsTheList) {
    Entry a;
    a.name = "x";
    Entry b = a;
    EXPECT_TRUE(record_equal(ENTRY, a, b));
    // Every field of the list takes part, the memory-only one included.
    const std::vector<std::function<void(Entry&)>> changes = {
        [](Entry& e) { e.name = "y"; },       [](Entry& e) { e.weight = 2; },
        [](Entry& e) { e.ids = {1}; },        [](Entry& e) { e.note = "n"; },
        [](Entry& e) { e.extra["k"] = 1; },  [](Entry& e) { e.cache = 1; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        Entry c = a;
        changes[i](c);
        EXPECT_FALSE(record_equal(ENTRY, a, c));
    }
    a.weight = std::nan("");
    EXPECT_FALSE(record_equal(ENTRY, a, a));
}

// Surplus array elements, worded by the record's option and where the array stands.
struct Pair {
    double a = 0;
    double b = 0;
    bool operator==(const Pair&) const = default;
};
constexpr FieldDef PAIR_FIELDS[] = {field<&Pair::a>("a"), field<&Pair::b>("b").optional()};

TEST(RecordEngine, SurplusWording) {
    struct Row {
        Surplus style;
        const char* text;     // from text
        const char* buffered;
        const char* memory;
    };
    const Row rows[] = {
        {Surplus::Counted, "invalid length 3, expected fewer elements in array at line 1 column 1",
         "invalid length 3, expected 2 elements in sequence at line 1 column 1",
         "invalid length 3, expected fewer elements in array"},
        {Surplus::BySource, "trailing characters at line 1 column 10",
         "invalid length 3, expected 2 elements in sequence at line 1 column 1",
         "invalid length 3, expected fewer elements in array"},
        {Surplus::FewerElements, "invalid length 3, expected fewer elements in array at line 1 column 1",
         "invalid length 3, expected fewer elements in array at line 1 column 1",
         "invalid length 3, expected fewer elements in array"},
    };
    const std::string text = "[1, 2,   3]";
    auto tree = Tree::parse(text);
    ASSERT_TRUE(tree.has_value());
    const nlohmann::json value = nlohmann::json::parse(text);
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.style));
        const RecordFields shape{"Pair", PAIR_FIELDS, Forms::ObjectOrArray, row.style};
        EXPECT_EQ(read_record<Pair>(tree->root(), shape).error().message(), row.text);
        EXPECT_EQ(read_record<Pair>(tree->root().as_buffered(), shape).error().message(), row.buffered);
        EXPECT_EQ(read_record<Pair>(ValueRef(value), shape).error().message(), row.memory);
    }
}

TEST(RecordEngine, ShortArrayWording) {
    constexpr FieldDef both[] = {field<&Pair::a>("a"), field<&Pair::b>("b")};
    const std::pair<ShortArray, const char*> rows[] = {
        {ShortArray::Struct, "invalid length 1, expected struct Pair with 2 elements at line 1 column 1"},
        {ShortArray::Tuple, "invalid length 1, expected an array of length 2 at line 1 column 1"},
        {ShortArray::Sequence, "invalid length 1, expected 2 elements in sequence at line 1 column 1"},
    };
    auto tree = Tree::parse("[1]");
    ASSERT_TRUE(tree.has_value());
    for (const auto& [style, message] : rows) {
        SCOPED_TRACE(static_cast<int>(style));
        const RecordFields shape{"Pair", both, Forms::ObjectOrArray, Surplus::Counted, style};
        EXPECT_EQ(read_record<Pair>(tree->root(), shape).error().message(), message);
    }
}

TEST(RecordEngine, FormsAndPositions) {
    struct Case {
        const char* text;
        const RecordFields* shape;
        const char* error;  // "" when read
    };
    const Case cases[] = {
        // Rest and memory fields take no position; the read-only note does.
        {R"(["n", 2, [7], "note"])", &ENTRY, ""},
        {R"([])", &ENTRY, "invalid length 0, expected struct Entry with 4 elements at line 1 column 1"},
        {R"(["n"])", &ENTRY_OBJECT, "invalid type: sequence, expected struct Entry at line 1 column 1"},
        {R"({"name": "n", "name": "m"})", &ENTRY, "duplicate field `name` at line 1 column 15"},
        {R"({"weight": 2})", &ENTRY, "missing field `name` at line 1 column 1"},
        {R"({"name": "n", "ids": [1.5]})", &ENTRY, "invalid type: floating point `1.5`, expected i32 at line 1 column 23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto tree = Tree::parse(c.text);
        ASSERT_TRUE(tree.has_value());
        const auto read = read_record<Entry>(tree->root(), *c.shape);
        if (*c.error == '\0') {
            ASSERT_TRUE(read.has_value()) << read.error().message();
        } else {
            ASSERT_FALSE(read.has_value());
            EXPECT_EQ(read.error().message(), c.error);
        }
    }
    auto tree = Tree::parse(R"(["n", 2, [7], "note"])");
    const Entry e = read_record<Entry>(tree->root(), ENTRY).value();
    EXPECT_EQ(e.weight, 2.0);
    EXPECT_EQ(e.ids, std::vector<int>{7});
    EXPECT_EQ(e.note, "note");
}

// A reader handed a context: a record whose fields report what they repaired.
struct Scaled {
    double value = 0;
};
Result<double> read_clamped(ValueRef v, std::vector<std::string>& notes) {
    const double x = TARNOLITE_TRY(read_f64(v));
    if (x > 1.0) {
        notes.push_back("clamped");
        return 1.0;
    }
    return x;
}
constexpr FieldDef SCALED_FIELDS[] = {custom_field<&Scaled::value, read_clamped, nullptr>("value")};
constexpr RecordFields SCALED{"Scaled", SCALED_FIELDS};

TEST(RecordEngine, ContextAndBareFields) {
    auto tree = Tree::parse(R"({"value": 4})");
    std::vector<std::string> notes;
    const Scaled s = read_record<Scaled>(tree->root(), SCALED, notes).value();
    EXPECT_EQ(s.value, 1.0);
    EXPECT_EQ(notes, std::vector<std::string>{"clamped"});
    // The fields alone go beside a tag the caller wrote.
    std::string out;
    Writer w(out, Writer::Layout::Compact);
    w.begin_object();
    w.key("type");
    w.string("scaled");
    write_fields(w, SCALED, s);
    w.end_object();
    EXPECT_EQ(out, R"({"type":"scaled","value":1.0})");
}

TEST(RecordEngine, OmitIfPredicate) {
    struct Load {
        double weight = 0;
    };
    static constexpr FieldDef fields[] = {field<&Load::weight>("weight").omit_if<is_heavy>()};
    static constexpr RecordFields shape{"Load", fields};
    std::string out;
    Writer w(out, Writer::Layout::Compact);
    w.begin_array();
    write_record(w, shape, Load{5});
    write_record(w, shape, Load{500});
    w.end_array();
    EXPECT_EQ(out, R"([{"weight":5.0},{}])");
}

// A flag folded into another member, written from two members: the key is
// read through the whole record and the reader's context, and left out where
// the record says so. An optional member with its own functions sits beside it.
enum class Align { Auto, Left, Right };
constexpr std::string_view ALIGN_NAMES[] = {"auto", "left", "right"};
struct Para {
    Align align = Align::Left;
    bool rtl = false;
    std::optional<Align> last;
    bool operator==(const Para&) const = default;
};
struct ParaNotes {
    bool automatic = false;
};
Result<void> read_align(ValueRef v, Para& p) {
    p.align = TARNOLITE_TRY(read_enum<Align>(v, ALIGN_NAMES));
    return {};
}
void write_align(Writer& w, const Para& p) {
    const Align shown = p.align != Align::Auto ? p.align : p.rtl ? Align::Right : Align::Left;
    w.string(ALIGN_NAMES[static_cast<std::size_t>(shown)]);
}
Result<void> read_automatic(ValueRef v, Para&, ParaNotes& notes) {
    notes.automatic = TARNOLITE_TRY(read_bool(v));
    return {};
}
void write_automatic(Writer& w, const Para&) { w.boolean(true); }
bool not_automatic(const Para& p) { return p.align != Align::Auto; }
Result<Align> read_align_name(ValueRef v) { return read_enum<Align>(v, ALIGN_NAMES); }
void write_align_name(Writer& w, const Align& a) { w.string(ALIGN_NAMES[static_cast<std::size_t>(a)]); }

constexpr FieldDef PARA_FIELDS[] = {
    computed_field<Para, read_align, write_align>("align"),
    computed_field<Para, read_automatic, write_automatic, not_automatic>("auto"),
    field<&Para::rtl>("rtl").optional().omit(Omit::WhenDefault),
    optional_field<&Para::last, read_align_name, write_align_name>("last"),
};
constexpr RecordFields PARA{"Para", PARA_FIELDS};

TEST(RecordEngine, ComputedAndOptionalFields) {
    const auto read = [](std::string_view text) -> Result<Para> {
        auto tree = Tree::parse(text);
        ParaNotes notes;
        Para p = TARNOLITE_TRY(read_record<Para>(tree->root(), PARA, notes));
        if (notes.automatic) p.align = Align::Auto;
        return p;
    };
    const auto write = [](const Para& p) {
        std::string out;
        Writer w(out, Writer::Layout::Compact);
        write_record(w, PARA, p);
        return out;
    };
    // The flag wins whichever side of the alignment it stands.
    EXPECT_EQ(read(R"({"auto": true, "align": "left"})").value().align, Align::Auto);
    EXPECT_EQ(read(R"({"align": "right", "auto": false})").value().align, Align::Right);
    EXPECT_EQ(read(R"(["right", true, true])").value(), (Para{Align::Auto, true, std::nullopt}));
    EXPECT_EQ(read(R"({"last": null})").value().last, std::nullopt);
    EXPECT_EQ(read(R"({"last": "right"})").value().last, Align::Right);
    EXPECT_EQ(read(R"({"auto": 1})").error().message(), "invalid type: integer `1`, expected a boolean at line 1 column 10");
    EXPECT_EQ(read(R"({"last": "up"})").error().message(),
              "unknown variant `up`, expected one of `auto`, `left`, `right` at line 1 column 10");

    EXPECT_EQ(write(Para{Align::Auto, true, std::nullopt}), R"({"align":"right","auto":true,"rtl":true})");
    EXPECT_EQ(write(Para{Align::Left, false, Align::Auto}), R"({"align":"left","last":"auto"})");
    // The computed keys take no part in equality: the members they touch do.
    EXPECT_TRUE(record_equal(PARA, Para{}, Para{}));
    EXPECT_FALSE(record_equal(PARA, Para{}, Para{Align::Left, false, Align::Right}));
}

TEST(RecordEngine, Tuples) {
    const auto read = [](std::string_view text, Surplus style = Surplus::BySource) {
        auto tree = Tree::parse(text);
        return read_tuple<std::uint8_t, 3>(tree->root(), "an array of length 3", read_u8, style);
    };
    EXPECT_EQ(read("[1, 2, 3]").value(), (std::array<std::uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(read("[1, 2]").error().message(), "invalid length 2, expected an array of length 3 at line 1 column 1");
    EXPECT_EQ(read("{}").error().message(), "invalid type: map, expected an array of length 3 at line 1 column 1");
    EXPECT_EQ(read("[1, 2, 300]").error().message(),
              "invalid value: integer `300`, expected u8 at line 1 column 8");
    EXPECT_EQ(read("[1, 2, 3, 4]").error().message(), "trailing characters at line 1 column 11");
    EXPECT_EQ(read("[1, 2, 3, 4]", Surplus::FewerElements).error().message(),
              "invalid length 4, expected fewer elements in array at line 1 column 1");
}

}  // namespace
}  // namespace tarnolite_json
