#include "tarnolite/tools/pointer_event.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace tarnolite_tools {

namespace {

// The member as a finite number, or none.
std::optional<double> finite_member(const nlohmann::json& event, const char* key) {
    if (!event.is_object()) return std::nullopt;
    const auto it = event.find(key);
    if (it == event.end() || !it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

float PointerEvent::json_pressure(const nlohmann::json& event) {
    const auto v = finite_member(event, "pressure");
    if (!v) return 1.0f;
    return static_cast<float>(std::clamp(*v, 0.0, 1.0));
}

double PointerEvent::json_hold(const nlohmann::json& event) {
    const auto v = finite_member(event, "holdMs");
    if (!v) return 0.0;
    return std::clamp(*v, 0.0, 60'000.0) / 1000.0;
}

}  // namespace tarnolite_tools
