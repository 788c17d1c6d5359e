#include "cmd/check_table.hpp"

#include "cmd/docmenu/docmenu.hpp"
#include "cmd/fileio/save.hpp"
#include "cmd/newdoc/newdoc.hpp"
#include "cmd/recovery/recovery.hpp"
#include "tarnolite/engine/checks.hpp"

namespace tarnolite_engine::cmd {

namespace {

constexpr NamedCheck CHECKS[] = {
    {"always", always},
    {"has_doc", has_doc},
    {"has_selection", has_selection},
    {"has_selection_or_guides", has_selection_or_guides},
    {"has_selection_or_artboard_tool", has_selection_or_artboard_tool},
    {"has_multi", has_multi},
    {"has_clipboard", has_clipboard},
    {"has_anchors", has_anchors},
    {"can_undo", can_undo},
    {"can_redo", can_redo},
    {"docmenu::guides_unlocked", docmenu::guides_unlocked},
    {"docmenu::has_saved_selection", docmenu::has_saved_selection},
    {"fileio::save::can_revert", fileio::save::can_revert},
    {"newdoc::has_saved_presets", newdoc::has_saved_presets},
    {"recovery::has_store", recovery::has_store},
};

}  // namespace

std::span<const NamedCheck> named_checks() { return CHECKS; }

EnablingCheck find_check(std::string_view name) {
    for (const NamedCheck& entry : CHECKS) {
        if (entry.name == name) return entry.check;
    }
    return nullptr;
}

}  // namespace tarnolite_engine::cmd
