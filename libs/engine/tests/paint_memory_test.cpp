// The session's paint memory: proxies, recent colours, the look of new art
// and the stops and points selected in the gradient editors.
#include <gtest/gtest.h>

#include "command_support.hpp"
#include "tarnolite/doc/graphic_style.hpp"
#include "tarnolite/engine/cmd/newart.hpp"
#include "tarnolite/engine/checks.hpp"
#include "tarnolite/engine/cmd/paint_proxy.hpp"
#include "tarnolite/engine/command_override.hpp"
#include "tarnolite/engine/inspect.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::appearance::Effect;
using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::appearance::StrokeLayer;

Paint solid(float r, float g, float b, float tint = 1.0f) { return Paint::solid(Color::rgb(r, g, b), std::nullopt, tint); }

Node painted_rect(std::uint64_t id, Paint fill, Paint stroke, double width = 1.0) {
    Node n = rect(id, 0, 0, 10, 10);
    n.appearance = Appearance::basic(std::move(fill), std::move(stroke), width);
    return n;
}

TEST(PaintMemory, RecentColoursKeepTenDistinctNewestFirst) {
    Session s;
    s.remember_paint(solid(1, 0, 0));
    s.remember_paint(solid(0, 1, 0));
    s.remember_paint(solid(1, 0, 0));
    EXPECT_EQ(s.paint_memory.recent_colors, (std::vector{Color::rgb(1, 0, 0), Color::rgb(0, 1, 0)}));
    for (int i = 0; i < 9; ++i) s.remember_paint(solid(0, 0, static_cast<float>(i) / 10.0f));
    ASSERT_EQ(s.paint_memory.recent_colors.size(), RECENT_COLORS_LIMIT);
    EXPECT_EQ(s.paint_memory.recent_colors.front(), Color::rgb(0, 0, 0.8f));
    EXPECT_EQ(s.paint_memory.recent_colors.back(), Color::rgb(1, 0, 0)) << "green, the oldest, went first";

    tarnolite_color::gradient::GradientPaint g{tarnolite_color::gradient::Gradient::standard()};
    g.angle = 45;
    s.remember_paint(Paint::gradient(g));
    EXPECT_EQ(s.paint_memory.last_gradient, g);
    s.remember_paint(Paint::none());
    EXPECT_EQ(s.paint_memory.last_color, Color::rgb(0, 0, 0.8f));
}

struct ProxyFixture : ::testing::Test {
    Session s;
    ProxyFixture() {
        // Layer 1: group 5 of paths 2 (red, tint 0.5) and 3 (red); path 4 blue.
        Node g = group(5, {share(painted_rect(2, solid(1, 0, 0, 0.5f), solid(0, 0, 0))),
                           share(painted_rect(3, solid(1, 0, 0), solid(0, 0, 1)))});
        s.add_document(document_with({share(layer(1, {share(std::move(g)), share(painted_rect(4, solid(0, 0, 1),
                                                                                               Paint::none()))}))}),
                       std::nullopt);
    }
    DocState& state() { return *s.active_doc(); }
    void select(std::vector<NodeId> ids) { state().selection.set(ids); }
};

TEST_F(ProxyFixture, NothingSelectedShowsTheCurrentPaints) {
    s.paint_defaults.fill = solid(0, 1, 0);
    const ProxyPair shown = s.proxy_paints();
    EXPECT_EQ(shown.fill, solid(0, 1, 0));
    EXPECT_EQ(shown.stroke, s.paint_defaults.stroke);
    EXPECT_EQ(s.proxy_mixed(), MixedPair{});
    EXPECT_FALSE(s.proxy_source(tarnolite_doc::PaintSide::Fill));
}

TEST_F(ProxyFixture, AGroupShowsItsFirstPaintedMemberAndComparesThemAll) {
    select({NodeId{5}});
    EXPECT_EQ(s.proxy_source(tarnolite_doc::PaintSide::Fill), (ProxySource{NodeId{2}, std::nullopt}));
    EXPECT_EQ(s.proxy_paints().fill, solid(1, 0, 0, 0.5f));
    // Fills differ only by tint: not mixed; strokes black and blue: mixed.
    EXPECT_EQ(s.proxy_mixed(), (MixedPair{false, true}));

    select({NodeId{5}, NodeId{4}});
    EXPECT_EQ(s.proxy_mixed(), (MixedPair{true, true}));
}

