// One object of the scene graph: the properties common to every object
// (identity, name, visibility, locking, transparency, appearance, mask and a
// handful of optional attachments) and its `kind`.
//
// Sharing: nodes are held through `NodePtr` (shared pointers to const nodes)
// in child lists, in a document's layer list and in an opacity mask's art. A
// node reachable from more than one pointer is never changed in place: its
// holder first makes its own pointer unique (`make_mut`), copying the node when
// another holder exists. A copy (`Node(const Node&)`, `clone`) duplicates
// everything the node owns but shares its children and its mask art, so an
// edit deep in a tree copies only the nodes on the path to it.
//
// Equality compares all fields in declaration order, `id` included, children
// and mask art by content; floating-point fields by value (NaN never equal).
//
// Nodes keep no cached bounds and no parent pointer: measuring recurses through
// the tree each time, and a node's place is found by searching from the top.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/color/freeform.hpp"
#include "tarnolite/color/gradient.hpp"
#include "tarnolite/color/paint.hpp"
#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/graph.hpp"
#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/doc/knockout.hpp"
#include "tarnolite/doc/node_fwd.hpp"
#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/doc/node_kind.hpp"
#include "tarnolite/doc/object_attributes.hpp"
#include "tarnolite/doc/opacity_mask.hpp"
#include "tarnolite/doc/owned.hpp"
#include "tarnolite/doc/perspective.hpp"
#include "tarnolite/doc/shaper.hpp"
#include "tarnolite/doc/sides.hpp"
#include "tarnolite/doc/slices.hpp"
#include "tarnolite/doc/trace_view.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/projective.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::node {

// What the scale of a transform does to sizes that are not geometry. With
// every field off the geometry moves and nothing else changes size.
struct ScaleOptions {
    std::function<void(appearance::Effect&, double)> effect_scaler;
    bool scale_stroke_widths = false;
    bool keep_type_strokes = false;
    bool keep_corner_radii = false;
    bool transform_pattern_tiles = false;
};

// A region to clip to: a Bézier path and the rule that fills it.
struct ClipShape {
    tarnolite_geom::BezPath path;
    tarnolite_geom::path::FillRule rule = tarnolite_geom::path::FillRule::NonZero;
};

// Turns a text node into geometry (a path node) for clipping; none to leave it out.
using TextOutliner = std::function<std::optional<Node>(const Node&)>;
// Reduces two or more clip shapes to one path covering their union.
using ClipCombiner = std::function<tarnolite_geom::BezPath(const std::vector<ClipShape>&)>;

// The paint shown for a node with the frame it is laid out in; the rectangle
// lies in the space `xf` maps from (document space for everything but text).
struct PaintProxy {
    const tarnolite_color::Paint* paint = nullptr;
    tarnolite_geom::Affine xf;
    tarnolite_geom::Rect rect;
};

struct GradientProxy {
    const tarnolite_color::gradient::GradientPaint* paint = nullptr;
    // In document space.
    tarnolite_color::gradient::GradientGeom geom;
};

struct FreeformProxy {
    tarnolite_color::freeform::Freeform freeform;
    double reference_length = 0.0;
};

// Fields are laid out with `kind` right after `id`, the two that tree scans
// read; equality and the JSON form follow the documented field order.
struct Node {
    NodeId id;
    NodeKind kind;
    std::optional<std::string> name;
    bool visible = true;
    bool locked = false;
    float opacity = 1.0f;
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Normal;
    bool isolate = false;
    Knockout knockout = Knockout::Neutral;
    bool knockout_shape = false;
    appearance::Appearance appearance;
    Owned<OpacityMask> mask;
    Owned<JsonValue> trace;
    std::optional<text::TextWrap> wrap;
    Owned<graph::GraphSpec> graph;
    std::optional<std::uint32_t> series_index;
    Owned<shaper::ShaperSpec> shaper;
    std::optional<std::uint32_t> graphic_style;
    Owned<ObjectAttributes> attrs;
    Owned<slices::SliceOptions> slice;
    double bbox_angle = 0.0;
    Owned<perspective::PerspectiveAttachment> perspective;

