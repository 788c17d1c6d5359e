// The session's memory of paints: the Fill and Stroke proxies, the colours
// and gradient used last, the look of new art and the stops and points
// selected in the gradient editors.
#include "tarnolite/engine/paint_memory.hpp"

#include <algorithm>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/cmd/newart.hpp"
#include "tarnolite/engine/cmd/paint_proxy.hpp"
#include "tarnolite/engine/inspect.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {

using tarnolite_color::Paint;
using tarnolite_doc::PaintSide;
using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;

std::vector<NodeId> proxy_targets(const tarnolite_doc::selection::Selection& selection) {
    if (selection.target) return {*selection.target};
    return selection.ids;
}

namespace {

// The appearance focus when it applies to the active document: same uid,
// the same non-empty targets in the same order, and its first object exists.
const AppearanceFocus* applying_focus(const Session& session) {
    const auto& focus = session.paint_memory.appearance_focus;
    const DocState* state = session.active_doc();
    if (!focus || !state || focus->doc_uid != state->uid) return nullptr;
    if (focus->targets.empty() || proxy_targets(state->selection) != focus->targets) return nullptr;
    if (!state->document->node(focus->targets.front())) return nullptr;
    return &*focus;
}

// The item index at which the focus shows `object`: the focus applies, the
// index lies within the focused object's and this object's items, and the
// item there is of the wanted kind.
std::optional<std::size_t> focus_item_on(const Session& session, const Node& object, PaintSide side) {
    const AppearanceFocus* focus = applying_focus(session);
    if (!focus) return std::nullopt;
    const Node* focused = session.active_doc()->document->node(focus->targets.front());
    const std::size_t index = focus->item;
    if (index >= focused->appearance.items.size() || index >= object.appearance.items.size()) return std::nullopt;
    if (tarnolite_doc::appearance::is_stroke(object.appearance.items[index]) != (side == PaintSide::Stroke)) {
        return std::nullopt;
    }
    return index;
}

// Equal for the mixed test: gradients by kind and stops, solids by colour
// (tint and swatch ignored), anything else as a whole.
bool same_for_mixed(const Paint& a, const Paint& b) {
    const auto* ga = a.if_gradient();
    const auto* gb = b.if_gradient();
    if (ga && gb) return ga->gradient == gb->gradient;
    const auto* sa = a.if_solid();
    const auto* sb = b.if_solid();
    if (sa && sb) return sa->color == sb->color;
    return a == b;
}

bool mixed(const std::vector<Paint>& paints) {
    return std::any_of(paints.begin(), paints.end(),
                       [&](const Paint& p) { return !same_for_mixed(p, paints.front()); });
}

bool key_matches(const Session& session, const PaintContextKey& stored) {
    const PaintContextKey now = session.paint_context_key();
    if (stored.fill_active != now.fill_active || stored.active_index != now.active_index ||
        stored.first_selected != now.first_selected || stored.focus_item != now.focus_item) {
        return false;
    }
    if (stored.focus_item) {
        const AppearanceFocus* focus = applying_focus(session);
        const Node* focused = session.active_doc()->document->node(focus->targets.front());
        if (*stored.focus_item >= focused->appearance.items.size()) return false;
    }
    return true;
}

}  // namespace

std::optional<std::size_t> Session::appearance_item() const {
    const AppearanceFocus* focus = applying_focus(*this);
    if (!focus) return std::nullopt;
    const Node* focused = active_doc()->document->node(focus->targets.front());
    if (focus->item >= focused->appearance.items.size()) return std::nullopt;
    return focus->item;
}

std::optional<ProxySource> Session::proxy_source(PaintSide side) const {
    const DocState* state = active_doc();
    if (!state) return std::nullopt;
    const auto targets = proxy_targets(state->selection);
    if (targets.empty()) return std::nullopt;
    const Node* object = state->document->node(targets.front());
    if (!object) return std::nullopt;
    if (const auto item = focus_item_on(*this, *object, side)) return ProxySource{object->id, item};
    std::vector<const Node*> painted;
    cmd::paint::painted(*object, true, painted);
    if (painted.empty()) return std::nullopt;
    return ProxySource{painted.front()->id, std::nullopt};
}