TEST_F(ProxyFixture, TheAppearanceFocusPicksTheItemForItsOwnKind) {
    select({NodeId{4}});
    s.paint_memory.appearance_focus = AppearanceFocus{state().uid, {NodeId{4}}, 1};
    EXPECT_EQ(s.appearance_item(), 1u);
    EXPECT_EQ(s.proxy_source(tarnolite_doc::PaintSide::Stroke), (ProxySource{NodeId{4}, 1u}));
    EXPECT_EQ(s.proxy_source(tarnolite_doc::PaintSide::Fill), (ProxySource{NodeId{4}, std::nullopt})) << "item 1 is a stroke";
    EXPECT_EQ(s.shown_stroke(), std::get<StrokeLayer>(state().document->node(NodeId{4})->appearance.items[1]));

    // A focus chosen for other targets, or beyond the items, does not apply.
    s.paint_memory.appearance_focus->item = 7;
    EXPECT_FALSE(s.appearance_item());
    s.paint_memory.appearance_focus = AppearanceFocus{state().uid, {NodeId{4}, NodeId{2}}, 0};
    EXPECT_FALSE(s.appearance_item());
    select({});
    s.paint_memory.appearance_focus = AppearanceFocus{state().uid, {}, 0};
    EXPECT_FALSE(s.appearance_item()) << "an empty selection never matches";
}

TEST_F(ProxyFixture, TheSelectedPointShowsOnlyInItsContext) {
    select({NodeId{4}});
    s.select_freeform_point(2);
    EXPECT_EQ(s.selected_freeform_point(), 2u);
    select({NodeId{2}});
    EXPECT_FALSE(s.selected_freeform_point());
    select({NodeId{4}});
    EXPECT_EQ(s.selected_freeform_point(), 2u) << "hidden, not cleared";
    s.paint_memory.appearance_focus = AppearanceFocus{state().uid, {NodeId{4}}, 0};
    EXPECT_FALSE(s.selected_freeform_point());
    s.paint_memory.appearance_focus.reset();
    s.paint_memory.fill_active = false;
    EXPECT_FALSE(s.selected_freeform_point());
    s.paint_memory.fill_active = true;
    s.select_freeform_point(std::nullopt);
    EXPECT_FALSE(s.selected_freeform_point());
}

// A look of three fills, a stroke and an object effect.
Appearance rich_look() {
    Appearance a;
    a.items.emplace_back(FillLayer::with(solid(1, 0, 0)));
    a.items.emplace_back(FillLayer::with(solid(0, 1, 0)));
    StrokeLayer stroke = StrokeLayer::with(solid(0, 0, 1), 3.0);
    stroke.opacity = 0.5f;
    stroke.cap = tarnolite_doc::appearance::LineCap::Round;
    a.items.emplace_back(stroke);
    a.items.emplace_back(FillLayer::with(solid(1, 1, 0)));
    a.effects.push_back(Effect{});
    return a;
}

TEST(NewArt, AnInheritedLookUnderBasicNewArtKeepsOnlyTheTopmostStroke) {
    Session s;
    s.take_new_art(rich_look(), 0.4f, tarnolite_color::blend::BlendMode::Multiply, "Halo", true);
    EXPECT_EQ(s.paint_defaults.fill, solid(1, 1, 0));
    EXPECT_EQ(s.paint_defaults.stroke_width, 3.0);

    const auto look = s.new_art_look(solid(0, 0, 0), solid(1, 0, 1), 2.0);
    ASSERT_EQ(look.appearance.items.size(), 2u);
    EXPECT_EQ(std::get<FillLayer>(look.appearance.items[0]).paint, solid(0, 0, 0));
    const auto& stroke = std::get<StrokeLayer>(look.appearance.items[1]);
    EXPECT_EQ(stroke.paint, solid(1, 0, 1));
    EXPECT_EQ(stroke.width, 2.0);
    EXPECT_EQ(stroke.opacity, 1.0f);
    EXPECT_EQ(stroke.cap, tarnolite_doc::appearance::LineCap::Round);
    EXPECT_TRUE(look.appearance.effects.empty());
    EXPECT_EQ(look.opacity, 1.0f);
    EXPECT_EQ(look.blend, tarnolite_color::blend::BlendMode::Normal);
    EXPECT_FALSE(look.graphic_style);
    EXPECT_TRUE(look.unit_gradients);

    s.prefs.new_art_basic = false;
    const auto whole = s.new_art_look(solid(0, 0, 0), solid(1, 0, 1), 2.0);
    EXPECT_EQ(whole.appearance.items.size(), 4u);
    EXPECT_EQ(whole.appearance.effects.size(), 1u);
    EXPECT_EQ(whole.opacity, 0.4f);
    EXPECT_EQ(whole.graphic_style, "Halo");
    EXPECT_EQ(std::get<FillLayer>(whole.appearance.items[3]).paint, solid(0, 0, 0)) << "the topmost fill";
}

TEST(NewArt, WithoutATemplateTheLookIsBasic) {
    Session s;
    const auto look = s.new_art_look(solid(1, 0, 0), solid(0, 0, 0), 4.0);
    EXPECT_EQ(look.appearance, Appearance::basic(solid(1, 0, 0), solid(0, 0, 0), 4.0));
    EXPECT_FALSE(look.unit_gradients);
    const StrokeLayer stroke = s.new_art_stroke();
    EXPECT_EQ(stroke.paint, s.paint_defaults.stroke);
    EXPECT_EQ(stroke.width, 1.0);
    EXPECT_EQ(stroke.miter_limit, 10.0);
}

