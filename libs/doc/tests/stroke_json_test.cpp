// JSON forms of the stroke model: enumerations, dashes, arrowheads, profiles
// and the stroke item with its twenty fields.
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "appearance_testing.hpp"
#include "tarnolite/doc/appearance_json.hpp"
#include "tarnolite/doc/stroke_json.hpp"

namespace tarnolite_doc::appearance {
namespace {

using testing::error_text;
using testing::read_json;
using testing::Source;
using testing::write_memory;
using testing::write_text;

const std::string CAPS = "one of `Butt`, `Round`, `Square`";
const std::string JOINS = "one of `Miter`, `Round`, `Bevel`";

TEST(StrokeEnumJson, ReadsNamesAndRefusesOtherForms) {
    struct Case {
        const char* text;
        Source source;
        std::string error;  // empty: reads
    };
    const Case cases[] = {
        {R"("Square")", Source::Buffered, ""},
        {R"("square")", Source::Buffered, "unknown variant `square`, expected " + CAPS},
        {R"({"Square": null})", Source::Text, ""},
        {R"({"Square": {}})", Source::Buffered, ""},
        // A standalone in-memory value takes only null as the empty payload.
        {R"({"Square": {}})", Source::Memory, "invalid type: map, expected unit"},
        {R"({})", Source::Buffered, "invalid value: map, expected map with a single key"},
        {R"({"Round": null, "Square": null})", Source::Buffered, "invalid value: map, expected map with a single key"},
        {"1", Source::Buffered, "invalid type: integer `1`, expected string or map"},
        {"null", Source::Buffered, "invalid type: null, expected string or map"},
        {"1.5", Source::Text, "invalid type: floating point `1.5`, expected string or map"},
        {"[]", Source::Text, "invalid type: sequence, expected string or map"},
        {R"({"Round": 0})", Source::Buffered, "invalid type: integer `0`, expected unit"},
        // The name is tested before the payload.
        {R"({"Rounded": 0})", Source::Buffered, "unknown variant `Rounded`, expected " + CAPS},
        {R"("\u0053quare")", Source::Text, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = read_json(c.text, read_line_cap, c.source);
        if (c.error.empty()) {
            ASSERT_TRUE(r) << r.error().message();
            EXPECT_EQ(*r, c.text[2] == 'R' ? LineCap::Round : LineCap::Square);
        } else {
            EXPECT_EQ(error_text(r), c.error);
        }
    }
}

TEST(StrokeEnumJson, EachTypeListsItsOwnNames) {
    EXPECT_EQ(error_text(read_json(R"({"Rounded": 0})", read_line_join)), "unknown variant `Rounded`, expected " + JOINS);
    EXPECT_EQ(*read_json(R"({"Bevel": null})", read_line_join), LineJoin::Bevel);
    EXPECT_EQ(error_text(read_json(R"("Middle")", read_arrow_align)),
              "unknown variant `Middle`, expected `Extend` or `Tip`");
    EXPECT_EQ(error_text(read_json(R"("")", read_arrow_align)), "unknown variant ``, expected `Extend` or `Tip`");
    EXPECT_EQ(error_text(read_json(R"("inside")", read_stroke_align)),
              "unknown variant `inside`, expected one of `Center`, `Inside`, `Outside`");
    EXPECT_EQ(*read_json(R"("Across")", read_stroke_gradient_mode), StrokeGradientMode::Across);
}

TEST(StrokeEnumJson, GradientModeCommandWord) {
    EXPECT_EQ(parse_stroke_gradient_mode("ACROSS"), StrokeGradientMode::Across);
    EXPECT_EQ(parse_stroke_gradient_mode("across"), StrokeGradientMode::Across);
    EXPECT_EQ(parse_stroke_gradient_mode("Along"), StrokeGradientMode::Along);
    EXPECT_EQ(parse_stroke_gradient_mode("wItHiN"), StrokeGradientMode::Within);
    for (const char* bad : {"along ", "alongside", "", "alon", " within"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parse_stroke_gradient_mode(bad), std::nullopt);
    }
}

TEST(Dash, IsDashed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<double> pattern;
        bool dashed;
    };
    const Case cases[] = {
        {{}, false},     {{0}, false},         {{0, 0}, false},   {{0, 4}, true},     {{3, 2}, true},
        {{-0.0, 2}, true}, {{3, -1}, false},   {{3, nan}, false}, {{3, inf}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pattern));
        Dash d{c.pattern, 0.0, false};
        EXPECT_EQ(d.is_dashed(), c.dashed);
        d.offset = 7.0;
        d.align_corners = true;
        EXPECT_EQ(d.is_dashed(), c.dashed);
    }
}

TEST(DashJson, ReadsObjectAndArrayForms) {
    const auto d = read_json(R"({"pattern": [4, 2]})", read_dash);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (Dash{{4, 2}, 0.0, false}));
    EXPECT_EQ(write_text([&](auto& w) { write_dash(w, *d); }), R"({"pattern":[4.0,2.0],"offset":0.0,"align_corners":false})");

