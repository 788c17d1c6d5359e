// The appearance stack of an art object: fill and stroke items in paint order
// (bottom first), object-level live effects and the position of the object's
// own contents among the items. Copies are deep; equality is exact, field by
// field, a present contents position of 0 differing from an absent one.
//
// The contents position k (`contents_at`) is `contents_index` clamped to the
// item count, 0 when absent: items below k paint under the contents. The
// operations never store 0: where their result would be 0 they store absent.
// No operation fails: an index out of range gives none or false and leaves
// the appearance as it was.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/color/paint.hpp"
#include "tarnolite/doc/effect.hpp"
#include "tarnolite/doc/sides.hpp"
#include "tarnolite/doc/stroke.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::appearance {

struct FillLayer {
    tarnolite_color::Paint paint;
    float opacity = 1.0f;
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Normal;
    bool visible = true;
    std::vector<Effect> effects;
    bool overprint = false;

    bool operator==(const FillLayer&) const = default;

    // A fill with this paint, every other field at its default.
    static FillLayer with(tarnolite_color::Paint paint);

    // The body of a "fill" appearance item (appearance_json.hpp): an object
    // of the keys or an array of the fields by position.
    [[nodiscard]] static tarnolite_json::Result<FillLayer> deserialize(tarnolite_json::ValueRef v);
};

// One item of the stack: a fill or a stroke.
using AppearanceItem = std::variant<FillLayer, StrokeLayer>;

inline bool is_fill(const AppearanceItem& item) { return item.index() == 0; }
inline bool is_stroke(const AppearanceItem& item) { return item.index() == 1; }
const tarnolite_color::Paint& item_paint(const AppearanceItem& item);
tarnolite_color::Paint& item_paint(AppearanceItem& item);
bool item_visible(const AppearanceItem& item);
const std::vector<Effect>& item_effects(const AppearanceItem& item);
std::vector<Effect>& item_effects(AppearanceItem& item);

// The local affine approximation of a distortion near a point.
using Warp = std::function<tarnolite_geom::Affine(tarnolite_geom::Point)>;

struct Appearance {
    std::vector<AppearanceItem> items;
    std::vector<Effect> effects;
    std::optional<std::size_t> contents_index;

    bool operator==(const Appearance&) const = default;

    // ---- making
    // A fill item with `fill` under a stroke item with `stroke` at
    // `stroke_width`; both are made even for the none paint.
    static Appearance basic(tarnolite_color::Paint fill, tarnolite_color::Paint stroke, double stroke_width);
    // White RGB fill under a black RGB stroke of width 1.
    static Appearance default_art();

    // ---- the topmost fill and stroke (whatever their visibility)
    const FillLayer* fill() const;
    FillLayer* fill_mut();
    const StrokeLayer* stroke() const;
    StrokeLayer* stroke_mut();
    // With an index: the item there when it is of the kind; without: the topmost.
    FillLayer* fill_at_mut(std::optional<std::size_t> index);
    const StrokeLayer* stroke_at(std::optional<std::size_t> index) const;
    StrokeLayer* stroke_at_mut(std::optional<std::size_t> index);
    // Whether an index is given, in range, and holds a fill (`fill`) or a stroke.
    bool item_of_kind(std::optional<std::size_t> index, PaintSide side) const;
    const tarnolite_color::Paint* paint_at(std::optional<std::size_t> index, PaintSide side) const;
    // Copies of the topmost fill's and stroke's paints; none without one.
    tarnolite_color::Paint fill_paint() const;
    tarnolite_color::Paint stroke_paint() const;
    // The topmost stroke's width; 0 without a stroke or with the none paint.
    double stroke_width() const;

    // ---- setting paints
    // Replaces the topmost fill's paint, or inserts a new fill at the bottom.
    void set_fill(tarnolite_color::Paint paint);
    // Replaces the topmost stroke's paint, or appends a new stroke of width 1.
    void set_stroke(tarnolite_color::Paint paint);
    // Without an index as set_fill; with one, only into a fill item there.
    bool set_fill_at(std::optional<std::size_t> index, tarnolite_color::Paint paint);
    bool set_stroke_at(std::optional<std::size_t> index, tarnolite_color::Paint paint);
    bool set_paint_at(std::optional<std::size_t> index, PaintSide side, tarnolite_color::Paint paint);

    // ---- looks
    // The largest reach of the visible strokes with a paint; 0 without one.
    double outset() const;
    // At most one fill and one stroke, all visible, opacity 1, blend Normal,
    // no effects anywhere and no stored contents position.
    bool is_basic() const;
    // Equality that lets gradient placements differ by up to 1e-6.
    bool approx_eq(const Appearance& other) const;
    // Multiplies stroke widths, dash lengths and dash offsets.
    void scale_strokes(double factor);
    // The same appearance without any stroke's pressure profile.
    Appearance without_pressure() &&;
    // Shows every effect and item; true when anything was hidden.
    bool show_all();

    // ---- contents position and the stack
    std::size_t contents_at() const;
    void set_contents_at(std::size_t position);
    // The items below the contents and those above them.
    std::pair<std::span<const AppearanceItem>, std::span<const AppearanceItem>> split_contents() const;
    // Inserts at the index (clamped: past the end appends on top).
    void insert_item(std::size_t index, AppearanceItem item);
    std::optional<AppearanceItem> remove_item(std::size_t index);
    // Moves an item and keeps the contents between the same items; the index
    // where the item landed, or none when `from` is out of range.
    std::optional<std::size_t> move_item(std::size_t from, std::size_t to);

    // ---- gradient placement (strokes use the box grown by half their width)
    // Any item's paint is a gradient with a geometry (and, freeform, points).
    bool has_placed_gradient() const;
    // Places every unplaced gradient on the box.
    void pin_gradients(const tarnolite_geom::Rect& box);
    // Re-fits every gradient's placement from one box to the other.
    void rebase_gradients(const tarnolite_geom::Rect& from, const tarnolite_geom::Rect& to);
    // Moves every gradient's placement through the warp's local maps.
    void warp_gradients(const Warp& warp);
    // Places the linear gradients on the box and warps them.
    void warp_linear_gradients(const tarnolite_geom::Rect& box, const Warp& warp);

    // ---- JSON (appearance_json.hpp)
    void serialize(tarnolite_json::Writer& w) const;
    [[nodiscard]] static tarnolite_json::Result<Appearance> deserialize(tarnolite_json::ValueRef v);
};

}  // namespace tarnolite_doc::appearance
