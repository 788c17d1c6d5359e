#include <gtest/gtest.h>

#include <cmath>

#include "syntax/syntax.hpp"

namespace tarnolite_svg::syntax {
namespace {

using tarnolite_geom::Affine;
using tarnolite_geom::Point;

TEST(Syntax, NumbersAndLengths) {
    EXPECT_EQ(parse_number(" 1e2 "), 100.0);
    EXPECT_EQ(parse_number("+.5"), 0.5);
    EXPECT_EQ(parse_number("5."), 5.0);
    EXPECT_EQ(parse_number("1e"), std::nullopt);
    EXPECT_EQ(parse_length("2em"), (Length{2.0, Unit::Em}));
    EXPECT_EQ(parse_length("1e1ex"), (Length{10.0, Unit::Ex}));
    EXPECT_EQ(parse_length("50%"), (Length{50.0, Unit::Percent}));
    EXPECT_EQ(parse_length("3MM"), (Length{3.0, Unit::Mm}));
    EXPECT_EQ(parse_length("3 mm"), std::nullopt);
    EXPECT_EQ(parse_number_list("1,2 3 , 4"), (std::vector<double>{1, 2, 3, 4}));
}

TEST(Syntax, Colors) {
    struct Row {
        const char* text;
        std::optional<Rgba> color;
    };
    const Row rows[] = {
        {"#f80", Rgba{255, 136, 0, 255}},       {"#FF8800", Rgba{255, 136, 0, 255}},
        {"#ff880080", Rgba{255, 136, 0, 128}},  {"rgb(255, 50%, 0)", Rgba{255, 128, 0, 255}},
        {"rgba(0,0,255,0.5)", Rgba{0, 0, 255, 128}}, {"rgb(0 0 255 / 50%)", Rgba{0, 0, 255, 128}},
        {"hsl(120, 100%, 50%)", Rgba{0, 255, 0, 255}}, {"RebeccaPurple", Rgba{102, 51, 153, 255}},
        {"transparent", Rgba{0, 0, 0, 0}},        {"#ff", std::nullopt},
        {"notacolor", std::nullopt},              {"red blue", std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(parse_color(r.text), r.color);
    }
    auto p = parse_paint("url('#g') #00f");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, PaintKind::Url);
    EXPECT_EQ(p->url, "g");
    ASSERT_TRUE(p->fallback);
    EXPECT_EQ(p->fallback->color, (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(parse_paint("#CD853F icc-color(x, 0.1)")->kind, PaintKind::Color);
    EXPECT_EQ(parse_paint("currentColor")->kind, PaintKind::CurrentColor);
    EXPECT_FALSE(parse_paint("url(#g) nonsense"));
}

TEST(Syntax, Transforms) {
    auto t = parse_transform("translate(10) scale(2, 3),rotate(90 1 1) skewX(45)");
    ASSERT_TRUE(t);
    const Affine expected = Affine::translate({10, 0}) * Affine::scale_non_uniform(2, 3) *
                            Affine::rotate_about(M_PI / 2, {1, 1}) * Affine{1, 0, 1, 1, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(t->coeffs()[i], expected.coeffs()[i], 1e-9) << i;
    EXPECT_FALSE(parse_transform("scale(1,2,3)"));
    EXPECT_FALSE(parse_transform("translate(1"));
    EXPECT_EQ(parse_transform(""), Affine{});
}

TEST(Syntax, PathData) {
    bool complete = false;
    auto p = parse_path_checked("M10 10 h10 v10 z l5 5 m1 1 20 20", complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(p.size(), 8u);
    EXPECT_TRUE(std::holds_alternative<tarnolite_geom::ClosePath>(p[3]));
    // After a close, the next segment starts a new subpath at the start point.
    EXPECT_EQ(std::get<tarnolite_geom::MoveTo>(p[4]).p, (Point{10, 10}));
    EXPECT_EQ(std::get<tarnolite_geom::LineTo>(p[5]).p, (Point{15, 15}));
    EXPECT_EQ(std::get<tarnolite_geom::LineTo>(p[7]).p, (Point{36, 36}));

    // Compact arc flags, and what precedes an error is kept.
    p = parse_path_checked("M0 0a10 10 0 0010 10L5x", complete);
    EXPECT_FALSE(complete);
    ASSERT_GE(p.size(), 2u);
    const auto* c = std::get_if<tarnolite_geom::CurveTo>(&p.back());
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->p.x, 10.0, 1e-9);
    EXPECT_NEAR(c->p.y, 10.0, 1e-9);

    // A half circle through two points at distance 20: the radius grows
    // to 10, and the midpoint of the arc lies 10 off the chord.
    tarnolite_geom::BezPath arc{tarnolite_geom::MoveTo{{0, 0}}};
    arc_to_cubics({0, 0}, 1, 1, 0, false, true, {20, 0}, arc);
    ASSERT_EQ(arc.size(), 3u);
    const auto& mid = std::get<tarnolite_geom::CurveTo>(arc[1]).p;
    EXPECT_NEAR(mid.x, 10.0, 1e-9);
    EXPECT_NEAR(std::fabs(mid.y), 10.0, 1e-9);

    EXPECT_TRUE(parse_path("L 1 1").empty());
}

TEST(Syntax, ViewBoxesAndAspect) {
    auto vb = parse_view_box("0 0 100 50");
    ASSERT_TRUE(vb);
    EXPECT_FALSE(parse_view_box("0 0 -1 5"));
    auto meet = view_box_transform(*vb, *parse_aspect_ratio("xMidYMid"), 200, 200);
    EXPECT_EQ(meet, (Affine{2, 0, 0, 2, 0, 50}));
    auto slice = view_box_transform(*vb, *parse_aspect_ratio("xMinYMax slice"), 200, 200);
    EXPECT_EQ(slice, (Affine{4, 0, 0, 4, 0, 0}));
    auto none = view_box_transform(*vb, *parse_aspect_ratio("none"), 200, 200);
    EXPECT_EQ(none, (Affine{2, 0, 0, 4, 0, 0}));
    EXPECT_EQ(parse_paint_order_stroke_first("stroke"), true);
    EXPECT_EQ(parse_paint_order_stroke_first("markers fill"), false);
    EXPECT_EQ(parse_paint_order_stroke_first("fill fill"), std::nullopt);
}

}  // namespace
}  // namespace tarnolite_svg::syntax
