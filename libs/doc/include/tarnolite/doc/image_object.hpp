// The payload of an image node: the key of its pixels in the document's image
// table, its pixel frame and the map of that frame into the document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tarnolite/doc/links.hpp"
#include "tarnolite/geom/affine.hpp"

namespace tarnolite_doc::node {

struct ImageObject {
    std::string key;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Maps the pixel rectangle (0, 0)-(width, height) into the document.
    tarnolite_geom::Affine xf;
    std::optional<links::LinkInfo> link;
    links::PlacementOptions placement;

    bool operator==(const ImageObject&) const = default;
};

}  // namespace tarnolite_doc::node
