// Small builders of documents for renderer tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ref_image.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/render/rendered.hpp"
#include "tarnolite/testing/doc.hpp"

namespace tarnolite_render::testing {

using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::Document;
using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;

using tarnolite_testing::group;
using tarnolite_testing::layer;
using tarnolite_testing::share;

inline FillLayer fill_of(Color c, float opacity = 1.0f) {
    FillLayer f;
    f.paint = Paint::solid(c);
    f.opacity = opacity;
    return f;
}

inline StrokeLayer stroke_of(Color c, double width) { return StrokeLayer::with(Paint::solid(c), width); }

inline Appearance filled(Color c) {
    Appearance a;
    a.items.push_back(fill_of(c));
    return a;
}

inline Node shape(std::uint64_t id, tarnolite_geom::path::PathData path, Appearance look) {
    return Node::path(NodeId{id}, std::move(path), std::move(look));
}

inline Node rect(std::uint64_t id, double x0, double y0, double x1, double y1, Color c) {
    return shape(id, tarnolite_geom::shapes::rectangle({x0, y0, x1, y1}), filled(c));
}

inline Node ellipse(std::uint64_t id, double x0, double y0, double x1, double y1, Color c) {
    return shape(id, tarnolite_geom::shapes::ellipse({x0, y0, x1, y1}), filled(c));
}

// A document of the given size (one artboard) whose only layer holds `art`.
inline Document doc_with(double w, double h, std::vector<NodePtr> art) {
    Document d = Document::create(w, h);
    d.layers = {share(layer(1000, std::move(art)))};
    return d;
}

inline Image image_of(const Rendered& r) { return Image{r.width, r.height, r.pixels}; }

inline std::array<int, 4> pixel(const Rendered& r, std::uint32_t x, std::uint32_t y) {
    const auto* p = r.pixels.data() + (std::size_t{y} * r.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline Color rgb8(int r, int g, int b) { return Color::rgb(r / 255.0f, g / 255.0f, b / 255.0f); }

}  // namespace tarnolite_render::testing
