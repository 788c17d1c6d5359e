// The renderer's working state: contexts, caches and the compositing state
// that the drawing modules share. Private to the library.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/render/hooks.hpp"
#include "tarnolite/render/raster/context.hpp"
#include "tarnolite/render/renderer.hpp"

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

struct GeomEntry {
    tarnolite_doc::node::NodePtr node;
    raster::PathPtr path;
    std::optional<tarnolite_geom::Rect> bounds;
    // Bounds have been computed (they may still be none).
    bool has_bounds = false;
    std::uint64_t last = 0;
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

    NodeMap<const void*, GeomEntry> geom_cache;
    NodeMap<StrokeKey, StrokeEntry> stroke_cache;
    NodeMap<SliceKey, SliceEntry> slice_cache;
    NodeMap<const void*, ClipCacheEntry> clip_cache;
    NodeMap<const void*, ClipPaintEntry> clip_paint_cache;
    NodeMap<const void*, BlendEntry> blend_cache;
    IsolationCache isolation;

    tarnolite_doc::node::NodePtr current_shape;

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

// A fresh context for offscreen work: no worker threads, aliased when the
// options switch anti-aliasing off.
raster::Context offscreen_context(std::uint32_t width, std::uint32_t height, const RenderOptions& options);

// The document-space bounding box of the device rectangle (0, 0)–(w, h) under
// the inverse of `transform`; a corner that is not a number is ignored.
tarnolite_geom::Rect device_region(const tarnolite_geom::Affine& transform, double width, double height);

// 1 / max(√|det|, 1e-12).
double pixel_size(const tarnolite_geom::Affine& transform);

}  // namespace tarnolite_render
