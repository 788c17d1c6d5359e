#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/geom/path_json.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_geom::path {
namespace {

using tarnolite_json::Tree;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

template <class F>
std::string compact(F&& write) {
    std::string out;
    Writer w(out, Writer::Layout::Compact);
    write(w);
    return out;
}

template <class F>
std::string pretty(F&& write) {
    std::string out;
    Writer w(out, Writer::Layout::Pretty);
    write(w);
    return out;
}

template <class F>
nlohmann::json in_memory(F&& write) {
    nlohmann::json out;
    Writer w(out);
    write(w);
    return out;
}

// Paths are read from buffered content: every path sits inside a tagged node.
template <class T, class F>
tarnolite_json::Result<T> from_text(const std::string& text, F&& read) {
    auto tree = Tree::parse(text);
    if (!tree) return std::unexpected(tree.error());
    return read(tree->root().as_buffered());
}

// The error message of reading `text`, or "ok".
template <class F>
std::string text_error(const std::string& text, F&& read) {
    auto tree = Tree::parse(text);
    if (!tree) return "syntax: " + tree.error().message();
    auto r = read(tree->root().as_buffered());
    return r ? "ok" : r.error().message();
}

template <class F>
std::string value_error(const std::string& text, F&& read) {
    const nlohmann::json value = nlohmann::json::parse(text);
    auto r = read(ValueRef(value));
    return r ? "ok" : r.error().message();
}

Anchor smooth_anchor() { return Anchor{{10, 20}, {5, 20}, {15.5, 20}, AnchorKind::Smooth}; }

TEST(AnchorJson, MinimalWrittenForm) {
    struct Case {
        Anchor anchor;
        const char* text;
    };
    const double tiny = std::nextafter(3.0, 4.0);
    const Case cases[] = {
        {Anchor::at({3, 4}), R"({"p":[3.0,4.0]})"},
        {smooth_anchor(), R"({"p":[10.0,20.0],"in":[5.0,20.0],"out":[15.5,20.0],"kind":"Smooth"})"},
        {Anchor{{3, 4}, {3, 4}, {3, 4}, AnchorKind::Smooth}, R"({"p":[3.0,4.0],"kind":"Smooth"})"},
        // Exact comparison: one step away is written, a zero of the other sign is not.
        {Anchor{{3, 4}, {tiny, 4}, {3, 4}, AnchorKind::Corner}, R"({"p":[3.0,4.0],"in":[3.0000000000000004,4.0]})"},
        {Anchor{{0.0, 4}, {-0.0, 4}, {0.0, 4}, AnchorKind::Corner}, R"({"p":[0.0,4.0]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(compact([&](Writer& w) { write_anchor(w, c.anchor); }), c.text);
        EXPECT_EQ(from_text<Anchor>(c.text, read_anchor).value(), c.anchor);
    }
    // The zero of the other sign reads back with p's coordinates.
    EXPECT_FALSE(std::signbit(from_text<Anchor>(R"({"p":[0.0,4.0]})", read_anchor)->in.x));
}

TEST(AnchorJson, InMemoryFormSortsKeys) {
    const nlohmann::json value = in_memory([](Writer& w) { write_anchor(w, smooth_anchor()); });
    EXPECT_EQ(tarnolite_json::to_compact_text(value),
              R"({"in":[5.0,20.0],"kind":"Smooth","out":[15.5,20.0],"p":[10.0,20.0]})");
    EXPECT_EQ(read_anchor(ValueRef(value)).value(), smooth_anchor());
}

TEST(AnchorJson, AcceptedForms) {
    struct Case {
        const char* text;
        Anchor expected;
    };
    const Case cases[] = {
        {R"({"p": {"x": 1, "y": 2}})", Anchor::at({1, 2})},
        {R"({"p": {"y": 2, "x": 1, "z": 9}})", Anchor::at({1, 2})},
        {R"({"p": {"x": 1, "x": 3, "y": 2}})", Anchor::at({3, 2})},
        {R"({"p": [3, 4], "in": null, "extra": {"p": 1}})", Anchor::at({3, 4})},
        {R"({"p": [1, 1], "in": [0, 0], "out": [2, 2]})", Anchor{{1, 1}, {0, 0}, {2, 2}, AnchorKind::Corner}},
        {R"({"kind": {"Smooth": null}, "p": [0, 0]})", Anchor{{0, 0}, {0, 0}, {0, 0}, AnchorKind::Smooth}},
        {R"([[0, 0]])", Anchor::at({0, 0})},
        {R"([[0, 0], null, [5, 0], "Smooth"])", Anchor{{0, 0}, {0, 0}, {5, 0}, AnchorKind::Smooth}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(from_text<Anchor>(c.text, read_anchor).value(), c.expected);
        const nlohmann::json value = nlohmann::json::parse(c.text);
        EXPECT_EQ(read_anchor(ValueRef(value)).value(), c.expected);
    }
}

TEST(AnchorJson, Errors) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"p": 5})", R"(invalid type: integer `5`, expected a point as [x, y] or {"x": x, "y": y} at line 1 column 7)"},
        {R"({"p": null})", R"(invalid type: unit value, expected a point as [x, y] or {"x": x, "y": y} at line 1 column 7)"},
        {R"({"p": [1]})", R"(invalid length 1, expected a point as [x, y] or {"x": x, "y": y} at line 1 column 7)"},
        {R"({"p": []})", R"(invalid length 0, expected a point as [x, y] or {"x": x, "y": y} at line 1 column 7)"},
        {R"({"p": [1, 2, 3]})", "invalid length 3, expected 2 elements in sequence at line 1 column 7"},
        {R"({"p": [1, "2"]})", R"(invalid type: string "2", expected f64 at line 1 column 11)"},
        {R"({"p": {"X": 1, "Y": 2}})", "missing field `x` at line 1 column 7"},
        {R"({"p": {"x": 1}})", "missing field `y` at line 1 column 7"},
        {R"({"in": [1, 2]})", "missing field `p` at line 1 column 1"},
        {R"({"p": [0, 0], "p": [1, 1]})", "duplicate field `p` at line 1 column 15"},
        {R"({"p": [0, 0], "in": null, "in": [1, 1]})", "duplicate field `in` at line 1 column 27"},
        {R"({"p": [0, 0], "kind": "smooth"})", "unknown variant `smooth`, expected `Corner` or `Smooth` at line 1 column 23"},
        {R"({"p": [0, 0], "kind": null})", "invalid type: unit value, expected string or map at line 1 column 23"},
        {R"({"p": [0, 0], "kind": true})", "invalid type: boolean `true`, expected string or map at line 1 column 23"},
        {R"({"p": [0, 0], "kind": {}})", "invalid value: map, expected map with a single key at line 1 column 23"},
        {R"("p")", R"(invalid type: string "p", expected struct AnchorRepr at line 1 column 1)"},
        {R"([])", "invalid length 0, expected struct AnchorRepr with 4 elements at line 1 column 1"},
        {R"([[0, 0], null, null, "Corner", 1])", "invalid length 5, expected 4 elements in sequence at line 1 column 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_error(c.text, read_anchor), c.message);
    }
    // An in-memory value has kept only the last of a repeated key.
    EXPECT_EQ(value_error(R"({"p": [0, 0], "p": [1, 1]})", read_anchor), "ok");
    // Outside buffered content an array that goes on is "fewer elements".
    const nlohmann::json long_point = nlohmann::json::parse("[1, 2, 3]");
    EXPECT_EQ(read_point(ValueRef(long_point)).error().message(),
              "invalid length 3, expected fewer elements in array");
    EXPECT_EQ(text_error("{}", read_anchors), "invalid type: map, expected a sequence at line 1 column 1");
}

