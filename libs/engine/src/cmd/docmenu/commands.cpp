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
    {"view.guides.lock", guides_lock},
    {"guide.add", guide_add},
    {"guide.list", guide_list},
    {"guide.select", guide_select},
    {"guide.remove", guide_remove},
    {"guide.move", guide_move},
    {"select.save", selection_save},
    {"select.recall", selection_recall},
    {"select.editSaved", selection_edit_saved},
    {"select.same.symbolInstance", same_symbol_instance},
    {"select.same.fontFamily", same_font_family},
    {"select.same.fontFamilyStyle", same_font_family_style},
    {"select.same.fontFamilyStyleSize", same_font_family_style_size},
    {"select.same.fontSize", same_font_size},
    {"select.same.textFillColor", same_text_fill},
    {"select.same.textStrokeColor", same_text_stroke},
    {"select.object.directionHandles", object_direction_handles},
    {"select.object.pointText", object_point_text},
    {"select.object.areaText", object_area_text},
    {"select.object.brushStrokes", object_brush_strokes},
    {"select.object.bristleBrushStrokes", object_bristle_brush_strokes},
    {"select.savedList", selection_saved_list},
};

constexpr std::string_view LATER[] = {
    "file.documentColorMode",
};

}  // namespace

constinit const CommandGroup COMMANDS{"docmenu", HANDLERS, LATER};

}  // namespace tarnolite_engine::cmd::docmenu
