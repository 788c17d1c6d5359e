// The File command group: opening, the format registry, saving, reverting
// and exporting. Each command's code lives with its stage (load, save,
// export); this is only the group's table.
#include "cmd/command_groups.hpp"
#include "cmd/export/export.hpp"
#include "cmd/fileio/load.hpp"
#include "cmd/fileio/save.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/engine/command.hpp"

namespace tarnolite_engine::cmd::fileio {

namespace {

using nlohmann::json;

EngineResult<json> formats(const Command&, const json&) { return formats_json(); }

EngineResult<json> save_document(const Command& c, const json& p) {
    return save::save(c.session(), save::SaveKind::Save, p);
}
EngineResult<json> save_as(const Command& c, const json& p) {
    return save::save(c.session(), save::SaveKind::SaveAs, p);
}
EngineResult<json> save_copy(const Command& c, const json& p) {
    return save::save(c.session(), save::SaveKind::Copy, p);
}
EngineResult<json> save_template(const Command& c, const json& p) {
    return save::save(c.session(), save::SaveKind::Template, p);
}

constexpr GroupHandler HANDLERS[] = {
    {"document.open", load::open},
    {"document.export", export_::export_},
    {"document.formats", formats},
    {"document.save", save_document},
    {"file.saveAs", save_as},
    {"file.saveCopy", save_copy},
    {"file.saveAsTemplate", save_template},
    {"file.newFromTemplate", load::new_from_template},
    {"file.revert", save::revert},
    {"file.formatOptions", save::format_options},
};

constexpr std::string_view LATER[] = {
    "document.serialize",       "document.exportSelection", "document.exportForScreens",
    "command.batch",            "document.pdfInfo",         "document.exportForOffice",
    "document.exportSettings",
};

}  // namespace

constinit const CommandGroup COMMANDS{"fileio", HANDLERS, LATER};

}  // namespace tarnolite_engine::cmd::fileio
