// The SVG writer on small documents built in code: exact text where the
// layout is the point, markers in the text where one feature is.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/svg/editing.hpp"
#include "tarnolite/svg/export.hpp"
#include "tarnolite/svg/reuse.hpp"
#include "tarnolite/svg/xml.hpp"
#include "tarnolite/testing/doc.hpp"

namespace tarnolite_svg {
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

Paint rgb(float r, float g, float b) { return Paint::solid(Color::rgb(r, g, b)); }

Node box(std::uint64_t id, double x0, double y0, double x1, double y1, Appearance look) {
    return tarnolite_testing::rect_path(id, x0, y0, x1, y1, std::move(look));
}

Node named(Node n, std::string name) {
    n.name = std::move(name);
    return n;
}

// A document of one page 100 × 50 whose one layer holds `art`.
Document page(std::vector<NodePtr> art, std::string layer_name = "Layer 1") {
    Document doc = Document::create(100, 50);
    doc.layers.clear();
    doc.layers.push_back(share(tarnolite_testing::layer(1, std::move(art), std::move(layer_name))));
    return doc;
}

ExportOptions on_artboard() {
    ExportOptions o;
    o.artboard = 0;
    return o;
}

bool parses(const std::string& text) {
    auto doc = xml::Document::parse(text);
    return doc.has_value();
}

std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(SvgWriter, BasicDocumentExactText) {
    Document doc = page({share(box(2, 10, 10, 60, 40, Appearance::basic(rgb(1, 0, 0), rgb(0, 0, 0), 2.0)))});
    EXPECT_EQ(export_text(doc, on_artboard()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100\" "
              "height=\"50\" viewBox=\"0 0 100 50\">\n"
              "  <title>Untitled-1</title>\n"
              "  <g id=\"Layer_1\" data-name=\"Layer 1\">\n"
              "    <path d=\"M10 10 L60 10 L60 40 L10 40 Z\" fill=\"#ff0000\" stroke=\"#000000\" stroke-width=\"2\" "
              "stroke-miterlimit=\"10\"/>\n"
              "  </g>\n"
              "</svg>\n");

    ExportOptions small = on_artboard();
    small.minify = true;
    const std::string min = export_text(doc, small);
    EXPECT_TRUE(min.starts_with("<svg "));
    EXPECT_EQ(min.find('\n'), std::string::npos);
    small.encoding = Encoding::Latin1;
    EXPECT_TRUE(export_text(doc, small).starts_with("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg "));
}

TEST(SvgWriter, PageRectangle) {
    // No art and no artboards: the unit page.
    Document empty = page({});
    empty.artboards = std::vector<tarnolite_doc::Artboard>{};
    EXPECT_NE(export_text(empty, {}).find("width=\"1\" height=\"1\" viewBox=\"0 0 1 1\""), std::string::npos);

    Document doc = page({share(box(2, 100, 50, 300, 150, Appearance::basic(rgb(0, 0, 1), Paint::none(), 0)))});
    doc.artboards.push_back(tarnolite_doc::Artboard{2, "B", {100, 50, 300, 150}});
    ExportOptions o;
    o.artboard = 1;
    const std::string on_second = export_text(doc, o);
    EXPECT_NE(on_second.find("width=\"200\" height=\"100\""), std::string::npos);
    EXPECT_NE(on_second.find("d=\"M0 0 L200 0 L200 100 L0 100 Z\""), std::string::npos);
    // An artboard that does not exist means the bounds of all art.
    o.artboard = 5;
    EXPECT_EQ(export_text(doc, o), on_second);
    o.responsive = true;
    const std::string responsive = export_text(doc, o);
    EXPECT_EQ(responsive.find("width=\"200\""), std::string::npos);
    EXPECT_NE(responsive.find("viewBox=\"0 0 200 100\""), std::string::npos);
}

TEST(SvgWriter, PathDataSkipsTheClosingLine) {
    tarnolite_geom::path::SubPath curve;
    curve.anchors.push_back(tarnolite_geom::path::Anchor::with_handles({0, 0}, {0, 0}, {10, 0}));
    curve.anchors.push_back(tarnolite_geom::path::Anchor::with_handles({20, 20}, {20, 10}, {20, 20}));
    curve.closed = true;
    tarnolite_geom::path::SubPath dot;
    dot.anchors.push_back(tarnolite_geom::path::Anchor::at({5, 5}));
    dot.closed = true;
    tarnolite_geom::path::SubPath open = tarnolite_geom::path::SubPath::polyline({{1, 1}, {2, 1e-10 + 1}}, false);
    tarnolite_geom::path::PathData data;
    data.subpaths = {curve, tarnolite_geom::path::SubPath{}, dot, open};
    Node n = Node::path(NodeId{2}, data, Appearance::basic(rgb(0, 0, 0), Paint::none(), 0));
    const std::string text = export_text(page({share(n)}), on_artboard());
    EXPECT_NE(text.find("d=\"M0 0 C10 0 20 10 20 20 Z M5 5 Z M1 1 L2 1\""), std::string::npos) << text;
}

TEST(SvgWriter, NameIdsAreUniqueInPreOrder) {
    const Appearance look = Appearance::basic(rgb(0, 0, 0), Paint::none(), 0);
    Node data = box(6, 0, 0, 1, 1, look);
    tarnolite_doc::node::ObjectAttributes attrs;
    attrs.data = {{"price", "a<b"}, {"name", "x"}, {"qz-layer", "y"}, {"bad key", "z"}, {"my.key_2", "v"}};
    data.attrs = attrs;
    Node sub = tarnolite_testing::layer(7, {}, "Shadows");
    Document doc = page({share(named(box(2, 0, 0, 1, 1, look), "Logo")),
                         share(tarnolite_testing::group(3, {share(named(box(4, 0, 0, 1, 1, look), "Logo"))})),
                         share(named(box(5, 0, 0, 1, 1, look), "Logo")), share(named(box(8, 0, 0, 1, 1, look), "Logo-2")),
                         share(named(box(9, 0, 0, 1, 1, look), "Logo #1")), share(data), share(sub)});
    const std::string text = export_text(doc, on_artboard());
    for (const std::string_view id : {"id=\"Logo\"", "id=\"Logo-2\" data-name=\"Logo\" d=", "id=\"Logo-3\"", "id=\"Logo-2-2\" data-name=\"Logo-2\"",
                                      "id=\"Logo__1\" data-name=\"Logo #1\"", " data-price=\"a&lt;b\" data-my.key_2=\"v\" d=",
                                      "<g id=\"Shadows\" data-qz-layer=\"sublayer\">"}) {
        EXPECT_NE(text.find(id), std::string::npos) << id << "\n" << text;
    }
    EXPECT_EQ(text.find("data-name=\"x\""), std::string::npos);
    EXPECT_EQ(text.find("data-qz-layer=\"y\""), std::string::npos);

    ExportOptions minimal = on_artboard();
    minimal.object_ids = ObjectIds::Minimal;
    const std::string bare = export_text(doc, minimal);
    EXPECT_EQ(bare.find("id="), std::string::npos);
    EXPECT_EQ(bare.find("sublayer"), std::string::npos);

    ExportOptions unique = on_artboard();
    unique.object_ids = ObjectIds::Unique;
    const std::string a = export_text(doc, unique);
    EXPECT_EQ(a, export_text(doc, unique));
    const auto token_at = a.find("id=\"u");
    ASSERT_NE(token_at, std::string::npos);
    const std::string token = a.substr(token_at + 4, 11);
    EXPECT_NE(a.find("id=\"" + token + "Logo\""), std::string::npos);
    Document other = doc;
    other.title = "Another";
    EXPECT_EQ(export_text(other, unique).find(token), std::string::npos);
}

TEST(SvgWriter, HiddenTemplateGuidesAndLinks) {
    const Appearance look = Appearance::basic(rgb(0, 0, 0), Paint::none(), 0);
    Node hidden = box(2, 0, 0, 1, 1, look);
    hidden.visible = false;
    tarnolite_doc::node::ObjectAttributes link;
    link.url = "page?a=1&b=2";
    hidden.attrs = link;
    Node linked = box(3, 0, 0, 1, 1, look);
    linked.attrs = link;
    Node guide = box(4, 0, 0, 1, 1, look);
    guide.kind.get_if<NodeKind::Path>()->guide = true;
    Node tmpl = tarnolite_testing::layer(5, {share(box(6, 0, 0, 1, 1, look))}, "T");
    tmpl.kind.get_if<NodeKind::Layer>()->template_ = true;
    Document doc = page({share(hidden), share(linked), share(guide), share(tarnolite_testing::group(7, {}))});
    doc.layers.push_back(share(tmpl));
    ExportOptions o = on_artboard();
    o.object_ids = ObjectIds::Minimal;
    const std::string text = export_text(doc, o);
    EXPECT_NE(text.find("    <a xlink:href=\"page?a=1&amp;b=2\">\n      <path d="), std::string::npos) << text;
    EXPECT_EQ(count(text, "<path"), 1u);
    EXPECT_NE(text.find("<g>\n    </g>"), std::string::npos);
    o.hidden_layers = true;
    const std::string with_hidden = export_text(doc, o);
    EXPECT_EQ(count(with_hidden, "<path"), 2u);
    EXPECT_NE(with_hidden.find("display=\"none\"/>"), std::string::npos);
    EXPECT_EQ(count(with_hidden, "<a "), 1u);
}

TEST(SvgWriter, StylingModes) {
    Appearance multiply = Appearance::basic(rgb(0.5f, 0.5f, 0.5f), Paint::none(), 0);
    Node a = box(2, 0, 0, 10, 10, multiply);
    a.blend = tarnolite_color::blend::BlendMode::Multiply;
    Node b = box(3, 20, 0, 30, 10, multiply);
    Node c = box(4, 40, 0, 50, 10, Appearance::basic(rgb(1, 0, 0.0392f), Paint::none(), 0));
    Document doc = page({share(a), share(b), share(c)});
    ExportOptions o = on_artboard();
    o.object_ids = ObjectIds::Minimal;

    const std::string presentation = export_text(doc, o);
    EXPECT_NE(presentation.find("fill=\"#808080\" style=\"mix-blend-mode:multiply\"/>"), std::string::npos);
    EXPECT_NE(presentation.find("fill=\"#ff000a\"/>"), std::string::npos);

    o.styling = Styling::Style;
    EXPECT_NE(export_text(doc, o).find("style=\"fill:#808080;mix-blend-mode:multiply\""), std::string::npos);

    o.styling = Styling::Css;
    const std::string css = export_text(doc, o);
    EXPECT_NE(css.find("<style>\n      .cls-1{fill:#808080;mix-blend-mode:multiply}\n      .cls-2{fill:#808080}\n"),
              std::string::npos)
        << css;
    EXPECT_EQ(count(css, "class=\"cls-"), 3u);

    o.styling = Styling::Entities;
    const std::string entities = export_text(doc, o);
    EXPECT_NE(entities.find("<!DOCTYPE svg [\n  <!ENTITY st1 \"fill:#808080;mix-blend-mode:multiply\">"),
              std::string::npos);
    EXPECT_NE(entities.find("style=\"&st3;\""), std::string::npos);
    EXPECT_TRUE(parses(entities));

    o.styling = Styling::Presentation;
    o.profile = Profile::Tiny12;
    const auto tiny = export_full(doc, o);
    EXPECT_EQ(tiny.text.find("mix-blend-mode"), std::string::npos);
    EXPECT_NE(tiny.text.find("version=\"1.2\" baseProfile=\"tiny\""), std::string::npos);
    EXPECT_EQ(tiny.warnings,
              std::vector<std::string>{
                  "SVG Tiny 1.2 has no style sheets: blend modes, isolation and font features are left out"});
}

TEST(SvgWriter, StrokeAttributesLeaveDefaultsOut) {
    using tarnolite_doc::appearance::LineCap;
    using tarnolite_doc::appearance::LineJoin;
    using tarnolite_doc::appearance::StrokeLayer;
    struct Row {
        std::string_view what;
        std::function<void(StrokeLayer&)> set;
        std::string_view attrs;
    };
    const Row rows[] = {
        {"svg defaults", [](StrokeLayer& s) { s.miter_limit = 4; }, R"(stroke="#000000"/>)"},
        {"model default", [](StrokeLayer&) {}, R"(stroke="#000000" stroke-miterlimit="10"/>)"},
        {"round", [](StrokeLayer& s) { s.cap = LineCap::Round; s.join = LineJoin::Round; },
         R"(stroke="#000000" stroke-linecap="round" stroke-linejoin="round"/>)"},
        {"dash", [](StrokeLayer& s) { s.miter_limit = 4; s.dash = tarnolite_doc::appearance::Dash{{4, 2}, 0}; },
         R"(stroke="#000000" stroke-dasharray="4 2"/>)"},
        {"dash offset", [](StrokeLayer& s) { s.miter_limit = 4; s.dash = tarnolite_doc::appearance::Dash{{4, 2}, 1.5}; },
         R"(stroke="#000000" stroke-dasharray="4 2" stroke-dashoffset="1.5"/>)"},
        {"zero dashes", [](StrokeLayer& s) { s.miter_limit = 4; s.dash = tarnolite_doc::appearance::Dash{{0, 0}, 0}; },
         R"(stroke="#000000"/>)"},
        {"negative dash", [](StrokeLayer& s) { s.miter_limit = 4; s.dash = tarnolite_doc::appearance::Dash{{5, -1}, 0}; },
         R"(stroke="#000000"/>)"},
        {"translucent wide", [](StrokeLayer& s) { s.miter_limit = 4; s.opacity = 0.25f; s.width = 2.5; },
         R"(stroke="#000000" stroke-opacity="0.25" stroke-width="2.5"/>)"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.what));
        StrokeLayer s = StrokeLayer::with(rgb(0, 0, 0), 1.0);
        r.set(s);
        Appearance look;
        look.items.push_back(s);
        ExportOptions o = on_artboard();
        o.object_ids = ObjectIds::Minimal;
        const std::string text = export_text(page({share(box(2, 0, 0, 1, 1, look))}), o);
        EXPECT_NE(text.find(fmt::format("fill=\"none\" {}", r.attrs)), std::string::npos) << text;
    }
}

TEST(SvgWriter, AppearanceForms) {
    using tarnolite_doc::appearance::FillLayer;
    using tarnolite_doc::appearance::StrokeLayer;
    ExportOptions o = on_artboard();
    o.object_ids = ObjectIds::Minimal;
    auto text_of = [&](Appearance look, tarnolite_geom::path::FillRule rule = tarnolite_geom::path::FillRule::NonZero) {
        Node n = box(2, 0, 0, 1, 1, std::move(look));
        n.kind.get_if<NodeKind::Path>()->rule = rule;
        return export_text(page({share(n)}), o);
    };
    Appearance nothing;
    nothing.items.push_back(FillLayer::with(Paint::none()));
    EXPECT_NE(text_of(nothing, tarnolite_geom::path::FillRule::EvenOdd).find("fill=\"none\" fill-rule=\"evenodd\"/>"),
              std::string::npos);

    Appearance stroke_first;
    StrokeLayer s = StrokeLayer::with(rgb(0, 0, 0), 1.0);
    s.miter_limit = 4;
    stroke_first.items.push_back(s);
    stroke_first.items.push_back(FillLayer::with(rgb(1, 1, 1)));
    EXPECT_NE(text_of(stroke_first).find(R"(fill="#ffffff" stroke="#000000" paint-order="stroke"/>)"), std::string::npos);

    Appearance two_fills;
    two_fills.items.push_back(FillLayer::with(rgb(1, 1, 1)));
    FillLayer top = FillLayer::with(rgb(0, 0, 1));
    top.blend = tarnolite_color::blend::BlendMode::Screen;
    top.opacity = 0.5f;
    two_fills.items.push_back(top);
    EXPECT_NE(text_of(two_fills).find("<g>\n      <path d=\"M0 0 L1 0 L1 1 L0 1 Z\" fill=\"#ffffff\"/>\n"
                                      "      <path d=\"M0 0 L1 0 L1 1 L0 1 Z\" fill=\"#0000ff\" fill-opacity=\"0.5\" "
                                      "style=\"mix-blend-mode:screen\"/>\n    </g>"),
              std::string::npos)
        << text_of(two_fills);
}

TEST(SvgWriter, AlignedStrokesAreCutBackToTheirSide) {
    using tarnolite_doc::appearance::StrokeAlign;
    using tarnolite_doc::appearance::StrokeLayer;
    auto look = [](StrokeAlign align) {
        Appearance a;
        StrokeLayer s = StrokeLayer::with(rgb(0, 0, 0), 2.0);
        s.miter_limit = 4;
        s.align = align;
        a.items.push_back(s);
        return a;
    };
    ExportOptions o = on_artboard();
    o.object_ids = ObjectIds::Minimal;
    const std::string inside = export_text(page({share(box(2, 10, 10, 20, 20, look(StrokeAlign::Inside)))}), o);
    EXPECT_NE(inside.find("<clipPath id=\"clip-path-1\">\n      <path d=\"M10 10 L20 10 L20 20 L10 20 Z\"/>"),
              std::string::npos)
        << inside;
    EXPECT_NE(inside.find("<g>\n      <path d=\"M10 10 L20 10 L20 20 L10 20 Z\" fill=\"none\" stroke=\"#000000\" "
                          "stroke-width=\"4\" clip-path=\"url(#clip-path-1)\"/>"),
              std::string::npos)
        << inside;
    // Reach: 2 (half of 4) × the miter limit 4 around the box, and 1 more.
    const std::string outside = export_text(page({share(box(2, 10, 10, 20, 20, look(StrokeAlign::Outside)))}), o);
    EXPECT_NE(outside.find("<mask id=\"mask-1\" maskUnits=\"userSpaceOnUse\" color-interpolation=\"sRGB\" x=\"1\" "
                           "y=\"1\" width=\"28\" height=\"28\">"),
              std::string::npos)
        << outside;
    EXPECT_NE(outside.find("mask=\"url(#mask-1)\"/>"), std::string::npos);
    o.profile = Profile::Tiny12;
    EXPECT_NE(export_text(page({share(box(2, 10, 10, 20, 20, look(StrokeAlign::Outside)))}), o)
                  .find("<path d=\"M1 1 H29 V29 H1 Z M10 10 L20 10 L20 20 L10 20 Z\" clip-rule=\"evenodd\"/>"),
              std::string::npos);
    // On an open path the alignment means nothing.
    Node open = Node::path(NodeId{2}, tarnolite_geom::path::PathData::single(
                                          tarnolite_geom::path::SubPath::polyline({{0, 0}, {10, 0}}, false)),
                           look(StrokeAlign::Inside));
    o.profile = Profile::Svg11;
    const std::string line = export_text(page({share(open)}), o);
    EXPECT_EQ(line.find("clip-path"), std::string::npos);
    EXPECT_NE(line.find("stroke-width=\"2\"/>"), std::string::npos);
}

TEST(SvgWriter, GradientsAndTheirStops) {
    using tarnolite_color::gradient::GradientKind;
    using tarnolite_color::gradient::GradientPaint;
    using tarnolite_color::gradient::GradientStop;
    GradientPaint linear;
    linear.gradient.kind = GradientKind::Linear;
    linear.gradient.stops = {GradientStop{0.0f, Color::rgb(1, 1, 1), 1.0f, 0.3f},
                             GradientStop{1.0f, Color::rgb(0, 0, 0), 0.5f, 0.5f}};
    GradientPaint up = linear;
    up.angle = 90;
    GradientPaint radial = linear;
    radial.gradient.kind = GradientKind::Radial;
    radial.gradient.stops[0].midpoint = 0.5f;
    GradientPaint swatch = radial;
    swatch.swatch = "Sky Blue";

    const Appearance a = Appearance::basic(Paint::gradient(linear), Paint::none(), 0);
    Document doc = page({share(box(2, 0, 0, 100, 50, a)), share(box(3, 0, 0, 100, 50, a)),
                         share(box(4, 0, 0, 50, 50, a)),
                         share(box(5, 0, 0, 100, 50, Appearance::basic(Paint::gradient(up), Paint::none(), 0))),
                         share(box(6, 0, 0, 100, 50, Appearance::basic(Paint::gradient(radial), Paint::none(), 0))),
                         share(box(7, 0, 0, 50, 50, Appearance::basic(Paint::gradient(swatch), Paint::none(), 0)))});
    const std::string text = export_text(doc, on_artboard());
    EXPECT_NE(text.find("<linearGradient id=\"linear-gradient-1\" x1=\"0\" y1=\"25\" x2=\"100\" y2=\"25\" "
                        "gradientUnits=\"userSpaceOnUse\">\n"
                        "      <stop offset=\"0\" stop-color=\"#ffffff\"/>\n"
                        "      <stop offset=\"0.3\" stop-color=\"#808080\" stop-opacity=\"0.75\" data-qz-midpoint=\"0.3\"/>\n"
                        "      <stop offset=\"1\" stop-color=\"#000000\" stop-opacity=\"0.5\"/>\n"
                        "    </linearGradient>"),
              std::string::npos)
        << text;
    // Equal definitions are shared; another box is another definition.
    EXPECT_EQ(count(text, "fill=\"url(#linear-gradient-1)\""), 2u);
    EXPECT_NE(text.find("id=\"linear-gradient-2\""), std::string::npos);
    EXPECT_NE(text.find("x1=\"50\" y1=\"50\" x2=\"50\" y2=\"0\""), std::string::npos);
    EXPECT_NE(text.find("<radialGradient id=\"radial-gradient-1\" cx=\"50\" cy=\"25\" r=\"50\" gradientUnits="),
              std::string::npos);
    EXPECT_NE(text.find("<radialGradient id=\"Sky_Blue\""), std::string::npos);
}

TEST(SvgWriter, FreeformFillsAreClippedImages) {
    using tarnolite_color::gradient::GradientKind;
    using tarnolite_color::gradient::GradientPaint;
    GradientPaint free;
    free.gradient.kind = GradientKind::Freeform;
    free.freeform = tarnolite_color::freeform::Freeform{};
    free.freeform->points = {{{0, 0}, Color::rgb(1, 0, 0), 1.0f, 0.0f}, {{100, 50}, Color::rgb(0, 0, 1), 1.0f, 0.0f}};
    Appearance look = Appearance::basic(Paint::gradient(free), Paint::none(), 0);
    ExportOptions o = on_artboard();
    o.object_ids = ObjectIds::Minimal;
    const auto out = export_full(page({share(box(2, 0, 0, 100, 50, look))}), o);
    EXPECT_NE(out.text.find("<clipPath id=\"clip-path-1\">\n      <path d=\"M0 0 L100 0 L100 50 L0 50 Z\"/>"),
              std::string::npos)
        << out.text;
    EXPECT_NE(out.text.find("<g clip-path=\"url(#clip-path-1)\">\n        <image x=\"0\" y=\"0\" width=\"100\" "
                            "height=\"50\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,"),
              std::string::npos);
    EXPECT_EQ(out.warnings, std::vector<std::string>{"freeform gradients are written as images clipped to their shapes"});
    ASSERT_TRUE(xml::Document::parse(out.text));
}

TEST(SvgWriter, ClipGroupsWithPaintedClippingPaths) {
    const Appearance painted = Appearance::basic(rgb(1, 1, 0), rgb(0, 0, 1), 1.0);
    const Appearance plain = Appearance::basic(rgb(0, 1, 0), Paint::none(), 0);
    Node clip = box(3, 0, 0, 50, 50, {});
    clip.kind.get_if<NodeKind::Path>()->clipping = true;
    Node painted_clip = box(5, 0, 0, 50, 50, painted);
    painted_clip.kind.get_if<NodeKind::Path>()->clipping = true;
    Document doc = page({share(tarnolite_testing::group(2, {share(clip), share(box(4, 10, 10, 90, 40, plain))}, true)),
                         share(tarnolite_testing::group(6, {share(painted_clip), share(box(7, 10, 10, 90, 40, plain))}, true)),
                         share(tarnolite_testing::group(8, {}, true))});
    ExportOptions o = on_artboard();
    o.object_ids = ObjectIds::Minimal;
    const std::string text = export_text(doc, o);
    EXPECT_NE(text.find("<clipPath id=\"clip-path-1\">\n      <path d=\"M0 0 L50 0 L50 50 L0 50 Z\"/>\n    </clipPath>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<g clip-path=\"url(#clip-path-1)\">\n      <path d=\"M10 10"), std::string::npos);
    // Fill copy inside the clip under the content, stroke copy above it.
    EXPECT_NE(text.find("<g>\n      <g clip-path=\"url(#clip-path-2)\">\n        <path d=\"M0 0 L50 0 L50 50 L0 50 Z\" "
                        "fill=\"#ffff00\"/>\n        <path d=\"M10 10"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("      </g>\n      <path d=\"M0 0 L50 0 L50 50 L0 50 Z\" fill=\"none\" stroke=\"#0000ff\" "
                        "stroke-miterlimit=\"10\"/>\n    </g>"),
              std::string::npos);
    EXPECT_EQ(count(text, "<clipPath"), 2u);
}

Document with_symbol(Appearance look, std::string name = "Star") {
    Document doc = page({});
    tarnolite_doc::Symbol s;
    s.name = std::move(name);
    s.art = share(box(50, 0, 0, 10, 10, std::move(look)));
    doc.symbols.push_back(std::move(s));
    return doc;
}

Node instance(std::uint64_t id, std::string symbol, tarnolite_geom::Affine xf) {
    Node n;
    n.id = NodeId{id};
    NodeKind::SymbolInstance inst;
    inst.symbol = std::move(symbol);
    inst.xf = xf;
    n.kind.value = tarnolite_doc::Boxed<NodeKind::SymbolInstance>(std::move(inst));
    return n;
}

TEST(SvgWriter, SymbolsUsedOrWrittenInPlace) {
    using tarnolite_geom::Affine;
    Document doc = with_symbol(Appearance::basic(rgb(0, 0, 0), rgb(1, 0, 0), 2.0), "Star 1");
    auto& kids = tarnolite_doc::node::make_mut(doc.layers.front()).kind.get_if<NodeKind::Layer>()->children;
    kids.push_back(share(instance(2, "Star 1", Affine::identity())));
    kids.push_back(share(instance(3, "Star 1", Affine::translate({10, 20}))));
    kids.push_back(share(instance(4, "Star 1", Affine::rotate(std::numbers::pi / 2))));
    kids.push_back(share(instance(5, "Star 1", Affine::scale(2))));
    kids.push_back(share(instance(6, "Missing", Affine::identity())));
    ExportOptions o = on_artboard();
    o.object_ids = ObjectIds::Minimal;
    const std::string text = export_text(doc, o);
    EXPECT_NE(text.find("<symbol id=\"Star_1\" data-name=\"Star 1\" overflow=\"visible\">\n      <path d=\"M0 0 L10 0"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<use xlink:href=\"#Star_1\"/>"), std::string::npos);
    EXPECT_NE(text.find("<use xlink:href=\"#Star_1\" transform=\"matrix(1 0 0 1 10 20)\"/>"), std::string::npos);
    EXPECT_NE(text.find("<use xlink:href=\"#Star_1\" transform=\"matrix(0 1 -1 0 0 0)\"/>"), std::string::npos);
    // Scaling would scale the stroke: the art is written in place.
    EXPECT_NE(text.find("<g>\n      <path d=\"M0 0 L20 0 L20 20 L0 20 Z\""), std::string::npos);
    EXPECT_EQ(count(text, "<use"), 3u);

    o.profile = Profile::Tiny12;
    EXPECT_EQ(export_text(doc, o).find("<use"), std::string::npos);
}

TEST(SvgWriter, ReuseFlagsOfSymbolArt) {
    using tarnolite_doc::appearance::Effect;
    using tarnolite_doc::appearance::StrokeLayer;
    struct Row {
        std::string_view what;
        std::function<void(Node&)> change;
        std::array<bool, 3> flags;
    };
    const Row rows[] = {
        {"filled paths", [](Node&) {}, {true, true, true}},
        {"a visible stroke", [](Node& n) { n.appearance.items.push_back(StrokeLayer::with(rgb(0, 0, 0), 1.0)); },
         {true, true, false}},
        {"a brushed stroke",
         [](Node& n) {
             StrokeLayer s = StrokeLayer::with(rgb(0, 0, 0), 1.0);
             s.brush = "Charcoal";
             n.appearance.items.push_back(s);
         },
         {true, false, false}},
        {"a hidden stroke",
         [](Node& n) {
             StrokeLayer s = StrokeLayer::with(rgb(0, 0, 0), 1.0);
             s.visible = false;
             n.appearance.items.push_back(s);
         },
         {true, true, true}},
        {"a visible shadow", [](Node& n) { n.appearance.effects.push_back(Effect{"stylize.dropShadow", {}, true}); },
         {true, false, false}},
        {"a hidden shadow", [](Node& n) { n.appearance.effects.push_back(Effect{"stylize.dropShadow", {}, false}); },
         {true, true, true}},
        {"a pattern fill", [](Node& n) { n.appearance.set_fill(Paint::pattern("Dots")); }, {false, false, false}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.what));
        Node inner = box(3, 0, 0, 1, 1, Appearance::basic(rgb(0, 0, 0), Paint::none(), 0));
        r.change(inner);
        const Node art = tarnolite_testing::group(2, {share(box(4, 0, 0, 1, 1, Appearance::basic(rgb(1, 0, 0), Paint::none(), 0))),
                                                      share(inner)});
        std::array<bool, 3> flags{true, true, true};
        exporter::Reuse::scan(flags, {}, art, 0);
        EXPECT_EQ(flags, r.flags);
    }
}

TEST(SvgWriter, SymbolsNestedTenDeepStopAtNine) {
    Document doc = page({});
    for (int i = 0; i < 10; ++i) {
        tarnolite_doc::Symbol s;
        s.name = fmt::format("S{}", i);
        s.art = i == 9 ? share(box(100, 0, 0, 1, 1, Appearance::basic(rgb(0, 0, 0), Paint::none(), 0)))
                       : share(instance(100 + i, fmt::format("S{}", i + 1), tarnolite_geom::Affine::identity()));
        doc.symbols.push_back(std::move(s));
    }
    auto& kids = tarnolite_doc::node::make_mut(doc.layers.front()).kind.get_if<NodeKind::Layer>()->children;
    Node tinted = instance(2, "S0", tarnolite_geom::Affine::identity());
    tinted.appearance = Appearance::basic(rgb(1, 0, 0), Paint::none(), 0);
    kids.push_back(share(tinted));
    const std::string text = export_text(doc, on_artboard());
    EXPECT_EQ(text.find("<path"), std::string::npos);
}

TEST(SvgWriter, MasksByClipAndInvert) {
    struct Row {
        bool clip;
        bool invert;
        std::string_view open;
        std::string_view background;
    };
    const Row rows[] = {
        {true, false, R"(<mask id="mask-1" maskUnits="userSpaceOnUse" color-interpolation="sRGB" x="-100000" y="-100000" width="200000" height="200000">)", ""},
        {false, false, R"(height="200000" data-tarnolite-mask="noclip">)", "fill=\"white\""},
        {true, true, R"(height="200000" data-tarnolite-mask="invert">)", "fill=\"black\""},
        {false, true, R"(height="200000" data-tarnolite-mask="noclip invert">)", "fill=\"white\""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.open));
        Node masked = box(2, 0, 0, 50, 50, Appearance::basic(rgb(1, 0, 0), Paint::none(), 0));
        auto mask = tarnolite_doc::node::OpacityMask::create(box(3, 0, 0, 25, 50, Appearance::basic(rgb(1, 1, 1), Paint::none(), 0)), r.clip);
        mask.invert = r.invert;
        masked.mask = mask;
        ExportOptions o = on_artboard();
        o.object_ids = ObjectIds::Minimal;
        const std::string text = export_text(page({share(masked)}), o);
        EXPECT_NE(text.find(r.open), std::string::npos) << text;
        if (r.background.empty()) {
            EXPECT_EQ(text.find("<rect"), std::string::npos);
        } else {
            EXPECT_NE(text.find(r.background), std::string::npos);
        }
        EXPECT_EQ(text.find("invert-1") != std::string::npos, r.invert);
        EXPECT_NE(text.find("<g mask=\"url(#mask-1)\">\n      <path d=\"M0 0 L50 0"), std::string::npos);
        EXPECT_TRUE(parses(text));
    }
    Node off = box(2, 0, 0, 50, 50, Appearance::basic(rgb(1, 0, 0), Paint::none(), 0));
    off.mask = tarnolite_doc::node::OpacityMask::create(box(3, 0, 0, 25, 50, {}), true);
    off.mask->disabled = true;
    EXPECT_EQ(export_text(page({share(off)}), on_artboard()).find("mask"), std::string::npos);
}

TEST(SvgWriter, KnockoutGroupOfThree) {
    const Appearance look = Appearance::basic(rgb(0, 0, 1), Paint::none(), 0);
    Node g = tarnolite_testing::group(2, {share(box(3, 0, 0, 30, 30, look)), share(box(4, 10, 10, 40, 40, look)),
                                          share(box(5, 20, 20, 50, 50, look))});
    g.knockout = tarnolite_doc::node::Knockout::On;
    ExportOptions o = on_artboard();
    o.object_ids = ObjectIds::Minimal;
    const std::string text = export_text(page({share(g)}), o);
    EXPECT_EQ(count(text, "<filter id=\"knockout-shape-1\""), 1u);
    EXPECT_NE(text.find("<mask id=\"knockout-1\""), std::string::npos);
    EXPECT_NE(text.find("<mask id=\"knockout-2\""), std::string::npos);
    EXPECT_NE(text.find("<g style=\"isolation:isolate\">\n"
                        "      <g mask=\"url(#knockout-1)\">\n"
                        "        <g mask=\"url(#knockout-2)\">\n"
                        "          <path d=\"M0 0 L30 0"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("        </g>\n        <path d=\"M10 10"), std::string::npos);
    EXPECT_NE(text.find("      </g>\n      <path d=\"M20 20"), std::string::npos);
    EXPECT_TRUE(parses(text));

    o.profile = Profile::Tiny12;
    const auto tiny = export_full(page({share(g)}), o);
    EXPECT_EQ(tiny.text.find("mask"), std::string::npos);
    EXPECT_NE(std::find(tiny.warnings.begin(), tiny.warnings.end(),
                        "SVG Tiny 1.2 has no masks: opacity masks are left out and knockout groups written as plain groups"),
              tiny.warnings.end());
}

TEST(SvgWriter, FiltersForRasterEffects) {
    using tarnolite_doc::appearance::Effect;
    Node n = box(2, 10, 10, 20, 20, Appearance::basic(rgb(1, 0, 0), Paint::none(), 0));
    n.appearance.effects = {Effect{"blur.gaussian", nlohmann::json{{"radius", 0}}, true},
                            Effect{"stylize.dropShadow", nlohmann::json{{"mode", "normal"}}, true},
                            Effect{"stylize.outerGlow", {}, false}, Effect{"warp.arc", {}, true}};
    ExportOptions o = on_artboard();
    o.object_ids = ObjectIds::Minimal;
    const std::string text = export_text(page({share(n)}), o);
    // The first effect is innermost; the margin is 2 + 1.5 × 5 + 7 around the box.
    EXPECT_NE(text.find("<filter id=\"filter-1\" filterUnits=\"userSpaceOnUse\" x=\"-6.5\" y=\"-6.5\" "
                        "width=\"43\" height=\"43\" color-interpolation-filters=\"sRGB\"><feGaussianBlur "
                        "in=\"SourceAlpha\" stdDeviation=\"2.5\"/><feOffset dx=\"7\" dy=\"7\" result=\"shadow\"/>"
                        "<feFlood flood-color=\"#000000\" flood-opacity=\"0.75\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<feGaussianBlur in=\"SourceGraphic\" stdDeviation=\"0\"/>"), std::string::npos);
    EXPECT_NE(text.find("    <g filter=\"url(#filter-1)\">\n      <g filter=\"url(#filter-2)\">\n        <path d=\"M10 10"),
              std::string::npos)
        << text;

    Node glow = box(3, 0, 0, 5, 5, Appearance::basic(rgb(0, 0, 0), Paint::none(), 0));
    glow.appearance.effects = {Effect{"stylize.innerGlow", nlohmann::json{{"source", "center"}}, true},
                               Effect{"blur.radial", {}, true}};
    const auto out = export_full(page({share(glow)}), o);
    EXPECT_NE(out.text.find("data-qz-blend=\"screen\" color-interpolation-filters=\"sRGB\"><feGaussianBlur "
                            "in=\"SourceAlpha\" stdDeviation=\"2.5\" result=\"glow\"/>"),
              std::string::npos)
        << out.text;
    EXPECT_EQ(out.warnings, std::vector<std::string>{
                                "SVG has no pixel effects such as Radial Blur, Smart Blur or Unsharp Mask: they are left out"});
    o.profile = Profile::Tiny12;
    const auto tiny = export_full(page({share(glow)}), o);
    EXPECT_EQ(tiny.text.find("<filter"), std::string::npos);
    EXPECT_EQ(tiny.warnings,
              std::vector<std::string>{"SVG Tiny 1.2 has no filters: shadows, glows, blurs and feathers are left out"});
}

TEST(SvgWriter, MetadataBlock) {
    Document doc = page({});
    ExportOptions o = on_artboard();
    o.metadata = true;
    const std::string bare = export_text(doc, o);
    EXPECT_NE(bare.find("      <rdf:Description rdf:about=\"\">\n        <dc:format>image/svg+xml</dc:format>\n"
                        "        <dc:title>Untitled-1</dc:title>\n      </rdf:Description>"),
              std::string::npos)
        << bare;
    doc.metadata.keywords = {"a", "b", "c"};
    doc.metadata.copyright_notice = "(c) us";
    doc.metadata.description = " ";
    doc.metadata.created = 0;
    const std::string full = export_text(doc, o);
    EXPECT_NE(full.find("<dc:subject>a</dc:subject>\n        <dc:subject>b</dc:subject>\n        "
                        "<dc:subject>c</dc:subject>\n        <dc:rights>(c) us</dc:rights>\n        "
                        "<dc:date>1970-01-01T00:00:00Z</dc:date>"),
              std::string::npos)
        << full;
    EXPECT_EQ(full.find("<desc>"), std::string::npos);
    o.metadata = false;
    EXPECT_EQ(export_text(doc, o).find("<metadata>"), std::string::npos);
}

TEST(SvgWriter, EditingDataRoundTrip) {
    Document doc = page({share(box(2, 10, 10, 60, 40, Appearance::basic(rgb(1, 0, 0), rgb(0, 0, 0), 2.0)))});
    const std::vector<std::uint8_t> native{'{', '"', 'x', '"', ':', '1', '}'};
    ExportOptions o = on_artboard();
    o.preserve_editing = true;
    const std::string text = export_full(doc, o, native).text;
    EXPECT_NE(text.find("<tarnolite:document xmlns:tarnolite=\"urn:tarnolite:editing\" hash=\""), std::string::npos);
    const auto found = editing(text);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->base64, "eyJ4IjoxfQ==");
    EXPECT_TRUE(found->unchanged);

    struct Row {
        std::string_view what;
        std::function<std::string(std::string)> edit;
        bool present;
        bool unchanged;
    };
    auto replace = [](std::string s, std::string_view from, std::string_view to) {
        const auto at = s.find(from);
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
    const Row rows[] = {
        {"re-indented", [&](std::string s) { return replace(s, "\n    <path", "\n\t\t\t<path"); }, true, true},
        {"CRLF",
         [](std::string s) {
             std::string out;
             for (const char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return out;
         },
         true, true},
        {"colour edited", [&](std::string s) { return replace(s, "#ff0000", "#ff0001"); }, true, false},
        {"hash removed", [&](std::string s) {
             const auto at = s.find(" hash=\"");
             s.erase(at, 24);
             return replace(s, "#ff0000", "#ff0001");
         }, true, true},
        {"base64 split over lines",
         [&](std::string s) { return replace(s, "eyJ4IjoxfQ==", "eyJ4\n      IjoxfQ==]]><![CDATA["); }, true, true},
        {"only in a comment", [&](std::string s) {
             const auto from = s.find("<metadata>");
             const auto to = s.find("</metadata>") + 11;
             s.erase(from, to - from);
             return replace(s, "<title>", "<!-- urn:tarnolite:editing --><title>");
         }, false, false},
        {"not XML", [&](std::string s) { return replace(s, "</svg>", "</sv>"); }, false, false},
        {"element under the root",
         [&](std::string s) {
             s = replace(s, "  <metadata>\n", "");
             return replace(s, "  </metadata>\n", "");
         },
         true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.what));
        const auto e = editing(r.edit(text));
        EXPECT_EQ(e.has_value(), r.present);
        if (e) {
            EXPECT_EQ(e->base64, "eyJ4IjoxfQ==");
            EXPECT_EQ(e->unchanged, r.unchanged);
        }
    }

    o.minify = true;
    const auto minified = editing(export_full(doc, o, native).text);
    ASSERT_TRUE(minified);
    EXPECT_TRUE(minified->unchanged);
    o.minify = false;
    o.encoding = Encoding::Latin1;
    o.metadata = true;
    doc.title = "\u20ac uro";
    const std::string latin = export_full(doc, o, native).text;
    EXPECT_NE(latin.find("<title>&#x20AC; uro</title>"), std::string::npos);
    EXPECT_TRUE(editing(latin)->unchanged);
}

}  // namespace
}  // namespace tarnolite_svg
