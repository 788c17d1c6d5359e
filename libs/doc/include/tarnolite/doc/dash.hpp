// How a stroke is broken into dashes and gaps. The record checks nothing: any
// pattern can be stored, and `is_dashed` decides whether it draws dashes.
#pragma once

#include <vector>

namespace tarnolite_doc::appearance {

struct Dash {
    // Dash, gap, dash, gap, ... lengths in points, starting with a dash.
    std::vector<double> pattern;
    // The distance into the pattern at which the path starts; only for exact
    // dashes (align_corners false).
    double offset = 0.0;
    // Dashes fitted to corners and path ends, whole periods between them.
    bool align_corners = false;

    // Numbers by numeric equality: a NaN never equals, 0 equals -0.
    bool operator==(const Dash&) const = default;

    // True when the pattern is not empty, every entry is a finite number of
    // at least 0 and one entry is above 0. Offset and corner alignment play
    // no part.
    bool is_dashed() const;
};

}  // namespace tarnolite_doc::appearance
