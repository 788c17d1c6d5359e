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
    {"select.same.fillColor", same_fill},
    {"select.same.strokeColor", same_stroke},
    {"select.same.strokeWeight", same_weight},
    {"select.same.fillAndStroke", same_fill_and_stroke},
    {"select.same.opacity", same_opacity},
    {"select.same.blendingMode", same_blend},
    {"select.same.appearance", same_appearance},
    {"select.same.shapeType", same_shape},
    {"select.object.allOnSameLayers", same_layers},
    {"select.object.clippingMasks", clipping_masks},
    {"select.object.textObjects", text_objects},
    {"select.object.strayPoints", stray_points},
    {"select.object.openPaths", open_paths},
    {"select.same.graphicStyle", same_graphic_style},
    {"select.same.appearanceAttribute", same_attribute},
};

}  // namespace

constinit const CommandGroup COMMANDS{"select", HANDLERS, {}};

}  // namespace tarnolite_engine::cmd::select
