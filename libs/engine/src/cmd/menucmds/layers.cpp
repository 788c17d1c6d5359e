// Object > Lock and Object > Hide for the artwork above the selection and
// for the other layers.
#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "cmd/command_groups.hpp"
#include "cmd/object/object.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::menucmds {

using Json = nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::selection::Selection;
using tarnolite_geom::Rect;

namespace {

void set_flag(Node& n, bool lock) {
    if (lock) {
        n.locked = true;
    } else {
        n.visible = false;
    }
}

// Overlap with a positive area, or else the centre of `f` inside `c`
// (left and top edges in, right and bottom edges out).
bool covers(const Rect& c, const Rect& f) {
    const double w = std::max(0.0, std::min(c.x1, f.x1) - std::max(c.x0, f.x0));
    const double h = std::max(0.0, std::min(c.y1, f.y1) - std::max(c.y0, f.y0));
    if (w * h > 0.0) return true;
    const double cx = (f.x0 + f.x1) / 2.0;
    const double cy = (f.y0 + f.y1) / 2.0;
    return c.x0 <= cx && cx < c.x1 && c.y0 <= cy && cy < c.y1;
}

EngineResult<Json> above(const Command& command, bool lock) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const auto targets = TARNOLITE_TRY(object::selected_roots(session));
    const Document& doc = *state->document;
    const std::unordered_set<NodeId> target_set(targets.begin(), targets.end());
    std::vector<NodeId> collected;
    std::unordered_set<NodeId> seen;
    for (NodeId f : targets) {
        const auto chain = doc.ancestry(f);
        const Node* fn = doc.node(f);
        if (!chain || chain->size() < 2 || !fn) continue;
        const auto fb = fn->visual_bounds();
        if (!fb) continue;
        const Node* layer = doc.node(chain->front());
        const NodeId a = (*chain)[1];
        const auto* kids = layer ? layer->kind.children() : nullptr;
        if (!kids) continue;
        bool past = false;
        for (const auto& child : *kids) {
            if (!past) {
                past = child->id == a;
                continue;
            }
            if (target_set.contains(child->id) || seen.contains(child->id)) continue;
            const auto cb = child->visual_bounds();
            if (cb && covers(*cb, *fb)) {
                seen.insert(child->id);
                collected.push_back(child->id);
            }
        }
    }
    TARNOLITE_TRY(session.edit(lock ? "Lock" : "Hide", [&](Document& d, Selection&) -> EngineResult<void> {
        for (NodeId id : collected) {
            if (Node* n = d.node_mut(id)) set_flag(*n, lock);
        }
        return {};
    }));
    return Json{{"count", collected.size()}};
}

EngineResult<Json> other_layers(const Command& command, bool lock) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Document& doc = *state->document;
    std::unordered_set<NodeId> gathered;
    for (NodeId id : state->selection.ids) {
        if (const auto chain = doc.ancestry(id)) gathered.insert(chain->begin(), chain->end());
    }
    std::vector<NodeId> others;
    for (const auto& layer : doc.layers) {
        if (!gathered.contains(layer->id)) others.push_back(layer->id);
    }
    TARNOLITE_TRY(session.edit(lock ? "Lock Others" : "Hide Others", [&](Document& d, Selection&) -> EngineResult<void> {
        for (NodeId id : others) {
            if (Node* n = d.node_mut(id)) set_flag(*n, lock);
        }
        return {};
    }));
    return Json{{"count", others.size()}};
}

EngineResult<Json> lock_above(const Command& c, const Json&) { return above(c, true); }
EngineResult<Json> hide_above(const Command& c, const Json&) { return above(c, false); }
EngineResult<Json> lock_others(const Command& c, const Json&) { return other_layers(c, true); }
EngineResult<Json> hide_others(const Command& c, const Json&) { return other_layers(c, false); }

constexpr GroupHandler HANDLERS[] = {
    {"object.lock.above", lock_above},
    {"object.lock.otherLayers", lock_others},
    {"object.hide.above", hide_above},
    {"object.hide.otherLayers", hide_others},
};

constexpr std::string_view LATER[] = {
    "object.transformEach",        "object.resetBoundingBox", "object.rasterize",
    "object.createObjectMosaic",   "object.cropImage",        "object.maskImage",
    "object.createTrimMarks",      "object.shape.convertToShape", "artboard.convertToArtboards",
    "artboard.rearrange",
};

}  // namespace

constinit const CommandGroup COMMANDS{"menucmds", HANDLERS, LATER};

}  // namespace tarnolite_engine::cmd::menucmds