    EXPECT_EQ(*read_json(R"({"pattern": []})", read_dash), (Dash{{}, 0.0, false}));
    EXPECT_EQ(*read_json("[[4, 2]]", read_dash), (Dash{{4, 2}, 0.0, false}));
    EXPECT_EQ(*read_json("[[4, 2], 1, true]", read_dash), (Dash{{4, 2}, 1.0, true}));
    EXPECT_EQ(*read_json(R"({"pattern": [1], "Pattern": "x", "extra": {}})", read_dash), (Dash{{1}, 0.0, false}));
    EXPECT_EQ(read_json(R"({"pattern": [1], "offset": 2})", read_dash)->offset, 2.0);
    EXPECT_EQ(*read_json("null", read_optional_dash), std::nullopt);
}

TEST(DashJson, Errors) {
    struct Case {
        const char* text;
        Source source;
        const char* error;
    };
    const Case cases[] = {
        {"[]", Source::Buffered, "invalid length 0, expected struct Dash with 3 elements"},
        {"[[1], 0, false, 4]", Source::Buffered, "invalid length 4, expected 3 elements in sequence"},
        {"[[1], 0, false, 4]", Source::Memory, "invalid length 4, expected fewer elements in array"},
        {R"({"offset": 1})", Source::Buffered, "missing field `pattern`"},
        {R"({"pattern": [1], "pattern": [1]})", Source::Buffered, "duplicate field `pattern`"},
        {R"({"pattern": [1], "offset": "2"})", Source::Buffered, R"(invalid type: string "2", expected f64)"},
        {R"({"pattern": [1], "align_corners": 1})", Source::Buffered, "invalid type: integer `1`, expected a boolean"},
        {R"({"pattern": 1})", Source::Buffered, "invalid type: integer `1`, expected a sequence"},
        {R"({"pattern": [1, null]})", Source::Buffered, "invalid type: unit value, expected f64"},
        {R"("dash")", Source::Buffered, R"(invalid type: string "dash", expected struct Dash)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_text(read_json(c.text, read_dash, c.source)), c.error);
    }
}

TEST(DashJson, NonFiniteNumbersStillReadBack) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Dash d{{3, nan, 2}, std::numeric_limits<double>::infinity(), false};
    const std::string text = write_text([&](auto& w) { write_dash(w, d); });
    EXPECT_EQ(text, R"({"pattern":[3.0,-1.0,2.0],"offset":0.0,"align_corners":false})");
    const auto back = read_json(text, read_dash);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->is_dashed());  // undashed before, undashed after
}

TEST(ArrowheadJson, FortyNamesReadAndWriteBack) {
    ASSERT_EQ(ARROWHEAD_NAMES.size(), 40u);
    EXPECT_EQ(ARROWHEAD_NAMES.front(), "Triangle");
    EXPECT_EQ(ARROWHEAD_NAMES.back(), "Oval");
    for (std::size_t i = 0; i < ARROWHEAD_COUNT; ++i) {
        const auto head = static_cast<Arrowhead>(i);
        SCOPED_TRACE(std::string(arrowhead_name(head)));
        const std::string text = write_text([&](auto& w) { write_arrowhead(w, head); });
        EXPECT_EQ(text, "\"" + std::string(ARROWHEAD_NAMES[i]) + "\"");
        EXPECT_EQ(*read_json(text, read_arrowhead), head);
        EXPECT_EQ(arrowhead_from_name(ARROWHEAD_NAMES[i]), head);
    }
    EXPECT_EQ(arrowhead_name(Arrowhead::TriangleReverse), "TriangleReverse");
    EXPECT_EQ(arrowhead_name(Arrowhead::HalfArrowLeft), "HalfArrowLeft");
    EXPECT_EQ(arrowhead_value(std::nullopt), nlohmann::json(nullptr));
    EXPECT_EQ(arrowhead_value(Arrowhead::Kite), nlohmann::json("Kite"));
}

