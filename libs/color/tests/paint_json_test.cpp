#include "tarnolite/color/paint.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json_text.hpp"

namespace tarnolite_color {
namespace {

using testing::compact_text;
using testing::from_text;
using testing::from_value_text;
using testing::pretty_text;
using testing::value_text;

constexpr const char* RED = R"({"model":"rgb","r":1.0,"g":0.0,"b":0.0})";

std::string with_red(std::string_view before, std::string_view after) {
    return std::string(before) + RED + std::string(after);
}

std::string error_text(std::string_view text) {
    const tarnolite_json::Result<Paint> r = from_text<Paint>(text);
    return r ? std::string("(no error)") : r.error().text();
}

gradient::GradientPaint full_gradient() {
    gradient::GradientPaint g;
    g.gradient.kind = gradient::GradientKind::Freeform;
    g.gradient.stops = {
        gradient::GradientStop{.offset = 0.0f, .color = Color::rgb(1, 0, 0)},
        gradient::GradientStop{.offset = 1.0f, .color = Color::gray(0.5f), .opacity = 0.25f, .midpoint = 0.3f,
                               .swatch = "Grey", .tint = 0.5f},
    };
    g.geom = gradient::GradientGeom{.start = {0, 1.5}, .end = {100, -2}, .aspect = 0.5, .focal = tarnolite_geom::Point{3, 4}};
    g.angle = 30;
    g.swatch = "Sunset";
    g.freeform = freeform::Freeform{
        .points = {freeform::FreeformPoint{.at = {1, 2}, .color = Color::rgb(1, 0, 0), .opacity = 1, .spread = 0.25f},
                   freeform::FreeformPoint{.at = {3, 4}, .color = Color::cmyk(0, 1, 0, 0)}},
        .lines = {{0, 1}},
        .mode = freeform::FreeformMode::Lines,
    };
    return g;
}

TEST(PaintJson, WritesEachVariant) {
    struct Case {
        Paint paint;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Paint::none(), R"({"type":"none"})"},
        {Paint::solid(Color::rgb(1, 0, 0)), with_red(R"({"type":"solid","color":)", "}")},
        {Paint::solid(Color::rgb(1, 0, 0), "Red", 0.5f), with_red(R"({"type":"solid","color":)", R"(,"swatch":"Red","tint":0.5})")},
        {Paint::solid(Color::rgb(1, 0, 0), "Red"), with_red(R"({"type":"solid","color":)", R"(,"swatch":"Red"})")},
        {Paint::solid(Color::rgb(1, 0, 0), std::nullopt, 0.0f), with_red(R"({"type":"solid","color":)", R"(,"tint":0.0})")},
        {Paint::solid(Color::rgb(1, 0, 0), std::nullopt, 0.99999f), with_red(R"({"type":"solid","color":)", R"(,"tint":0.99999})")},
        {Paint::solid(Color::rgb(1, 0, 0), std::nullopt, std::numeric_limits<float>::quiet_NaN()),
         with_red(R"({"type":"solid","color":)", R"(,"tint":null})")},
        {Paint::pattern("Dots"), R"({"type":"pattern","pattern":"Dots"})"},
        {Paint::pattern("Dots", tarnolite_geom::Affine{1, -0.0, 0, 1, -0.0, 0}), R"({"type":"pattern","pattern":"Dots"})"},
        {Paint::pattern("Dots", tarnolite_geom::Affine{1, 0, 0, 1, 5, -2.5}),
         R"({"type":"pattern","pattern":"Dots","xf":[1.0,0.0,0.0,1.0,5.0,-2.5]})"},
        {Paint::gradient(gradient::GradientPaint{.gradient = {.kind = gradient::GradientKind::Radial}}),
         R"({"type":"gradient","gradient":{"kind":"Radial","stops":[]},"angle":0.0})"},
        {Paint::gradient(full_gradient()),
         std::string(R"({"type":"gradient","gradient":{"kind":"Freeform","stops":[{"offset":0.0,"color":)") + RED +
             R"(,"opacity":1.0,"midpoint":0.5},{"offset":1.0,"color":{"model":"gray","k":0.5},"opacity":0.25,)"
             R"("midpoint":0.3,"swatch":"Grey","tint":0.5}]},"geom":{"start":{"x":0.0,"y":1.5},"end":{"x":100.0,)"
             R"("y":-2.0},"aspect":0.5,"focal":{"x":3.0,"y":4.0}},"angle":30.0,"swatch":"Sunset","freeform":)"
             R"({"points":[{"at":{"x":1.0,"y":2.0},"color":)" + RED +
             R"(,"opacity":1.0,"spread":0.25},{"at":{"x":3.0,"y":4.0},"color":{"model":"cmyk","c":0.0,"m":1.0,)"
             R"("y":0.0,"k":0.0},"opacity":1.0,"spread":0.0}],"lines":[[0,1]],"mode":"lines"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(compact_text(c.paint), c.text);
        // Every written form reads back as the same paint; a non-finite
        // number is written as null, which no reader takes for a number.
        if (c.text.find("null") != std::string::npos) continue;
        const tarnolite_json::Result<Paint> back = from_text<Paint>(compact_text(c.paint));
        ASSERT_TRUE(back.has_value()) << back.error().message();
        EXPECT_EQ(compact_text(*back), c.text);
        const tarnolite_json::Result<Paint> from_value = from_value_text<Paint>(value_text(c.paint));
        ASSERT_TRUE(from_value.has_value()) << from_value.error().message();
        EXPECT_EQ(compact_text(*from_value), c.text);
        const tarnolite_json::Result<Paint> from_pretty = from_text<Paint>(pretty_text(c.paint));
        ASSERT_TRUE(from_pretty.has_value());
        EXPECT_EQ(compact_text(*from_pretty), c.text);
    }
}

TEST(PaintJson, PrettyDiffersOnlyInWhitespace) {
    const Paint p = Paint::solid(Color::rgb(1, 0, 0), "Red", 0.5f);
    std::string squeezed;
    bool in_string = false;
    for (char ch : pretty_text(p)) {
        if (ch == '"') in_string = !in_string;
        if (in_string || (ch != ' ' && ch != '\n')) squeezed += ch;
    }
    EXPECT_EQ(squeezed, compact_text(p));
    EXPECT_NE(pretty_text(p), compact_text(p));
}

TEST(PaintJson, InMemoryValueSortsKeysAndWidensSingles) {
    const Paint p = Paint::solid(Color::rgb(1, 0, 0), "Red", 0.1f);
    EXPECT_EQ(value_text(p),
              R"({"color":{"b":0.0,"g":0.0,"model":"rgb","r":1.0},"swatch":"Red","tint":0.10000000149011612,"type":"solid"})");
    const tarnolite_json::Result<Paint> back = from_text<Paint>(value_text(p));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, p);

