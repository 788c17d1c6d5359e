// The help commands: the addresses of the maker's web presence, for the Help
// menu and for agents that want to point a user there. They open nothing,
// read no document and change nothing.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_engine::cmd::help {

// The maker's site, its root with no path.
inline constexpr std::string_view SITE_ADDRESS = "https://morvaxe.com";
// The site address followed by "/contact".
std::string contact_address();

// {"url": address}
nlohmann::json url(std::string address);

}  // namespace tarnolite_engine::cmd::help
