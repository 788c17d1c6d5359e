#include "cmd/command_groups.hpp"
#include "cmd/docmenu/docmenu.hpp"
#include "cmd/fileinfo/fileinfo.hpp"

namespace tarnolite_engine::cmd::docmenu {

namespace {

constexpr GroupHandler HANDLERS[] = {
    {"file.closeAll", close_all},
    {"file.info", fileinfo::file_info},
};

constexpr std::string_view LATER[] = {
    "select.same.symbolInstance",
    "select.same.fontFamily",
    "select.same.fontFamilyStyle",
    "select.same.fontFamilyStyleSize",
    "select.same.fontSize",
    "select.same.textFillColor",
    "select.same.textStrokeColor",
    "select.object.directionHandles",
    "select.object.pointText",
    "select.object.areaText",
    "select.object.brushStrokes",
    "select.object.bristleBrushStrokes",
    "select.save",
    "select.recall",
    "select.editSaved",
    "select.savedList",
    "view.guides.make",
    "view.guides.release",
    "view.guides.lock",
    "view.guides.clear",
    "guide.add",
    "guide.list",
    "guide.select",
    "guide.remove",
    "guide.move",
    "file.documentColorMode",
};

}  // namespace

constinit const CommandGroup COMMANDS{"docmenu", HANDLERS, LATER};

}  // namespace tarnolite_engine::cmd::docmenu