TEST(ArrowheadJson, Errors) {
    std::string all;
    for (std::string_view n : ARROWHEAD_NAMES) all += (all.empty() ? "one of `" : ", `") + std::string(n) + "`";
    EXPECT_EQ(*read_json(R"({"Triangle": null})", read_arrowhead), Arrowhead::Triangle);
    EXPECT_EQ(error_text(read_json(R"("triangle")", read_arrowhead)), "unknown variant `triangle`, expected " + all);
    EXPECT_EQ(error_text(read_json(R"({"Triangle": 1})", read_arrowhead)), "invalid type: integer `1`, expected unit");
    EXPECT_EQ(error_text(read_json(R"({"Triangle": null, "Circle": null})", read_arrowhead)),
              "invalid value: map, expected map with a single key");
    EXPECT_EQ(error_text(read_json("3", read_arrowhead)), "invalid type: integer `3`, expected string or map");
    EXPECT_EQ(*read_json("null", read_optional_arrowhead), std::nullopt);
}

TEST(ProfileJson, ReadsAndWrites) {
    const auto w = read_json(R"({"points": [[0, 1, 1], [0.5, 2, 0.5]], "other": 1})", read_width_profile);
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, (WidthProfile{{{0, 1, 1}, {0.5, 2, 0.5}}}));
    EXPECT_EQ(write_text([&](auto& wr) { write_width_profile(wr, *w); }),
              R"({"points":[[0.0,1.0,1.0],[0.5,2.0,0.5]]})");
    EXPECT_EQ(*read_json(R"({"points": []})", read_width_profile), WidthProfile{});
    EXPECT_EQ(write_text([](auto& wr) { write_width_profile(wr, WidthProfile{}); }), R"({"points":[]})");
    EXPECT_EQ(*read_json("[[[0, 1, 1], [1, 1, 1]]]", read_width_profile), WidthProfile::PRESETS[0].profile());

    const auto p = read_json(R"({"points": [[0, 0.2], [1, 0.9]]})", read_pressure_profile);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (PressureProfile{{{0, 0.2}, {1, 0.9}}}));
    EXPECT_EQ(write_text([&](auto& wr) { write_pressure_profile(wr, *p); }), R"({"points":[[0.0,0.2],[1.0,0.9]]})");

    const auto saved = read_json(R"([{"name": "Mine", "profile": {"points": [[0, 0, 1]]}}])", read_saved_profiles);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1u);
    EXPECT_EQ((*saved)[0], (SavedProfile{"Mine", WidthProfile{{{0, 0, 1}}}}));
    EXPECT_EQ(write_text([&](auto& wr) { write_saved_profiles(wr, *saved); }),
              R"([{"name":"Mine","profile":{"points":[[0.0,0.0,1.0]]}}])");
    EXPECT_EQ(*read_json(R"(["Mine", [[[0, 0, 1]]]])", read_saved_profile), (*saved)[0]);
}

