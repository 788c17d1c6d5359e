// Bounds, transforms and paint proxies of small fixture trees.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace tarnolite_doc {
namespace {

using namespace testing;
using tarnolite_geom::Affine;
using tarnolite_geom::Rect;
using OptRect = std::optional<Rect>;

void expect_rect(const OptRect& got, const OptRect& want, double tol = 1e-9) {
    ASSERT_EQ(got.has_value(), want.has_value());
    if (!got) return;
    EXPECT_NEAR(got->x0, want->x0, tol);
    EXPECT_NEAR(got->y0, want->y0, tol);
    EXPECT_NEAR(got->x1, want->x1, tol);
    EXPECT_NEAR(got->y1, want->y1, tol);
}

Node corner_path() {
    return Node::path(NodeId{1}, polyline({{0, 0}, {100, 0}, {100, 100}}, false), {});
}

TEST(NodeBounds, ByKind) {
    Node hidden = rect_path(2, 0, 0, 10, 10);
    hidden.visible = false;
    Node stroked_hidden = hidden.clone();
    Node sym;
    sym.kind.value = NodeKind::SymbolInstance{"star", {}};
    Node shaper = group(1, {share(rect_path(2, 0, 0, 5, 5)), share(rect_path(3, 10, 10, 20, 20))});
    shaper.shaper = shaper::ShaperSpec{};
    Node text_flat = text_node(1, {"ab"});
    text_flat.perspective = perspective::PerspectiveAttachment{};
    text_flat.perspective->projection = std::array<double, 9>{2, 0, 0, 0, 2, 0, 0, 0, 1};
    Node text_editing = text_flat.clone();
    text_editing.perspective->flat_editing = true;
    Node text_singular = text_flat.clone();
    text_singular.perspective->projection = std::array<double, 9>{1e-8, 0, 0, 0, 1e-8, 0, 0, 0, 1};
    const Rect text_box = *text_node(1, {"ab"}).geometric_bounds();

    struct Row {
        const char* what;
        Node node;
        OptRect geometric;
        OptRect visual;
    };
    const Row rows[] = {
        {"empty group", group(1, {}), std::nullopt, std::nullopt},
        {"group of empty groups", group(1, {share(group(2, {}))}), std::nullopt, std::nullopt},
        {"layer with hidden child", layer(1, {share(hidden)}), std::nullopt, Rect{0, 0, 10, 10}},
        {"group with hidden child", group(1, {share(stroked_hidden)}), Rect{0, 0, 10, 10}, Rect{0, 0, 10, 10}},
        {"clip group with image first",
         group(1, {share(image(2, 100, 50)), share(rect_path(3, -50, -50, 500, 500))}, true), Rect{0, 0, 100, 50},
         Rect{0, 0, 100, 50}},
        {"clip group without children", group(1, {}, true), std::nullopt, std::nullopt},
        {"symbol instance", sym, Rect{-10, -10, 10, 10}, Rect{-10, -10, 10, 10}},
        {"shaper leaves first child out", shaper, Rect{10, 10, 20, 20}, Rect{10, 10, 20, 20}},
        {"projected text", text_flat, Rect{text_box.x0 * 2, text_box.y0 * 2, text_box.x1 * 2, text_box.y1 * 2},
         Rect{text_box.x0 * 2, text_box.y0 * 2, text_box.x1 * 2, text_box.y1 * 2}},
        {"text edited flat", text_editing, text_box, text_box},
        {"singular projection", text_singular, text_box, text_box},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        expect_rect(row.node.geometric_bounds(), row.geometric);
        expect_rect(row.node.visual_bounds(), row.visual);
    }

    Node repeat;
    NodeKind::Repeat r;
    r.kind.value = pattern::RepeatKind::Grid{0, 0, 1, 2, {}, false, false};
    r.source = {share(rect_path(2, 0, 0, 10, 10))};
    repeat.kind.value = r;
    expect_rect(repeat.geometric_bounds(), Rect{0, 0, 20, 10});
    r.source.clear();
    repeat.kind.value = r;
    expect_rect(repeat.geometric_bounds(), std::nullopt);
}

TEST(NodeBounds, StrokesByStrokeRule) {
    struct Row {
        const char* what;
        std::function<void(appearance::StrokeLayer&)> set;
        OptRect visual;
    };
    using appearance::LineJoin;
    const Row rows[] = {
        {"round join", [](auto& s) { s.join = LineJoin::Round; }, Rect{-5, -5, 105, 105}},
        // The half-width band on every side, extended by the miter tip at (105, -5).
        {"miter join", [](auto& s) { s.join = LineJoin::Miter; }, Rect{-5, -5, 105, 105}},
        {"profile factor 2",
         [](auto& s) {
             s.join = LineJoin::Round;
             s.width = 4;
             s.profile = appearance::WidthProfile{{{0, 1, 1}, {1, 0.5, 2}}};
         },
         Rect{-4, -4, 104, 104}},
        {"negative profile",
         [](auto& s) {
             s.join = LineJoin::Round;
             s.profile = appearance::WidthProfile{{{0, -1, -2}}};
         },
         Rect{0, 0, 100, 100}},
        {"invisible", [](auto& s) { s.visible = false; }, Rect{0, 0, 100, 100}},
        {"no paint", [](auto& s) { s.paint = tarnolite_color::Paint::none(); }, Rect{0, 0, 100, 100}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Node n = corner_path();
        auto s = stroke(10);
        row.set(s);
        n.appearance.items.emplace_back(s);
        expect_rect(n.visual_bounds(), row.visual, 1e-6);
    }
    Node n = corner_path();
    n.appearance.items.emplace_back(stroke(10));  // Miter join, limit 10
    expect_rect(n.reach_bounds(), Rect{-50, -50, 150, 150});
}

TEST(NodeBounds, StrokePathAndTraceView) {
    const Node c = compound(1, {share(rect_path(2, 0, 0, 1, 1)), share(text_node(3, {"x"}))});
    EXPECT_EQ(c.stroke_path()->size(), rect_path(2, 0, 0, 1, 1).stroke_path()->size());
    EXPECT_FALSE(group(1, {}).stroke_path());
    EXPECT_TRUE(compound(1, {}).stroke_path()->empty());

    Node t = rect_path(1, 0, 0, 1, 1);
    t.trace = JsonValue(nlohmann::json{{"view", "OUTLINES"}});
    EXPECT_EQ(t.trace_view(), trace::TraceView::Outlines);
    t.trace = JsonValue(nlohmann::json{{"view", 3}});
    EXPECT_EQ(t.trace_view(), trace::TraceView::TracingResult);
}

tarnolite_color::Paint unplaced_linear() {
    tarnolite_color::gradient::GradientPaint g;
    g.gradient = tarnolite_color::gradient::Gradient::standard();
    return tarnolite_color::Paint::gradient(g);
}

TEST(NodeTransform, ScaleOptionsTable) {
    struct Row {
        const char* what;
        Affine a;
        bool scale_widths;
        double width;
        std::vector<double> dash;
        bool pinned;
    };
    const double r90 = std::numbers::pi / 2;
    const Row rows[] = {
        {"translation", Affine::translate({10, 20}), true, 1, {3, 1, 1}, false},
        {"rotation keeps widths", Affine::rotate(r90), true, 1, {3, 1, 1}, true},
        {"uniform scale", Affine::scale(2), true, 2, {6, 2, 2}, false},
        {"uniform scale, widths off", Affine::scale(2), false, 1, {3, 1, 1}, false},
        {"non-uniform scale", Affine::scale_non_uniform(2, 1), true, std::sqrt(2.0), {}, true},
        {"negative scale", Affine::scale(-1), true, 1, {3, 1, 1}, true},
        {"singular", Affine{0, 0, 0, 0, 0, 0}, true, 0, {0, 0, 0}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Node n = rect_path(1, 0, 0, 10, 10);
        auto s = stroke(1);
        s.dash = appearance::Dash{{3, 1}, 1, false};
        s.paint = unplaced_linear();
        n.appearance.items.emplace_back(s);
        int effect_calls = 0;
        double effect_factor = 0;
        node::ScaleOptions opts;
        opts.scale_stroke_widths = row.scale_widths;
        opts.effect_scaler = [&](appearance::Effect&, double f) {
            ++effect_calls;
            effect_factor = f;
        };
        n.appearance.effects.push_back({"stylize.dropShadow", {}, true});
        n.transform_scaled(row.a, opts);
        const auto& out = std::get<appearance::StrokeLayer>(n.appearance.items[0]);
        EXPECT_DOUBLE_EQ(out.width, row.width);
        if (!row.dash.empty()) {
            EXPECT_DOUBLE_EQ(out.dash->pattern[0], row.dash[0]);
            EXPECT_DOUBLE_EQ(out.dash->pattern[1], row.dash[1]);
            EXPECT_DOUBLE_EQ(out.dash->offset, row.dash[2]);
        }
        EXPECT_EQ(out.paint.if_gradient()->geom.has_value(), row.pinned);
        const bool scales = std::fabs(std::sqrt(std::fabs(row.a.determinant())) - 1) > 1e-9;
        EXPECT_EQ(effect_calls, scales && row.scale_widths ? 1 : 0);
        if (effect_calls) {
            EXPECT_DOUBLE_EQ(effect_factor, std::sqrt(std::fabs(row.a.determinant())));
        }
    }
}

TEST(NodeTransform, KindsMasksAndBoundsIn) {
    // Type strokes keep their size when asked.
    Node t = text_node(1, {"a"});
    t.kind.if_text_mut()->runs[0].style.stroke_width = 2;
    node::ScaleOptions keep;
    keep.keep_type_strokes = true;
    t.transform_scaled(Affine::scale(2), keep);
    EXPECT_DOUBLE_EQ(t.kind.if_text()->runs[0].style.stroke_width, 1);
    EXPECT_EQ(t.kind.if_text()->xf, Affine::scale(2));

    // Layers keep their frame angle, groups turn it.
    Node l = layer(1, {share(rect_path(2, 0, 0, 1, 1))});
    Node g = group(3, {share(rect_path(4, 0, 0, 1, 1))});
    l.transform_scaled(Affine::rotate(std::numbers::pi / 2), {});
    g.transform_scaled(Affine::rotate(std::numbers::pi / 2), {});
    EXPECT_EQ(l.bbox_angle, 0);
    EXPECT_NEAR(g.bbox_angle, -90, 1e-9);

    // A linked mask moves with its object; an unlinked one stays. The art is
    // copied on write, so a snapshot holding it keeps its state.
    Node masked = rect_path(1, 0, 0, 10, 10);
    masked.mask = node::OpacityMask{share(rect_path(2, 0, 0, 10, 10))};
    const NodePtr art_before = masked.mask->art;
    Node unlinked = masked.clone();
    unlinked.mask->linked = false;
    masked.transform_scaled(Affine::translate({5, 0}), {});
    unlinked.transform_scaled(Affine::translate({5, 0}), {});
    expect_rect(masked.mask->art->geometric_bounds(), Rect{5, 0, 15, 10});
    expect_rect(art_before->geometric_bounds(), Rect{0, 0, 10, 10});
    EXPECT_EQ(unlinked.mask->art.get(), art_before.get());

    // bounds_in measures without changing anything.
    const Node square = rect_path(1, 0, 0, 10, 10);
    const double h = 10 * std::sqrt(2.0);
    expect_rect(square.bounds_in(Affine::rotate(std::numbers::pi / 4), BoundsKind::Geometric), Rect{-h / 2, 0, h / 2, h}, 1e-9);
    expect_rect(square.geometric_bounds(), Rect{0, 0, 10, 10});
    Node inner = group(2, {share(rect_path(3, 0, 0, 10, 10))});
    inner.appearance.items.emplace_back(stroke(4));
    const Node clip = group(1, {share(inner)}, true);
    expect_rect(clip.bounds_in(Affine::identity(), BoundsKind::Visual), Rect{0, 0, 10, 10});
}

TEST(PaintProxy, ItemsRectsAndGradients) {
    Node n = rect_path(1, 0, 0, 100, 50);
    auto f1 = fill();
    auto f2 = fill();
    f2.opacity = 0.5f;
    n.appearance.items = {f1, stroke(4), f2};
    auto paint_at = [&](PaintSide s, std::optional<std::size_t> i) { return n.proxy_paint(s, i)->paint; };
    const auto& items = n.appearance.items;
    EXPECT_EQ(paint_at(PaintSide::Fill, std::nullopt), &appearance::item_paint(items[2]));
    EXPECT_EQ(paint_at(PaintSide::Fill, 0), &appearance::item_paint(items[0]));
    EXPECT_EQ(paint_at(PaintSide::Fill, 1), &appearance::item_paint(items[2]));
    EXPECT_EQ(paint_at(PaintSide::Fill, 7), &appearance::item_paint(items[2]));
    EXPECT_EQ(paint_at(PaintSide::Stroke, 0), &appearance::item_paint(items[1]));
    expect_rect(n.proxy_paint(PaintSide::Stroke, std::nullopt)->rect, Rect{-2, -2, 102, 52});
    expect_rect(n.proxy_paint(PaintSide::Fill, std::nullopt)->rect, Rect{0, 0, 100, 50});
    EXPECT_FALSE(rect_path(1, 0, 0, 1, 1).proxy_paint(PaintSide::Stroke, 0));

    Node empty = group(1, {});
    empty.appearance.items = {stroke(6)};
    expect_rect(empty.proxy_paint(PaintSide::Stroke, std::nullopt)->rect, Rect{-3, -3, 3, 3});

    Node text = text_node(1, {});
    text.appearance.items = {fill()};
    EXPECT_FALSE(text.proxy_paint(PaintSide::Fill, std::nullopt));
    EXPECT_TRUE(text.proxy_paint(PaintSide::Fill, 0));

    struct Row {
        tarnolite_color::gradient::GradientKind kind;
        double angle;
        tarnolite_geom::Point start, end;
    };
    using tarnolite_color::gradient::GradientKind;
    const Row rows[] = {
        {GradientKind::Linear, 0, {0, 25}, {100, 25}},
        {GradientKind::Linear, 90, {50, 50}, {50, 0}},
        {GradientKind::Radial, 0, {50, 25}, {100, 25}},
    };
    for (const auto& row : rows) {
        Node g = rect_path(1, 0, 0, 100, 50);
        tarnolite_color::gradient::GradientPaint gp;
        gp.gradient = tarnolite_color::gradient::Gradient::standard();
        gp.gradient.kind = row.kind;
        gp.angle = row.angle;
        appearance::FillLayer f;
        f.paint = tarnolite_color::Paint::gradient(gp);
        g.appearance.items = {f};
        const auto proxy = g.proxy_gradient(PaintSide::Fill, std::nullopt);
        ASSERT_TRUE(proxy);
        EXPECT_NEAR(proxy->geom.start.x, row.start.x, 1e-9);
        EXPECT_NEAR(proxy->geom.start.y, row.start.y, 1e-9);
        EXPECT_NEAR(proxy->geom.end.x, row.end.x, 1e-9);
        EXPECT_NEAR(proxy->geom.end.y, row.end.y, 1e-9);
        EXPECT_FALSE(g.proxy_freeform(PaintSide::Fill, std::nullopt));
    }
    EXPECT_FALSE(n.proxy_gradient(PaintSide::Fill, std::nullopt));

    // Pinning: a gradient stroke of width 10 on (0, 0)-(100, 100).
    Node p = rect_path(1, 0, 0, 100, 100);
    auto s = stroke(10);
    s.paint = unplaced_linear();
    p.appearance.items = {s};
    p.pin_gradients();
    const auto& geom = *std::get<appearance::StrokeLayer>(p.appearance.items[0]).paint.if_gradient()->geom;
    EXPECT_NEAR(geom.start.x, -5, 1e-9);
    EXPECT_NEAR(geom.end.x, 105, 1e-9);
    Node before = p.clone();
    p.pin_gradients();
    EXPECT_EQ(p, before);
}

}  // namespace
}  // namespace tarnolite_doc
