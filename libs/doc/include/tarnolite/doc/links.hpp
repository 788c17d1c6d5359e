// Linked-file records and the options by which art read again from a file
// takes the old object's place; the walk that reports image objects.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tarnolite/doc/node_fwd.hpp"

namespace tarnolite_doc::node {
struct ImageObject;
}

namespace tarnolite_doc::links {

struct LinkInfo {
    std::string path;
    std::optional<std::string> relative;
    // milliseconds since 1970
    std::optional<std::uint64_t> modified;
    std::optional<std::uint64_t> size;
    std::optional<std::string> hash;
    std::optional<std::uint32_t> page;

    bool operator==(const LinkInfo&) const = default;
};

enum class Preserve : std::uint8_t { Transforms, Bounds, FileDimensions, Fit, Fill };
enum class Align : std::uint8_t { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct PlacementOptions {
    Preserve preserve = Preserve::Bounds;
    Align align = Align::Center;
    bool clip = false;

    bool operator==(const PlacementOptions&) const = default;
};

// Calls `visit` with every image object of the node, of its opacity-mask art
// and of its subtree, in pre-order.
void walk_all(const node::Node& node, const std::function<void(const node::ImageObject&)>& visit);

}  // namespace tarnolite_doc::links
