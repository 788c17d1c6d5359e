// A text built from the markup and waiting for its placeholder, and the
// slots that hold such texts for one import.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tarnolite/doc/stroke.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_svg::import::text {

// A run's fill and stroke reference indexes into the text's paint references.
using RefPair = std::pair<std::optional<std::size_t>, std::optional<std::size_t>>;

struct PendingText {
    tarnolite_doc::text::TextObject text;
    // One stroke painted under the characters, with its paint reference.
    std::optional<std::pair<tarnolite_doc::appearance::StrokeLayer, std::optional<std::size_t>>> stroke_under;
    std::string id;
    std::vector<RefPair> run_refs;
    std::size_t ref_count = 0;
    // In the text element's user space; at least 1 by 1.
    tarnolite_geom::Rect rect;
    bool non_scaling_stroke = false;
};

struct TextSlots {
    std::string prefix = "tarnolite-text-";
    std::vector<PendingText> pending;
};

}  // namespace tarnolite_svg::import::text
