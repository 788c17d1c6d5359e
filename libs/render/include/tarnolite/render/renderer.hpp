// The renderer: turns a document's node tree, or a region of it, into
// premultiplied RGBA pixels. A caller keeps one `Renderer` for as long as it
// wants its caches; one renderer serves one thread at a time (the rasteriser
// may spread a frame over worker threads of its own).
//
// A rendering (`render_as` and the entry points above it) builds a `Frame`,
// runs one colour pass through `draw_frame` (or two ink passes when ink output
// is asked for), ages the caches and returns the pixmap. Inside a pass the page
// is walked in drawing order; every child node goes through `draw_arc`, which
// culls it, applies its opacity mask and either takes a fast path or hands it
// to `draw_node`; anything composited as a unit goes through `group`.
//
// Caches are keyed by the address of a shared, immutable node and hold that
// node, so an entry only ever answers for the very node it was made from.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/render/frame.hpp"
#include "tarnolite/render/group_style.hpp"
#include "tarnolite/render/ink.hpp"
#include "tarnolite/render/raster/context.hpp"
#include "tarnolite/render/render_options.hpp"
#include "tarnolite/render/rendered.hpp"

namespace tarnolite_doc {
class Document;
struct ImageBlob;
}  // namespace tarnolite_doc

namespace tarnolite_doc::text {
struct TextObject;
}

namespace tarnolite_render {

class Renderer;
struct TextGeom;

namespace encode {
struct RasterExportOptions;
enum class RasterFileFormat : std::uint8_t;
}  // namespace encode

// Draws a unit's content into the context with the frame it is given.
using DrawFn = std::function<void(Renderer&, raster::Context&, const Frame&)>;

// A rectangle of device pixels of an offscreen rendering.
struct DeviceRegion {
    std::uint16_t x0 = 0;
    std::uint16_t y0 = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

// A clipping group's clip: one path in document coordinates and its rule.
struct ClipOutline {
    raster::PathPtr path;
    tarnolite_geom::path::FillRule rule = tarnolite_geom::path::FillRule::NonZero;
};
using ClipOutlinePtr = std::shared_ptr<const ClipOutline>;

// The clipping path's own paint: a fill-only and a stroke-only copy.
struct ClipPaint {
    tarnolite_doc::node::NodePtr fill;
    tarnolite_doc::node::NodePtr stroke;
};

// The chain of node ids from a top-level layer down to the object edited in
// isolation mode.
struct IsolationPath {
    tarnolite_doc::node::NodeId isolated;
    std::vector<tarnolite_doc::node::NodeId> chain;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Worker threads of the rasteriser (`default_threads()` when created).
    std::uint16_t threads() const;
    void set_threads(std::uint16_t threads);

    // Rises by one at the start of every `render_as`.
    std::uint64_t frame_counter() const;
    // Nodes drawn and culled in the last rendering, and its duration.
    std::uint64_t drawn() const;
    std::uint64_t culled() const;
    std::uint64_t render_micros() const;

    // ---- entry points

    Rendered render(const tarnolite_doc::Document& doc, std::uint32_t width, std::uint32_t height,
                    const tarnolite_geom::Affine& transform, const RenderOptions& options);
    // The default options; an opaque white background when `background` is set.
    Rendered render_region(const tarnolite_doc::Document& doc, const tarnolite_geom::Rect& region, double scale,
                           bool background);
    Rendered render_region_with(const tarnolite_doc::Document& doc, const tarnolite_geom::Rect& region, double scale,
                                const RenderOptions& options);
    // Ink coverage, four bytes C, M, Y, K per pixel.
    std::vector<std::uint8_t> render_region_inks(const tarnolite_doc::Document& doc, const tarnolite_geom::Rect& region,
                                                 double scale, const RenderOptions& options);
    // `transform` maps document coordinates (points, y down) to pixels; a
    // side of 0 counts as 1 and one above 65535 as 65535.
    Rendered render_as(const tarnolite_doc::Document& doc, std::uint32_t width, std::uint32_t height,
                       const tarnolite_geom::Affine& transform, const RenderOptions& options, bool inks);
    // One pass: the whole-frame set-up, the page and the read-back.
    std::vector<std::uint8_t> draw_frame(const Frame& frame, std::uint32_t width, std::uint32_t height);
    // One node alone into a fresh context (caches are not aged).
    Rendered render_node(const tarnolite_doc::Document& doc, const tarnolite_doc::node::NodePtr& node,
                         std::uint16_t width, std::uint16_t height, const tarnolite_geom::Affine& transform);
    // The region (left, top, right, bottom in points) rendered at the export's
    // resolution and encoded as one file of the format, or a message.
    [[nodiscard]] encode::EncodeResult<encode::Bytes> export_region(const tarnolite_doc::Document& doc,
                                                                    const tarnolite_geom::Rect& region,
                                                                    encode::RasterFileFormat format,
                                                                    const encode::RasterExportOptions& options);

    // ---- the walk

    void draw_page(raster::Context& ctx, const Frame& frame);
    void draw_children(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::ChildList& children,
                       bool knockout);
    // `force` skips the visibility, exclusion and culling tests.
    void draw_node(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::NodePtr& node, bool force);
    void draw_layer_node(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::NodePtr& node);
    void draw_layer_node_now(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::NodePtr& node);
    void draw_content(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::NodePtr& node,
                      bool knockout);
    bool skipped(const Frame& frame, const tarnolite_doc::node::NodePtr& node);
    // Culling bounds, memoised per node.
    std::optional<tarnolite_geom::Rect> bounds_of(const tarnolite_doc::node::NodePtr& node);