TEST(NewArt, ExecuteTakesTheSelectedLookWhenBasicNewArtIsOff) {
    Session s;
    Node styled = painted_rect(2, solid(0, 1, 0), solid(1, 0, 0), 6.0);
    styled.opacity = 0.5f;
    styled.graphic_style = 7;
    Document doc = document_with({share(layer(1, {share(styled)}))});
    tarnolite_doc::GraphicStyle style;
    style.name = "Leaf";
    style.id = 7;
    style.opacity = 0.5f;
    style.appearance = styled.appearance;
    doc.graphic_styles = std::vector{style};
    s.add_document(std::move(doc), std::nullopt);
    s.active_doc()->selection.set(std::vector{NodeId{2}});

    cmd::testing::CommandOverride move{"object.move", cmd::has_selection, move_selection};
    ASSERT_TRUE(s.execute("object.move", json{{"dx", 1}}));
    EXPECT_FALSE(s.paint_defaults.appearance) << "basic new art keeps no look";

    s.prefs.new_art_basic = false;
    ASSERT_TRUE(s.execute("object.move", json{{"dx", 1}}));
    ASSERT_TRUE(s.paint_defaults.appearance);
    EXPECT_TRUE(s.paint_defaults.from_selection);
    EXPECT_EQ(s.paint_defaults.opacity, 0.5f);
    EXPECT_EQ(s.paint_defaults.style, "Leaf");
    EXPECT_EQ(s.paint_defaults.stroke_width, 6.0);
    EXPECT_EQ(s.paint_defaults.fill, solid(0, 1, 0));
}

TEST(NewArt, AStyleWithNothingSelected) {
    Session s;
    tarnolite_doc::GraphicStyle style;
    style.name = "Glow";
    style.opacity = 0.3f;
    style.appearance = Appearance::basic(solid(1, 0, 0), solid(0, 0, 1), 2.0);
    s.new_art_style(style, false);
    EXPECT_EQ(s.paint_defaults.style, "Glow");
    EXPECT_FALSE(s.paint_defaults.from_selection);

    s.new_art_style(style, true);
    ASSERT_TRUE(s.paint_defaults.appearance);
    EXPECT_EQ(s.paint_defaults.appearance->items.size(), 4u);
    EXPECT_FALSE(s.paint_defaults.style) << "adding clears the style link";
}

TEST(NewArt, ApplyLinksTheNamedStyleAndSkipsTransparencyOnText) {
    tarnolite_doc::SharedList<tarnolite_doc::GraphicStyle> styles;
    tarnolite_doc::GraphicStyle a;
    a.name = "A";
    a.id = 4;
    tarnolite_doc::GraphicStyle b;
    b.name = "B";
    styles = std::vector{a, b};
    cmd::newart::NewArt look;
    look.appearance = Appearance::basic(solid(1, 0, 0), Paint::none(), 1.0);
    look.opacity = 0.25f;
    look.graphic_style = "B";
    Node n = rect(9, 0, 0, 1, 1);
    look.apply(styles, n);
    EXPECT_EQ(n.appearance, look.appearance);
    EXPECT_EQ(n.opacity, 0.25f);
    EXPECT_EQ(n.graphic_style, 5u) << "a style without an id gets the next one";
    EXPECT_EQ(styles[1].id, 5u);
    look.graphic_style = "missing";
    look.apply(styles, n);
    EXPECT_FALSE(n.graphic_style);
}

TEST(NewArt, RepaintKeepsAnEqualGradientsPlacement) {
    tarnolite_color::gradient::GradientPaint placed{tarnolite_color::gradient::Gradient::standard()};
    placed.geom = tarnolite_color::gradient::GradientGeom{{0, 0}, {1, 0}};
    Appearance a = Appearance::basic(Paint::gradient(placed), Paint::none(), 1.0);
    cmd::newart::repaint(a, tarnolite_doc::PaintSide::Fill, cmd::gradient::unplaced(Paint::gradient(placed)));
    EXPECT_EQ(a.fill()->paint, Paint::gradient(placed));
    cmd::newart::repaint(a, tarnolite_doc::PaintSide::Fill, solid(1, 0, 0));
    EXPECT_EQ(a.fill()->paint, solid(1, 0, 0));

    Appearance empty;
    cmd::newart::repaint(empty, tarnolite_doc::PaintSide::Stroke, Paint::none());
    EXPECT_TRUE(empty.items.empty());
    cmd::newart::repaint(empty, tarnolite_doc::PaintSide::Stroke, solid(0, 0, 0));
    ASSERT_TRUE(empty.stroke());
    EXPECT_EQ(empty.stroke()->width, 1.0);
}

}  // namespace
}  // namespace tarnolite_engine
