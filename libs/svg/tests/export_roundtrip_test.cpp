// The writer against two oracles: our own SVG reader (export, import, and
// the same drawing and structure come back) and rsvg-convert (another
// viewer draws what we draw), over a document that uses most of what the
// writer knows, in every styling mode and both profiles.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <fmt/format.h>

#include "tarnolite/codec/decode_image.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/pattern_def.hpp"
#include "tarnolite/render/encode/png.hpp"
#include "tarnolite/render/renderer.hpp"
#include "tarnolite/svg/export.hpp"
#include "tarnolite/svg/import.hpp"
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

Node instance(std::uint64_t id, std::string symbol, tarnolite_geom::Affine xf) {
    Node n;
    n.id = NodeId{id};
    NodeKind::SymbolInstance inst;
    inst.symbol = std::move(symbol);
    inst.xf = xf;
    n.kind.value = tarnolite_doc::Boxed<NodeKind::SymbolInstance>(std::move(inst));
    return n;
}

// A 200 × 120 page: a clip group, a masked square, a symbol used twice, a
// knockout group, a gradient with a midpoint, an ellipse with a stroke and a
// hidden layer.
Document rich() {
    using tarnolite_color::gradient::GradientKind;
    using tarnolite_color::gradient::GradientPaint;
    using tarnolite_color::gradient::GradientStop;
    Document doc = Document::create(200, 120);
    doc.layers.clear();

    Node clip = box(3, 10, 10, 50, 50, {});
    clip.kind.get_if<NodeKind::Path>()->clipping = true;
    Node clipped = tarnolite_testing::group(
        2, {share(clip), share(box(4, 0, 0, 40, 40, Appearance::basic(rgb(0.9f, 0.2f, 0.1f), Paint::none(), 0)))}, true);

    Node masked = box(5, 60, 10, 100, 50, Appearance::basic(rgb(0.1f, 0.3f, 0.8f), Paint::none(), 0));
    masked.mask = tarnolite_doc::node::OpacityMask::create(
        box(6, 60, 10, 80, 50, Appearance::basic(rgb(1, 1, 1), Paint::none(), 0)), true);

    tarnolite_doc::Symbol star;
    star.name = "Dot";
    star.art = share(Node::path(NodeId{50}, tarnolite_geom::shapes::ellipse({0, 0, 16, 16}),
                                Appearance::basic(rgb(0.2f, 0.7f, 0.3f), Paint::none(), 0)));
    doc.symbols.push_back(std::move(star));

    Node knock = tarnolite_testing::group(
        9, {share(box(10, 110, 10, 150, 50, Appearance::basic(rgb(1, 0.8f, 0), Paint::none(), 0))),
            share(box(11, 130, 30, 170, 70, Appearance::basic(rgb(0.5f, 0, 0.5f), Paint::none(), 0)))});
    knock.knockout = tarnolite_doc::node::Knockout::On;

    GradientPaint g;
    g.gradient.kind = GradientKind::Linear;
    g.gradient.stops = {GradientStop{0.0f, Color::rgb(1, 1, 0), 1.0f, 0.3f}, GradientStop{1.0f, Color::rgb(0, 0, 1), 1.0f, 0.5f}};
    Node shaded = box(12, 10, 70, 100, 110, Appearance::basic(Paint::gradient(g), Paint::none(), 0));
    Node ring = Node::path(NodeId{13}, tarnolite_geom::shapes::ellipse({120, 80, 180, 110}),
                           Appearance::basic(Paint::none(), rgb(0, 0, 0), 3.0));

    Node art = tarnolite_testing::layer(1, {share(clipped), share(masked), share(instance(7, "Dot", tarnolite_geom::Affine::translate({20, 55}))),
                                            share(instance(8, "Dot", tarnolite_geom::Affine::translate({40, 55}))),
                                            share(knock), share(shaded), share(ring)},
                                        "Art");
    // A pattern of dots, and a 2 × 2 embedded picture scaled up.
    doc.patterns.push_back(tarnolite_doc::pattern::PatternDef::with_art(
        "Dots", {share(Node::path(NodeId{60}, tarnolite_geom::shapes::ellipse({0, 0, 4, 4}),
                                  Appearance::basic(rgb(0.8f, 0.1f, 0.6f), Paint::none(), 0)))}));
    doc.patterns.back().tile = {0, 0, 8, 8};
    Node dotted = box(14, 102, 72, 118, 118, Appearance::basic(Paint::pattern("Dots"), Paint::none(), 0));
    const std::vector<std::uint8_t> px{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    auto png = tarnolite_render::encode::png::encode(px, 2, 2, {});
    tarnolite_doc::ImageBlob blob;
    blob.mime = "image/png";
    blob.data = std::make_shared<const std::vector<std::uint8_t>>(png ? *png : std::vector<std::uint8_t>{});
    doc.images.insert_or_assign("img-quad", blob);
    Node picture;
    picture.id = NodeId{15};
    tarnolite_doc::node::ImageObject image;
    image.key = "img-quad";
    image.width = 2;
    image.height = 2;
    image.xf = tarnolite_geom::Affine{10, 0, 0, 10, 175, 5};
    picture.kind.value = tarnolite_doc::Boxed<tarnolite_doc::node::ImageObject>(image);
    art.kind.get_if<NodeKind::Layer>()->children.push_back(share(dotted));
    art.kind.get_if<NodeKind::Layer>()->children.push_back(share(picture));

    Node hidden = tarnolite_testing::layer(20, {share(box(21, 0, 0, 200, 120, Appearance::basic(rgb(0, 0, 0), Paint::none(), 0)))}, "Hidden");
    hidden.visible = false;
    doc.layers.push_back(share(art));
    doc.layers.push_back(share(hidden));
    return doc;
}

std::vector<std::uint8_t> draw(const Document& doc) {
    tarnolite_render::Renderer r;
    return r.render_region(doc, {0, 0, 200, 120}, 1.0, true).to_straight();
}

// The share of pixels whose largest channel difference is above 16.
double differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    std::size_t bad = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a[i + c]) - int(b[i + c])));
        if (worst > 16) ++bad;
    }
    return static_cast<double>(bad) / static_cast<double>(a.size() / 4);
}

