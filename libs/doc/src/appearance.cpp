#include "tarnolite/doc/appearance.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_doc::appearance {

using tarnolite_color::Paint;

const Paint& item_paint(const AppearanceItem& item) {
    return std::visit([](const auto& layer) -> const Paint& { return layer.paint; }, item);
}
Paint& item_paint(AppearanceItem& item) {
    return std::visit([](auto& layer) -> Paint& { return layer.paint; }, item);
}
bool item_visible(const AppearanceItem& item) {
    return std::visit([](const auto& layer) { return layer.visible; }, item);
}
const std::vector<Effect>& item_effects(const AppearanceItem& item) {
    return std::visit([](const auto& layer) -> const std::vector<Effect>& { return layer.effects; }, item);
}
std::vector<Effect>& item_effects(AppearanceItem& item) {
    return std::visit([](auto& layer) -> std::vector<Effect>& { return layer.effects; }, item);
}

namespace {

// The topmost item of kind L (searched from the last item down), or the item
// at the index when it is of kind L.
template <class L>
L* layer_at(std::vector<AppearanceItem>& items, std::optional<std::size_t> index) {
    if (index) return *index < items.size() ? std::get_if<L>(&items[*index]) : nullptr;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (auto* layer = std::get_if<L>(&*it)) return layer;
    }
    return nullptr;
}

template <class L>
const L* layer_at(const std::vector<AppearanceItem>& items, std::optional<std::size_t> index) {
    return layer_at<L>(const_cast<std::vector<AppearanceItem>&>(items), index);
}

// Visible, no effects of its own, opacity exactly 1 and blend Normal.
template <class L>
bool is_plain(const L& l) {
    return l.visible && l.effects.empty() && l.opacity == 1.0f && l.blend == tarnolite_color::blend::BlendMode();
}

std::optional<std::size_t> stored_position(std::size_t k) {
    return k == 0 ? std::nullopt : std::optional<std::size_t>(k);
}

}  // namespace

// ---- making

Appearance Appearance::basic(Paint fill, Paint stroke, double stroke_width) {
    Appearance a;
    a.items.emplace_back(FillLayer::with(std::move(fill)));
    a.items.emplace_back(StrokeLayer::with(std::move(stroke), stroke_width));
    return a;
}

Appearance Appearance::default_art() {
    using tarnolite_color::Color;
    return basic(Paint::solid(Color::rgb(1.0f, 1.0f, 1.0f)), Paint::solid(Color::rgb(0.0f, 0.0f, 0.0f)), 1.0);
}

// ---- the topmost fill and stroke

const FillLayer* Appearance::fill() const { return layer_at<FillLayer>(items, std::nullopt); }
FillLayer* Appearance::fill_mut() { return layer_at<FillLayer>(items, std::nullopt); }
const StrokeLayer* Appearance::stroke() const { return layer_at<StrokeLayer>(items, std::nullopt); }
StrokeLayer* Appearance::stroke_mut() { return layer_at<StrokeLayer>(items, std::nullopt); }
FillLayer* Appearance::fill_at_mut(std::optional<std::size_t> index) { return layer_at<FillLayer>(items, index); }
const StrokeLayer* Appearance::stroke_at(std::optional<std::size_t> index) const {
    return layer_at<StrokeLayer>(items, index);
}
StrokeLayer* Appearance::stroke_at_mut(std::optional<std::size_t> index) {
    return layer_at<StrokeLayer>(items, index);
}

bool Appearance::item_of_kind(std::optional<std::size_t> index, PaintSide side) const {
    return index && *index < items.size() && is_fill(items[*index]) == (side == PaintSide::Fill);
}

const Paint* Appearance::paint_at(std::optional<std::size_t> index, PaintSide side) const {
    if (side == PaintSide::Fill) {
        const FillLayer* f = layer_at<FillLayer>(items, index);
        return f ? &f->paint : nullptr;
    }
    const StrokeLayer* s = stroke_at(index);
    return s ? &s->paint : nullptr;
}

Paint Appearance::fill_paint() const {
    const FillLayer* f = fill();
    return f ? f->paint : Paint::none();
}

Paint Appearance::stroke_paint() const {
    const StrokeLayer* s = stroke();
    return s ? s->paint : Paint::none();
}

double Appearance::stroke_width() const {
    const StrokeLayer* s = stroke();
    return s && !s->paint.is_none() ? s->width : 0.0;
}

// ---- setting paints

void Appearance::set_fill(Paint paint) {
    if (FillLayer* f = fill_mut()) {
        f->paint = std::move(paint);
        return;
    }
    // A new fill goes to the bottom, under the contents like the items that
    // were there.
    insert_item(0, FillLayer::with(std::move(paint)));
}

