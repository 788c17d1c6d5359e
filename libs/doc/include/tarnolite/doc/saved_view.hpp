// A named view of the canvas: the point at the window's centre, zoom and rotation.
#pragma once

#include <string>

#include "tarnolite/geom/point.hpp"

namespace tarnolite_doc {

struct SavedView {
    std::string name;
    tarnolite_geom::Point center;
    // 1 = 100%
    double zoom = 1.0;
    double rotation = 0.0;

    bool operator==(const SavedView&) const = default;
};

}  // namespace tarnolite_doc