struct Mode {
    Styling styling;
    Profile profile;
};

std::vector<Mode> modes() {
    std::vector<Mode> out;
    for (const auto s : {Styling::Presentation, Styling::Style, Styling::Entities, Styling::Css}) {
        for (const auto p : {Profile::Svg11, Profile::Tiny12}) out.push_back({s, p});
    }
    return out;
}

TEST(SvgExportOracle, OurReaderDrawsTheSameAndKeepsTheStructure) {
    const Document doc = rich();
    const auto expected = draw(doc);
    // The drawing covers much of the page: a blank page would agree with anything.
    std::size_t inked = 0;
    for (std::size_t i = 0; i < expected.size(); i += 4) inked += expected[i] < 200 || expected[i + 1] < 200 || expected[i + 2] < 200;
    EXPECT_GT(inked, expected.size() / 4 / 4);
    for (const auto& m : modes()) {
        SCOPED_TRACE(fmt::format("styling {} profile {}", int(m.styling), int(m.profile)));
        ExportOptions o;
        o.artboard = 0;
        o.styling = m.styling;
        o.profile = m.profile;
        const std::string text = export_text(doc, o);
        ASSERT_TRUE(xml::Document::parse(text).has_value());
        auto back = import::import(text, {});
        ASSERT_TRUE(back) << back.error().message();
        if (m.profile == Profile::Svg11) {
            EXPECT_LE(differing(draw(back->document), expected), 0.005);
        }
        const auto& layers = back->document.layers;
        ASSERT_GE(layers.size(), 1u);
        EXPECT_EQ(layers.front()->name, std::optional<std::string>("Art"));
        if (m.profile == Profile::Tiny12) continue;
        // Clip groups, masks with their flags, symbol instances and the
        // gradient's midpoint come back as what they were.
        std::size_t clips = 0, masks = 0, instances = 0;
        std::optional<float> midpoint;
        layers.front()->walk([&](const Node& n) {
            if (const auto* g = n.kind.get_if<NodeKind::Group>(); g && g->clip) ++clips;
            if (n.mask && n.mask->clip && !n.mask->invert) ++masks;
            if (n.kind.get_if<NodeKind::SymbolInstance>()) ++instances;
            for (const auto& item : n.appearance.items) {
                if (const auto* gp = tarnolite_doc::appearance::item_paint(item).if_gradient(); gp && !gp->gradient.stops.empty()) {
                    midpoint = gp->gradient.stops.front().midpoint;
                }
            }
        });
        EXPECT_EQ(clips, 1u);
        // The masked square, and the knockout group's one mask (a knockout
        // group comes back as groups masked by its shapes).
        EXPECT_EQ(masks, 2u);
        EXPECT_EQ(instances, 2u);
        ASSERT_TRUE(midpoint);
        EXPECT_NEAR(*midpoint, 0.3f, 1e-4);
    }
}

// rsvg-convert is a test dependency (scripts/setup.sh); without it there is
// nothing to compare against.
TEST(SvgExportOracle, RsvgConvertDrawsWhatWeDraw) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "rsvg-convert is not installed";
    const Document doc = rich();
    const auto expected = draw(doc);
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("tarnolite-svg-oracle-{}", ::getpid());
    std::filesystem::create_directories(dir);
    for (const auto& m : modes()) {
        if (m.profile == Profile::Tiny12) continue;  // masks and knockout are left out there
        SCOPED_TRACE(fmt::format("styling {}", int(m.styling)));
        ExportOptions o;
        o.artboard = 0;
        o.styling = m.styling;
        const std::string text = export_text(doc, o);
        const auto svg = dir / "in.svg";
        if (const char* keep = std::getenv("TARNOLITE_SVG_ORACLE_KEEP")) std::ofstream(keep, std::ios::binary) << text;
        const auto png = dir / "out.png";
        std::ofstream(svg, std::ios::binary) << text;
        const std::string cmd =
            fmt::format("rsvg-convert -b white -o '{}' '{}' 2>/dev/null", png.string(), svg.string());
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream in(png, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto decoded = tarnolite_codec::decode_image(bytes);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->width, 200u);
        ASSERT_EQ(decoded->height, 120u);
        EXPECT_LE(differing(decoded->rgba, expected), 0.005);
    }
    std::filesystem::remove_all(dir);
}

// xmllint (libxml2-utils, scripts/setup.sh) reads every mode well-formed,
// the DOCTYPE of style entities included.
TEST(SvgExportOracle, XmllintReadsEveryMode) {
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
    const Document doc = rich();
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("tarnolite-svg-xmllint-{}", ::getpid());
    std::filesystem::create_directories(dir);
    for (const auto& m : modes()) {
        for (const bool minify : {false, true}) {
            SCOPED_TRACE(fmt::format("styling {} profile {} minify {}", int(m.styling), int(m.profile), minify));
            ExportOptions o;
            o.styling = m.styling;
            o.profile = m.profile;
            o.minify = minify;
            o.metadata = true;
            const auto svg = dir / "in.svg";
            std::ofstream(svg, std::ios::binary) << export_text(doc, o);
            EXPECT_EQ(std::system(fmt::format("xmllint --noout '{}' 2>/dev/null", svg.string()).c_str()), 0);
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarnolite_svg
