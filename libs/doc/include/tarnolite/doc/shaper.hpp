// The record of a live shaper group: the user's edits of its faces and of the
// stroke pieces between them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/geom/point.hpp"

namespace tarnolite_doc::shaper {

struct FaceSelector {
    // Source indices, ascending.
    std::vector<std::uint64_t> sources;
    tarnolite_geom::Point anchor;
    bool operator==(const FaceSelector&) const = default;
};

struct FaceEdit {
    FaceSelector selector;
    bool erase = false;
    bool erase_edges = false;
    std::optional<std::uint64_t> paint_source;
    std::optional<std::uint64_t> merge;
    std::optional<appearance::Appearance> paint;
    bool operator==(const FaceEdit&) const = default;
};

struct EdgeEdit {
    std::uint64_t source = 0;
    std::array<std::vector<std::uint64_t>, 2> sides;
    tarnolite_geom::Point anchor;
    bool erase = false;
    std::optional<appearance::Appearance> paint;
    bool operator==(const EdgeEdit&) const = default;
};

struct ShaperSpec {
    std::vector<FaceEdit> faces;
    std::vector<EdgeEdit> edges;
    bool operator==(const ShaperSpec&) const = default;
};

}  // namespace tarnolite_doc::shaper
