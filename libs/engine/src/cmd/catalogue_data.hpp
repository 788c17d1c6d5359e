// The constant data of the command catalogue: one row per command, in
// catalogue order. The catalogue (command_specs) joins these rows with the
// handlers and enabling checks of the command groups.
#pragma once

#include <span>
#include <string_view>

namespace tarnolite_engine::cmd {

struct CatalogueRecord {
    std::string_view group;     // the command group that supplies it, e.g. "edit", "fileio::pdf"
    std::string_view id;        // e.g. "object.arrange.bringToFront"
    std::string_view label;     // e.g. "Bring to Front"
    std::string_view menu;      // menu path entries joined by " > "; empty when on no menu
    std::string_view params;    // the parameter reference text, verbatim
    std::string_view shortcut;  // e.g. "Cmd+Shift+]"; empty when none
    bool acting = false;
    std::string_view check;     // the enabling check's name, e.g. "has_doc", "live::has_blend"
};

// The 724 rows in catalogue order.
std::span<const CatalogueRecord> catalogue_records();

}  // namespace tarnolite_engine::cmd
