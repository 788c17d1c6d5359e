#include "tarnolite/engine/params.hpp"

#include <gtest/gtest.h>

#include "engine_support.hpp"

namespace tarnolite_engine::cmd {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_color::Color;

std::vector<NodeId> ids(std::initializer_list<std::uint64_t> values) {
    std::vector<NodeId> out;
    for (auto v : values) out.push_back(NodeId{v});
    return out;
}

// What a reader answered, as one comparable text: the ids, or the error's
// kind and display text.
template <class T>
std::string outcome(const EngineResult<T>& r) {
    if (!r) return fmt::format("error {}: {}", static_cast<int>(r.error().kind()), r.error().message());
    if constexpr (std::is_same_v<T, NodeId>) {
        return fmt::format("ids {}", r->value);
    } else {
        std::string text = "ids";
        for (NodeId id : *r) text += fmt::format(" {}", id.value);
        return text;
    }
}

std::string message(EngineError::Kind kind, std::string_view text) {
    return fmt::format("error {}: {}", static_cast<int>(kind), text);
}

const auto INVALID = EngineError::Kind::InvalidParams;
const auto MESSAGE = EngineError::Kind::Message;
const std::string NO_DOCUMENT = message(EngineError::Kind::NoDocument, "no active document");

struct ReaderFixture : ::testing::Test {
    Session with_doc;
    Session without_doc;
    ReaderFixture() {
        with_doc.add_document(three_rects(), std::nullopt);
        with_doc.active_doc()->selection.set(ids({3, 2}));
    }
};

TEST_F(ReaderFixture, CheckedIds) {
    struct Case {
        const char* value;
        bool doc;
        std::string expected;
    };
    const Case cases[] = {
        {"2", true, "ids 2"},
        {"99", true, message(INVALID, "invalid parameters for `select.set`: no such object id 99")},
        {"2", false, NO_DOCUMENT},
        // A malformed id is reported even without a document.
        {R"("abc")", false,
         message(INVALID, R"(invalid parameters for `select.set`: invalid object id "abc": expected a non-negative integer)")},
        {"3.0", true, message(INVALID, "invalid parameters for `select.set`: invalid object id 3.0: expected a non-negative integer")},
        {"1e3", true, message(INVALID, "invalid parameters for `select.set`: invalid object id 1000.0: expected a non-negative integer")},
        {"-1", true, message(INVALID, "invalid parameters for `select.set`: invalid object id -1: expected a non-negative integer")},
        {"null", true, message(INVALID, "invalid parameters for `select.set`: invalid object id null: expected a non-negative integer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(outcome(checked_id(c.doc ? with_doc : without_doc, json::parse(c.value), "select.set")), c.expected);
    }
    // A non-negative integer built in memory is an id too.
    EXPECT_EQ(checked_id(with_doc, json(std::int64_t{2}), "select.set"), NodeId{2});
}

TEST_F(ReaderFixture, CheckedIdsParam) {
    const std::string not_array = message(INVALID, "invalid parameters for `variable.bind`: ids must be an array of non-negative integer object ids");
    struct Case {
        const char* params;
        std::string expected;
    };
    const Case cases[] = {
        {R"({"ids": [4, 2]})", "ids 4 2"},
        {R"({"ids": []})", "ids"},
        {R"({})", not_array},
        {R"({"ids": null})", not_array},
        {R"({"ids": 2})", not_array},
        {R"([2])", not_array},
        {R"({"ids": [2, 99, "x"]})", message(INVALID, "invalid parameters for `variable.bind`: no such object id 99")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        EXPECT_EQ(outcome(checked_ids_param(with_doc, json::parse(c.params), "variable.bind")), c.expected);
    }
}

TEST_F(ReaderFixture, Targets) {
    struct Case {
        const char* params;
        bool doc;
        std::string expected;
    };
    const Case cases[] = {
        {R"({})", true, "ids 3 2"},
        {R"({"ids": []})", true, "ids"},
        {R"({"ids": null})", true, "ids 3 2"},
        {R"({"ids": null, "id": 5})", true, "ids 5"},
        {R"({"ids": [7], "id": 5})", true, "ids 7"},
        {R"({"ids": [999, 2, 999]})", true, "ids 999 2 999"},
        {R"({"id": "5"})", true, "ids 3 2"},
        {R"({"id": true})", true, "ids 3 2"},
        {R"({"id": null})", true, "ids 3 2"},
        {R"([1, 2])", true, "ids 3 2"},
        {R"({"id": -2})", true, message(MESSAGE, "object ids are non-negative integers, not -2")},
        {R"({"id": 2.5})", true, message(MESSAGE, "object ids are non-negative integers, not 2.5")},
        {R"({"ids": [1, 2.0]})", true, message(MESSAGE, "object ids are non-negative integers, not 2.0")},
        {R"({"ids": "1"})", true, message(MESSAGE, R"(`ids` must be an array of object ids, not "1")")},
        {R"({"id": "$1.id"})", true,
         message(MESSAGE, R"(`id` is the step reference "$1.id", which only `run` and `command_batch` resolve)")},
        {R"({"id": "$last \"x\""})", true,
         message(MESSAGE, R"(`id` is the step reference "$last \"x\"", which only `run` and `command_batch` resolve)")},
        {R"({})", false, NO_DOCUMENT},
        {R"({"ids": [1]})", false, "ids 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        EXPECT_EQ(outcome(targets(c.doc ? with_doc : without_doc, json::parse(c.params))), c.expected);
    }
}

TEST_F(ReaderFixture, LeafTargets) {
    // Layer 1: group 10 { compound 20 { paths 21, 22 }, path 23 }, path 24.
    Session s;
    s.add_document(document_with({share(layer(1, {share(group(10, {share(compound(20, {share(rect(21, 0, 0, 1, 1)),
                                                                                            share(rect(22, 2, 2, 3, 3))})),
                                                                     share(rect(23, 4, 4, 5, 5))})),
                                                  share(rect(24, 6, 6, 7, 7))}))}),
                   std::nullopt);
    struct Case {
        std::vector<NodeId> given;
        std::string expected;
    };
    const Case cases[] = {
        {ids({10}), "ids 20 23"},
        {ids({21, 20}), "ids 20"},
        {ids({21}), "ids 21"},
        {ids({10, 23}), "ids 20 23 23"},
        {ids({99, 24}), "ids 24"},
        {ids({1}), "ids 20 23 24"},
        {ids({}), "ids"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(outcome(leaf_targets(s, c.given)), c.expected);
    }
    EXPECT_EQ(outcome(leaf_targets(without_doc, ids({1}))), NO_DOCUMENT);

    s.active_doc()->selection.set(ids({10}));
    EXPECT_EQ(outcome(paint_targets(s, json::object())), "ids 20 23");
    EXPECT_EQ(outcome(paint_targets(s, json{{"id", 24}})), "ids 24");
    EXPECT_EQ(outcome(paint_targets(s, json{{"id", -1}})), message(MESSAGE, "object ids are non-negative integers, not -1"));
}

TEST(NumberReaders, NumbersTextPointsAndMatrices) {
    const json p = json::parse(R"({"w": "10", "x": 12, "y": -2.5, "name": "Art", "pt": [1, 2, 3], "short": [5],
                                   "bad": ["1", 2], "m6": [1, 0, 0, 1, 10, 20], "m5": [1, 0, 0, 1, 0],
                                   "m7": [1, 0, 0, 1, 0, 0, 0], "mt": [1, 0, 0, "1", 0, 0], "flag": true})");
    EXPECT_EQ(f64_or(p, "x", 1.0), 12.0);
    EXPECT_EQ(f64_or(p, "y", 1.0), -2.5);
    EXPECT_EQ(f64_or(p, "w", 1.0), 1.0);
    EXPECT_EQ(f64_or(p, "flag", 1.0), 1.0);
    EXPECT_EQ(f64_or(json::array(), "x", 3.0), 3.0);
    EXPECT_EQ(f64_req(p, "y", "object.move"), -2.5);
    for (const char* key : {"w", "missing", "flag"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(f64_req(p, key, "object.move").error().message(),
                  fmt::format("invalid parameters for `object.move`: missing number `{}`", key));
    }
    EXPECT_EQ(f64_req(json(5), "x", "c").error().message(), "invalid parameters for `c`: missing number `x`");

    EXPECT_EQ(str_param(p, "name"), "Art");
    EXPECT_FALSE(str_param(p, "x"));
    EXPECT_FALSE(str_param(p, "missing"));

    EXPECT_EQ(point_param(p, "pt"), (tarnolite_geom::Point{1, 2}));
    EXPECT_FALSE(point_param(p, "short"));
    EXPECT_FALSE(point_param(p, "bad"));
    EXPECT_FALSE(point_param(p, "name"));

    EXPECT_EQ(matrix_param(p, "m6"), (std::array<double, 6>{1, 0, 0, 1, 10, 20}));
    for (const char* key : {"m5", "m7", "mt", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(matrix_param(p, key));
    }
}

TEST(DateReader, SecondsNullOrAbsent) {
    using Kind = DateParam::Kind;
    const std::string refused = "invalid parameters for `file.new`: created must be Unix seconds (an integer) or null";
    struct Case {
        const char* params;
        std::optional<DateParam> expected;  // none: refused
    };
    const Case cases[] = {
        {R"({})", DateParam{Kind::Absent, 0}},
        {R"({"created": null})", DateParam{Kind::Clear, 0}},
        {R"({"created": 1700000000})", DateParam{Kind::Seconds, 1700000000}},
        {R"({"created": -86400})", DateParam{Kind::Seconds, -86400}},
        {R"({"created": 9223372036854775807})", DateParam{Kind::Seconds, 9223372036854775807}},
        {R"({"created": 9223372036854775808})", std::nullopt},
        {R"({"created": 1.5})", std::nullopt},
        {R"({"created": 5.0})", std::nullopt},
        {R"({"created": "1700000000"})", std::nullopt},
        {R"({"created": true})", std::nullopt},
        {R"({"created": [1]})", std::nullopt},
        {R"({"created": {}})", std::nullopt},
        {R"([1])", DateParam{Kind::Absent, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        const auto r = date_param(json::parse(c.params), "created", "file.new");
        if (c.expected) {
            ASSERT_TRUE(r) << r.error().message();
            EXPECT_EQ(*r, *c.expected);
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().message(), refused);
        }
    }
}

TEST(ColorReader, EveryAcceptedForm) {
    struct Case {
        const char* value;
        std::optional<Color> expected;
    };
    const Case cases[] = {
        {R"("#ff0000")", Color::rgb(1, 0, 0)},
        {R"(" F00 ")", Color::rgb(1, 0, 0)},
        {R"("Red")", Color::rgb(1, 0, 0)},
        {R"("rgb 255 0 0")", Color::rgb(1, 0, 0)},
        {R"("cmyk 0 100 100 0")", Color::cmyk(0, 1, 1, 0)},
        {R"("gray 50")", Color::gray(0.5f)},
        {R"("lab 50 20 -30")", Color::lab(50, 20, -30)},
        {R"("cmyk 0 100 100")", std::nullopt},
        {R"("teal")", std::nullopt},
        {R"([255, 0, 0])", Color::rgb(255, 0, 0)},
        {R"([0.5, 0.25, 1, "ignored"])", Color::rgb(0.5f, 0.25f, 1)},
        {R"([1, 0])", std::nullopt},
        {R"([1, "0", 0])", std::nullopt},
        {R"({"c": 0, "m": 100, "y": 100, "k": 0})", Color::cmyk(0, 1, 1, 0)},
        {R"({"c": 0, "m": 1, "y": 1, "k": 0})", Color::cmyk(0, 1, 1, 0)},
        {R"({"c": 0, "m": 50, "y": 0.5, "k": 0})", Color::cmyk(0, 0.5f, 0.5f, 0)},
        {R"({"c": null, "m": 0, "y": 0, "k": 0, "gray": 1})", std::nullopt},
        {R"({"gray": 50})", Color::gray(0.5f)},
        {R"({"gray": 0.25})", Color::gray(0.25f)},
        {R"({"gray": "50"})", std::nullopt},
        {R"({"model": "rgb", "r": 1, "g": 0.5, "b": 0})", Color::rgb(1, 0.5f, 0)},
        {R"({"model": "gray", "k": 0.2})", Color::gray(0.2f)},
        {R"({"model": "hsv", "l": 50, "a": 0, "b": 0})", std::nullopt},
        {R"({"l": 50, "a": 20, "b": -30})", Color::lab(50, 20, -30)},
        {R"({"l": 50, "a": "20", "b": -30})", std::nullopt},
        {R"({"r": 1, "g": 0, "b": 0})", std::nullopt},
        {R"(null)", std::nullopt},
        {R"(true)", std::nullopt},
        {R"(3)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(color_value(json::parse(c.value)), c.expected);
    }
}

}  // namespace
}  // namespace tarnolite_engine::cmd
