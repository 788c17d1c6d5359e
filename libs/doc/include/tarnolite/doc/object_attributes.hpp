// The Attributes panel's data of an object: centre display, image-map shape,
// URL, note and named text values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnolite_doc::node {

enum class ImageMap : std::uint8_t { None, Rectangle, Polygon };

struct ObjectAttributes {
    std::optional<bool> show_center;
    ImageMap image_map = ImageMap::None;
    std::string url;
    std::string note;
    std::vector<std::pair<std::string, std::string>> data;

    bool operator==(const ObjectAttributes&) const = default;
};

}  // namespace tarnolite_doc::node
