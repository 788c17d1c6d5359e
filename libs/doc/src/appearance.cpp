#include "tarnolite/doc/appearance.hpp"

#include <algorithm>

namespace tarnolite_doc::appearance {

const tarnolite_color::Paint& item_paint(const AppearanceItem& item) {
    return std::visit([](const auto& layer) -> const tarnolite_color::Paint& { return layer.paint; }, item);
}
tarnolite_color::Paint& item_paint(AppearanceItem& item) {
    return std::visit([](auto& layer) -> tarnolite_color::Paint& { return layer.paint; }, item);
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

Appearance Appearance::basic(tarnolite_color::Paint fill, tarnolite_color::Paint stroke, double stroke_width) {
    Appearance a;
    FillLayer f;
    f.paint = std::move(fill);
    a.items.emplace_back(std::move(f));
    a.items.emplace_back(StrokeLayer::with(std::move(stroke), stroke_width));
    return a;
}

std::size_t Appearance::contents_at() const {
    if (!contents_index) return 0;
    return std::min(*contents_index, items.size());
}

std::optional<AppearanceItem> Appearance::remove_item(std::size_t index) {
    if (index >= items.size()) return std::nullopt;
    const std::size_t before = contents_at();
    AppearanceItem removed = std::move(items[index]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < before) {
        const std::size_t k = std::min(items.size(), before - 1);
        contents_index = k == 0 ? std::nullopt : std::optional<std::size_t>(k);
    }
    return removed;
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

void Appearance::pin_gradients(const tarnolite_geom::Rect& box) {
    for (auto& item : items) {
        if (auto* f = std::get_if<FillLayer>(&item)) {
            if (auto* g = f->paint.if_gradient()) g->pin(box);
        } else if (auto* s = std::get_if<StrokeLayer>(&item)) {
            const double half = s->width / 2.0;
            if (auto* g = s->paint.if_gradient()) g->pin(box.inflate(half, half));
        }
    }
}

}  // namespace tarnolite_doc::appearance