PathData sample_path() {
    PathData path;
    path.subpaths.push_back(SubPath{{Anchor::at({0, 0}), smooth_anchor(), Anchor::at({1e-7, 1e20})}, true});
    path.subpaths.push_back(SubPath{{}, false});
    path.subpaths.push_back(SubPath{{Anchor{{-1, -2}, {-1, -2}, {0.1, 0.2}, AnchorKind::Corner}}, false});
    return path;
}

TEST(PathJson, ThreeFormsOfOnePath) {
    const PathData path = sample_path();
    const std::string c = compact([&](Writer& w) { write_path(w, path); });
    EXPECT_EQ(c,
              R"({"subpaths":[{"anchors":[{"p":[0.0,0.0]},)"
              R"({"p":[10.0,20.0],"in":[5.0,20.0],"out":[15.5,20.0],"kind":"Smooth"},)"
              R"({"p":[1e-7,1e+20]}],"closed":true},)"
              R"({"anchors":[],"closed":false},)"
              R"({"anchors":[{"p":[-1.0,-2.0],"out":[0.1,0.2]}],"closed":false}]})");
    const std::string p = pretty([&](Writer& w) { write_path(w, PathData::single(SubPath{{Anchor::at({1, 2})}, false})); });
    EXPECT_EQ(p, R"({
  "subpaths": [
    {
      "anchors": [
        {
          "p": [
            1.0,
            2.0
          ]
        }
      ],
      "closed": false
    }
  ]
})");
    // Compact and pretty text differ only in whitespace.
    std::string stripped;
    for (char ch : pretty([&](Writer& w) { write_path(w, path); })) {
        if (ch != ' ' && ch != '\n') stripped += ch;
    }
    EXPECT_EQ(stripped, c);
    const nlohmann::json value = in_memory([&](Writer& w) { write_path(w, path); });
    EXPECT_EQ(read_path(ValueRef(value)).value(), path);
    EXPECT_EQ(from_text<PathData>(c, read_path).value(), path);
    EXPECT_EQ(tarnolite_json::to_compact_text(value["subpaths"][1]), R"({"anchors":[],"closed":false})");
}

