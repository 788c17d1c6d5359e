// The styles a face offers: its default style and one per distinct named
// instance of a variable face.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tarnolite/text/font_names.hpp"
#include "tarnolite/text/sfnt.hpp"

namespace tarnolite_text::fontdb {

// (axis tag, user-space value).
using Variation = std::pair<sfnt::Tag, float>;

struct FaceStyle {
    // Typographic family (name ID 16), else the family (1).
    std::string family;
    // Typographic style (17), else the style (2), else "Regular"; a named
    // instance's name.
    std::string style;
    FaceKeys keys;
    // A named instance's axis values, one per axis; empty for the default style.
    std::vector<Variation> variations;
    // The family name in the font's own (non-English) language.
    std::optional<std::string> local_family;
    // A named instance's weight-axis value, clamped to 1..1000.
    std::optional<float> weight;
    bool italic = false;
    bool operator==(const FaceStyle&) const = default;
};

// At most this many named instances are visited per face, and faces with
// more axes than MAX_AXES offer no instances.
inline constexpr std::size_t MAX_INSTANCES = 512;
inline constexpr std::size_t MAX_AXES = 64;

// The face's default style, then its named-instance styles in axis-table
// order; empty when the face has no family name. Reads only the name and
// axis tables, so it works on a face assembled from those alone.
std::vector<FaceStyle> face_styles(const sfnt::Face& face);

}  // namespace tarnolite_text::fontdb
