#include "cmd/command_groups.hpp"
#include "cmd/object/object.hpp"

namespace tarnolite_engine::cmd::object {

namespace {

constexpr GroupHandler HANDLERS[] = {
    {"object.transform", transform},
    {"object.move", move_cmd},
    {"object.rotate", rotate},
    {"object.scale", scale},
    {"object.reflect", reflect},
    {"object.shear", shear},
    {"object.transformAgain", transform_again},
    {"object.nudge", nudge},
    {"object.arrange.bringToFront", bring_to_front},
    {"object.arrange.bringForward", bring_forward},
    {"object.arrange.sendBackward", send_backward},
    {"object.arrange.sendToBack", send_to_back},
    {"object.arrange.sendToCurrentLayer", send_to_current_layer},
    {"object.group", group},
    {"object.ungroup", ungroup},
    {"object.lock", lock},
    {"object.unlockAll", unlock_all},
    {"object.hide", hide},
    {"object.showAll", show_all},
    {"object.isolate", isolate},
    {"object.exitIsolation", exit_isolation},
    {"object.compoundPath.make", compound_make},
    {"object.compoundPath.release", compound_release},
    {"object.clippingMask.make", clip_make},
    {"object.clippingMask.release", clip_release},
    {"object.clippingMask.editContents", edit_contents},
    {"object.clippingMask.editMask", edit_mask},
    {"object.setProps", set_props},
    {"object.align", align},
    {"object.distribute", distribute},
    {"object.distributeSpacing", distribute_spacing},
    {"object.setBounds", set_bounds},
};

constexpr std::string_view LATER[] = {
    "object.expandShape",
    "object.setLiveShape",
};

}  // namespace

constinit const CommandGroup COMMANDS{"object", HANDLERS, LATER};

}  // namespace tarnolite_engine::cmd::object
