// The renderer's working state: contexts, caches and the compositing state
// that the drawing modules share. Private to the library.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "node_table.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/render/hooks.hpp"
#include "tarnolite/render/raster/context.hpp"
#include "tarnolite/render/renderer.hpp"
#include "tarnolite/render/text_geom.hpp"

namespace tarnolite_render {

// The map hash of node-keyed caches: each 64-bit value v of the key updates
// h = (h xor v) × 0x9E3779B97F4A7C15, then h = h xor (h >> 29); values of
// other widths are fed byte by byte, least significant first, with
// h = (h xor byte) × 0x100000001B3.
class PtrHasher {
public:
    struct State {
        std::uint64_t h = 0;
        void word(std::uint64_t v) {
            h = (h ^ v) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        template <class T>
        void bytes(T v) {
            auto u = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(v));
            for (std::size_t i = 0; i < sizeof(T); ++i) {
                h = (h ^ (u & 0xff)) * 0x100000001B3ull;
                u >>= 8;
            }
        }
    };

    std::size_t operator()(const void* p) const {
        State s;
        s.word(reinterpret_cast<std::uintptr_t>(p));
        return s.h;
    }
    template <class Key>
        requires requires(const Key& k, State& s) { k.hash_into(s); }
    std::size_t operator()(const Key& key) const {
        State s;
        key.hash_into(s);
        return s.h;
    }
};

// What drawing a path needs to know of it as a whole, kept with a cached path
// so that recording a drawing of it need not walk it again.
struct PathFacts {
    // `raster::control_box` of the path.
    std::optional<tarnolite_geom::Rect> box;
    // The last element closes the subpath.
    bool closed = false;
};
PathFacts facts_of(const tarnolite_geom::BezPath& path);

// What the walk asks of a node's appearance before drawing it.
struct LookFacts {
    // `traits::has_visible_effect`.
    bool effects = false;
    // Some item's paint is a gradient or a pattern.
    bool rich = false;
    // `painted_items` of the items.
    std::size_t painted = 0;
};
LookFacts look_facts_of(const tarnolite_doc::node::Node& node);

// One item of a solid look, with what drawing it reads of the item.
struct SolidItem {
    bool fill = true;
    tarnolite_color::Color color;
    // A stroke's style, its width still to be set for the frame.
    raster::StrokeStyle style;
    double width = 0.0;
};

// A look whose every item that paints is a solid fill or a plain solid stroke
// (opacity 1, normal blend, centred, no brush), at most two of them: what a
// shape with it draws does not depend on anything else of its items, which
// need not be read again.
struct SolidLook {
    std::array<SolidItem, 2> items;
    std::uint8_t count = 0;
};
std::optional<SolidLook> solid_look_of(const tarnolite_doc::node::Node& node);

// The shape being drawn: its cached path with the path's facts, and its node
// with the node's look facts when they are known (else `node` is null).
struct ShapeInHand {
    const tarnolite_geom::BezPath* path = nullptr;
    PathFacts facts;
    const tarnolite_doc::node::Node* node = nullptr;
    LookFacts look;
    // The node's solid look, if it has one (held by its geometry entry, which
    // no drawing of a solid look adds to or prunes).
    const SolidLook* solid = nullptr;
};

struct GeomEntry {
    tarnolite_doc::node::NodePtr node;
    raster::PathPtr path;
    PathFacts path_facts;
    std::optional<LookFacts> look;
    // Made with `look`.
    std::optional<SolidLook> solid;
    std::optional<tarnolite_geom::Rect> bounds;
    // Bounds have been computed (they may still be none).
    bool has_bounds = false;
    std::uint64_t last = 0;
    // Where the node's appearance items lie, so that a walk can ask for them
    // before it reaches the node.
    const void* items = nullptr;
    std::uint32_t items_bytes = 0;

    // A fresh entry for `n`.
    static GeomEntry of(tarnolite_doc::node::NodePtr n) {
        GeomEntry e;
        const auto& items = n->appearance.items;
        e.items = items.data();
        e.items_bytes = static_cast<std::uint32_t>(std::min<std::size_t>(items.size(), 2) * sizeof(items[0]));
        e.node = std::move(n);
        return e;
    }
};

struct StrokeKey {
    const void* item = nullptr;
    std::uint64_t width_bits = 0;
    std::int32_t level = 0;
    bool operator==(const StrokeKey&) const = default;
    void hash_into(PtrHasher::State& s) const {
        s.word(reinterpret_cast<std::uintptr_t>(item));
        s.word(width_bits);
        s.bytes(level);
    }
};

struct StrokeEntry {
    tarnolite_doc::node::NodePtr node;
    raster::PathPtr outline;
    std::uint64_t last = 0;
};

struct SliceKey {
    const void* item = nullptr;
    std::int32_t level = 0;
    bool operator==(const SliceKey&) const = default;
    void hash_into(PtrHasher::State& s) const {
        s.word(reinterpret_cast<std::uintptr_t>(item));
        s.bytes(level);
    }
};

struct Slice {
    raster::PathPtr path;
    tarnolite_color::Paint paint;
    tarnolite_geom::Rect rect;
};
using SliceList = std::shared_ptr<const std::vector<Slice>>;

struct SliceEntry {
    tarnolite_doc::node::NodePtr node;
    SliceList slices;
    std::uint64_t last = 0;
};

// A clip path pushed by the clip-only strategy.
struct ClipEntry {
    raster::PathPtr path;
    tarnolite_geom::path::FillRule rule = tarnolite_geom::path::FillRule::NonZero;
    tarnolite_geom::Affine transform;
};

struct ClipCacheEntry {
    tarnolite_doc::node::NodePtr node;
    ClipOutlinePtr outline;
};

struct ClipPaintEntry {
    tarnolite_doc::node::NodePtr node;
    ClipPaint paint;
};

struct BlendEntry {
    tarnolite_doc::node::NodePtr node;
    bool result = false;
    std::uint64_t last = 0;
};

struct IsolationCache {
    bool valid = false;
    std::uint64_t frame = 0;
    const tarnolite_doc::Document* doc = nullptr;
    std::optional<tarnolite_doc::node::NodeId> isolated;
    std::vector<tarnolite_doc::node::NodeId> chain;
};

struct RenderSettings {
    std::int32_t level = 0;
    bool quality = false;
    std::uint16_t threads = 0;