ProxyPair Session::proxy_paints() const {
    auto shown = [&](PaintSide side) -> Paint {
        const auto source = proxy_source(side);
        const Node* object = source ? active_doc()->document->node(source->object) : nullptr;
        if (!object) return side == PaintSide::Stroke ? paint_defaults.stroke : paint_defaults.fill;
        return cmd::paint::proxy_paint(*object, side, source->item);
    };
    return ProxyPair{shown(PaintSide::Fill), shown(PaintSide::Stroke)};
}

MixedPair Session::proxy_mixed() const {
    const DocState* state = active_doc();
    if (!state) return {};
    const auto item = appearance_item();
    return state->proxy_mixed(item.has_value(), item.value_or(0));
}

MixedPair DocState::proxy_mixed(bool focus_valid, std::size_t index) const {
    if (selection.ids.empty()) return {};
    std::vector<const Node*> selected;
    std::vector<const Node*> painted;
    for (const auto& layer : document->layers) {
        layer->walk([&](const Node& n) {
            if (!selection.contains(n.id)) return;
            selected.push_back(&n);
            cmd::paint::painted(n, true, painted);
        });
    }
    auto kind_mixed = [&](PaintSide side) {
        std::vector<Paint> paints;
        const bool through_item = focus_valid && !selected.empty() &&
                                  index < selected.front()->appearance.items.size() &&
                                  tarnolite_doc::appearance::is_stroke(selected.front()->appearance.items[index]) ==
                                      (side == PaintSide::Stroke);
        if (through_item) {
            for (const Node* n : selected) paints.push_back(cmd::paint::proxy_paint(*n, side, index));
        } else {
            for (const Node* n : painted) paints.push_back(cmd::paint::proxy_paint(*n, side, std::nullopt));
        }
        return paints.size() > 1 && mixed(paints);
    };
    return MixedPair{kind_mixed(PaintSide::Fill), kind_mixed(PaintSide::Stroke)};
}

void Session::remember_paint(const Paint& paint) {
    const DocState* state = active_doc();
    if (state && state->interaction) {
        paint_memory.pending_paint = paint;
        return;
    }
    remember_paint_now(paint);
}

void Session::remember_paint_now(const Paint& paint) {
    if (const auto* solid = paint.if_solid()) {
        auto& recent = paint_memory.recent_colors;
        paint_memory.last_color = solid->color;
        recent.erase(std::remove(recent.begin(), recent.end(), solid->color), recent.end());
        recent.insert(recent.begin(), solid->color);
        if (recent.size() > RECENT_COLORS_LIMIT) recent.resize(RECENT_COLORS_LIMIT);
    } else if (const auto* gradient = paint.if_gradient()) {
        paint_memory.last_gradient = *gradient;
    }
}

std::optional<Appearance> Session::new_art_template() const {
    const auto& stored = paint_defaults.appearance;
    if (!stored) return std::nullopt;
    if (!(paint_defaults.from_selection && prefs.new_art_basic)) return stored;
    // The basic look of an inherited template: an empty fill under a plain
    // copy of its topmost stroke, which keeps its options.
    Appearance basic;
    basic.items.emplace_back(FillLayer::with(Paint::none()));
    if (const StrokeLayer* top = stored->stroke()) {
        StrokeLayer stroke = *top;
        stroke.opacity = 1.0f;
        stroke.visible = true;
        stroke.blend = tarnolite_color::blend::BlendMode::Normal;
        stroke.effects.clear();
        basic.items.emplace_back(std::move(stroke));
    }
    return basic;
}

void Session::take_new_art(const Appearance& appearance, float opacity, tarnolite_color::blend::BlendMode blend,
                           std::optional<std::string> style, bool inherited) {
    const FillLayer* fill = appearance.fill();
    const StrokeLayer* stroke = appearance.stroke();
    paint_defaults.fill = cmd::gradient::unplaced(fill ? fill->paint : Paint::none());
    paint_defaults.stroke = cmd::gradient::unplaced(stroke ? stroke->paint : Paint::none());
    if (stroke) paint_defaults.stroke_width = stroke->width;
    paint_defaults.appearance = appearance;
    paint_defaults.opacity = opacity;
    paint_defaults.blend = blend;
    paint_defaults.style = std::move(style);
    paint_defaults.from_selection = inherited;
}

