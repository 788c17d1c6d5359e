// Web slices: the options of a slice and the user slices of a document.
#pragma once

#include <cstdint>
#include <string>

#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::slices {

enum class SliceKind : std::uint8_t { Image, NoImage, HtmlText };
enum class CellAlign : std::uint8_t { Default, Left, Center, Right };
enum class CellVAlign : std::uint8_t { Default, Top, Middle, Baseline, Bottom };

struct SliceOptions {
    SliceKind kind = SliceKind::Image;
    std::string name;
    std::string url;
    std::string target;
    std::string message;
    std::string alt;
    std::string text;
    std::string background;
    CellAlign h_align = CellAlign::Default;
    CellVAlign v_align = CellVAlign::Default;
    bool operator==(const SliceOptions&) const = default;
};

struct Slice {
    node::NodeId id;
    tarnolite_geom::Rect rect;
    SliceOptions options;
    bool operator==(const Slice&) const = default;
};

}  // namespace tarnolite_doc::slices
