// The resolver's working state for one document (private to the resolver).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "import/css.hpp"
#include "resolve/resolver.hpp"
#include "resolve/tree.hpp"
#include "syntax/syntax.hpp"

namespace tarnolite_svg::resolve {

using xml::NodeId;

// What context-fill and context-stroke stand for inside a marker or a `use`.
struct ContextPaints {
    std::optional<tree::Paint> fill;
    std::optional<tree::Paint> stroke;
    float fill_opacity = 1.0f;
    float stroke_opacity = 1.0f;
};

// The computed values of the inherited properties the resolver reads.
struct Style {
    syntax::Paint fill{syntax::PaintKind::Color, {0, 0, 0, 255}, {}, std::nullopt};
    float fill_opacity = 1.0f;
    tree::FillRule fill_rule = tree::FillRule::NonZero;
    syntax::Paint stroke;
    // Lengths with em and ex already resolved; percentages stay relative.
    syntax::Length stroke_width{1.0, syntax::Unit::None};
    float stroke_opacity = 1.0f;
    tree::LineCap cap = tree::LineCap::Butt;
    tree::LineJoin join = tree::LineJoin::Miter;
    float miter_limit = 4.0f;
    std::optional<std::vector<syntax::Length>> dash_array;
    syntax::Length dash_offset{0.0, syntax::Unit::None};
    syntax::Rgba color{0, 0, 0, 255};
    bool visible = true;
    tree::FillRule clip_rule = tree::FillRule::NonZero;
    std::string marker_start, marker_mid, marker_end;
    bool stroke_first = false;
    bool markers_before = false;
    double font_size = 12.0;
    std::shared_ptr<const ContextPaints> context;
};

struct Viewport {
    double w = 100.0;
    double h = 100.0;
};

struct State {
    Viewport vp;
    // Inside a clip path: shapes are black, filled with the clip rule.
    bool in_clip = false;
};

enum class Axis : std::uint8_t { X, Y, Diagonal };

// The outcome of a reference to a clip path, mask or filter.
enum class Link : std::uint8_t { None, Found, Ignore, Hide };

class Converter {
public:
    Converter(const xml::Document& doc, const import::css::Styles& styles, const Options& options);
    SvgResult<tree::ResolvedTree> run();

    // ---- style (style.cpp)
    Style compute(NodeId e, const Style& parent) const;
    // The computed style of an element from the root down.
    Style style_of(NodeId e) const;
    std::optional<std::string_view> get(NodeId e, std::string_view name) const;
    double length(const syntax::Length& l, Axis axis, const State& st, double font_size) const;
    double attr_length(NodeId e, std::string_view name, Axis axis, const State& st, double font_size,
                       double fallback) const;
    std::optional<tree::Color> color_of(syntax::Rgba c) const { return tree::Color{c.r, c.g, c.b}; }
    float opacity_value(std::string_view v) const;

    // ---- the walk (resolver.cpp)
    void children(NodeId parent, const Style& ps, const State& st, std::vector<tree::Node>& out);
    void element(NodeId e, const Style& ps, const State& st, std::vector<tree::Node>& out);
    bool counted(std::size_t n = 1);
    bool conditions_pass(NodeId e) const;
    NodeId find(std::string_view id) const;
    NodeId href_target(NodeId e) const;
    // Wraps `content` as the element's group (opacity, blend, isolation,
    // clip path, mask, filters, transform); false when the element is not
    // drawn (a mask or clip path that hides it).
    bool finish(NodeId e, const Style& s, const State& st, tree::Group& g, bool own_transform = true);
    void push_wrapped(NodeId e, const Style& s, const State& st, tree::Node node, std::vector<tree::Node>& out);

    // ---- shapes and paths (shapes.cpp)
    std::optional<tarnolite_geom::BezPath> shape_outline(NodeId e, const Style& s, const State& st) const;
    void shape(NodeId e, const Style& s, const State& st, std::vector<tree::Node>& out);
    std::optional<tree::Fill> fill_of(const Style& s, const State& st, const std::optional<tarnolite_geom::Rect>& bbox);
    std::optional<tree::Stroke> stroke_of(const Style& s, const State& st,
                                          const std::optional<tarnolite_geom::Rect>& bbox);

    // ---- paint servers (paint.cpp)
    // The paint and the opacity factor it brings (a one-stop gradient).
    struct Resolved {
        tree::Paint paint;
        float opacity = 1.0f;
    };
    std::optional<Resolved> paint(const syntax::Paint& p, const Style& s, const State& st,
                                  const std::optional<tarnolite_geom::Rect>& bbox, bool stroke);
    std::optional<Resolved> server(NodeId e, const State& st, const std::optional<tarnolite_geom::Rect>& bbox);

    // ---- clip paths, masks, filters (effects.cpp)
    Link clip_path(std::string_view ref, const State& st, const std::optional<tarnolite_geom::Rect>& bbox,
                   std::shared_ptr<const tree::ClipPath>& out);
    Link mask(std::string_view ref, const State& st, const std::optional<tarnolite_geom::Rect>& bbox,
              std::shared_ptr<const tree::Mask>& out);
    Link filters(NodeId e, std::string_view value, const Style& s, const State& st,
                 const std::optional<tarnolite_geom::Rect>& bbox, std::vector<std::shared_ptr<const tree::Filter>>& out);

    // ---- markers (markers.cpp)
    void markers(NodeId e, const Style& s, const State& st, const tarnolite_geom::BezPath& path,
                 const tree::Path& drawn, std::vector<tree::Node>& out);

    // ---- images (images.cpp)
    void image(NodeId e, const Style& s, const State& st, std::vector<tree::Node>& out);

    // ---- viewports (resolver.cpp)
    void nested_svg(NodeId e, const Style& s, const State& st, std::vector<tree::Node>& out);
    void use(NodeId e, const Style& s, const State& st, std::vector<tree::Node>& out);

    const xml::Document& doc;
    const import::css::Styles& styles;
    const Options& options;
    std::unordered_map<std::string_view, NodeId> ids;
    std::shared_ptr<std::uint64_t> count;
    bool over = false;
    std::vector<NodeId> use_stack;
    std::vector<NodeId> server_stack;
    std::uint32_t result_counter = 0;
    // Shared servers: by element for user-space units, by element and box
    // for object-bounding-box units.
    std::map<std::tuple<NodeId, double, double, double, double>, std::optional<Resolved>> server_cache;
    std::map<std::tuple<NodeId, double, double, double, double>, std::shared_ptr<const tree::ClipPath>> clip_cache;
    std::map<std::tuple<NodeId, double, double, double, double>, std::shared_ptr<const tree::Mask>> mask_cache;
};

// The bounding box of resolved nodes under a transform (fill geometry only).
std::optional<tarnolite_geom::Rect> nodes_bbox(const std::vector<tree::Node>& nodes, const tarnolite_geom::Affine& m);
// The rectangle as a closed outline.
std::shared_ptr<const tree::Outline> rect_outline(double x, double y, double w, double h);
// A clip path of one rectangle in user space.
std::shared_ptr<const tree::ClipPath> rect_clip(double x, double y, double w, double h);

}  // namespace tarnolite_svg::resolve
