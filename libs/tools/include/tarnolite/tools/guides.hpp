// Construction guides: the angles drawing gestures snap to.
#pragma once

#include <string_view>
#include <vector>

namespace tarnolite_tools::guides {

// The angles, in degrees, of the construction-guide preference text,
// compared byte for byte; an unknown text gives 0, 45, 90 and 135.
std::vector<double> construction_angles(std::string_view preference);

}  // namespace tarnolite_tools::guides
