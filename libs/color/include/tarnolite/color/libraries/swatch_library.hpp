// A swatch library: a name, loose swatches and colour groups, as the
// built-in libraries, palette files and the library registry hold them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/color/swatch.hpp"

namespace tarnolite_color::libraries {

struct SwatchLibrary {
    std::string name{};
    std::vector<swatch::Swatch> swatches{};
    std::vector<swatch::SwatchGroup> groups{};

    bool operator==(const SwatchLibrary&) const = default;

    // Loose swatches plus every group's swatches.
    std::size_t len() const;
    // Loose swatches first, then each group's, in order.
    std::vector<const swatch::Swatch*> iter() const;
    const swatch::SwatchGroup* group(std::string_view name) const;
    const swatch::Swatch* swatch(std::string_view name) const;
};

}  // namespace tarnolite_color::libraries
