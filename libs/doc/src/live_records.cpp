#include "tarnolite/doc/gradient_mesh.hpp"
#include "tarnolite/doc/image_blob.hpp"
#include "tarnolite/doc/orient.hpp"
#include "tarnolite/doc/perspective.hpp"
#include "tarnolite/doc/trace_view.hpp"

#include <cmath>

namespace tarnolite_doc {

bool ImageBlob::operator==(const ImageBlob& other) const {
    if (mime != other.mime) return false;
    if (data == other.data) return true;
    if (!data || !other.data) return false;
    return *data == *other.data;
}

namespace live {

std::optional<tarnolite_geom::Rect> GradientMesh::bounds() const {
    std::optional<tarnolite_geom::Rect> box;
    auto add = [&](tarnolite_geom::Point p) { box = box ? box->union_pt(p) : tarnolite_geom::Rect{p.x, p.y, p.x, p.y}; };
    for (const auto& mp : points) {
        add(mp.p);
        for (const auto& h : mp.handles) add(mp.p + h);
    }
    return box;
}

}  // namespace live

namespace perspective {

std::optional<tarnolite_geom::projective::Homography> PerspectiveAttachment::active_projection() const {
    if (flat_editing || !projection) return std::nullopt;
    return tarnolite_geom::projective::Homography::from_array(*projection);
}

}  // namespace perspective

namespace orient {

double transformed_angle(double angle, const tarnolite_geom::Affine& m) {
    constexpr double DEG = 57.29577951308232;
    constexpr double RAD = 0.017453292519943295;
    if (m.a == 1.0 && m.b == 0.0 && m.c == 0.0 && m.d == 1.0) return angle;
    const double t = -angle * RAD;
    const tarnolite_geom::Vec2 v = m.apply_vec({std::cos(t), std::sin(t)});
    const double len = v.hypot();
    if (!std::isfinite(len) || len <= 1e-12) return angle;
    auto reduce = [](double deg) {
        double r = std::fmod(deg, 360.0);
        if (r <= -180.0) r += 360.0;
        if (r > 180.0) r -= 360.0;
        return r;
    };
    double r = reduce(-std::atan2(v.y, v.x) * DEG);
    if (m.b * m.c > m.a * m.d) {
        const double alt = reduce(r + 180.0);
        const double dr = std::fabs(r - angle), da = std::fabs(alt - angle);
        if (std::fabs(dr - da) <= 1e-6) {
            if (std::fabs(alt) < std::fabs(r)) r = alt;
        } else if (da < dr) {
            r = alt;
        }
    }
    if (std::fabs(r - angle) <= 1e-6) return angle;
    if (std::fabs(r) <= 1e-6) return 0.0;
    return r;
}

}  // namespace orient

namespace trace {

std::optional<TraceView> trace_view_from_id(std::string_view id) {
    static constexpr std::pair<std::string_view, TraceView> NAMES[] = {
        {"tracingresult", TraceView::TracingResult},
        {"tracingresultwithoutlines", TraceView::TracingResultWithOutlines},
        {"outlines", TraceView::Outlines},
        {"outlineswithsourceimage", TraceView::OutlinesWithSourceImage},
        {"sourceimage", TraceView::SourceImage},
    };
    std::string lower(id);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const auto& [name, view] : NAMES) {
        if (lower == name) return view;
    }
    return std::nullopt;
}

}  // namespace trace

}  // namespace tarnolite_doc
