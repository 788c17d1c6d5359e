#include "cmd/clipboard/clipboard.hpp"
#include "cmd/command_groups.hpp"

namespace tarnolite_engine::cmd::clipboard {

namespace {

constexpr GroupHandler HANDLERS[] = {
    {"clipboard.exportSvg", export_svg},     {"clipboard.importSvg", import_svg},
    {"clipboard.conflicts", conflicts_command}, {"clipboard.exportPng", export_png},
    {"clipboard.exportPdf", export_pdf},     {"clipboard.exportText", export_text},
    {"clipboard.flavours", flavours},        {"clipboard.importImage", import_image},
    {"clipboard.importText", import_text},   {"clipboard.importPdf", import_pdf},
    {"clipboard.importEmf", import_emf},
};

}  // namespace

constinit const CommandGroup COMMANDS{"clipboard", HANDLERS, {}};

}  // namespace tarnolite_engine::cmd::clipboard
