// The appearance stack of an art object: fill and stroke items in paint order
// (bottom first), object-level live effects and the position of the object's
// own contents among the items. Copies are deep; equality is field by field.
#pragma once

#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/color/paint.hpp"
#include "tarnolite/doc/effect.hpp"
#include "tarnolite/doc/stroke.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::appearance {

struct FillLayer {
    tarnolite_color::Paint paint;
    float opacity = 1.0f;
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Normal;
    bool visible = true;
    std::vector<Effect> effects;
    bool overprint = false;

    bool operator==(const FillLayer&) const = default;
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

struct Appearance {
    std::vector<AppearanceItem> items;
    std::vector<Effect> effects;
    std::optional<std::size_t> contents_index;

    // A fill item with `fill` under a stroke item with `stroke` at `stroke_width`.
    static Appearance basic(tarnolite_color::Paint fill, tarnolite_color::Paint stroke, double stroke_width);

    // The contents position limited to the item count; 0 when absent.
    std::size_t contents_at() const;
    // Removes item `index` and keeps the contents position in step; none when
    // the index is out of range.
    std::optional<AppearanceItem> remove_item(std::size_t index);
    // Multiplies stroke widths, dash lengths and dash offsets by `factor`.
    void scale_strokes(double factor);
    // Pins every gradient paint: fills to `box`, strokes to `box` grown by half
    // their width.
    void pin_gradients(const tarnolite_geom::Rect& box);

    bool operator==(const Appearance&) const = default;
};

}  // namespace tarnolite_doc::appearance
