// Small builders for node trees in tests.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/testing/doc.hpp"

namespace tarnolite_doc::testing {

using node::Node;
using node::NodeId;
using node::NodeKind;
using node::NodePtr;

using tarnolite_testing::compound;
using tarnolite_testing::group;
using tarnolite_testing::share;

inline tarnolite_geom::path::PathData polyline(std::initializer_list<tarnolite_geom::Point> pts, bool closed) {
    return tarnolite_geom::path::PathData::single(tarnolite_geom::path::SubPath::polyline(pts, closed));
}

inline Node rect_path(std::uint64_t id, double x0, double y0, double x1, double y1) {
    return tarnolite_testing::rect_path(id, x0, y0, x1, y1);
}

inline Node layer(std::uint64_t id, std::vector<NodePtr> children) {
    return tarnolite_testing::layer(id, std::move(children), "L");
}

inline Node image(std::uint64_t id, std::uint32_t w, std::uint32_t h, tarnolite_geom::Affine xf = {}) {
    Node n;
    n.id = NodeId{id};
    node::ImageObject img;
    img.key = "img";
    img.width = w;
    img.height = h;
    img.xf = xf;
    n.kind.value = std::move(img);
    return n;
}

inline Node text_node(std::uint64_t id, std::vector<std::string> runs) {
    Node n;
    n.id = NodeId{id};
    text::TextObject t;
    for (auto& r : runs) t.runs.push_back(text::TextRun{std::move(r), {}, std::nullopt});
    n.kind.value = NodeKind::Text(std::move(t));
    return n;
}

inline appearance::StrokeLayer stroke(double width) {
    return appearance::StrokeLayer::with(tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(0, 0, 0)), width);
}

inline appearance::FillLayer fill() {
    appearance::FillLayer f;
    f.paint = tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(1, 0, 0));
    return f;
}

}  // namespace tarnolite_doc::testing
