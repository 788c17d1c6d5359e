// The appearance stack: making, finding and setting fills and strokes, the
// contents position through inserts, removals and moves, basic looks,
// gradient placements, and graphic styles adapted to nodes.
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/graphic_style.hpp"

namespace tarnolite_doc::appearance {
namespace {

using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_color::gradient::GradientGeom;
using tarnolite_color::gradient::GradientKind;
using tarnolite_color::gradient::GradientPaint;
using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;

Paint red() { return Paint::solid(Color::rgb(1, 0, 0)); }
Paint blue() { return Paint::solid(Color::rgb(0, 0, 1)); }

// Items named by a one-letter effect id so that tests can tell them apart.
AppearanceItem named(const char* id, bool fill = true) {
    if (fill) {
        FillLayer f = FillLayer::with(red());
        f.effects.push_back(Effect{id, {}, true});
        return f;
    }
    StrokeLayer s = StrokeLayer::with(red(), 1.0);
    s.effects.push_back(Effect{id, {}, true});
    return s;
}

std::string order(const Appearance& a) {
    std::string out;
    for (const auto& item : a.items) out += item_effects(item).front().id;
    return out;
}

Appearance abcd(std::optional<std::size_t> contents) {
    Appearance a;
    for (const char* id : {"A", "B", "C", "D"}) a.items.push_back(named(id));
    a.contents_index = contents;
    return a;
}

TEST(Appearance, BasicAndDefaultArt) {
    const Appearance none = Appearance::basic(Paint::none(), Paint::none(), 1.0);
    ASSERT_EQ(none.items.size(), 2u);
    EXPECT_TRUE(is_fill(none.items[0]));
    EXPECT_TRUE(is_stroke(none.items[1]));
    EXPECT_TRUE(none.is_basic());
    EXPECT_EQ(none.stroke_width(), 0.0);

    const Appearance art = Appearance::default_art();
    EXPECT_EQ(art.fill_paint(), Paint::solid(Color::rgb(1, 1, 1)));
    EXPECT_EQ(art.stroke_paint(), Paint::solid(Color::rgb(0, 0, 0)));
    EXPECT_EQ(art.stroke_width(), 1.0);
    // The new stroke carries every default.
    const StrokeLayer& s = *art.stroke();
    EXPECT_EQ(s, StrokeLayer::with(Paint::solid(Color::rgb(0, 0, 0)), 1.0));
    EXPECT_EQ(s.miter_limit, 10.0);
    EXPECT_EQ(s.join, LineJoin::Miter);
    EXPECT_EQ(s.arrow_scale, (std::array<double, 2>{100.0, 100.0}));
}

TEST(Appearance, TopmostFillAndStroke) {
    Appearance a;
    a.items = {FillLayer::with(red()), StrokeLayer::with(red(), 2.0), FillLayer::with(blue()),
               StrokeLayer::with(blue(), 3.0)};
    std::get<StrokeLayer>(a.items[3]).visible = false;
    EXPECT_EQ(a.fill()->paint, blue());
    EXPECT_EQ(a.stroke()->width, 3.0);  // whatever its visibility
    EXPECT_EQ(a.stroke_width(), 3.0);
    EXPECT_EQ(a.outset(), 1.0 * 10.0);  // the hidden one is skipped: width 2, miter 10
    EXPECT_EQ(a.fill_at_mut(0)->paint, red());
    EXPECT_EQ(a.fill_at_mut(1), nullptr);
    EXPECT_EQ(a.fill_at_mut(9), nullptr);
    EXPECT_EQ(a.stroke_at(1)->width, 2.0);
    EXPECT_EQ(a.stroke_at(std::nullopt)->width, 3.0);
    EXPECT_EQ(a.paint_at(2, PaintSide::Fill), &std::get<FillLayer>(a.items[2]).paint);
    EXPECT_EQ(a.paint_at(2, PaintSide::Stroke), nullptr);
    EXPECT_EQ(a.paint_at(std::nullopt, PaintSide::Stroke), &std::get<StrokeLayer>(a.items[3]).paint);
    EXPECT_TRUE(a.item_of_kind(0, PaintSide::Fill));
    EXPECT_FALSE(a.item_of_kind(0, PaintSide::Stroke));
    EXPECT_FALSE(a.item_of_kind(7, PaintSide::Fill));
    EXPECT_FALSE(a.item_of_kind(std::nullopt, PaintSide::Fill));

    std::get<StrokeLayer>(a.items[3]).paint = Paint::none();
    EXPECT_EQ(a.stroke_width(), 0.0);
    EXPECT_EQ(a.stroke_paint(), Paint::none());
}

TEST(Appearance, SettingPaints) {
    Appearance only_stroke;
    only_stroke.items.push_back(StrokeLayer::with(red(), 2.0));
    EXPECT_EQ(only_stroke.fill_paint(), Paint::none());
    only_stroke.set_fill(blue());
    ASSERT_EQ(only_stroke.items.size(), 2u);
    EXPECT_EQ(std::get<FillLayer>(only_stroke.items[0]), FillLayer::with(blue()));

    Appearance only_fill;
    only_fill.items.push_back(FillLayer::with(red()));
    EXPECT_EQ(only_fill.stroke_width(), 0.0);
    only_fill.set_stroke(blue());
    ASSERT_EQ(only_fill.items.size(), 2u);
    EXPECT_EQ(std::get<StrokeLayer>(only_fill.items[1]), StrokeLayer::with(blue(), 1.0));
    EXPECT_EQ(only_fill.stroke_width(), 1.0);

    // A hidden stroke still takes the paint.
    Appearance hidden = Appearance::basic(red(), red(), 2.0);
    std::get<StrokeLayer>(hidden.items[1]).visible = false;
    hidden.set_stroke(blue());
    EXPECT_EQ(hidden.items.size(), 2u);
    EXPECT_EQ(hidden.stroke_paint(), blue());

    Appearance a = Appearance::basic(red(), red(), 1.0);
    const Appearance before = a;
    EXPECT_FALSE(a.set_fill_at(1, blue()));
    EXPECT_FALSE(a.set_fill_at(5, blue()));
    EXPECT_FALSE(a.set_paint_at(0, PaintSide::Stroke, blue()));
    EXPECT_EQ(a, before);
    EXPECT_TRUE(a.set_stroke_at(1, blue()));
    EXPECT_TRUE(a.set_paint_at(std::nullopt, PaintSide::Fill, blue()));
    EXPECT_EQ(a.fill_paint(), blue());
    EXPECT_EQ(a.stroke_paint(), blue());
}

TEST(Appearance, NewFillUnderContentsRaisesThePosition) {
    Appearance a;
    a.items.push_back(StrokeLayer::with(red(), 1.0));
    a.contents_index = 1;
    a.set_fill(blue());
    EXPECT_EQ(a.contents_index, std::optional<std::size_t>(2));
    Appearance b;
    b.items.push_back(StrokeLayer::with(red(), 1.0));
    b.set_fill(blue());
    EXPECT_EQ(b.contents_index, std::nullopt);
    // A new stroke leaves the position.
    Appearance c;
    c.items.push_back(FillLayer::with(red()));
    c.contents_index = 1;
    c.set_stroke(blue());
    EXPECT_EQ(c.contents_index, std::optional<std::size_t>(1));
}

TEST(Appearance, InsertMovesTheContents) {
    struct Case {
        std::size_t items;
        std::optional<std::size_t> contents;
        std::size_t index;
        std::optional<std::size_t> expected;
        const char* order;
    };
    const Case cases[] = {
        {3, 2, 2, 3, "ABXC"},
        {3, 2, 3, 2, "ABCX"},
        {2, 2, 5, 3, "ABX"},
        {2, std::nullopt, 0, std::nullopt, "XAB"},
        {2, 0, 0, 0, "XAB"},  // a stored 0 stays as it was
        {2, 9, 1, 3, "AXB"},  // clamped to the item count first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        Appearance a = abcd(c.contents);
        a.items.resize(c.items);
        a.insert_item(c.index, named("X"));
        EXPECT_EQ(order(a), c.order);
        EXPECT_EQ(a.contents_index, c.expected);
    }
}

TEST(Appearance, MoveKeepsTheContentsBetweenTheSameItems) {
    struct Case {
        std::size_t from;
        std::size_t to;
        std::optional<std::size_t> landed;
        std::optional<std::size_t> contents;
        const char* order;
    };
    const Case cases[] = {
        {0, 1, 1, 2, "BACD"}, {0, 3, 3, 1, "BCDA"}, {3, 1, 1, 3, "ADBC"},
        {3, 2, 2, 2, "ABDC"}, {1, 9, 3, 1, "ACDB"}, {4, 0, std::nullopt, 2, "ABCD"},
        {1, 0, 0, 2, "BACD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        Appearance a = abcd(2);
        EXPECT_EQ(a.move_item(c.from, c.to), c.landed);
        EXPECT_EQ(order(a), c.order);
        EXPECT_EQ(a.contents_index, c.contents);
    }
    // Without contents below, no move stores a position.
    Appearance plain = abcd(std::nullopt);
    EXPECT_EQ(plain.move_item(3, 0), 0u);
    EXPECT_EQ(plain.contents_index, std::nullopt);
    // Moving the only item below a position of 1 above the rest leaves none below.
    Appearance one = abcd(1);
    EXPECT_EQ(one.move_item(0, 3), 3u);
    EXPECT_EQ(one.contents_index, std::nullopt);
}

TEST(Appearance, RemoveAndContentsPosition) {
    Appearance a = abcd(1);
    const auto removed = a.remove_item(0);
    ASSERT_TRUE(removed);
    EXPECT_EQ(item_effects(*removed).front().id, "A");
    EXPECT_EQ(a.contents_index, std::nullopt);
    EXPECT_EQ(a.remove_item(3), std::nullopt);
    EXPECT_EQ(order(a), "BCD");

    Appearance b = abcd(2);
    b.remove_item(3);
    EXPECT_EQ(b.contents_index, std::optional<std::size_t>(2));

    Appearance c = abcd(7);
    EXPECT_EQ(c.contents_at(), 4u);
    c.set_contents_at(9);
    EXPECT_EQ(c.contents_index, std::optional<std::size_t>(4));
    c.set_contents_at(0);
    EXPECT_EQ(c.contents_index, std::nullopt);
    c.set_contents_at(1);
    const auto [below, above] = c.split_contents();
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(item_effects(below[0]).front().id, "A");
    EXPECT_EQ(above.size(), 3u);
}

TEST(Appearance, IsBasic) {
    auto basic = [] { return Appearance::basic(red(), red(), 1.0); };
    EXPECT_TRUE(Appearance{}.is_basic());
    EXPECT_TRUE(basic().is_basic());
    Appearance flipped = basic();
    std::swap(flipped.items[0], flipped.items[1]);
    EXPECT_TRUE(flipped.is_basic());
    Appearance dashed = basic();
    std::get<StrokeLayer>(dashed.items[1]).dash = Dash{{1, 1}};
    std::get<FillLayer>(dashed.items[0]).overprint = true;
    EXPECT_TRUE(dashed.is_basic());

    std::vector<std::pair<const char*, std::function<void(Appearance&)>>> breaks = {
        {"two fills", [](Appearance& a) { a.items.push_back(FillLayer::with(red())); }},
        {"opacity", [](Appearance& a) { std::get<FillLayer>(a.items[0]).opacity = 0.5f; }},
        {"blend", [](Appearance& a) { std::get<StrokeLayer>(a.items[1]).blend = tarnolite_color::blend::BlendMode::Hue; }},
        {"hidden", [](Appearance& a) { std::get<StrokeLayer>(a.items[1]).visible = false; }},
        {"item effect", [](Appearance& a) { std::get<FillLayer>(a.items[0]).effects.push_back(Effect{"x", {}, true}); }},
        {"object effect", [](Appearance& a) { a.effects.push_back(Effect{"x", {}, false}); }},
        {"stored 0", [](Appearance& a) { a.contents_index = 0; }},
    };
    for (auto& [name, change] : breaks) {
        SCOPED_TRACE(name);
        Appearance a = basic();
        change(a);
        EXPECT_FALSE(a.is_basic());
    }
}

TEST(Appearance, ShowAllScaleAndPressure) {
    Appearance a = Appearance::basic(red(), red(), 3.0);
    EXPECT_FALSE(a.show_all());
    std::get<FillLayer>(a.items[0]).effects.push_back(Effect{"x", {}, false});
    const Appearance hidden = a;
    EXPECT_TRUE(a.show_all());
    EXPECT_TRUE(std::get<FillLayer>(a.items[0]).effects[0].visible);
    EXPECT_NE(a, hidden);

    StrokeLayer& s = std::get<StrokeLayer>(a.items[1]);
    s.dash = Dash{{4, 2}, 1.0, false};
    s.arrow_scale = {50.0, 80.0};
    s.pressure = PressureProfile{{{0, 1}}};
    a.scale_strokes(2.0);
    EXPECT_EQ(s.width, 6.0);
    EXPECT_EQ(s.dash->pattern, (std::vector<double>{8, 4}));
    EXPECT_EQ(s.dash->offset, 2.0);
    EXPECT_EQ(s.arrow_scale, (std::array<double, 2>{50.0, 80.0}));

    const Appearance light = std::move(a).without_pressure();
    EXPECT_EQ(light.stroke()->pressure, std::nullopt);
    EXPECT_EQ(light.stroke()->width, 6.0);
}

// ---- gradients

Paint linear(std::optional<GradientGeom> geom = std::nullopt, double angle = 0.0) {
    GradientPaint g;
    g.gradient = tarnolite_color::gradient::Gradient::standard();
    g.geom = geom;
    g.angle = angle;
    return Paint::gradient(std::move(g));
}

Paint radial(std::optional<GradientGeom> geom) {
    GradientPaint g;
    g.gradient = tarnolite_color::gradient::Gradient::standard();
    g.gradient.kind = GradientKind::Radial;
    g.geom = geom;
    return Paint::gradient(std::move(g));
}

Paint freeform_without_points(std::optional<GradientGeom> geom) {
    GradientPaint g;
    g.gradient = tarnolite_color::gradient::Gradient::standard();
    g.gradient.kind = GradientKind::Freeform;
    g.geom = geom;
    g.freeform = tarnolite_color::freeform::Freeform{};
    return Paint::gradient(std::move(g));
}

const GradientGeom& geom_of(const AppearanceItem& item) { return *item_paint(item).if_gradient()->geom; }

TEST(AppearanceGradients, PinUsesTheStrokeBox) {
    Appearance a = Appearance::basic(linear(), linear(), 4.0);
    const Rect box{0, 0, 100, 50};
    a.pin_gradients(box);
    EXPECT_EQ(geom_of(a.items[0]), item_paint(Appearance::basic(linear(), linear(), 4.0).items[0]).if_gradient()->resolve(box));
    EXPECT_EQ(geom_of(a.items[1]).start, Point(-2, 25));
    EXPECT_EQ(geom_of(a.items[1]).end, Point(102, 25));

    // A placed gradient keeps its placement.
    const GradientGeom placed{{1, 2}, {3, 4}, 1.0, std::nullopt};
    Appearance b = Appearance::basic(linear(placed), Paint::none(), 1.0);
    b.pin_gradients(box);
    EXPECT_EQ(geom_of(b.items[0]), placed);

    // A freeform with a geometry but no points gets points.
    Appearance c = Appearance::basic(freeform_without_points(placed), Paint::none(), 1.0);
    EXPECT_FALSE(c.has_placed_gradient());
    c.pin_gradients(box);
    EXPECT_FALSE(item_paint(c.items[0]).if_gradient()->freeform->points.empty());
    EXPECT_TRUE(c.has_placed_gradient());
}

TEST(AppearanceGradients, HasPlacedGradient) {
    EXPECT_FALSE(Appearance::basic(linear(), Paint::none(), 1.0).has_placed_gradient());
    Appearance hidden = Appearance::basic(red(), linear(GradientGeom{{0, 0}, {1, 0}, 1.0, std::nullopt}), 1.0);
    std::get<StrokeLayer>(hidden.items[1]).visible = false;
    EXPECT_TRUE(hidden.has_placed_gradient());
}

TEST(AppearanceGradients, Rebase) {
    const GradientGeom unit{{0, 0.5}, {1, 0.5}, 0.5, Point{0.25, 0.5}};
    Appearance a = Appearance::basic(linear(unit), linear(unit), 2.0);
    a.rebase_gradients({0, 0, 1, 1}, {10, 20, 110, 70});
    EXPECT_EQ(geom_of(a.items[0]).start, Point(10, 45));
    EXPECT_EQ(geom_of(a.items[0]).end, Point(110, 45));
    EXPECT_EQ(*geom_of(a.items[0]).focal, Point(35, 45));
    EXPECT_EQ(geom_of(a.items[0]).aspect, 0.5);
    // The stroke maps (−1, −1)–(2, 2) onto (9, 19)–(111, 71).
    EXPECT_DOUBLE_EQ(geom_of(a.items[1]).start.x, 9.0 + 1.0 / 3.0 * 102.0);
    EXPECT_DOUBLE_EQ(geom_of(a.items[1]).start.y, 19.0 + 1.5 / 3.0 * 52.0);

    // A box without width moves x by the difference of the centres.
    Appearance flat = Appearance::basic(linear(GradientGeom{{5, 0}, {7, 1}, 1.0, std::nullopt}), Paint::none(), 1.0);
    flat.rebase_gradients({5, 0, 5, 1}, {20, 0, 30, 2});
    EXPECT_EQ(geom_of(flat.items[0]).start, Point(25, 0));
    EXPECT_EQ(geom_of(flat.items[0]).end, Point(27, 2));
}

TEST(AppearanceGradients, Warps) {
    const GradientGeom lin{{0, 0}, {10, 0}, 1.0, std::nullopt};
    const GradientGeom rad{{0, 0}, {10, 0}, 0.5, std::nullopt};
    const Affine shift = Affine::translate({3, 4});
    Appearance a = Appearance::basic(linear(lin), radial(rad), 1.0);
    Appearance expected = a;
    a.warp_gradients([&](Point) { return shift; });
    std::get<FillLayer>(expected.items[0]).paint.if_gradient()->geom->transform(shift, GradientKind::Linear);
    std::get<StrokeLayer>(expected.items[1]).paint.if_gradient()->geom->transform(shift, GradientKind::Radial);
    EXPECT_EQ(a, expected);

    // A varying warp: linear by the map at its midpoint, radial at its start.
    std::vector<Point> asked;
    Appearance b = Appearance::basic(linear(lin), radial(rad), 1.0);
    b.warp_gradients([&](Point p) {
        asked.push_back(p);
        return Affine::translate({p.x, 0});
    });
    EXPECT_EQ(asked, (std::vector<Point>{{5, 0}, {0, 0}}));
    EXPECT_EQ(geom_of(b.items[0]).start, Point(5, 0));
    EXPECT_EQ(geom_of(b.items[1]).start, Point(0, 0));

    // Linear only: a radial without geometry stays unplaced and unwarped.
    Appearance c = Appearance::basic(linear(), radial(std::nullopt), 1.0);
    c.warp_linear_gradients({0, 0, 10, 10}, [&](Point) { return shift; });
    EXPECT_EQ(geom_of(c.items[0]).start, Point(3, 9));
    EXPECT_EQ(item_paint(c.items[1]).if_gradient()->geom, std::nullopt);
}

TEST(AppearanceGradients, ApproxEq) {
    const GradientGeom g{{0, 0}, {10, 0}, 1.0, std::nullopt};
    auto with_start = [&](double dx, std::optional<Point> focal = std::nullopt) {
        GradientGeom moved = g;
        moved.start.x += dx;
        moved.focal = focal;
        return Appearance::basic(linear(moved), red(), 1.0);
    };
    const Appearance base = with_start(0);
    EXPECT_TRUE(base.approx_eq(with_start(5e-7)));
    EXPECT_NE(base, with_start(5e-7));
    EXPECT_FALSE(base.approx_eq(with_start(2e-6)));
    EXPECT_TRUE(base.approx_eq(with_start(0, Point{0, 0})));  // a focal point at the start matches none
    EXPECT_FALSE(base.approx_eq(with_start(5e-7, Point{1, 0})));
    Appearance other_colour = with_start(5e-7);
    std::get<StrokeLayer>(other_colour.items[1]).paint = blue();
    EXPECT_FALSE(base.approx_eq(other_colour));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(with_start(nan).approx_eq(with_start(nan)));
}

}  // namespace
}  // namespace tarnolite_doc::appearance

namespace tarnolite_doc {
namespace {

using appearance::Appearance;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_color::gradient::GradientGeom;
using tarnolite_color::gradient::GradientPaint;
using tarnolite_geom::Point;

Paint placed_linear() {
    GradientPaint g;
    g.gradient = tarnolite_color::gradient::Gradient::standard();
    g.geom = GradientGeom{{0, 0.5}, {1, 0.5}, 1.0, std::nullopt};
    return Paint::gradient(std::move(g));
}

GraphicStyle unit_style() {
    GraphicStyle s;
    s.name = "S";
    s.appearance = Appearance::basic(placed_linear(), placed_linear(), 2.0);
    s.unit_box = true;
    return s;
}

TEST(GraphicStyle, AppearanceOnRefitsUnitBoxGradients) {
    const node::Node target = testing::rect_path(1, 100, 100, 300, 200);
    const GraphicStyle style = unit_style();
    const StyledAppearance fitted = style.appearance_on(target);
    ASSERT_TRUE(fitted.is_copy());
    const auto& fill = *appearance::item_paint(fitted.get().items[0]).if_gradient()->geom;
    EXPECT_EQ(fill.start, Point(100, 150));
    EXPECT_EQ(fill.end, Point(300, 150));
    const auto& stroke = *appearance::item_paint(fitted.get().items[1]).if_gradient()->geom;
    EXPECT_DOUBLE_EQ(stroke.start.x, 99.0 + 1.0 / 3.0 * 202.0);
    EXPECT_DOUBLE_EQ(stroke.start.y, 150.0);
    EXPECT_TRUE(style.transparency_matches(target));
}

TEST(GraphicStyle, AppearanceOnBorrowsWhenNothingToRefit) {
    const node::Node target = testing::rect_path(1, 100, 100, 300, 200);
    GraphicStyle document_coordinates = unit_style();
    document_coordinates.unit_box = false;
    GraphicStyle unplaced = unit_style();
    unplaced.appearance = Appearance::basic(Paint::gradient(GradientPaint{}), Paint::none(), 1.0);
    const node::Node empty_group = testing::group(2, {});
    for (const auto& [style, node] : {std::pair{&document_coordinates, &target}, std::pair{&unplaced, &target},
                                      std::pair{&unplaced, &empty_group}}) {
        const StyledAppearance a = style->appearance_on(*node);
        EXPECT_FALSE(a.is_copy());
        EXPECT_EQ(&a.get(), &style->appearance);
    }
    const GraphicStyle s = unit_style();
    const StyledAppearance no_bounds = s.appearance_on(empty_group);
    EXPECT_EQ(&no_bounds.get(), &s.appearance);
}

TEST(GraphicStyle, TransparencyAndLook) {
    GraphicStyle s = unit_style();
    s.opacity = 0.5f;
    node::Node n = testing::rect_path(1, 0, 0, 1, 1);
    n.opacity = 0.5000001f;
    EXPECT_FALSE(s.transparency_matches(n));
    n.opacity = 0.5f;
    EXPECT_TRUE(s.transparency_matches(n));
    n.knockout = node::Knockout::On;
    EXPECT_FALSE(s.transparency_matches(n));

    GraphicStyle renamed = s;
    renamed.name = "T";
    renamed.id = 9;
    EXPECT_TRUE(s.same_look(renamed));
    renamed.unit_box = false;
    EXPECT_FALSE(s.same_look(renamed));
}

TEST(GraphicStyle, StandaloneDropsSwatchLinks) {
    GraphicStyle s;
    s.id = 7;
    GradientPaint g;
    g.gradient = tarnolite_color::gradient::Gradient::standard();
    g.swatch = "Gradient 1";
    g.gradient.stops[0].swatch = "Red";
    g.gradient.stops[0].tint = 0.3f;
    s.appearance = Appearance::basic(Paint::solid(Color::rgb(0.2f, 0.4f, 0.6f), "Blue", 0.4f), Paint::gradient(g), 1.0);
    const GraphicStyle out = s.standalone();
    EXPECT_EQ(out.id, 0u);
    EXPECT_EQ(out.appearance.fill_paint(), Paint::solid(Color::rgb(0.2f, 0.4f, 0.6f)));
    const Paint stroke = out.appearance.stroke_paint();
    const GradientPaint& og = *stroke.if_gradient();
    EXPECT_EQ(og.swatch, std::nullopt);
    EXPECT_EQ(og.gradient.stops[0].swatch, std::nullopt);
    EXPECT_EQ(og.gradient.stops[0].tint, 1.0f);
    EXPECT_EQ(og.gradient.stops[0].color, g.gradient.stops[0].color);
    EXPECT_EQ(s.id, 7u);  // the original is untouched
}

}  // namespace
}  // namespace tarnolite_doc
