// The enabling checks by the names the catalogue table gives them: the
// shared ones bare ("has_doc"), a group's own qualified by the group
// ("recovery::has_store"). Adding a check: define it with its group, then
// add its row to the table in check_table.cpp under the name the catalogue
// rows use.
#pragma once

#include <span>
#include <string_view>

#include "tarnolite/engine/command_spec.hpp"

namespace tarnolite_engine::cmd {

struct NamedCheck {
    std::string_view name;
    EnablingCheck check = nullptr;
};

// The table, in no particular order; each name once.
std::span<const NamedCheck> named_checks();

// The check of that name exactly, or null.
EnablingCheck find_check(std::string_view name);

}  // namespace tarnolite_engine::cmd
