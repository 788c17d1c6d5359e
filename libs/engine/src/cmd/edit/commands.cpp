#include "cmd/command_groups.hpp"
#include "cmd/edit/edit.hpp"
#include "cmd/newdoc/newdoc.hpp"

namespace tarnolite_engine::cmd::edit {

namespace {

constexpr GroupHandler HANDLERS[] = {
    {"file.new", newdoc::file_new},
    {"file.close", file_close},
    {"document.activate", doc_activate},
    {"document.inspect", doc_inspect},
    {"document.node", doc_node},
    {"document.find", doc_find},
    {"document.json", doc_json},
    {"document.setUnits", set_units},
    {"edit.undo", undo},
    {"edit.redo", redo},
    {"edit.clear", clear},
    {"edit.duplicate", duplicate},
};

constexpr std::string_view LATER[] = {
    "edit.cut",          "edit.copy",          "edit.paste",
    "edit.pasteInFront", "edit.pasteInBack",   "edit.pasteInPlace",
    "edit.pasteOnAllArtboards",
};

}  // namespace

constinit const CommandGroup COMMANDS{"edit", HANDLERS, LATER};

}  // namespace tarnolite_engine::cmd::edit