    const std::string g = value_text(Paint::gradient(full_gradient()));
    EXPECT_EQ(g.substr(0, 9), R"({"angle":)");
    EXPECT_EQ(g.substr(g.size() - 19), R"(,"type":"gradient"})");
}

TEST(PaintJson, ReadsLeniently) {
    struct Case {
        std::string text;
        Paint paint;
    };
    const std::vector<Case> cases = {
        {with_red(R"({"type":"none","color":)", "}"), Paint::none()},
        {with_red(R"({"color":)", R"(,"type":"solid"})"), Paint::solid(Color::rgb(1, 0, 0))},
        {with_red(R"({"type":"solid","color":)", R"(,"swatch":null})"), Paint::solid(Color::rgb(1, 0, 0))},
        {with_red(R"({"type":"solid","color":)", R"(,"opacity":0.5,"tint":3})"),
         Paint::solid(Color::rgb(1, 0, 0), std::nullopt, 3.0f)},
        {with_red(R"({"type":"solid","swatch":"Red","tint":0,"color":)", "}"),
         Paint::solid(Color::rgb(1, 0, 0), "Red", 0.0f)},
        {R"({"type":"pattern","pattern":"Dots"})", Paint::pattern("Dots")},
        {R"({"xf":[2,0,0,2,1,1],"type":"pattern","pattern":"Dots"})",
         Paint::pattern("Dots", tarnolite_geom::Affine{2, 0, 0, 2, 1, 1})},
        // The positional form: the variant's name, then its fields in order.
        {R"(["none"])", Paint::none()},
        {with_red(R"(["solid",)", "]"), Paint::solid(Color::rgb(1, 0, 0))},
        {with_red(R"(["solid",)", R"(,"Red",0.5])"), Paint::solid(Color::rgb(1, 0, 0), "Red", 0.5f)},
        {R"(["pattern","Dots",[1,0,0,1,0,3]])", Paint::pattern("Dots", tarnolite_geom::Affine{1, 0, 0, 1, 0, 3})},
        {R"(["gradient",{"kind":"Linear","stops":[]}])",
         Paint::gradient(gradient::GradientPaint{})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const tarnolite_json::Result<Paint> p = from_text<Paint>(c.text);
        ASSERT_TRUE(p.has_value()) << p.error().message();
        EXPECT_EQ(*p, c.paint);
    }
}

TEST(PaintJson, ReadErrors) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"null", "invalid type: unit value, expected internally tagged enum Paint"},
        {R"("solid")", R"(invalid type: string "solid", expected internally tagged enum Paint)"},
        {"{}", "missing field `type`"},
        {"[]", "missing field `type`"},
        {R"({"type":"none","type":"none"})", "duplicate field `type`"},
        {R"({"type":"Solid"})", "unknown variant `Solid`, expected one of `none`, `solid`, `gradient`, `pattern`"},
        {R"({"type":1})", "invalid type: integer `1`, expected variant identifier"},
        {R"({"type":"solid"})", "missing field `color`"},
        {R"({"type":"pattern"})", "missing field `pattern`"},
        {R"({"type":"gradient"})", "missing field `gradient`"},
        {with_red(R"({"type":"solid","color":)", R"(,"tint":"0.5"})"),
         R"(invalid type: string "0.5", expected f32)"},
        {with_red(R"({"type":"solid","color":)", R"(,"swatch":5})"), "invalid type: integer `5`, expected a string"},
        {with_red(R"({"type":"solid","color":)", R"(,"swatch":"A","swatch":"B"})"), "duplicate field `swatch`"},
        {with_red(R"({"type":"solid","color":)", R"(,"color":{"model":"gray","k":1}})"), "duplicate field `color`"},
        {R"({"type":"pattern","pattern":7})", "invalid type: integer `7`, expected a string"},
        {R"({"type":"pattern","pattern":"P","xf":[1,0,0,1,0]})", "invalid length 5, expected an array of length 6"},
        {R"({"type":"pattern","pattern":"P","xf":{"a":1}})", "invalid type: map, expected an array of length 6"},
        {R"({"type":"pattern","pattern":"P","xf":[1,0,0,1,0,0,0]})", "invalid length 7, expected 6 elements in sequence"},
        {R"({"type":"pattern","pattern":"P","pattern":"Q"})", "duplicate field `pattern`"},
        {R"(["solid"])", "invalid length 0, expected struct variant Paint::Solid with 3 elements"},
        {with_red(R"(["solid",)", R"(,null,1,5])"), "invalid length 4, expected 3 elements in sequence"},
        {R"(["none",1])", "invalid length 1, expected 0 elements in sequence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_text(c.text), c.error);
    }
    // Text errors carry the place where reading stopped.
    const tarnolite_json::Result<Paint> placed = from_text<Paint>("{\n  \"type\": \"Solid\"\n}");
    ASSERT_FALSE(placed.has_value());
    EXPECT_NE(placed.error().message().find(" at line 2 column "), std::string::npos) << placed.error().message();
}

