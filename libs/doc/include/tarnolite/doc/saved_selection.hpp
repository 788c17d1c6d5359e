// A named list of objects to select again later, with the rules its names follow.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/doc/node_id.hpp"

namespace tarnolite_doc {

struct SavedSelection {
    std::string name;
    // In the order in which they were selected.
    std::vector<node::NodeId> objects;

    // Trimmed of White_Space and cut to 255 characters; none when nothing remains.
    static std::optional<std::string> clean_name(std::string_view name);
    // "Selection {}" with the lowest number from 1 that no entry carries.
    static std::string default_name(std::span<const SavedSelection> existing);

    bool operator==(const SavedSelection&) const = default;
};

}  // namespace tarnolite_doc
