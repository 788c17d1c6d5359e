// Clip shapes, point containment, clip paint copies and transparency queries.
#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace tarnolite_doc {
namespace {

using namespace testing;
using tarnolite_color::blend::BlendMode;
using tarnolite_geom::path::FillRule;

std::size_t shape_count(const Node& n, const node::TextOutliner* outliner = nullptr) {
    std::vector<node::ClipShape> shapes;
    n.push_clip_shapes(outliner, shapes);
    return shapes.size();
}

Node nested_squares(FillRule rule) {
    tarnolite_geom::path::PathData p;
    p.subpaths.push_back(tarnolite_geom::path::SubPath::polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true));
    p.subpaths.push_back(tarnolite_geom::path::SubPath::polyline({{25, 25}, {75, 25}, {75, 75}, {25, 75}}, true));
    Node n = Node::path(NodeId{1}, p, {});
    n.kind.get_if<NodeKind::Path>()->rule = rule;
    return n;
}

TEST(ClipShapes, Collection) {
    Node guide = rect_path(2, 0, 0, 1, 1);
    guide.kind.get_if<NodeKind::Path>()->guide = true;
    Node hidden = rect_path(3, 0, 0, 1, 1);
    hidden.visible = false;
    Node shaper = group(4, {share(rect_path(5, 0, 0, 1, 1)), share(rect_path(6, 0, 0, 1, 1))});
    shaper.shaper = shaper::ShaperSpec{};
    Node sym;
    sym.kind.value = NodeKind::SymbolInstance{};

    Node repeat;
    NodeKind::Repeat r;
    r.kind.value = pattern::RepeatKind::Grid{0, 0, 1, 2, {}, false, false};
    r.source = {share(rect_path(2, 0, 0, 10, 10))};
    repeat.kind.value = r;
    Node mesh;
    live::GradientMesh gm;
    gm.rows = 1;
    gm.cols = 1;
    gm.points.resize(4);
    gm.points[1].p = {10, 0};
    gm.points[2].p = {0, 10};
    gm.points[3].p = {10, 10};
    mesh.kind.value = gm;

    struct Row {
        const char* what;
        Node clip_path;
        std::size_t shapes;
    };
    const Row rows[] = {
        {"repeat expands to its copies", repeat, 2},
        {"mesh expands to its outline", mesh, 1},
        {"guide", group(1, {share(guide)}, true), 0},
        {"no children", group(1, {}, true), 0},
        {"hidden first child still clips", group(1, {share(hidden)}, true), 1},
        {"plain group of two visible and one hidden",
         group(1, {share(rect_path(2, 0, 0, 1, 1)), share(rect_path(3, 2, 2, 3, 3)), share(hidden)}), 2},
        {"compound of path and group", compound(1, {share(rect_path(2, 0, 0, 1, 1)), share(group(3, {}))}), 1},
        {"text without outliner", text_node(1, {"x"}), 0},
        {"symbol instance", sym, 0},
        {"image", image(1, 10, 10), 1},
        {"shaper skips first child", shaper, 1},
        {"nested clip groups", group(1, {share(group(2, {share(rect_path(3, 0, 0, 1, 1))}, true))}, true), 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(shape_count(row.clip_path), row.shapes);
    }

    const node::TextOutliner outliner = [](const Node& t) -> std::optional<Node> { return rect_path(t.id.value, 0, 0, 5, 5); };
    EXPECT_EQ(shape_count(text_node(1, {"x"}), &outliner), 1u);

    int combined = 0;
    const node::ClipCombiner combiner = [&](const std::vector<node::ClipShape>& shapes) {
        ++combined;
        EXPECT_EQ(shapes.size(), 2u);
        return shapes.front().path;
    };
    const Node two = group(1, {share(rect_path(2, 0, 0, 1, 1)), share(rect_path(3, 2, 2, 3, 3))});
    const auto outline = two.clip_outline(nullptr, combiner);
    ASSERT_TRUE(outline);
    EXPECT_EQ(combined, 1);
    EXPECT_EQ(outline->rule, FillRule::NonZero);
    EXPECT_EQ(nested_squares(FillRule::EvenOdd).clip_outline(nullptr, combiner)->rule, FillRule::EvenOdd);
    EXPECT_FALSE(group(1, {share(guide)}, true).clip_outline(nullptr, combiner));
}

TEST(ClipShapes, Containment) {
    const auto even_odd = nested_squares(FillRule::EvenOdd).contains_fn();
    const auto non_zero = nested_squares(FillRule::NonZero).contains_fn();
    EXPECT_FALSE(even_odd({50, 50}));
    EXPECT_TRUE(non_zero({50, 50}));
    EXPECT_TRUE(even_odd({10, 10}));
    EXPECT_FALSE(even_odd({200, 200}));
    Node guide = rect_path(2, 0, 0, 1, 1);
    guide.kind.get_if<NodeKind::Path>()->guide = true;
    EXPECT_TRUE(group(1, {share(guide)}, true).contains_fn()({1e6, -1e6}));
    EXPECT_TRUE(text_node(1, {"x"}).contains_fn()({3, 3}));
    Node mesh;
    live::GradientMesh gm;
    gm.rows = 1;
    gm.cols = 1;
    gm.points.resize(4);
    gm.points[1].p = {10, 0};
    gm.points[2].p = {0, 10};
    gm.points[3].p = {10, 10};
    mesh.kind.value = gm;
    const auto in_mesh = mesh.contains_fn();
    EXPECT_TRUE(in_mesh({5, 5}));
    EXPECT_FALSE(in_mesh({15, 5}));
}

TEST(ClipPaint, FillAndStrokeCopies) {
    Node p = rect_path(1, 0, 0, 1, 1);
    auto hidden_fill = fill();
    hidden_fill.visible = false;
    p.appearance.items = {hidden_fill, stroke(0)};
    auto none = p.clip_paint();
    EXPECT_FALSE(none.first);
    EXPECT_FALSE(none.second);
    EXPECT_FALSE(group(1, {}).clip_paint().first);
    EXPECT_FALSE(image(1, 1, 1).clip_paint().second);

    Node t = text_node(1, {"ab", "cd"});
    for (auto& run : t.kind.if_text_mut()->runs) {
        run.style.stroke = tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(0, 0, 1));
        run.style.stroke_width = 1;
    }
    const auto [tf, ts] = t.clip_paint();
    ASSERT_TRUE(tf && ts);
    for (const auto& run : tf->kind.if_text()->runs) EXPECT_TRUE(run.style.stroke.is_none());
    for (const auto& run : ts->kind.if_text()->runs) EXPECT_TRUE(run.style.fill.is_none());

    struct Row {
        std::size_t contents, expected;
        bool present;
    };
    for (const Row& row : {Row{2, 1, true}, Row{3, 2, true}, Row{1, 1, true}}) {
        SCOPED_TRACE(row.contents);
        Node n = rect_path(1, 0, 0, 1, 1);
        n.appearance.items = {fill(), stroke(1), fill()};
        n.appearance.contents_index = row.contents;
        const auto fill_copy = n.clip_paint().first;
        ASSERT_TRUE(fill_copy);
        EXPECT_EQ(fill_copy->appearance.items.size(), 2u);
        EXPECT_EQ(fill_copy->appearance.contents_index.has_value(), row.present);
        EXPECT_EQ(fill_copy->appearance.contents_index.value_or(0), row.expected);
    }
}

