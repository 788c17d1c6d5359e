#include "cmd/command_groups.hpp"

#include <set>
#include <unordered_map>

#include <fmt/format.h>

#include "cmd/catalogue_data.hpp"
#include "cmd/check_table.hpp"

namespace tarnolite_engine::cmd {

namespace {

constexpr const CommandGroup* BUILT_GROUPS[] = {
    &help::COMMANDS,     &edit::COMMANDS,   &newdoc::COMMANDS, &docmenu::COMMANDS,
    &recovery::COMMANDS, &fileio::COMMANDS, &colormgmt::COMMANDS, &fonts::COMMANDS,
    &create::COMMANDS,   &typecmd::COMMANDS, &select::COMMANDS, &object::COMMANDS, &menucmds::COMMANDS,
    &docinfo::COMMANDS,  &docsetup::COMMANDS, &path::COMMANDS, &pathops::COMMANDS, &cut::COMMANDS,
    &clipboard::COMMANDS,
};

}  // namespace

std::span<const CommandGroup* const> built_groups() { return BUILT_GROUPS; }

std::vector<std::string> group_faults(std::span<const CommandGroup* const> groups) {
    std::unordered_map<std::string_view, const CatalogueRecord*> rows;
    for (const CatalogueRecord& row : catalogue_records()) rows.emplace(row.id, &row);

    std::vector<std::string> faults;
    std::set<std::string_view> names;
    std::set<std::string_view> given;
    for (const CommandGroup* group : groups) {
        if (!names.insert(group->name).second) {
            faults.push_back(fmt::format("group `{}` is listed twice", group->name));
            continue;
        }
        auto take = [&](std::string_view id, bool built) {
            const auto it = rows.find(id);
            if (it == rows.end()) {
                faults.push_back(fmt::format("group `{}`: `{}` has no catalogue row", group->name, id));
                return;
            }
            const CatalogueRecord& row = *it->second;
            if (row.group != group->name) {
                faults.push_back(fmt::format("group `{}`: `{}` is a row of group `{}`", group->name, id, row.group));
            }
            if (!given.insert(id).second) faults.push_back(fmt::format("group `{}`: `{}` is given twice", group->name, id));
            if (built && !find_check(row.check)) {
                faults.push_back(fmt::format("group `{}`: `{}` names the check `{}`, which the check table lacks",
                                             group->name, id, row.check));
            }
        };
        for (const GroupHandler& entry : group->handlers) {
            if (!entry.run) faults.push_back(fmt::format("group `{}`: `{}` has no handler", group->name, entry.id));
            take(entry.id, true);
        }
        for (std::string_view id : group->later) take(id, false);
        for (const CatalogueRecord& row : catalogue_records()) {
            if (row.group == group->name && !given.contains(row.id)) {
                faults.push_back(
                    fmt::format("group `{}`: `{}` has neither a handler nor a place in `later`", group->name, row.id));
            }
        }
    }
    return faults;
}

}  // namespace tarnolite_engine::cmd