TEST(ProfileJson, Errors) {
    EXPECT_EQ(error_text(read_json("{}", read_width_profile)), "missing field `points`");
    EXPECT_EQ(error_text(read_json(R"({"points": [], "points": []})", read_width_profile)), "duplicate field `points`");
    EXPECT_EQ(error_text(read_json(R"({"points": [[0, 1]]})", read_width_profile)),
              "invalid length 2, expected an array of length 3");
    EXPECT_EQ(error_text(read_json(R"({"points": [[0, 1, "1"]]})", read_width_profile)),
              R"(invalid type: string "1", expected f64)");
    EXPECT_EQ(error_text(read_json("[]", read_width_profile)), "invalid length 0, expected struct WidthProfile with 1 element");
    EXPECT_EQ(error_text(read_json("[]", read_pressure_profile)),
              "invalid length 0, expected struct PressureProfile with 1 element");
    EXPECT_EQ(error_text(read_json("[[], 1]", read_width_profile)), "invalid length 2, expected 1 element in sequence");
    EXPECT_EQ(error_text(read_json("5", read_pressure_profile)), "invalid type: integer `5`, expected struct PressureProfile");
    EXPECT_EQ(error_text(read_json(R"({"points": [[0, 1, 1]]})", read_pressure_profile)),
              "invalid length 3, expected 2 elements in sequence");
    EXPECT_EQ(error_text(read_json(R"({"name": "A"})", read_saved_profile)), "missing field `profile`");
    EXPECT_EQ(error_text(read_json(R"({"profile": {"points": []}})", read_saved_profile)), "missing field `name`");
    EXPECT_EQ(error_text(read_json(R"(["A"])", read_saved_profile)),
              "invalid length 1, expected struct SavedProfile with 2 elements");
    EXPECT_EQ(error_text(read_json(R"({"name": 1, "profile": {"points": []}})", read_saved_profile)),
              "invalid type: integer `1`, expected a string");
    EXPECT_EQ(error_text(read_json("true", read_saved_profile)), "invalid type: boolean `true`, expected struct SavedProfile");
}

// ---- the stroke item

const char* const BLACK = R"({"type":"solid","color":{"model":"rgb","r":0.0,"g":0.0,"b":0.0}})";

std::string stroke_text(const StrokeLayer& s) {
    return write_text([&](auto& w) {
        w.begin_object();
        write_stroke_fields(w, s);
        w.end_object();
    });
}

StrokeLayer black(double width) {
    return StrokeLayer::with(tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(0, 0, 0)), width);
}

TEST(StrokeLayerJson, DefaultsAreLeftOutAndReadBack) {
    const auto s = read_json(std::string(R"({"paint": )") + BLACK + R"(, "width": 2})", StrokeLayer::deserialize);
    ASSERT_TRUE(s) << s.error().message();
    EXPECT_EQ(*s, black(2.0));
    EXPECT_EQ(stroke_text(*s), std::string(R"({"paint":)") + BLACK + R"(,"width":2.0})");

    // Values equal to the defaults, given explicitly, read the same.
    const auto explicit_defaults = read_json(
        std::string(R"({"paint": )") + BLACK +
            R"(, "width": 2, "cap": "Butt", "join": "Miter", "miter_limit": 10, "align": "Center", "dash": null,
                "start_arrow": null, "end_arrow": null, "arrow_scale": [100, 100], "profile": null, "brush": null,
                "opacity": 1, "blend": "Normal", "visible": true, "effects": [], "arrow_align": "Extend",
                "overprint": false, "gradient_mode": "Within", "pressure": null})",
        StrokeLayer::deserialize);
    ASSERT_TRUE(explicit_defaults) << explicit_defaults.error().message();
    EXPECT_EQ(*explicit_defaults, black(2.0));
}