    // ---- drawing a child node

    void draw_arc(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::NodePtr& node);
    void draw_arc_body(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::NodePtr& node);

    // ---- groups, blending, isolation and knockout

    void group(raster::Context& ctx, const Frame& frame, GroupStyle style, const DrawFn& draw);
    raster::PixmapPtr offscreen(const DeviceRegion& region, const Frame& frame, raster::PixmapPtr backdrop,
                                const DrawFn& draw);
    void draw_knockout(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::ChildList& children);
    bool blends_of(const tarnolite_doc::node::NodePtr& node);
    // The predicate handed to `Node::blends_through_with`.
    bool blends_through(const tarnolite_doc::node::NodePtr& child);
    std::optional<IsolationPath> isolation_path(const tarnolite_doc::Document& doc,
                                                std::optional<tarnolite_doc::node::NodeId> isolated);
    void fold_alpha(float alpha, raster::Context& ctx, ink::Ink ink,
                    const tarnolite_doc::appearance::AppearanceItem& item);

    // ---- masks and clipping

    std::vector<std::uint8_t> mask_values(const Frame& frame, const tarnolite_doc::node::OpacityMask& mask,
                                          std::uint32_t width, std::uint32_t height);
    ClipOutlinePtr clip_of(const tarnolite_doc::node::NodePtr& clipping);
    ClipPaint clip_paint_of(const tarnolite_doc::node::NodePtr& clipping);

    // ---- shapes and strokes

    void draw_shape(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::Node& node,
                    const raster::PathPtr& path, tarnolite_geom::path::FillRule rule);
    void paint_item(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::Node& node,
                    const tarnolite_doc::appearance::AppearanceItem& item, const raster::PathPtr& path,
                    tarnolite_geom::path::FillRule rule, const tarnolite_geom::Rect& box);
    void draw_stroke(raster::Context& ctx, const Frame& frame, const tarnolite_geom::Affine& extra,
                     const raster::PathPtr& path, tarnolite_geom::path::FillRule rule,
                     const tarnolite_doc::appearance::StrokeLayer& stroke, const tarnolite_geom::Rect& box);
    void hairline(raster::Context& ctx, const Frame& frame, const tarnolite_geom::BezPath& path,
                  const std::array<std::uint8_t, 4>& rgba);
    raster::PathPtr cached_stroke(double pixel, const raster::PathPtr& path,
                                  const tarnolite_doc::appearance::StrokeLayer& stroke, double width);
    raster::PathPtr path_of(const tarnolite_doc::node::NodePtr& node);

    // ---- text

    // The node's laid-out text, cached per node until the fonts change.
    std::shared_ptr<const TextGeom> text_geom_of(const tarnolite_doc::node::NodePtr& node,
                                                 const tarnolite_doc::text::TextObject& text);
    // Draws a text node: the geometry is snapped when text is anti-aliased
    // as type, else cached when `cached` is set.
    void draw_text_node(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::NodePtr& node, bool cached);
    void draw_text_geom(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::Node& node,
                        const tarnolite_doc::text::TextObject& text, const TextGeom& geom);
    void draw_text_items(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::Node& node,
                         std::span<const tarnolite_doc::appearance::AppearanceItem> items, const raster::PathPtr& glyphs,
                         const tarnolite_geom::Rect& box);
    void draw_inlines(raster::Context& ctx, const Frame& frame, const tarnolite_doc::text::TextObject& text,
                      const TextGeom& geom);

    // ---- images

    raster::PixmapPtr image_pixmap(const std::map<std::string, tarnolite_doc::ImageBlob>& images,
                                   const std::string& key, const std::string& cache_key, bool grey);
    void draw_image_in(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::ImageObject& image,
                       const ClipOutline* clip);
    void draw_trace_view(raster::Context& ctx, const Frame& frame, const tarnolite_doc::node::ChildList& children,
                         tarnolite_doc::trace::TraceView view, bool knockout);

    // The renderer's working state, shared by the drawing modules.
    struct State;
    State& state() { return *m_state; }

private:
    std::unique_ptr<State> m_state;
};

// A node's culling bounds with a brush margin.
std::optional<tarnolite_geom::Rect> painted_bounds(const tarnolite_doc::node::Node& node);
// Paint passes of an appearance: solid fills and strokes (strokes above 0
// wide, without a brush), at least 2 when some paint is a gradient or pattern.
std::size_t painted_items(const std::vector<tarnolite_doc::appearance::AppearanceItem>& items);
raster::Mix blend_mode(tarnolite_color::blend::BlendMode mode);
// Whether an image clipped by `clip` may be drawn by filling the clip path
// with the image.
bool plain_image(const tarnolite_doc::node::Node& node, const tarnolite_doc::node::ImageObject& image,
                 const tarnolite_geom::BezPath& clip);

namespace fx {
// Bounds of a node with its effects.
std::optional<tarnolite_geom::Rect> cull_bounds(const tarnolite_doc::node::Node& node);
}  // namespace fx

namespace group {
// Composites the pixmap 1:1 with its top-left corner at device (x, y).
void draw_pixmap(raster::Context& ctx, raster::PixmapPtr pixmap, double x, double y);
}  // namespace group

}  // namespace tarnolite_render
