#include "cmd/command_groups.hpp"
#include "cmd/docmenu/docmenu.hpp"
#include "cmd/fileinfo/fileinfo.hpp"

namespace tarnolite_engine::cmd::docmenu {

namespace {

constexpr GroupHandler HANDLERS[] = {
    {"file.closeAll", close_all},
    {"file.info", fileinfo::file_info},
    {"view.guides.make", guides_make},
    {"view.guides.release", guides_release},
    {"view.guides.clear", guides_clear},
    {"guide.add", guide_add},
    {"guide.list", guide_list},
    {"guide.remove", guide_remove},
    {"guide.move", guide_move},
    {"select.save", selection_save},
    {"select.editSaved", selection_edit_saved},
    {"select.savedList", selection_saved_list},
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
    "select.recall",
    "view.guides.lock",
    "guide.select",
    "file.documentColorMode",
};

}  // namespace

constinit const CommandGroup COMMANDS{"docmenu", HANDLERS, LATER};

}  // namespace tarnolite_engine::cmd::docmenu