TEST(StrokeLayerJson, EveryFieldWrittenInOrderAndReadBack) {
    StrokeLayer s = black(3.0);
    s.cap = LineCap::Square;
    s.join = LineJoin::Bevel;
    s.miter_limit = 10.5;
    s.align = StrokeAlign::Outside;
    s.dash = Dash{{4, 2}, 1.0, true};
    s.start_arrow = Arrowhead::Circle;
    s.end_arrow = Arrowhead::TriangleReverse;
    s.arrow_scale = {100.0, 50.0};
    s.profile = WidthProfile{{{0, 0, 0}, {1, 1, 1}}};
    s.brush = "Charcoal";
    s.opacity = 0.25f;
    s.blend = tarnolite_color::blend::BlendMode::Multiply;
    s.visible = false;
    s.effects = {Effect{"stylize.dropShadow", JsonValue(nlohmann::json{{"x", 1}}), false}};
    s.arrow_align = ArrowAlign::Tip;
    s.overprint = true;
    s.gradient_mode = StrokeGradientMode::Across;
    s.pressure = PressureProfile{{{0, 0.5}}};

    const std::string text = stroke_text(s);
    EXPECT_EQ(text, std::string(R"({"paint":)") + BLACK +
                        R"(,"width":3.0,"cap":"Square","join":"Bevel","miter_limit":10.5,"align":"Outside",)"
                        R"("dash":{"pattern":[4.0,2.0],"offset":1.0,"align_corners":true},"start_arrow":"Circle",)"
                        R"("end_arrow":"TriangleReverse","arrow_scale":[100.0,50.0],"profile":{"points":[[0.0,0.0,0.0],[1.0,1.0,1.0]]},)"
                        R"("brush":"Charcoal","opacity":0.25,"blend":"Multiply","visible":false,)"
                        R"("effects":[{"id":"stylize.dropShadow","params":{"x":1},"visible":false}],"arrow_align":"Tip",)"
                        R"("overprint":true,"gradient_mode":"Across","pressure":{"points":[[0.0,0.5]]}})");
    const auto back = read_json(text, StrokeLayer::deserialize);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(*back, s);

    // The in-memory value carries the same keys, sorted.
    const nlohmann::json value = write_memory([&](auto& w) {
        w.begin_object();
        write_stroke_fields(w, s);
        w.end_object();
    });
    EXPECT_EQ(value.size(), 20u);
    EXPECT_EQ(value.begin().key(), "align");
    const auto from_memory = read_json(value.dump(), StrokeLayer::deserialize, Source::Memory);
    ASSERT_TRUE(from_memory) << from_memory.error().message();
    EXPECT_EQ(*from_memory, s);
}

TEST(StrokeLayerJson, ArrayForm) {
    const auto s = read_json(std::string("[") + BLACK + ", 2]", StrokeLayer::deserialize);
    ASSERT_TRUE(s) << s.error().message();
    EXPECT_EQ(*s, black(2.0));
    const auto longer = read_json(std::string("[") + BLACK + R"(, 2, "Round", "Bevel", 4, "Inside", null, "Bar"])",
                                  StrokeLayer::deserialize);
    ASSERT_TRUE(longer) << longer.error().message();
    EXPECT_EQ(longer->cap, LineCap::Round);
    EXPECT_EQ(longer->miter_limit, 4.0);
    EXPECT_EQ(longer->dash, std::nullopt);
    EXPECT_EQ(longer->start_arrow, Arrowhead::Bar);
}

TEST(StrokeLayerJson, Errors) {
    const std::string paint = std::string(R"("paint": )") + BLACK;
    const std::string twenty_one = std::string("[") + BLACK +
                                   R"(, 2, "Butt", "Miter", 10, "Center", null, null, null, [100, 100], null, null, 1,
                                   "Normal", true, [], "Extend", false, "Within", null, 0])";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"{}", "missing field `paint`"},
        {R"({"width": 2})", "missing field `paint`"},
        {"{" + paint + R"(, "Width": 2, "stroke_width": 2})", "missing field `width`"},
        {"{" + paint + R"(, "width": 2, "width": 2})", "duplicate field `width`"},
        {"{" + paint + R"(, "width": "2"})", R"(invalid type: string "2", expected f64)"},
        {"{" + paint + R"(, "width": 2, "miter_limit": true})", "invalid type: boolean `true`, expected f64"},
        {"{" + paint + R"(, "width": 2, "opacity": "1"})", R"(invalid type: string "1", expected f32)"},
        {"{" + paint + R"(, "width": 2, "visible": 0})", "invalid type: integer `0`, expected a boolean"},
        {"{" + paint + R"(, "width": 2, "overprint": null})", "invalid type: unit value, expected a boolean"},
        {"{" + paint + R"(, "width": 2, "cap": null})", "invalid type: null, expected string or map"},
        {"{" + paint + R"(, "width": 2, "effects": null})", "invalid type: unit value, expected a sequence"},
        {"{" + paint + R"(, "width": 2, "arrow_scale": [100]})", "invalid length 1, expected an array of length 2"},
        {"{" + paint + R"(, "width": 2, "arrow_scale": [100, 100, 100]})",
         "invalid length 3, expected 2 elements in sequence"},
        {"[]", "invalid length 0, expected struct StrokeLayer with 20 elements"},
        {std::string("[") + BLACK + "]", "invalid length 1, expected struct StrokeLayer with 20 elements"},
        {twenty_one, "invalid length 21, expected 20 elements in sequence"},
        {"2", "invalid type: integer `2`, expected struct StrokeLayer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_text(read_json(c.text, StrokeLayer::deserialize)), c.error);
    }
}