TEST(PathJson, EmptyPathAndMembers) {
    EXPECT_EQ(compact([](Writer& w) { write_path(w, PathData{}); }), R"({"subpaths":[]})");
    EXPECT_EQ(from_text<PathData>(R"({"subpaths":[]})", read_path).value(), PathData{});
    const std::string node = compact([](Writer& w) {
        w.begin_object();
        write_path_member(w, "path", PathData{});
        write_fill_rule_member(w, FillRule::EvenOdd);
        w.end_object();
    });
    EXPECT_EQ(node, R"({"path":{"subpaths":[]},"rule":"EvenOdd"})");
}

TEST(PathJson, AcceptedForms) {
    struct Case {
        const char* text;
        PathData expected;
    };
    const Case cases[] = {
        {R"({"rule": "EvenOdd", "subpaths": [{"anchors": [[[1, 2]]]}]})",
         PathData::single(SubPath{{Anchor::at({1, 2})}, false})},
        {R"({"Subpaths": 1, "subpaths": [[[], true]]})", PathData::single(SubPath{{}, true})},
        {R"([[{"closed": true, "anchors": []}]])", PathData::single(SubPath{{}, true})},
        {R"([[[[]]]])", PathData::single(SubPath{{}, false})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(from_text<PathData>(c.text, read_path).value(), c.expected);
    }
}

TEST(PathJson, Errors) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{}", "missing field `subpaths` at line 1 column 1"},
        {R"({"Subpaths": []})", "missing field `subpaths` at line 1 column 1"},
        {R"({"subpaths": [], "subpaths": []})", "duplicate field `subpaths` at line 1 column 18"},
        {R"({"subpaths": null})", "invalid type: unit value, expected a sequence at line 1 column 14"},
        {R"({"subpaths": {}})", "invalid type: map, expected a sequence at line 1 column 14"},
        {"[]", "invalid length 0, expected struct PathData with 1 element at line 1 column 1"},
        {"[[], []]", "invalid length 2, expected 1 element in sequence at line 1 column 1"},
        {R"([{"anchors": []}])", "invalid type: map, expected a sequence at line 1 column 2"},
        {"5", "invalid type: integer `5`, expected struct PathData at line 1 column 1"},
        {R"({"subpaths": [5]})", "invalid type: integer `5`, expected struct SubPath at line 1 column 15"},
        {R"({"subpaths": [{}]})", "missing field `anchors` at line 1 column 15"},
        {R"({"subpaths": [{"anchors": [], "closed": 1}]})",
         "invalid type: integer `1`, expected a boolean at line 1 column 41"},
        {R"({"subpaths": [{"anchors": [], "closed": "true"}]})",
         R"(invalid type: string "true", expected a boolean at line 1 column 41)"},
        {R"({"subpaths": [{"anchors": [], "closed": null}]})",
         "invalid type: unit value, expected a boolean at line 1 column 41"},
        {R"({"subpaths": [{"anchors": [], "anchors": []}]})", "duplicate field `anchors` at line 1 column 31"},
        {R"({"subpaths": [{"anchors": [], "closed": true, "closed": true}]})",
         "duplicate field `closed` at line 1 column 47"},
        {R"({"subpaths": [[]]})", "invalid length 0, expected struct SubPath with 2 elements at line 1 column 15"},
        {R"({"subpaths": [[[], true, 1]]})", "invalid length 3, expected 2 elements in sequence at line 1 column 15"},
        {R"({"subpaths": [{"anchors": [{"p": [0, 0]}, 7]}]})",
         "invalid type: integer `7`, expected struct AnchorRepr at line 1 column 43"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_error(c.text, read_path), c.message);
    }
    // The contour list reader also serves in-memory values.
    EXPECT_EQ(value_error(R"([{"anchors": [], "closed": 0}])", read_subpaths),
              "invalid type: integer `0`, expected a boolean");
    EXPECT_EQ(value_error(R"({"anchors": []})", read_subpaths), "invalid type: map, expected a sequence");
}

