#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/checks.hpp"
#include "tarnolite/engine/cmd/edit.hpp"
#include "tarnolite/engine/cmd/newdoc.hpp"

namespace tarnolite_engine::cmd::edit {

std::vector<CommandSpec> specs() {
    return {
        record("file.new", always, newdoc::file_new),
        record("file.close", has_doc, file_close),
        record("document.activate", always, doc_activate),
        record("document.inspect", has_doc, doc_inspect),
        record("document.node", has_doc, doc_node),
        record("document.find", has_doc, doc_find),
        record("document.json", has_doc, doc_json),
        record("document.setUnits", has_doc, set_units),
        record("edit.undo", can_undo, undo),
        record("edit.redo", can_redo, redo),
    };
}

}  // namespace tarnolite_engine::cmd::edit
