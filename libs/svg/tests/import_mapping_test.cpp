// Mapping the resolved tree: groups, paths, paints, clips, masks, effects,
// symbols and sublayers, each through a whole import of a small drawing.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "import/fx.hpp"
#include "support.hpp"
#include "tarnolite/doc/symbol.hpp"

namespace tarnolite_svg {
namespace {

using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;
using testing::dump;
using testing::import_ok;
using testing::named;

std::string svg(std::string_view body, std::string_view defs = "") {
    return fmt::format(R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )svg"
                       R"svg(xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" width="200" height="200">)svg"
                       "<defs>{}</defs>{}</svg>",
                       defs, body);
}

const Node& first_art(const import::Imported& im) {
    const auto& kids = *im.document.layers.front()->kind.children();
    EXPECT_FALSE(kids.empty());
    return *kids.front();
}

TEST(ImportMapping, Groups) {
    struct Row {
        const char* body;
        const char* tree;
    };
    const Row rows[] = {
        {R"(<g/><g><g/></g><rect width="1" height="1"/>)", "Layer:Layer 1[Path]"},
        {R"(<g opacity="0.5"><g opacity="0.5"><rect width="1" height="1"/></g></g>)", "Layer:Layer 1[Path]"},
        {R"(<g id="named"><rect width="1" height="1"/></g>)", "Layer:named[Path]"},
        {R"(<g id="tarnolite-id-3"><rect width="1" height="1"/></g><circle r="1"/>)", "Layer:Layer 1[Path,Path]"},
        {R"(<g style="mix-blend-mode:multiply"><rect width="1" height="1" style="mix-blend-mode:screen"/></g>)",
         "Layer:Layer 1[Group[Path]]"},
        {R"(<a xlink:href="https://example.com/"><rect id="r" width="1" height="1"/></a>)", "Layer:Layer 1[Path:r]"},
        {R"(<rect id="gone" width="1" height="1" display="none"/>)", "Layer:Layer 1[Path:gone(hidden)]"},
        {R"(<rect width="1" height="1" visibility="hidden"/>)", "Layer:Layer 1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.body);
        EXPECT_EQ(dump(import_ok(svg(r.body)).document), r.tree);
    }
    auto halves = import_ok(svg(R"(<g opacity="0.5"><g opacity="0.5"><rect width="1" height="1"/></g></g>)"));
    EXPECT_FLOAT_EQ(first_art(halves).opacity, 0.25f);
    auto linked = import_ok(svg(R"(<a xlink:href="https://example.com/"><rect width="1" height="1"/></a>)"));
    EXPECT_EQ(first_art(linked).url(), "https://example.com/");
    auto multiply = import_ok(svg(R"(<g style="mix-blend-mode:multiply"><rect width="1" height="1"/></g>)"));
    EXPECT_EQ(first_art(multiply).blend, tarnolite_color::blend::BlendMode::Multiply);
    // Names come from the display-name table; an empty one stays empty.
    auto names = import_ok(svg(R"(<g id="a" data-name=""><rect width="1" height="1"/></g><circle r="1"/>)"));
    EXPECT_EQ(first_art(names).name, "");
}

TEST(ImportMapping, Paths) {
    auto ring = import_ok(svg(R"(<path id="ring" fill-rule="evenodd" fill="red" stroke="blue" d="M0 0H10V10H0Z M2 2H8V8H2Z"/>)"));
    const Node& compound = first_art(ring);
    const auto* c = compound.kind.get_if<NodeKind::Compound>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rule, tarnolite_geom::path::FillRule::EvenOdd);
    ASSERT_EQ(c->children.size(), 2u);
    EXPECT_EQ(c->children[0]->appearance, compound.appearance);
    ASSERT_EQ(compound.appearance.items.size(), 2u);
    EXPECT_TRUE(tarnolite_doc::appearance::is_fill(compound.appearance.items[0]));

    auto order = import_ok(svg(R"(<rect width="1" height="1" stroke="red" paint-order="stroke"/>)"));
    EXPECT_TRUE(tarnolite_doc::appearance::is_stroke(first_art(order).appearance.items[0]));

    struct Stroke {
        const char* body;
        double width;
        std::vector<double> dash;
        double offset;
    };
    const Stroke strokes[] = {
        {R"~(<g transform="scale(3)"><path d="M0 0H1" stroke="red" stroke-width="2"/></g>)~", 6, {}, 0},
        {R"~(<g transform="scale(3)"><path d="M0 0H1" stroke="red" stroke-width="2" vector-effect="non-scaling-stroke"/></g>)~",
         2, {}, 0},
        {R"~(<g transform="scale(2)"><path d="M0 0H1" stroke="red" stroke-dasharray="4 2" stroke-dashoffset="1"/></g>)~",
         2, {8, 4}, 2},
    };
    for (const Stroke& s : strokes) {
        SCOPED_TRACE(s.body);
        const auto im = import_ok(svg(s.body));
        const auto* stroke = first_art(im).appearance.stroke();
        ASSERT_NE(stroke, nullptr);
        EXPECT_DOUBLE_EQ(stroke->width, s.width);
        if (s.dash.empty()) {
            EXPECT_FALSE(stroke->dash);
        } else {
            ASSERT_TRUE(stroke->dash);
            EXPECT_EQ(stroke->dash->pattern, s.dash);
            EXPECT_DOUBLE_EQ(stroke->dash->offset, s.offset);
        }
    }
    auto clip_join = import_ok(svg(R"(<path d="M0 0H1V1" stroke="red" stroke-linejoin="miter-clip"/>)"));
    EXPECT_EQ(first_art(clip_join).appearance.stroke()->join, tarnolite_doc::appearance::LineJoin::Miter);
}

TEST(ImportMapping, Images) {
    // A 1 by 1 PNG, used twice: one entry in the image store.
    const std::string png =
        "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
    auto im = import_ok(svg(fmt::format(R"(<image href="{0}" width="10" height="10"/><image href="{0}" x="20" width="5" height="5"/>)", png)));
    EXPECT_EQ(dump(im.document), "Layer:Layer 1[Image,Image]");
    ASSERT_EQ(std::as_const(im.document).images.size(), 1u);
    const std::string key = std::as_const(im.document).images.begin()->first;
    EXPECT_EQ(key.size(), 20u);
    EXPECT_TRUE(key.starts_with("img-"));
    const auto* obj = first_art(im).kind.get_if<NodeKind::Image>();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->width, 1u);
    EXPECT_EQ(obj->xf, (tarnolite_geom::Affine{10, 0, 0, 10, 0, 0}));

    // Bytes the codec cannot read still give an image of the box's size.
    auto odd = import_ok(svg(R"(<image href="data:image/png;base64,iVBORw0KGgo=" width="0.4" height="10"/>)"));
    const auto* boxed = first_art(odd).kind.get_if<NodeKind::Image>();
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->width, 1u);
    EXPECT_EQ(boxed->height, 10u);
}

TEST(ImportMapping, GradientSpreads) {
    struct Row {
        const char* gradient;
        const char* box;
        std::vector<float> offsets;
        std::vector<float> red;  // the red channel of each stop
        double start_x, end_x;
        const char* warning;
    };
    const Row rows[] = {
        {R"(spreadMethod="pad")", R"(x="-50" width="300")", {0, 1}, {1, 0}, 0, 100, nullptr},
        {R"(spreadMethod="repeat")", R"(x="-50" width="300")", {0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1},
         {1, 0, 1, 0, 1, 0, 1, 0}, -100, 300, nullptr},
        {R"(spreadMethod="reflect")", R"(x="-50" width="300")", {0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1},
         {0, 1, 1, 0, 0, 1, 1, 0}, -100, 300, nullptr},
        {R"(spreadMethod="repeat")", R"(x="-10000" width="20000")", {}, {}, -3200, 3200,
         "gradient 'g': spreadMethod repeats more than 64 times; it pads after that"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gradient);
        const std::string defs = fmt::format(
            R"(<linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" x2="100" {}><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>)",
            r.gradient);
        auto im = import_ok(svg(fmt::format(R"~(<rect {} height="10" fill="url(#g)"/>)~", r.box), defs));
        const auto& paint = first_art(im).appearance.fill()->paint;
        const auto* g = paint.if_gradient();
        ASSERT_NE(g, nullptr);
        const auto& stops = g->gradient.stops;
        if (!r.offsets.empty()) {
            ASSERT_EQ(stops.size(), r.offsets.size());
            for (std::size_t i = 0; i < stops.size(); ++i) {
                EXPECT_FLOAT_EQ(stops[i].offset, r.offsets[i]) << i;
                EXPECT_FLOAT_EQ(stops[i].color.to_rgb().r, r.red[i]) << i;
            }
        } else {
            EXPECT_EQ(stops.size(), 128u);
        }
        EXPECT_DOUBLE_EQ(g->geom->start.x, r.start_x);
        EXPECT_DOUBLE_EQ(g->geom->end.x, r.end_x);
        if (r.warning) {
            EXPECT_EQ(im.warnings, std::vector<std::string>{r.warning});
        } else {
            EXPECT_TRUE(im.warnings.empty());
        }
    }
}

TEST(ImportMapping, GradientFocusAndMidpoints) {
    auto radial = import_ok(svg(R"~(<rect width="100" height="100" fill="url(#r)"/>)~",
                                R"(<radialGradient id="r" gradientUnits="userSpaceOnUse" cx="50" cy="50" r="50" fx="100" fy="50" fr="0.5">)"
                                R"(<stop offset="0" stop-color="red"/><stop offset="0.3" data-qz-midpoint="1.7"/><stop offset="1" stop-color="blue"/></radialGradient>)"));
    const auto* g = first_art(radial).appearance.fill()->paint.if_gradient();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->geom->focal);
    EXPECT_NEAR(g->geom->focal->x, 99.5, 1e-9);
    ASSERT_EQ(g->gradient.stops.size(), 2u);
    EXPECT_FLOAT_EQ(g->gradient.stops[0].midpoint, 1.0f);
    EXPECT_EQ(radial.warnings, std::vector<std::string>{"gradient 'r': focal radius ignored"});

    auto vertical = import_ok(svg(R"~(<rect width="10" height="100" fill="url(#v)"/>)~",
                                  R"(<linearGradient id="v" x2="0" y2="1"><stop stop-color="red"/><stop offset="1"/></linearGradient>)"));
    EXPECT_DOUBLE_EQ(first_art(vertical).appearance.fill()->paint.if_gradient()->angle, -90.0);
}

TEST(ImportMapping, Patterns) {
    auto im = import_ok(svg(R"~(<rect width="20" height="20" fill="url(#p)"/><rect x="30" width="20" height="20" fill="url(#p)"/>)~"
                            R"~(<rect x="60" width="20" height="20" fill="url(#Pattern)"/>)~",
                            R"(<pattern id="p" patternUnits="userSpaceOnUse" width="4" height="4"><rect width="2" height="2"/></pattern>)"
                            R"(<pattern id="Pattern" patternUnits="userSpaceOnUse" width="4" height="4"><rect width="2" height="2"/></pattern>)"));
    const auto& patterns = std::as_const(im.document).patterns;
    ASSERT_EQ(patterns.size(), 2u);
    EXPECT_EQ(patterns[0].name, "p");
    EXPECT_EQ(patterns[1].name, "Pattern");
    EXPECT_EQ(patterns[0].tile, (tarnolite_geom::Rect{0, 0, 4, 4}));
    EXPECT_EQ(dump(*patterns[0].art.front()), "Clip Group[Path,Path]");
    auto empty = import_ok(svg(R"~(<rect width="20" height="20" fill="url(#p)"/>)~",
                               R"(<pattern id="p" patternUnits="userSpaceOnUse" width="4" height="4"/>)"));
    EXPECT_TRUE(first_art(empty).appearance.fill() == nullptr ||
                first_art(empty).appearance.fill()->paint.is_none());
    EXPECT_TRUE(std::as_const(empty.document).patterns.empty());
}

TEST(ImportMapping, Clips) {
    struct Row {
        const char* defs;
        const char* tree;
    };
    const Row rows[] = {
        {R"(<clipPath id="c"><rect width="5" height="5"/></clipPath>)", "Layer:Layer 1[Clip Group[Path:c,Path]]"},
        {R"(<clipPath id="c"><rect width="5" height="5" clip-rule="evenodd"/><rect x="2" width="5" height="5"/></clipPath>)",
         "Layer:Layer 1[Clip Group[Compound Path:c[Path,Path],Path]]"},
        {R"(<clipPath id="c"><text>t</text></clipPath>)", "Layer:Layer 1"},
        {R"~(<clipPath id="c" clip-path="url(#d)"><rect width="5" height="5"/></clipPath><clipPath id="d"><circle r="5"/></clipPath>)~",
         "Layer:Layer 1[Clip Group[Path:d,Clip Group[Path:c,Path]]]"},
        {R"~(<clipPath id="c" clip-path="url(#d)"><rect width="5" height="5"/></clipPath><clipPath id="d"/>)~", "Layer:Layer 1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.defs);
        EXPECT_EQ(dump(import_ok(svg(R"~(<g clip-path="url(#c)"><rect width="10" height="10"/></g>)~", r.defs)).document),
                  r.tree);
    }
    // A chain of 20 clip paths: 17 clipping nodes, the warning names 16.
    std::string chain;
    for (int i = 0; i < 20; ++i) {
        chain += fmt::format(R"(<clipPath id="c{}"{}><rect width="50" height="50"/></clipPath>)", i,
                             i + 1 < 20 ? fmt::format(R"~( clip-path="url(#c{})")~", i + 1) : std::string());
    }
    auto deep = import_ok(svg(R"~(<g id="deep" clip-path="url(#c0)"><rect width="10" height="10"/></g><circle r="1"/>)~", chain));
    EXPECT_EQ(deep.warnings,
              std::vector<std::string>{"clip paths nested more than 16 deep on 'deep': the deeper ones are ignored"});
    std::size_t clip_groups = 0;
    first_art(deep).walk([&](const Node& n) {
        if (const auto* g = n.kind.get_if<NodeKind::Group>(); g && g->clip) ++clip_groups;
    });
    EXPECT_EQ(clip_groups, 17u);
    // The clip rule of an unfilled clip shape is non-zero.
    auto unfilled = import_ok(svg(R"~(<g clip-path="url(#c)"><rect width="10" height="10"/></g>)~",
                                  R"(<clipPath id="c"><rect width="5" height="5" fill="none"/></clipPath>)"));
    EXPECT_EQ(dump(unfilled.document), "Layer:Layer 1[Clip Group[Path:c,Path]]");
}

TEST(ImportMapping, Masks) {
    struct Row {
        const char* mask;
        bool clip, invert;
        const char* art;  // none: no mask
    };
    const std::string both = R"(<rect width="100" height="100" fill="white"/><circle cx="5" cy="5" r="5" fill="white"/>)";
    const Row rows[] = {
        {R"(<mask id="m" data-tarnolite-mask="noclip">{}</mask>)", false, false, "Path"},
        {R"(<mask id="m" data-tarnolite-mask="noclip invert">{}</mask>)", false, true, "Path"},
        {R"(<mask id="m" data-tarnolite-mask="">{}</mask>)", true, false, "Group[Path,Path]"},
        {R"~(<mask id="m" data-tarnolite-mask="invert"><g transform="translate(10 0)">{}</g></mask>)~", true, true, "Path"},
        {R"(<mask id="m" data-tarnolite-mask="invert"><rect width="1" height="1"/></mask>)", true, true, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mask);
        auto im = import_ok(svg(R"~(<g mask="url(#m)"><rect width="10" height="10"/></g>)~",
                                fmt::format(fmt::runtime(r.mask), both)));
        const Node& g = first_art(im);
        if (r.art == nullptr) {
            EXPECT_FALSE(g.mask);
            continue;
        }
        ASSERT_TRUE(g.mask);
        EXPECT_EQ(g.mask->clip, r.clip);
        EXPECT_EQ(g.mask->invert, r.invert);
        EXPECT_EQ(dump(*g.mask->art), r.art);
    }
    auto shifted = import_ok(svg(R"~(<g mask="url(#m)"><rect width="10" height="10"/></g>)~",
                                 fmt::format(R"~(<mask id="m" data-tarnolite-mask="invert"><g transform="translate(10 0)">{}</g></mask>)~", both)));
    EXPECT_EQ(first_art(shifted).mask->art->geometric_bounds()->x0, 10.0);

    auto alpha = import_ok(svg(R"~(<g id="x" mask="url(#m)"><rect width="10" height="10"/></g><circle r="1"/>)~",
                               R"~(<mask id="m" mask-type="alpha" mask="url(#n)"/><mask id="n"><rect width="1" height="1"/></mask>)~"));
    EXPECT_EQ(alpha.warnings, (std::vector<std::string>{"alpha mask on 'x' imported as a luminance opacity mask",
                                                        "nested mask on 'x' ignored"}));
}

TEST(ImportMapping, Filters) {
    struct Row {
        const char* filter;
        std::optional<std::string> effect;  // none: the filter fails
    };
    const Row rows[] = {
        {R"(<feGaussianBlur stdDeviation="3"/>)", R"({"id":"blur.gaussian","radius":6.0})"},
        {R"(<feGaussianBlur stdDeviation="2 4"/>)", R"({"id":"blur.gaussian","radius":6.0})"},
        {R"(<feGaussianBlur stdDeviation="3"/><feGaussianBlur stdDeviation="4"/>)", R"({"id":"blur.gaussian","radius":10.0})"},
        {R"(<feGaussianBlur stdDeviation="0"/>)", ""},
        {R"(<feGaussianBlur in="SourceAlpha" stdDeviation="2"/><feOffset dx="3" dy="4" result="o"/><feFlood flood-color="black" flood-opacity="0.5"/>)"
         R"(<feComposite in2="o" operator="in"/><feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>)",
         R"({"id":"stylize.dropShadow","blur":4.0,"color":"#000000","mode":"normal","opacity":50.0,"x":3.0,"y":4.0})"},
        {R"(<feDropShadow dx="2" dy="2" stdDeviation="1" flood-color="red" flood-opacity="0.8"/>)",
         R"({"id":"stylize.dropShadow","blur":2.0,"color":"#ff0000","mode":"normal","opacity":80.0,"x":2.0,"y":2.0})"},
        {R"(<feGaussianBlur in="SourceAlpha" stdDeviation="2" result="b"/><feFlood flood-color="black" flood-opacity="0.5"/>)"
         R"(<feComposite in2="b" operator="in"/><feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>)",
         R"({"id":"stylize.outerGlow","blur":4.0,"color":"#000000","mode":"normal","opacity":50.0})"},
        {R"(<feComponentTransfer in="SourceAlpha"><feFuncA type="table" tableValues="1 0"/></feComponentTransfer>)"
         R"(<feGaussianBlur stdDeviation="3" result="b"/><feFlood flood-color="white"/><feComposite in2="b" operator="in"/>)"
         R"(<feComposite in2="SourceAlpha" operator="in" result="g"/><feMerge><feMergeNode in="SourceGraphic"/><feMergeNode in="g"/></feMerge>)",
         R"({"id":"stylize.innerGlow","blur":6.0,"color":"#ffffff","mode":"normal","opacity":100.0,"source":"edge"})"},
        {R"(<feGaussianBlur in="SourceAlpha" stdDeviation="4" result="b"/><feComposite in="SourceGraphic" in2="b" operator="in"/>)",
         R"({"id":"stylize.feather","radius":8.0})"},
        {R"(<feGaussianBlur stdDeviation="2"/><feColorMatrix values="0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.5 0" result="s"/>)"
         R"(<feMerge><feMergeNode in="s"/><feMergeNode in="SourceGraphic"/></feMerge>)",
         R"({"id":"stylize.outerGlow","blur":4.0,"color":"#000000","mode":"normal","opacity":50.0})"},
        {R"(<feTurbulence/>)", std::nullopt},
        {R"(<feOffset in="missing"/>)", std::nullopt},
        {R"(<feGaussianBlur in="BackgroundImage" stdDeviation="1"/>)", std::nullopt},
        {R"(<feComposite operator="xor"/>)", std::nullopt},
        {R"(<feDropShadow/><feDropShadow/>)", std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.filter);
        auto im = import_ok(svg(R"~(<g id="f" filter="url(#x)"><rect width="10" height="10"/></g><circle r="1"/>)~",
                                fmt::format(R"(<filter id="x">{}</filter>)", r.filter)));
        const Node& g = first_art(im);
        if (!r.effect) {
            EXPECT_EQ(im.warnings, std::vector<std::string>{"filter on 'f' ignored"});
            EXPECT_TRUE(g.appearance.effects.empty());
        } else if (r.effect->empty()) {
            EXPECT_TRUE(im.warnings.empty());
            EXPECT_TRUE(g.appearance.effects.empty());
        } else {
            ASSERT_EQ(g.appearance.effects.size(), 1u);
            nlohmann::json got = g.appearance.effects[0].params.get();
            got["id"] = g.appearance.effects[0].id;
            EXPECT_EQ(got, nlohmann::json::parse(*r.effect));
        }
    }
    // The shadow's move follows the transform.
    auto turned = import_ok(svg(R"~(<g filter="url(#x)" transform="rotate(90)"><rect width="10" height="10"/></g>)~",
                                R"(<filter id="x" data-qz-blend="multiply"><feDropShadow dx="3" dy="4" stdDeviation="0"/></filter>)"));
    const auto& params = first_art(turned).appearance.effects.at(0).params.get();
    EXPECT_EQ(params["x"], -4.0);
    EXPECT_EQ(params["y"], 3.0);
    EXPECT_EQ(params["mode"], "multiply");
    EXPECT_EQ(import::fx::round3(-0.0005), -0.001);
    EXPECT_EQ(import::fx::round3(2.0005), 2.001);
}

TEST(ImportMapping, Symbols) {
    const std::string star = R"(<symbol id="s" viewBox="0 0 10 10"><path d="M0 0H10V10Z"/></symbol>)";
    auto three = import_ok(svg(R"(<use href="#s" width="10" height="10"/><use href="#s" x="20" width="10" height="10"/>)"
                               R"~(<use href="#s" x="40" width="10" height="10" transform="rotate(90)"/>)~",
                               star));
    EXPECT_EQ(dump(three.document), "Layer:Layer 1[Symbol,Symbol,Symbol]");
    ASSERT_EQ(std::as_const(three.document).symbols.size(), 1u);

    // Different inherited fills: the second use stays a group, clipped by
    // the symbol's viewport.
    auto fills = import_ok(svg(R"(<use href="#s" width="10" height="10" fill="red"/><use href="#s" width="10" height="10" fill="blue"/>)", star));
    EXPECT_EQ(dump(fills.document), "Layer:Layer 1[Symbol,Clip Group[Path,Path]]");

    // A stroked symbol scaled is a group; the symbol is still defined.
    auto stroked = import_ok(svg(R"(<use href="#t" width="20" height="20"/>)",
                                 R"(<symbol id="t" viewBox="0 0 10 10"><path d="M0 0H10" stroke="red"/></symbol>)"));
    EXPECT_EQ(dump(stroked.document), "Layer:Layer 1[Clip Group[Path,Path]]");
    EXPECT_EQ(std::as_const(stroked.document).symbols.size(), 1u);

    // Display names clash: Star, Star 2.
    auto clash = import_ok(svg(R"(<use href="#a" width="10" height="10"/><use href="#b" width="10" height="10"/>)",
                               R"(<symbol id="a" data-name="Star"><rect width="1" height="1"/></symbol>)"
                               R"(<symbol id="b" data-name="Star"><circle r="1"/></symbol>)"));
    const auto& symbols = std::as_const(clash.document).symbols;
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[1].name, "Star 2");

    // A filter keeps a use a group and defines nothing.
    auto filtered = import_ok(svg(R"~(<use href="#s" width="10" height="10" filter="url(#f)"/>)~",
                                  star + R"(<filter id="f"><feGaussianBlur stdDeviation="1"/></filter>)"));
    EXPECT_TRUE(std::as_const(filtered.document).symbols.empty());
}

TEST(ImportMapping, Sublayers) {
    auto im = import_ok(svg(R"(<g id="top" inkscape:groupmode="layer"><g id="mid" inkscape:groupmode="layer">)"
                            R"(<g id="low" data-qz-layer=""><rect width="1" height="1"/></g></g>)"
                            R"(<g id="plain"><g id="deep" inkscape:groupmode="layer"><rect width="1" height="1"/></g></g></g>)"));
    EXPECT_EQ(dump(im.document), "Layer:top[Layer:mid[Layer:low[Path]],Group:plain[Group:deep[Path]]]");
}

}  // namespace
}  // namespace tarnolite_svg