TEST(FillRuleJson, NamesOnly) {
    struct Case {
        const char* text;
        const char* outcome;
    };
    const Case cases[] = {
        {R"("NonZero")", "ok"},
        {R"({"EvenOdd": null})", "ok"},
        {R"({"EvenOdd": {}})", "ok"},  // buffered content: an empty object stands for null
        {R"("evenodd")", "unknown variant `evenodd`, expected `NonZero` or `EvenOdd` at line 1 column 1"},
        {R"("evenOdd")", "unknown variant `evenOdd`, expected `NonZero` or `EvenOdd` at line 1 column 1"},
        {R"("Even-Odd")", "unknown variant `Even-Odd`, expected `NonZero` or `EvenOdd` at line 1 column 1"},
        {R"({"EvenOdd": 1})", "invalid type: integer `1`, expected unit at line 1 column 13"},
        {R"({"EvenOdd": null, "NonZero": null})", "invalid value: map, expected map with a single key at line 1 column 1"},
        {"1", "invalid type: integer `1`, expected string or map at line 1 column 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_error(c.text, read_fill_rule), c.outcome);
    }
    EXPECT_EQ(from_text<FillRule>(R"({"EvenOdd": null})", read_fill_rule).value(), FillRule::EvenOdd);
    EXPECT_EQ(compact([](Writer& w) { write_fill_rule(w, FillRule::NonZero); }), R"("NonZero")");
}

TEST(PathJson, RandomPathsRoundTripThroughEveryForm) {
    const unsigned seed = 1234;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> coord(-1e4, 1e4);
    for (int n = 0; n < 50; ++n) {
        PathData path;
        const int contours = static_cast<int>(rng() % 4);
        for (int c = 0; c < contours; ++c) {
            SubPath contour;
            contour.closed = (rng() & 1) != 0;
            const int anchors = static_cast<int>(rng() % 6);
            for (int a = 0; a < anchors; ++a) {
                const Point p{coord(rng), coord(rng)};
                const bool handles = (rng() % 3) != 0;
                contour.anchors.push_back(Anchor{p, handles ? Point{coord(rng), coord(rng)} : p,
                                                 handles ? Point{coord(rng), p.y} : p,
                                                 (rng() & 1) != 0 ? AnchorKind::Smooth : AnchorKind::Corner});
            }
            path.subpaths.push_back(contour);
        }
        const std::string c = compact([&](Writer& w) { write_path(w, path); });
        const std::string p = pretty([&](Writer& w) { write_path(w, path); });
        const nlohmann::json v = in_memory([&](Writer& w) { write_path(w, path); });
        ASSERT_EQ(from_text<PathData>(c, read_path).value(), path) << c;
        ASSERT_EQ(from_text<PathData>(p, read_path).value(), path) << p;
        ASSERT_EQ(read_path(ValueRef(v)).value(), path);
        const std::string printed = tarnolite_json::to_compact_text(v);
        ASSERT_EQ(from_text<PathData>(printed, read_path).value(), path) << printed;
    }
}

}  // namespace
}  // namespace tarnolite_geom::path