TEST(PaintJson, BufferedContentAcceptsAVariantIndex) {
    const nlohmann::json solid = nlohmann::json::parse(with_red(R"({"type":1,"color":)", "}"));
    const tarnolite_json::Result<Paint> p = Paint::deserialize(tarnolite_json::ValueRef(solid).as_buffered());
    ASSERT_TRUE(p.has_value()) << p.error().message();
    EXPECT_EQ(*p, Paint::solid(Color::rgb(1, 0, 0)));

    const nlohmann::json too_big = nlohmann::json::parse(R"({"type":4})");
    const tarnolite_json::Result<Paint> bad = Paint::deserialize(tarnolite_json::ValueRef(too_big).as_buffered());
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().text(), "invalid value: integer `4`, expected variant index 0 <= i < 4");
}

TEST(PaintJson, OptionalPaint) {
    const nlohmann::json null_value = nullptr;
    const tarnolite_json::Result<std::optional<Paint>> absent = read_optional_paint(tarnolite_json::ValueRef(null_value));
    ASSERT_TRUE(absent.has_value());
    EXPECT_FALSE(absent->has_value());

    std::string out;
    {
        tarnolite_json::Writer w(out, tarnolite_json::Writer::Layout::Compact);
        w.begin_array();
        write_optional_paint(w, std::nullopt);
        write_optional_paint(w, Paint::none());
        w.end_array();
    }
    EXPECT_EQ(out, R"([null,{"type":"none"}])");
}

