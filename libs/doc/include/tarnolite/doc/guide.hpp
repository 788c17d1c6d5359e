// Ruler guides and the document grid.
#pragma once

#include <cstdint>
#include <optional>

namespace tarnolite_doc {

struct Guide {
    // true: the line x = pos; false: the line y = pos.
    bool vertical = false;
    double pos = 0.0;
    // The id of the artboard the guide belongs to; none for a canvas guide.
    std::optional<std::uint32_t> artboard;

    bool operator==(const Guide&) const = default;
};

struct GridPrefs {
    double spacing = 72.0;
    std::uint32_t subdivisions = 8;

    bool operator==(const GridPrefs&) const = default;
};

}  // namespace tarnolite_doc
