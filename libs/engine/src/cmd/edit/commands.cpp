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
    {"edit.cut", cut},
    {"edit.copy", copy},
    {"edit.paste", paste_plain},
    {"edit.pasteInFront", paste_in_front},
    {"edit.pasteInBack", paste_in_back},
    {"edit.pasteInPlace", paste_in_place},
    {"edit.pasteOnAllArtboards", paste_on_all_artboards},
    {"edit.clear", clear},
    {"edit.duplicate", duplicate},
};


}  // namespace

constinit const CommandGroup COMMANDS{"edit", HANDLERS, {}};

}  // namespace tarnolite_engine::cmd::edit
