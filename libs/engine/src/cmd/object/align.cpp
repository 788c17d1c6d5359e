// The Align panel: align to the selection, an artboard or the key object,
// distribute edges or centres, and distribute spacing.
#include <algorithm>
#include <cmath>
#include <compare>

#include <nlohmann/json.hpp>

#include "cmd/object/object.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::object {

using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::selection::Selection;
using tarnolite_geom::Rect;

namespace {

struct Move {
    NodeId id;
    double dx = 0.0;
    double dy = 0.0;
};

std::optional<std::string> text_of(const Json& params, std::string_view key) {
    const Json* v = member(params, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

EngineResult<void> apply_moves(Session& session, std::string_view label, const std::vector<Move>& moves) {
    return session.edit(label, [&](Document& doc, Selection&) -> EngineResult<void> {
        for (const Move& m : moves) {
            if (Node* n = doc.node_mut(m.id)) n->transform_scaled(tarnolite_geom::Affine::translate({m.dx, m.dy}), {});
        }
        return {};
    });
}

// Ascending by `key` in IEEE total order, stable.
template <class Item, class Key>
void sort_total(std::vector<Item>& items, Key key) {
    std::ranges::stable_sort(items, [&](const Item& a, const Item& b) {
        return std::strong_order(key(a), key(b)) < 0;
    });
}

}  // namespace

EngineResult<Json> align(const Command& command, const Json& params) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const auto targets = TARNOLITE_TRY(selected_roots(session));
    const tarnolite_doc::BoundsKind bounds = TARNOLITE_TRY(preview_bounds(params, session.prefs.use_preview_bounds, command));
    const Document& doc = *state->document;
    const auto to = text_of(params, "to");
    const auto key = state->selection.key;
    Rect r;
    bool to_key = false;
    if (to == "artboard") {
        const Rect u = doc.bounds_of(targets, bounds).value_or(Rect{});
        const auto index = doc.artboard_at({(u.x0 + u.x1) / 2.0, (u.y0 + u.y1) / 2.0});
        if (index) {
            r = doc.artboards[*index].rect;
        } else if (!doc.artboards.empty()) {
            r = doc.artboards[0].rect;
        } else {
            r = u;
        }
    } else if (to == "key" || (!to && key)) {
        if (!key) return std::unexpected(EngineError::message_text("no key object"));
        const auto b = doc.bounds_of(std::span(&*key, 1), bounds);
        if (!b) return std::unexpected(EngineError::no_such_object(*key));
        r = *b;
        to_key = true;
    } else {
        const auto b = doc.bounds_of(targets, bounds);
        if (!b) return std::unexpected(EngineError::message_text("nothing to align"));
        r = *b;
    }
    const auto horizontal = text_of(params, "horizontal");
    const auto vertical = text_of(params, "vertical");
    std::vector<Move> moves;
    for (const auto& [id, b] : items_bounds(doc, targets, bounds)) {
        if (to_key && key == id) continue;
        double dx = 0.0, dy = 0.0;
        if (horizontal == "left") dx = r.x0 - b.x0;
        else if (horizontal == "right") dx = r.x1 - b.x1;
        else if (horizontal == "center") dx = (r.x0 + r.x1) / 2.0 - (b.x0 + b.x1) / 2.0;
        if (vertical == "top") dy = r.y0 - b.y0;
        else if (vertical == "bottom") dy = r.y1 - b.y1;
        else if (vertical == "center") dy = (r.y0 + r.y1) / 2.0 - (b.y0 + b.y1) / 2.0;
        moves.push_back({id, dx, dy});
    }
    TARNOLITE_TRY(apply_moves(session, "Align", moves));
    return Json(nullptr);
}

EngineResult<Json> distribute(const Command& command, const Json& params) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const auto targets = TARNOLITE_TRY(selected_roots(session));
    const tarnolite_doc::BoundsKind bounds = TARNOLITE_TRY(preview_bounds(params, session.prefs.use_preview_bounds, command));
    const auto horizontal = text_of(params, "horizontal");
    const auto vertical = text_of(params, "vertical");
    if (!horizontal && !vertical) return std::unexpected(command.bad("give horizontal or vertical"));
    const bool along_x = horizontal.has_value();
    auto key = [&](const std::pair<NodeId, Rect>& item) {
        const Rect& b = item.second;
        if (along_x) return *horizontal == "left" ? b.x0 : *horizontal == "right" ? b.x1 : (b.x0 + b.x1) / 2.0;
        return *vertical == "top" ? b.y0 : *vertical == "bottom" ? b.y1 : (b.y0 + b.y1) / 2.0;
    };
    auto items = items_bounds(*state->document, targets, bounds);
    if (items.size() < 3) return Json(nullptr);
    sort_total(items, key);
    const double u = key(items.front());
    const double v = key(items.back());
    const double n = static_cast<double>(items.size() - 1);
    std::vector<Move> moves;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double by = static_cast<double>(i) * (v - u) / n + u - key(items[i]);
        moves.push_back({items[i].first, along_x ? by : 0.0, along_x ? 0.0 : by});
    }
    TARNOLITE_TRY(apply_moves(session, "Distribute", moves));
    return Json(nullptr);
}

EngineResult<Json> distribute_spacing(const Command& command, const Json& params) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const auto targets = TARNOLITE_TRY(selected_roots(session));
    const auto axis = text_of(params, "axis");
    const bool vertical = axis == "vertical";
    const tarnolite_doc::BoundsKind bounds = TARNOLITE_TRY(preview_bounds(params, session.prefs.use_preview_bounds, command));
    const std::optional<double> given = number_of(params, "spacing");
    const bool fixed = given.has_value() && std::isfinite(given.value_or(0.0));
    const double spacing = fixed ? given.value_or(0.0) : 0.0;
    auto items = items_bounds(*state->document, targets, bounds);
    if (items.size() < 2) return std::unexpected(EngineError::message_text("select two or more objects to distribute"));
    auto lead = [&](const Rect& b) { return vertical ? b.y0 : b.x0; };
    auto extent = [&](const Rect& b) { return vertical ? b.y1 - b.y0 : b.x1 - b.x0; };
    sort_total(items, [&](const std::pair<NodeId, Rect>& item) { return lead(item.second); });
    double gap = 0.0;
    if (fixed) {
        gap = spacing;
    } else {
        const double span = (vertical ? items.back().second.y1 : items.back().second.x1) - lead(items.front().second);
        double total = 0.0;
        for (const auto& item : items) total += extent(item.second);
        gap = (span - total) / static_cast<double>(items.size() - 1);
    }
    std::vector<double> offsets;
    double u = lead(items.front().second);
    for (const auto& item : items) {
        offsets.push_back(u - lead(item.second));
        u += extent(item.second) + gap;
    }
    if (fixed && state->selection.key) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].first != *state->selection.key) continue;
            const double base = offsets[i];
            for (double& o : offsets) o -= base;
            break;
        }
    }
    std::vector<Move> moves;
    for (std::size_t i = 0; i < items.size(); ++i) {
        moves.push_back({items[i].first, vertical ? 0.0 : offsets[i], vertical ? offsets[i] : 0.0});
    }
    TARNOLITE_TRY(apply_moves(session, "Distribute Spacing", moves));
    return Json(nullptr);
}

}  // namespace tarnolite_engine::cmd::object
