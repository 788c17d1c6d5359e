// The colour profiles assigned to a document.
#pragma once

#include <optional>
#include <string>

namespace tarnolite_doc::profiles {

struct ColorProfiles {
    std::optional<std::string> rgb;
    std::optional<std::string> cmyk;

    bool operator==(const ColorProfiles&) const = default;
};

}  // namespace tarnolite_doc::profiles