Node with_fill_blend(Node n, BlendMode mode) {
    auto f = fill();
    f.blend = mode;
    n.appearance.items.push_back(f);
    return n;
}

TEST(Transparency, BlendsThrough) {
    Node screen_hidden = rect_path(2, 0, 0, 1, 1);
    screen_hidden.blend = BlendMode::Screen;
    screen_hidden.visible = false;
    Node multiply_path = with_fill_blend(rect_path(3, 0, 0, 1, 1), BlendMode::Multiply);
    Node isolated_normal = group(4, {share(multiply_path)});
    isolated_normal.isolate = true;
    Node isolated_multiply = group(5, {});
    isolated_multiply.isolate = true;
    isolated_multiply.blend = BlendMode::Multiply;
    Node half = group(6, {share(rect_path(7, 0, 0, 1, 1))});
    half.opacity = 0.5f;

    struct Row {
        const char* what;
        Node node;
        bool expected;
    };
    const Row rows[] = {
        {"group's own multiply fill", with_fill_blend(group(1, {share(rect_path(2, 0, 0, 1, 1))}), BlendMode::Multiply),
         false},
        {"compound with multiply fill", with_fill_blend(compound(1, {}), BlendMode::Multiply), true},
        {"compound over multiply member", compound(1, {share(multiply_path)}), false},
        {"hidden screen child", group(1, {share(screen_hidden)}), false},
        {"isolated normal subgroup", group(1, {share(isolated_normal)}), false},
        {"isolated multiply subgroup", group(1, {share(isolated_multiply)}), true},
        {"opacity only", half, false},
        {"multiply child", group(1, {share(multiply_path)}), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.node.blends_through(), row.expected);
    }
    EXPECT_TRUE(half.shows_transparency());
}