cmd::newart::NewArt Session::new_art_look(const Paint& fill, const Paint& stroke, double width) const {
    cmd::newart::NewArt look;
    std::optional<Appearance> base = new_art_template();
    if (!base) {
        look.appearance = Appearance::basic(fill, stroke, width);
        return look;
    }
    look.appearance = std::move(*base);
    cmd::newart::repaint(look.appearance, PaintSide::Fill, fill);
    cmd::newart::repaint(look.appearance, PaintSide::Stroke, stroke);
    if (StrokeLayer* top = look.appearance.stroke_mut()) top->width = width;
    if (!(paint_defaults.from_selection && prefs.new_art_basic)) {
        look.opacity = paint_defaults.opacity;
        look.blend = paint_defaults.blend;
        look.graphic_style = paint_defaults.style;
    }
    look.unit_gradients = true;
    return look;
}

void Session::new_art_style(const tarnolite_doc::GraphicStyle& style, bool add) {
    Appearance look = style.appearance;
    if (!style.unit_box) {
        for (auto& item : look.items) {
            Paint& paint = tarnolite_doc::appearance::item_paint(item);
            paint = cmd::gradient::unplaced(paint);
        }
    }
    if (!add) {
        take_new_art(look, style.opacity, style.blend, style.name, false);
        return;
    }
    Appearance& target = new_art_template_mut();
    target.items.insert(target.items.end(), look.items.begin(), look.items.end());
    target.effects.insert(target.effects.end(), look.effects.begin(), look.effects.end());
    paint_defaults.style.reset();
}

Appearance& Session::new_art_template_mut() {
    Appearance start = new_art_template().value_or(Appearance::basic(Paint::none(), Paint::none(), 0.0));
    if (paint_defaults.from_selection && prefs.new_art_basic) {
        paint_defaults.opacity = 1.0f;
        paint_defaults.blend = tarnolite_color::blend::BlendMode::Normal;
        paint_defaults.style.reset();
    }
    paint_defaults.from_selection = false;
    if (!start.stroke()) start.set_stroke(Paint::none());
    paint_defaults.appearance = std::move(start);
    return *paint_defaults.appearance;
}

StrokeLayer Session::new_art_stroke() const {
    StrokeLayer stroke;
    if (paint_defaults.appearance) {
        if (const StrokeLayer* top = paint_defaults.appearance->stroke()) stroke = *top;
    }
    stroke.paint = paint_defaults.stroke;
    stroke.width = paint_defaults.stroke_width;
    return stroke;
}

std::optional<StrokeLayer> Session::shown_stroke() const {
    const DocState* state = active_doc();
    if (!state) return std::nullopt;
    if (state->selection.ids.empty()) return new_art_stroke();
    const Node* object = state->document->node(state->selection.ids.front());
    if (!object) return std::nullopt;
    if (const auto item = focus_item_on(*this, *object, PaintSide::Stroke)) {
        return std::get<StrokeLayer>(object->appearance.items[*item]);
    }
    std::vector<const Node*> painted;
    cmd::paint::painted(*object, true, painted);
    if (painted.empty()) return std::nullopt;
    return inspect::node_stroke(*painted.front());
}

PaintContextKey Session::paint_context_key() const {
    PaintContextKey key;
    key.fill_active = paint_memory.fill_active;
    if (const DocState* state = active_doc()) {
        key.active_index = active_index;
        if (!state->selection.ids.empty()) key.first_selected = state->selection.ids.front();
    }
    if (const AppearanceFocus* focus = applying_focus(*this)) key.focus_item = focus->item;
    return key;
}

void Session::select_freeform_point(std::optional<std::size_t> point) {
    if (!point) {
        paint_memory.selected_point.reset();
        return;
    }
    paint_memory.selected_point = SelectedIndex{*point, paint_context_key()};
}

std::optional<std::size_t> Session::selected_freeform_point() const {
    const auto& stored = paint_memory.selected_point;
    if (!stored || !key_matches(*this, stored->key)) return std::nullopt;
    return stored->index;
}

std::optional<std::size_t> Session::selected_stop() const {
    const auto& stored = paint_memory.selected_stop;
    if (!stored || !key_matches(*this, stored->key)) return std::nullopt;
    return stored->index;
}

}  // namespace tarnolite_engine