    raster::RasterSettings raster() const { return {level, quality}; }
};

template <class K, class V>
using NodeMap = std::unordered_map<K, V, PtrHasher>;

struct Renderer::State {
    std::optional<raster::Context> context;
    std::optional<raster::Context> threaded_context;
    std::vector<ClipEntry> clip_stack;

    std::deque<std::pair<std::string, std::size_t>> image_cache_order;
    std::unordered_map<std::string, raster::PixmapPtr> image_cache;
    std::optional<float> image_dim;

    NodeTable<GeomEntry> geom_cache;
    NodeMap<StrokeKey, StrokeEntry> stroke_cache;
    NodeMap<SliceKey, SliceEntry> slice_cache;
    NodeMap<const void*, ClipCacheEntry> clip_cache;
    NodeMap<const void*, ClipPaintEntry> clip_paint_cache;
    NodeMap<const void*, BlendEntry> blend_cache;
    IsolationCache isolation;

    // The path object being drawn by the plain-path fast path (its pointer
    // held by the caller for the time of the drawing).
    const tarnolite_doc::node::NodePtr* current_shape = nullptr;
    // The shape being drawn from the geometry cache (`ShapeScope`).
    ShapeInHand shape;

    std::uint64_t frame_counter = 0;
    std::uint64_t drawn = 0;
    std::uint64_t culled = 0;
    std::uint64_t render_micros = 0;

    // Compositing state.
    const tarnolite_doc::node::Node* knockout_shape_node = nullptr;
    raster::PixmapPtr backdrop;
    float pending_alpha = 1.0f;
    std::uint32_t layer_depth = 0;
    bool in_knockout = false;
    bool dimming = false;
    std::uint32_t inline_depth = 0;
    // Laid-out text per text node, emptied when the installed fonts change.
    std::unordered_map<const tarnolite_doc::node::Node*,
                       std::pair<tarnolite_doc::node::NodePtr, std::shared_ptr<const TextGeom>>>
        text_cache;
    std::uint64_t text_cache_fonts = 0;
    // Symbol instances being drawn inside one another: a symbol whose art
    // holds an instance of itself stops here instead of recursing forever.
    std::uint32_t symbol_depth = 0;

    RenderSettings render_settings;
};

// Sets `slot` to `value` for the lifetime of the guard and restores it after.
template <class T>
class Scoped {
public:
    Scoped(T& slot, T value) : m_slot(slot), m_saved(std::move(slot)) { m_slot = std::move(value); }
    ~Scoped() { m_slot = std::move(m_saved); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    T& m_slot;
    T m_saved;
};

// A path object's drawable path, memoised per node, and its facts. The path
// is held by the geometry cache, which is only pruned between frames (its
// entries stay in place while others are added): no share of it is taken.
struct ShapeGeometry {
    const raster::PathPtr* held = nullptr;
    PathFacts facts;

    explicit operator bool() const { return held != nullptr && *held != nullptr; }
    const raster::PathPtr& path() const { return *held; }
};
ShapeGeometry shape_geometry(Renderer& r, const tarnolite_doc::node::NodePtr& node);
// The node's look facts, memoised with its geometry once the walk has met it.
LookFacts look_of(Renderer::State& s, const tarnolite_doc::node::NodePtr& node);
// The node's solid look once `look_of` has memoised it; null otherwise.
const SolidLook* solid_of(Renderer::State& s, const tarnolite_doc::node::NodePtr& node);

// While a shape drawn from the geometry cache is drawn, its path's facts go
// with every use of that path, and what is known of its look with its node.
class ShapeScope {
public:
    ShapeScope(Renderer::State& s, const ShapeGeometry& g, const tarnolite_doc::node::Node* node = nullptr,
               const LookFacts* look = nullptr, const SolidLook* solid = nullptr)
        : m_state(s), m_saved(s.shape) {
        m_state.shape =
            ShapeInHand{g.path().get(), g.facts, look ? node : nullptr, look ? *look : LookFacts{}, look ? solid : nullptr};
    }
    ~ShapeScope() { m_state.shape = m_saved; }
    ShapeScope(const ShapeScope&) = delete;
    ShapeScope& operator=(const ShapeScope&) = delete;

private:
    Renderer::State& m_state;
    ShapeInHand m_saved;
};

// Fills `path`, with the known control box when it is the shape's own path.
void fill_shape(Renderer::State& s, raster::Context& ctx, const raster::PathPtr& path);

// A fresh context for offscreen work: no worker threads, aliased when the
// options switch anti-aliasing off.
raster::Context offscreen_context(std::uint32_t width, std::uint32_t height, const RenderOptions& options);

// The document-space bounding box of the device rectangle (0, 0)–(w, h) under
// the inverse of `transform`; a corner that is not a number is ignored.
tarnolite_geom::Rect device_region(const tarnolite_geom::Affine& transform, double width, double height);

// 1 / max(√|det|, 1e-12).
double pixel_size(const tarnolite_geom::Affine& transform);

}  // namespace tarnolite_render
