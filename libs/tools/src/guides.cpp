#include "tarnolite/tools/guides.hpp"

namespace tarnolite_tools::guides {

std::vector<double> construction_angles(std::string_view preference) {
    if (preference == "90\u00B0 & 45\u00B0 & 30\u00B0 Angles") return {0, 30, 45, 60, 90, 120, 135, 150};
    if (preference == "30\u00B0 Angles") return {30, 60, 120, 150};
    if (preference == "45\u00B0 Angles") return {45, 135};
    if (preference == "60\u00B0 Angles") return {60, 120};
    if (preference == "90\u00B0 Angles") return {0, 90};
    return {0, 45, 90, 135};
}

}  // namespace tarnolite_tools::guides