TEST(Transparency, KnockoutElements) {
    Node hidden = rect_path(2, 0, 0, 1, 1);
    hidden.visible = false;
    Node plain = group(3, {share(rect_path(4, 0, 0, 1, 1)), share(rect_path(5, 0, 0, 1, 1))});
    Node half = group(6, {});
    half.opacity = 0.5f;
    const node::ChildList list{share(rect_path(1, 0, 0, 1, 1)), share(hidden), share(plain), share(half),
                               share(group(7, {}, true))};
    std::vector<std::uint64_t> ids;
    for (const auto* p : Node::knockout_elements(list)) ids.push_back((*p)->id.value);
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 4, 5, 6, 7}));

    struct Row {
        const char* what;
        std::function<void(Node&)> change;
    };
    const Row rows[] = {
        {"stroke item", [](Node& n) { n.appearance.items.emplace_back(stroke(1)); }},
        {"effect", [](Node& n) { n.appearance.effects.push_back({"stylize.dropShadow", {}, true}); }},
        {"disabled mask",
         [](Node& n) {
             n.mask = node::OpacityMask{share(rect_path(9, 0, 0, 1, 1))};
             n.mask->disabled = true;
         }},
        {"knockout off", [](Node& n) { n.knockout = node::Knockout::Off; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Node g = plain.clone();
        row.change(g);
        const node::ChildList one{share(g)};
        const auto out = Node::knockout_elements(one);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ((*out[0])->id.value, 3u);
    }
}

TEST(Transparency, ShowsTransparencyAndOverprint) {
    Node hidden = rect_path(1, 0, 0, 1, 1);
    hidden.visible = false;
    hidden.opacity = 0;
    Node hidden_item = rect_path(1, 0, 0, 1, 1);
    auto f = fill();
    f.visible = false;
    f.opacity = 0.5f;
    hidden_item.appearance.items = {f};
    Node grad = rect_path(1, 0, 0, 1, 1);
    tarnolite_color::gradient::GradientPaint gp;
    gp.gradient = tarnolite_color::gradient::Gradient::standard();
    gp.gradient.stops.back().opacity = 0.99f;
    appearance::FillLayer gf;
    gf.paint = tarnolite_color::Paint::gradient(gp);
    grad.appearance.items = {gf};
    Node effect = rect_path(1, 0, 0, 1, 1);
    effect.appearance.effects.push_back({"stylize.dropShadow", {}, false});
    Node effect_on = effect.clone();
    effect_on.appearance.effects[0].visible = true;
    Node child = rect_path(2, 0, 0, 1, 1);
    child.opacity = 0.5f;

    struct Row {
        const char* what;
        Node node;
        bool expected;
    };
    const Row rows[] = {
        {"hidden at opacity 0", hidden, false}, {"only a hidden transparent item", hidden_item, false},
        {"gradient stop at 0.99", grad, true},  {"invisible effect", effect, false},
        {"visible effect", effect_on, true},    {"group over transparent child", group(1, {share(child)}), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.node.shows_transparency(), row.expected);
    }

    Node over = rect_path(2, 0, 0, 1, 1);
    over.visible = false;
    auto s = stroke(1);
    s.overprint = true;
    over.appearance.items = {s};
    EXPECT_TRUE(layer(1, {share(over)}).has_overprint());
    EXPECT_FALSE(layer(1, {share(rect_path(3, 0, 0, 1, 1))}).has_overprint());
}

}  // namespace
}  // namespace tarnolite_doc