TEST(GradientJson, DefaultsAndOmissions) {
    struct Case {
        std::string text;
        std::string written;
    };
    const std::vector<Case> cases = {
        {R"({"type":"gradient","gradient":{"kind":"Radial","stops":[]}})",
         R"({"type":"gradient","gradient":{"kind":"Radial","stops":[]},"angle":0.0})"},
        {with_red(R"({"type":"gradient","gradient":{"kind":"Linear","stops":[{"offset":0,"color":)", "}]}}"),
         with_red(R"({"type":"gradient","gradient":{"kind":"Linear","stops":[{"offset":0.0,"color":)",
                  R"(,"opacity":1.0,"midpoint":0.5}]},"angle":0.0})")},
        {with_red(R"({"type":"gradient","gradient":{"kind":"Linear","stops":[{"offset":0,"tint":1,"color":)",
                  R"(,"swatch":null,"extra":[1]}]},"bogus":{}})"),
         with_red(R"({"type":"gradient","gradient":{"kind":"Linear","stops":[{"offset":0.0,"color":)",
                  R"(,"opacity":1.0,"midpoint":0.5}]},"angle":0.0})")},
        {with_red(R"({"type":"gradient","gradient":{"kind":"Linear","stops":[[0.5,)", "]]}}"),
         with_red(R"({"type":"gradient","gradient":{"kind":"Linear","stops":[{"offset":0.5,"color":)",
                  R"(,"opacity":1.0,"midpoint":0.5}]},"angle":0.0})")},
        {R"({"type":"gradient","gradient":{"kind":{"Radial":null},"stops":[]},"geom":null})",
         R"({"type":"gradient","gradient":{"kind":"Radial","stops":[]},"angle":0.0})"},
        {R"({"type":"gradient","gradient":{"kind":{"Radial":{}},"stops":[]},"geom":{"start":[1,2],"end":{"y":4,"x":3}}})",
         R"({"type":"gradient","gradient":{"kind":"Radial","stops":[]},"geom":{"start":{"x":1.0,"y":2.0},)"
         R"("end":{"x":3.0,"y":4.0},"aspect":1.0},"angle":0.0})"},
        {R"({"type":"gradient","gradient":{"kind":"Freeform","stops":[]},"freeform":{"points":[],"mode":"points"}})",
         R"({"type":"gradient","gradient":{"kind":"Freeform","stops":[]},"angle":0.0,"freeform":{"points":[]}})"},
        {R"({"type":"gradient","gradient":{"kind":"Freeform","stops":[]},"freeform":{"points":[],"lines":[],"mode":"lines"}})",
         R"({"type":"gradient","gradient":{"kind":"Freeform","stops":[]},"angle":0.0,"freeform":{"points":[],"mode":"lines"}})"},
        {R"({"type":"gradient","gradient":{"kind":"Freeform","stops":[]},"freeform":{"points":[],"lines":[[0,1,2]]}})",
         R"({"type":"gradient","gradient":{"kind":"Freeform","stops":[]},"angle":0.0,"freeform":{"points":[],"lines":[[0,1,2]]}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const tarnolite_json::Result<Paint> p = from_text<Paint>(c.text);
        ASSERT_TRUE(p.has_value()) << p.error().message();
        EXPECT_EQ(compact_text(*p), c.written);
    }
}

TEST(GradientJson, ReadErrors) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string stops_open = R"({"type":"gradient","gradient":{"kind":"Linear","stops":[)";
    const std::vector<Case> cases = {
        {R"({"type":"gradient","gradient":{"kind":"linear","stops":[]}})",
         "unknown variant `linear`, expected one of `Linear`, `Radial`, `Freeform`"},
        {R"({"type":"gradient","gradient":{"kind":{},"stops":[]}})", "invalid value: map, expected map with a single key"},
        {R"({"type":"gradient","gradient":{"kind":1,"stops":[]}})", "invalid type: integer `1`, expected string or map"},
        {R"({"type":"gradient","gradient":{"kind":{"Radial":1},"stops":[]}})", "invalid type: integer `1`, expected unit"},
        {R"({"type":"gradient","gradient":{"stops":[]}})", "missing field `kind`"},
        {R"({"type":"gradient","gradient":{"kind":"Linear","stops":{}}})", "invalid type: map, expected a sequence"},
        {R"({"type":"gradient","gradient":["Linear"]})", "invalid length 1, expected struct Gradient with 2 elements"},
        {R"({"type":"gradient","gradient":7})", "invalid type: integer `7`, expected struct Gradient"},
        {R"({"type":"gradient","gradient":{"kind":"Linear","stops":[]},"geom":null,"geom":null})",
         "duplicate field `geom`"},
        {R"({"type":"gradient","gradient":{"kind":"Linear","stops":[]},"geom":{}})", "missing field `start`"},
        {R"({"type":"gradient","gradient":{"kind":"Linear","stops":[]},"geom":{"start":[1],"end":[1,2]}})",
         "invalid length 1, expected struct Point with 2 elements"},
        {R"({"type":"gradient","gradient":{"kind":"Linear","stops":[]},"geom":{"start":[1,2,3],"end":[1,2]}})",
         "invalid length 3, expected 2 elements in sequence"},
        {R"({"type":"gradient","gradient":{"kind":"Linear","stops":[]},"geom":{"start":"x","end":[1,2]}})",
         R"(invalid type: string "x", expected struct Point)"},
        {R"({"type":"gradient","gradient":{"kind":"Linear","stops":[]},"angle":null})",
         "invalid type: unit value, expected f64"},
        {R"({"type":"gradient","gradient":{"kind":"Linear","stops":[]},"swatch":3})",
         "invalid type: integer `3`, expected a string"},
        {stops_open + R"({"color":{"model":"gray","k":1}}]}})", "missing field `offset`"},
        {stops_open + "{}]}}", "missing field `offset`"},
        {stops_open + with_red(R"({"offset":0,"color":)", R"(,"opacity":"1"}]}})"),
         R"(invalid type: string "1", expected f32)"},
        {stops_open + with_red("[0,", ",1,0.5,null,1,9]]}}"), "invalid length 7, expected 6 elements in sequence"},
        {R"({"type":"gradient","gradient":{"kind":"Freeform","stops":[]},"freeform":{"points":[],"mode":"Lines"}})",
         "unknown variant `Lines`, expected `points` or `lines`"},
        {R"({"type":"gradient","gradient":{"kind":"Freeform","stops":[]},"freeform":{"points":[],"lines":[[0,-1]]}})",
         "invalid value: integer `-1`, expected u64"},
        {R"({"type":"gradient","gradient":{"kind":"Freeform","stops":[]},"freeform":{"points":[],"lines":[[1.0]]}})",
         "invalid type: floating point `1.0`, expected u64"},
        {R"({"type":"gradient","gradient":{"kind":"Freeform","stops":[]},"freeform":{"lines":[]}})",
         "missing field `points`"},
        {R"({"type":"gradient","gradient":{"kind":"Freeform","stops":[]},"freeform":{"points":[{"color":{"model":"gray","k":1}}]}})",
         "missing field `at`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_text(c.text), c.error);
    }
}

}  // namespace
}  // namespace tarnolite_color
