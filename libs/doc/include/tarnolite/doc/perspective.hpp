// A node's attachment to a perspective-grid plane.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "tarnolite/geom/projective.hpp"

namespace tarnolite_doc::perspective {

struct PerspectiveAttachment {
    std::string plane;
    double depth = 0.0;
    // Nine numbers of a 3×3 homography, row by row: flat art to the page.
    std::optional<std::array<double, 9>> projection;
    // Set while attached text is edited flat; never stored in files.
    bool flat_editing = false;

    // The valid homography while the attachment projects (present, not being
    // edited flat, finite and not singular).
    std::optional<tarnolite_geom::projective::Homography> active_projection() const;

    bool operator==(const PerspectiveAttachment&) const = default;
};

}  // namespace tarnolite_doc::perspective