void Appearance::set_stroke(Paint paint) {
    if (StrokeLayer* s = stroke_mut()) {
        s->paint = std::move(paint);
        return;
    }
    items.emplace_back(StrokeLayer::with(std::move(paint), 1.0));
}

bool Appearance::set_fill_at(std::optional<std::size_t> index, Paint paint) {
    if (!index) {
        set_fill(std::move(paint));
        return true;
    }
    FillLayer* f = fill_at_mut(index);
    if (!f) return false;
    f->paint = std::move(paint);
    return true;
}

bool Appearance::set_stroke_at(std::optional<std::size_t> index, Paint paint) {
    if (!index) {
        set_stroke(std::move(paint));
        return true;
    }
    StrokeLayer* s = stroke_at_mut(index);
    if (!s) return false;
    s->paint = std::move(paint);
    return true;
}

bool Appearance::set_paint_at(std::optional<std::size_t> index, PaintSide side, Paint paint) {
    return side == PaintSide::Fill ? set_fill_at(index, std::move(paint)) : set_stroke_at(index, std::move(paint));
}

// ---- looks

double Appearance::outset() const {
    double out = 0.0;
    for (const AppearanceItem& item : items) {
        const auto* s = std::get_if<StrokeLayer>(&item);
        if (!s || !s->visible || s->paint.is_none()) continue;
        out = std::fmax(out, s->reach());  // a reach that is not a number is passed over
    }
    return out;
}

bool Appearance::is_basic() const {
    if (contents_index || !effects.empty()) return false;
    int fills = 0;
    int strokes = 0;
    for (const AppearanceItem& item : items) {
        (is_fill(item) ? fills : strokes) += 1;
        if (!std::visit([](const auto& l) { return is_plain(l); }, item)) return false;
    }
    return fills <= 1 && strokes <= 1;
}

void Appearance::scale_strokes(double factor) {
    for (auto& item : items) {
        if (auto* s = std::get_if<StrokeLayer>(&item)) {
            s->width *= factor;
            if (s->dash) {
                for (double& len : s->dash->pattern) len *= factor;
                s->dash->offset *= factor;
            }
        }
    }
}

Appearance Appearance::without_pressure() && {
    for (auto& item : items) {
        if (auto* s = std::get_if<StrokeLayer>(&item)) s->pressure.reset();
    }
    return std::move(*this);
}

bool Appearance::show_all() {
    bool changed = false;
    auto show = [&](bool& visible) {
        changed = changed || !visible;
        visible = true;
    };
    auto show_effects = [&](std::vector<Effect>& list) {
        for (Effect& e : list) show(e.visible);
    };
    show_effects(effects);
    for (auto& item : items) {
        std::visit(
            [&](auto& l) {
                show(l.visible);
                show_effects(l.effects);
            },
            item);
    }
    return changed;
}

// ---- contents position and the stack

std::size_t Appearance::contents_at() const {
    if (!contents_index) return 0;
    return std::min(*contents_index, items.size());
}

void Appearance::set_contents_at(std::size_t position) {
    contents_index = stored_position(std::min(position, items.size()));
}

std::pair<std::span<const AppearanceItem>, std::span<const AppearanceItem>> Appearance::split_contents() const {
    const std::span<const AppearanceItem> all(items);
    const std::size_t k = contents_at();
    return {all.first(k), all.subspan(k)};
}

void Appearance::insert_item(std::size_t index, AppearanceItem item) {
    const std::size_t k = contents_at();
    const std::size_t landing = std::min(index, items.size());
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(landing), std::move(item));
    // An item landing at or below the contents boundary pushes the contents up;
    // without contents below, new items always paint above them.
    if (k > 0 && landing <= k) contents_index = k + 1;
}

std::optional<AppearanceItem> Appearance::remove_item(std::size_t index) {
    if (index >= items.size()) return std::nullopt;
    const std::size_t k = contents_at();
    AppearanceItem removed = std::move(items[index]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < k) contents_index = stored_position(k - 1);
    return removed;
}

std::optional<std::size_t> Appearance::move_item(std::size_t from, std::size_t to) {
    const std::size_t n = items.size();
    if (from >= n) return std::nullopt;
    const std::size_t k = contents_at();
    AppearanceItem item = std::move(items[from]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
    const bool from_below = from < k;
    const std::size_t after_removal = std::min(from_below ? k - 1 : k, n - 1);
    const std::size_t landing = std::min(to, n - 1);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(landing), std::move(item));
    // Landing right at the boundary keeps the side the item came from.
    const bool rises = from_below ? landing <= after_removal : landing < after_removal;
    contents_index = stored_position(after_removal + (rises ? 1 : 0));
    return landing;
}

}  // namespace tarnolite_doc::appearance
