// Adding a command group: write its `specs` (records made with `record`, in
// the group's order) and append it below. The catalogue's texts and order stay
// in the catalogue table; a group only brings its handlers and checks.
#include "cmd/command_groups.hpp"

#include "tarnolite/engine/cmd/colormgmt.hpp"
#include "tarnolite/engine/cmd/create.hpp"
#include "tarnolite/engine/cmd/docmenu.hpp"
#include "tarnolite/engine/cmd/edit.hpp"
#include "tarnolite/engine/cmd/export.hpp"
#include "tarnolite/engine/cmd/fileinfo.hpp"
#include "tarnolite/engine/cmd/fileio/load.hpp"
#include "tarnolite/engine/cmd/fileio/save.hpp"
#include "tarnolite/engine/cmd/fonts.hpp"
#include "tarnolite/engine/cmd/help.hpp"
#include "tarnolite/engine/cmd/newdoc.hpp"
#include "tarnolite/engine/cmd/recovery.hpp"
#include "tarnolite/engine/cmd/typecmd.hpp"

namespace tarnolite_engine::cmd {

namespace {

using GroupSpecs = std::vector<CommandSpec> (*)();

constexpr GroupSpecs BUILT_GROUPS[] = {
    help::specs,
    edit::specs,
    newdoc::specs,
    docmenu::specs,
    fileio::load::specs,
    recovery::specs,
    fileio::save::specs,
    fileio::export_::specs,
    fileinfo::specs,
    colormgmt::specs,
    fonts::specs,
    create::specs,
    typecmd::specs,
};

}  // namespace

std::vector<CommandSpec> built_group_specs() {
    std::vector<CommandSpec> out;
    for (GroupSpecs specs : BUILT_GROUPS) {
        std::vector<CommandSpec> group = specs();
        out.insert(out.end(), group.begin(), group.end());
    }
    return out;
}

}  // namespace tarnolite_engine::cmd