    // ---- construction, identity, names, walks

    // A new empty layer; `name` is present even when empty.
    static Node layer(NodeId id, std::string name, LayerColor color);
    // A new path object with the given geometry and look.
    static Node path(NodeId id, tarnolite_geom::path::PathData path, appearance::Appearance appearance);

    // A copy sharing the children and the mask art.
    Node clone() const { return *this; }
    // Every field; scalars first so that most differences are found early.
    bool operator==(const Node& other) const;

    // Calls `visit` on this node and then on every descendant, pre-order,
    // through the child lists only.
    void walk(const std::function<void(const Node&)>& visit) const;
    // Nodes in the subtree, this one included.
    std::uint64_t count() const;
    // The art objects of a layer with sublayers opened, in stacking order.
    std::vector<NodeId> layer_art(bool selectable_only) const;
    std::string kind_label() const;
    std::string display_name() const;
    std::optional<std::string> url() const;

    // ---- bounds

    std::optional<tarnolite_geom::Rect> geometric_bounds() const;
    std::optional<tarnolite_geom::Rect> visual_bounds() const;
    // Geometric bounds grown by the stroke reach (paths and compounds); never
    // builds an outline.
    std::optional<tarnolite_geom::Rect> reach_bounds() const;
    // The outline a path or compound path is stroked along.
    std::optional<tarnolite_geom::BezPath> stroke_path() const;
    // The homography an attached text or symbol instance is drawn through.
    std::optional<tarnolite_geom::projective::Homography> projection() const;
    trace::TraceView trace_view() const;
    // The largest reach of the node's own visible, painted stroke items.
    double own_stroke_reach() const;

    // ---- transformation

    // Applies `a` to the node and everything it owns; children and mask art are
    // copied on write. The node itself must be exclusively owned.
    void transform_scaled(const tarnolite_geom::Affine& a, const ScaleOptions& options);
    // The bounds the node would have after `a`; the node is not changed.
    std::optional<tarnolite_geom::Rect> bounds_in(const tarnolite_geom::Affine& a, BoundsKind kind) const;

    // ---- clip shapes

    void push_clip_shapes(const TextOutliner* outliner, std::vector<ClipShape>& out) const;
    std::optional<ClipShape> clip_outline(const TextOutliner* outliner, const ClipCombiner& combiner) const;
    std::function<bool(tarnolite_geom::Point)> contains_fn() const;
    // The fill-only and stroke-only copies of a clipping path.
    std::pair<std::optional<Node>, std::optional<Node>> clip_paint() const;

    // ---- transparency

    bool blends_through() const;
    bool blends_through_with(const std::function<bool(const NodePtr&)>& descend) const;
    static bool children_blend(const ChildList& children, const std::function<bool(const NodePtr&)>& descend);
    static std::vector<const NodePtr*> knockout_elements(const ChildList& children);
    static void knockout_elements_push(const ChildList& children, std::vector<const NodePtr*>& out);
    bool shows_transparency() const;
    bool has_overprint() const;

    // ---- paint proxies

    std::optional<PaintProxy> proxy_paint(PaintSide side, std::optional<std::size_t> item) const;
    std::optional<GradientProxy> proxy_gradient(PaintSide side, std::optional<std::size_t> item) const;
    std::optional<FreeformProxy> proxy_freeform(PaintSide side, std::optional<std::size_t> item) const;
    void pin_gradients();
};

// Makes the node in `slot` exclusively owned, copying it when another holder
// shares it, and returns it for change.
Node& make_mut(NodePtr& slot);

// Per-coordinate union that skips none and ignores NaN coordinates of `add`.
void union_into(std::optional<tarnolite_geom::Rect>& acc, const std::optional<tarnolite_geom::Rect>& add);
tarnolite_geom::Rect grow(const tarnolite_geom::Rect& r, double by);

}  // namespace tarnolite_doc::node
