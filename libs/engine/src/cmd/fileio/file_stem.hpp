// File names and their stems, as titles and default names show them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnolite_engine::cmd::fileio {

// The last component of a path ("/a/b/Plan.tarnolite" gives "Plan.tarnolite");
// trailing separators are ignored; none for an empty path, a root or "..".
std::optional<std::string> file_name(std::string_view path);

// The name without its last extension: "Plan.tarnolite" gives "Plan",
// "a.tar.gz" gives "a.tar"; a name without a dot, or whose only dot leads
// (".profile"), stays whole.
std::string file_stem(std::string_view name);

}  // namespace tarnolite_engine::cmd::fileio
