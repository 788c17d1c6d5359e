#include "tarnolite/color/freeform_field.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_color::freeform {

std::array<float, 4> Field::sample(tarnolite_geom::Point q) const {
    double win = 0.0, wout = 0.0;
    std::array<double, 4> sin{}, sout{};
    for (const auto& s : sources) {
        const double d = q.distance(s.at);
        if (s.radius > d || tolerance >= d) {
            const double w = s.radius - d + tolerance;
            win += w;
            for (int c = 0; c < 4; ++c) sin[c] += w * s.rgba[c];
        } else {
            const double w = 1.0 / ((d - s.radius) * (d - s.radius));
            wout += w;
            for (int c = 0; c < 4; ++c) sout[c] += w * s.rgba[c];
        }
    }
    const bool inside = win > 0.0;
    const double w = inside ? win : wout;
    const auto& sum = inside ? sin : sout;
    if (!std::isfinite(w) || !(w > 0.0)) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {float(sum[0] / w), float(sum[1] / w), float(sum[2] / w), float(sum[3] / w)};
}

Field field_with(const Freeform& freeform, double spread,
                 const std::function<std::array<float, 3>(const Color&)>& convert) {
    Field field;
    field.sources.reserve(freeform.points.size());
    for (const auto& p : freeform.points) {
        const auto rgb = convert(p.color);
        field.sources.push_back(
            {p.at, double(std::clamp(p.spread, 0.0f, 1.0f)) * spread, {rgb[0], rgb[1], rgb[2], p.opacity}});
    }
    field.tolerance = (std::fabs(spread) + 1.0) * 1e-9;
    return field;
}

}  // namespace tarnolite_color::freeform
