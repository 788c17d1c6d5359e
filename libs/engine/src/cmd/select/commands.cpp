#include "cmd/command_groups.hpp"
#include "cmd/select/select.hpp"

namespace tarnolite_engine::cmd::select {

namespace {

constexpr GroupHandler HANDLERS[] = {
    {"select.all", all},
    {"select.allOnArtboard", all_on_artboard},
    {"select.none", none},
    {"select.reselect", reselect},
    {"select.inverse", inverse},
    {"select.nextAbove", next_above},
    {"select.nextBelow", next_below},
    {"select.set", set},
    {"select.add", add},
    {"select.toggle", toggle},
    {"select.key", key},
    {"select.anchors", anchors},
    {"select.anchorsMany", anchors_many},
    {"select.object.clippingMasks", clipping_masks},
    {"select.object.textObjects", text_objects},
    {"select.object.strayPoints", stray_points},
    {"select.object.openPaths", open_paths},
};

constexpr std::string_view LATER[] = {
    "select.same.fillColor",          "select.same.strokeColor", "select.same.strokeWeight",
    "select.same.fillAndStroke",      "select.same.opacity",     "select.same.blendingMode",
    "select.same.appearance",         "select.same.shapeType",   "select.object.allOnSameLayers",
    "select.same.graphicStyle",       "select.same.appearanceAttribute",
};

}  // namespace

constinit const CommandGroup COMMANDS{"select", HANDLERS, LATER};

}  // namespace tarnolite_engine::cmd::select