TEST(StrokeLayerJson, OutOfRangeValuesKeptAndOptionalNullsAbsent) {
    const auto s = read_json("{" + std::string(R"("paint": )") + BLACK +
                                 R"(, "width": -3, "opacity": 2, "dash": null, "start_arrow": null, "brush": null})",
                             StrokeLayer::deserialize);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, -3.0);
    EXPECT_EQ(s->opacity, 2.0f);
    EXPECT_EQ(stroke_text(*s), std::string(R"({"paint":)") + BLACK + R"(,"width":-3.0,"opacity":2.0})");
}

TEST(StrokeLayerJson, OnlyChangedScaleOrLimitIsWritten) {
    StrokeLayer s = black(1.0);
    s.arrow_scale = {100.0, 100.0};
    s.miter_limit = 10.0;
    EXPECT_EQ(stroke_text(s).find("arrow_scale"), std::string::npos);
    EXPECT_EQ(stroke_text(s).find("miter_limit"), std::string::npos);
    s.arrow_scale = {100.0, 50.0};
    s.miter_limit = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(stroke_text(s).find(R"("miter_limit":null,"arrow_scale":[100.0,50.0])"), std::string::npos);
}

TEST(StrokeLayer, EqualityIsExactOverEveryField) {
    const StrokeLayer base = black(2.0);
    EXPECT_EQ(base, StrokeLayer(base));
    std::vector<std::function<void(StrokeLayer&)>> changes = {
        [](StrokeLayer& s) { s.paint = tarnolite_color::Paint::none(); },
        [](StrokeLayer& s) { s.width = 2.5; },
        [](StrokeLayer& s) { s.cap = LineCap::Round; },
        [](StrokeLayer& s) { s.join = LineJoin::Round; },
        [](StrokeLayer& s) { s.miter_limit = 4.0; },
        [](StrokeLayer& s) { s.align = StrokeAlign::Inside; },
        [](StrokeLayer& s) { s.dash = Dash{}; },
        [](StrokeLayer& s) { s.start_arrow = Arrowhead::Bar; },
        [](StrokeLayer& s) { s.end_arrow = Arrowhead::Bar; },
        [](StrokeLayer& s) { s.arrow_scale[1] = 99.0; },
        [](StrokeLayer& s) { s.profile = WidthProfile{}; },
        [](StrokeLayer& s) { s.brush = ""; },
        [](StrokeLayer& s) { s.opacity = 0.5f; },
        [](StrokeLayer& s) { s.blend = tarnolite_color::blend::BlendMode::Screen; },
        [](StrokeLayer& s) { s.visible = false; },
        [](StrokeLayer& s) { s.effects.push_back(Effect{"a.b", {}, true}); },
        [](StrokeLayer& s) { s.arrow_align = ArrowAlign::Tip; },
        [](StrokeLayer& s) { s.overprint = true; },
        [](StrokeLayer& s) { s.gradient_mode = StrokeGradientMode::Along; },
        [](StrokeLayer& s) { s.pressure = PressureProfile{}; },
    };
    ASSERT_EQ(changes.size(), 20u);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        StrokeLayer changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base);
    }
    // One parameter of one effect of an invisible item still counts.
    StrokeLayer a = base;
    a.visible = false;
    a.effects.push_back(Effect{"a.b", JsonValue(nlohmann::json{{"r", 1}}), true});
    StrokeLayer b = a;
    b.effects[0].params = JsonValue(nlohmann::json{{"r", 2}});
    EXPECT_NE(a, b);
    StrokeLayer nan_width = black(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NE(nan_width, StrokeLayer(nan_width));
}

}  // namespace
}  // namespace tarnolite_doc::appearance
