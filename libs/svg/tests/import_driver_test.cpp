#include <gtest/gtest.h>

#include <cmath>

#include "support.hpp"

namespace tarnolite_svg {
namespace {

using testing::dump;
using testing::import_ok;

constexpr std::string_view NS = R"(xmlns="http://www.w3.org/2000/svg")";
constexpr std::string_view INK = R"(xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape")";

std::string svg(std::string_view attrs, std::string_view body) {
    return fmt::format("<svg {} {} {}>{}</svg>", NS, INK, attrs, body);
}

const tarnolite_doc::node::Node& only_child(const tarnolite_doc::node::Node& n) {
    const auto* kids = n.kind.children();
    EXPECT_TRUE(kids != nullptr && kids->size() == 1);
    return *kids->front();
}

TEST(ImportDriver, RootUnits) {
    struct Row {
        const char* attrs;
        tarnolite_doc::Unit unit;
        double width, height;
        // The width of a 10 by 10 rectangle at the origin, in points.
        double rect;
    };
    const Row rows[] = {
        {R"(width="210mm" height="297mm" viewBox="0 0 210 297")", tarnolite_doc::Unit::Millimeters, 595.2756,
         841.8898, 28.3465},
        {R"(width="800" height="600")", tarnolite_doc::Unit::Pixels, 800, 600, 10},
        {R"(width="100%")", tarnolite_doc::Unit::Pixels, 100, 100, 10},
        // Each scale from its own side.
        {R"(width="100mm" height="100")", tarnolite_doc::Unit::Millimeters, 283.4646, 100, 7.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.attrs);
        auto im = import_ok(svg(r.attrs, R"(<rect width="10" height="10"/>)"));
        EXPECT_EQ(im.document.units, r.unit);
        const auto& board = std::as_const(im.document).artboards.front().rect;
        EXPECT_NEAR(board.width(), r.width, 1e-3);
        EXPECT_NEAR(board.height(), r.height, 1e-3);
        const auto box = only_child(*im.document.layers.front()).geometric_bounds();
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->width(), r.rect, 1e-3);
    }
    // One inch inside an unitless drawing is 72 points.
    auto inch = import_ok(svg(R"(width="800" height="600")", R"(<rect width="1in" height="1in"/>)"));
    EXPECT_NEAR(only_child(*inch.document.layers.front()).geometric_bounds()->width(), 72.0, 1e-9);
}

TEST(ImportDriver, Layers) {
    const std::string groups =
        R"svg(<g transform="translate(10 20)"><g id="Layer1" inkscape:label="Background"><rect width="5" height="5"/></g>)svg"
        R"(<g id="layer2"><rect width="5" height="5"/></g>{}</g>)";
    auto layered = import_ok(svg("", fmt::format(fmt::runtime(groups), "")));
    EXPECT_EQ(dump(layered.document), "Layer:Background[Path] Layer:layer2[Path]");
    const auto box = layered.document.layers.front()->geometric_bounds();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->x0, 10.0);
    EXPECT_EQ(box->y0, 20.0);

    // An unnamed circle beside the groups: one layer with the groups inside.
    auto single = import_ok(svg("", fmt::format(fmt::runtime(groups), R"(<circle r="2"/>)")));
    EXPECT_EQ(dump(single.document), "Layer:Layer 1[Group:Background[Path],Group:layer2[Path],Path]");

    struct Name {
        const char* attrs;
        const char* layer;
    };
    const Name names[] = {
        {R"(id="Drawing")", "Layer:Drawing[Path]"},
        {R"(id="Drawing" inkscape:version="1.2")", "Layer:Layer 1[Path]"},
        {R"(id="Drawing" data-name=" Plan ")", "Layer:Plan[Path]"},
    };
    for (const Name& n : names) {
        SCOPED_TRACE(n.attrs);
        EXPECT_EQ(dump(import_ok(svg(n.attrs, R"(<rect width="5" height="5"/>)")).document), n.layer);
    }

    // A group with opacity keeps layers from forming; a hidden group is a
    // hidden layer.
    EXPECT_EQ(dump(import_ok(svg("", R"(<g id="a"><rect width="1" height="1"/></g><g id="b" opacity="0.5"><rect width="1" height="1"/></g>)")).document),
              "Layer:Layer 1[Group:a[Path],Group:b[Path]]");
    EXPECT_EQ(dump(import_ok(svg("", R"(<g id="a"><rect width="1" height="1"/></g><g id="b" display="none"><rect width="1" height="1"/></g>)")).document),
              "Layer:a[Path] Layer:b(hidden)[Path]");
}

TEST(ImportDriver, TextBetweenLayers) {
    const auto im = import_ok(svg("", R"(<text id="t0" x="1" y="1">Before</text><g id="a"><rect width="1" height="1"/></g>)"
                                      R"(<text id="t1" x="1" y="1">Between</text><g id="b"><rect width="1" height="1"/></g>)"));
    EXPECT_EQ(dump(im.document), "Layer:a[Type:t0,Path,Type:t1] Layer:b[Path]");
}

TEST(ImportDriver, Errors) {
    auto unclosed = import::import(svg("", "<g>"), {});
    ASSERT_FALSE(unclosed);
    EXPECT_TRUE(unclosed.error().message().starts_with("SVG parse error: mismatched tag")) << unclosed.error().message();

    auto size = import::import(svg(R"(width="0")", ""), {});
    ASSERT_FALSE(size);
    EXPECT_EQ(size.error().message(), "SVG parse error: SVG has an invalid size");

    // A use bomb stops at the element budget.
    std::string bomb = R"(<rect id="r0" width="1" height="1"/>)";
    for (int i = 1; i <= 24; ++i) {
        bomb += fmt::format(R"(<g id="r{}"><use href="#r{}"/><use href="#r{}"/></g>)", i, i - 1, i - 1);
    }
    auto bombed = import::import(svg("", "<defs>" + bomb + "</defs><use href=\"#r24\"/>"), {});
    ASSERT_FALSE(bombed);
    EXPECT_EQ(bombed.error().message(), "SVG parse error: the maximum number of SVG elements has been reached");

    // A use of its own ancestor shows nothing, and ends.
    EXPECT_EQ(dump(import_ok(svg("", R"(<g id="a"><rect width="1" height="1"/><use href="#a"/></g>)")).document),
              "Layer:a[Path]");
}

}  // namespace
}  // namespace tarnolite_svg
