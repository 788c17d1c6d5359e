// CSS rules describing objects, and the property builders the SVG writer
// shares with them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/live_shape.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/svg/css.hpp"
#include "tarnolite/testing/doc.hpp"

namespace tarnolite_svg::css {
namespace {

using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::Document;
using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;
using tarnolite_testing::share;

std::string plain_len(double v, const void*) { return std::to_string(static_cast<int>(v * 10)); }

Paint rgb(float r, float g, float b) { return Paint::solid(Color::rgb(r, g, b)); }

Node box(std::uint64_t id, double x0, double y0, double x1, double y1, Appearance look = {}) {
    return tarnolite_testing::rect_path(id, x0, y0, x1, y1, std::move(look));
}

Node named(Node n, std::string name) {
    n.name = std::move(name);
    return n;
}

Document page(std::vector<NodePtr> art) {
    Document doc = Document::create(200, 100);
    doc.layers.clear();
    doc.layers.push_back(share(tarnolite_testing::layer(1, std::move(art))));
    return doc;
}

std::string value_of(const CssRule& r, std::string_view name) {
    for (const auto& [n, v] : r.declarations) {
        if (n == name) return v;
    }
    return "<none>";
}

TEST(CssProperties, Builders) {
    EXPECT_EQ(color_css(Color::rgb(1, 0, 0.5f), 1.0f), "#ff0080");
    EXPECT_EQ(color_css(Color::rgb(1, 0, 0), 0.25f), "rgba(255, 0, 0, 0.25)");
    EXPECT_EQ(color_css(Color::rgb(1, 0, 0), -1.0f), "rgba(255, 0, 0, 0)");

    Node n = box(2, 0, 0, 1, 1);
    EXPECT_TRUE(transparency(n).empty());
    n.visible = false;
    n.opacity = 0.5f;
    n.blend = tarnolite_color::blend::BlendMode::ColorBurn;
    n.isolate = true;
    EXPECT_EQ(declarations(transparency(n)), "display:none;opacity:0.5;mix-blend-mode:color-burn;isolation:isolate");
    EXPECT_EQ(declarations({{"fill", "red"}}), "fill:red");

    const std::pair<std::string_view, std::pair<int, bool>> styles[] = {
        {"Bold Italic", {700, true}}, {"Light", {300, false}}, {"Regular", {400, false}}, {"Oblique", {400, true}}};
    for (const auto& [name, want] : styles) EXPECT_EQ(font_descriptor(name), want) << name;

    tarnolite_doc::text::CharStyle style;
    style.font_family = "Source Sans 3";
    style.font_style = "Bold Italic";
    style.size = 12;
    EXPECT_EQ(declarations(font_props(style, plain_len, nullptr)),
              "font-family:'Source Sans 3';font-size:120;font-weight:bold;font-style:italic");
    style.font_family = "Arial";
    EXPECT_EQ(font_props(style, plain_len, nullptr).front().second, "Arial");

    style.tracking = 50;
    style.features = {"liga", "-kern"};
    style.underline = true;
    style.strikethrough = true;
    EXPECT_EQ(declarations(type_props(style, plain_len, nullptr)),
              "letter-spacing:6;font-feature-settings:\"liga\" 1, \"kern\" 0;text-decoration:underline line-through");

    CssRule empty{".a", {}, {}, {}, NodeId{1}};
    EXPECT_EQ(empty.text(), ".a {\n}");
    CssSheet sheet;
    sheet.rules = {empty, CssRule{".b", {{"width", "1px"}}, {}, {}, NodeId{2}}};
    EXPECT_EQ(sheet.text(), ".a {\n}\n\n.b {\n  width: 1px;\n}");
    EXPECT_EQ(CssSheet{}.text(), "");
}

TEST(CssRules, BoxesFillsStrokesAndClasses) {
    using tarnolite_doc::appearance::FillLayer;
    using tarnolite_doc::appearance::StrokeLayer;
    Appearance half;
    FillLayer f = FillLayer::with(rgb(1, 0, 0));
    f.opacity = 0.5f;
    half.items.push_back(f);
    StrokeLayer dotted = StrokeLayer::with(rgb(0, 0, 1), 2);
    dotted.cap = tarnolite_doc::appearance::LineCap::Round;
    dotted.dash = tarnolite_doc::appearance::Dash{{0, 4}, 0};
    half.items.push_back(dotted);

    Node rounded = named(box(3, 0, 0, 40, 20, Appearance::basic(rgb(0, 1, 0), Paint::none(), 0)), "Card");
    tarnolite_doc::node::LiveShape::Rectangle live;
    live.w = 40;
    live.h = 20;
    live.radii = {4, 4, 4, 4};
    rounded.kind.get_if<NodeKind::Path>()->live = tarnolite_doc::node::LiveShape{live};

    Document doc = page({share(named(box(2, 0, 0, 50, 25, half), "Logo")), share(rounded),
                         share(named(box(4, 10, 10, 20, 20), "logo")), share(named(box(5, 10, 10, 20, 20), "LOGO")),
                         share(tarnolite_testing::compound(6, {share(box(7, 0, 0, 5, 5))}))});
    const NodeId ids[] = {NodeId{2}, NodeId{3}, NodeId{4}, NodeId{5}, NodeId{6}, NodeId{2}, NodeId{99}};
    CssOptions options;
    options.units = CssUnits::Mm;
    options.position = true;
    const CssSheet sheet = css_rules(doc, ids, options);
    ASSERT_EQ(sheet.rules.size(), 5u);
    const CssRule& logo = sheet.rules[0];
    EXPECT_EQ(logo.selector, ".Logo");
    EXPECT_EQ(value_of(logo, "left"), "0");
    EXPECT_EQ(value_of(logo, "width"), "17.639mm");
    EXPECT_EQ(value_of(logo, "background-color"), "rgba(255, 0, 0, 0.5)");
    EXPECT_EQ(value_of(logo, "border"), "0.706mm dotted #0000ff");
    // Zero-length dashes with round caps are no plain stroke: the border is
    // dotted and the rule still says why it is approximate.
    EXPECT_EQ(logo.unsupported, std::optional<std::string>("arrowheads, width profiles, brushes or dashes fitted to corners"));
    EXPECT_FALSE(sheet.rules[1].unsupported);
    EXPECT_EQ(value_of(sheet.rules[1], "border-radius"), "1.411mm");
    EXPECT_EQ(sheet.rules[2].selector, ".logo-2");
    EXPECT_EQ(sheet.rules[3].selector, ".LOGO-3");
    EXPECT_EQ(sheet.rules[4].selector, ".compound-path");
    EXPECT_EQ(sheet.rules[4].unsupported, std::optional<std::string>("a compound path"));
    EXPECT_EQ(sheet.warnings,
              std::vector<std::string>{"art CSS can't describe exactly is written as its box (rasterize writes it as a picture)"});

    options.rasterize = true;
    options.unnamed = false;
    const CssSheet pictures = css_rules(doc, ids, options);
    ASSERT_EQ(pictures.rules.size(), 4u);
    EXPECT_EQ(pictures.skipped, 1u);
}

TEST(CssRules, GroupsGradientsAndType) {
    using tarnolite_color::gradient::GradientKind;
    using tarnolite_color::gradient::GradientPaint;
    using tarnolite_color::gradient::GradientStop;
    GradientPaint across;
    across.gradient.kind = GradientKind::Linear;
    across.gradient.stops = {GradientStop{0.0f, Color::rgb(1, 1, 1)}, GradientStop{1.0f, Color::rgb(0, 0, 0)}};
    GradientPaint down = across;
    down.angle = -90;

    Node shaded = named(box(2, 0, 0, 100, 50, Appearance::basic(Paint::gradient(across), Paint::none(), 0)), "Across");
    Node falling = named(box(3, 0, 0, 100, 50, Appearance::basic(Paint::gradient(down), Paint::none(), 0)), "Down");
    Node inner = named(box(5, 0, 0, 10, 10), "Inner");
    Node plain_group = tarnolite_testing::group(4, {share(inner)});
    Node named_group = named(tarnolite_testing::group(6, {share(box(7, 0, 0, 1, 1))}), "Set");

    tarnolite_doc::text::CharStyle a;
    tarnolite_doc::text::CharStyle b = a;
    b.size = 20;
    auto text = tarnolite_doc::text::TextObject::point(0, 0, "Hi", a);
    text.runs.push_back(tarnolite_doc::text::TextRun{"!", b, {}});
    Node type;
    type.id = NodeId{8};
    type.name = "Title";
    type.kind.value = NodeKind::Text(text);

    Document doc = page({share(shaded), share(falling), share(plain_group), share(named_group), share(type)});
    const NodeId ids[] = {NodeId{2}, NodeId{3}, NodeId{4}, NodeId{5}, NodeId{6}, NodeId{8}};
    const CssSheet sheet = css_rules(doc, ids, CssOptions{});
    ASSERT_EQ(sheet.rules.size(), 5u);
    EXPECT_EQ(value_of(sheet.rules[0], "background-image"), "linear-gradient(90deg, #ffffff 0%, #000000 100%)");
    EXPECT_EQ(value_of(sheet.rules[1], "background-image"), "linear-gradient(180deg, #ffffff 0%, #000000 100%)");
    EXPECT_EQ(sheet.rules[2].selector, ".Inner");
    EXPECT_EQ(sheet.rules[3].unsupported, std::optional<std::string>("art other than shapes and type"));
    const CssRule& title = sheet.rules[4];
    EXPECT_EQ(value_of(title, "font-size"), "12px");
    EXPECT_EQ(value_of(title, "color"), "#000000");
    EXPECT_NE(std::find(sheet.warnings.begin(), sheet.warnings.end(),
                        "type with several character styles is written in its first one"),
              sheet.warnings.end());
}

TEST(CssRules, OptionsReading) {
    const auto ok = CssOptions::from_json(nlohmann::json::parse(R"({"units":"cm","rasterize":true,"other":1})"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->units, CssUnits::Cm);
    EXPECT_TRUE(ok->rasterize && ok->dimensions && ok->unnamed && !ok->position);
    const auto bad = CssOptions::from_json(nlohmann::json::parse(R"({"units":"PX"})"));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "CSS options: unknown variant `PX`, expected one of `px`, `pt`, `mm`, `cm`, `in`");
    EXPECT_FALSE(CssOptions::from_json(nlohmann::json::parse(R"({"position":"yes"})")));
}

}  // namespace
}  // namespace tarnolite_svg::css
