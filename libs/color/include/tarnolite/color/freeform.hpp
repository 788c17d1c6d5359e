// Freeform gradients: colour points placed anywhere over an object, optionally
// joined by colour lines. The record lives inside a gradient paint whose
// gradient kind is Freeform. Positions are in the coordinate space of the
// painted object's geometry (document points for ordinary objects).
//
// The record does not enforce its invariants (every line index names a point,
// lines have two indices or more); every operation tolerates records that
// break them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "tarnolite/color/color.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_color::gradient {
struct Gradient;
struct GradientStop;
}  // namespace tarnolite_color::gradient

namespace tarnolite_color::freeform {

// How the gradient tool adds new colour: as separate points or along lines.
enum class FreeformMode : std::uint8_t { Points, Lines };

// "points" or "lines", compared case-insensitively (ASCII), whole text only.
std::optional<FreeformMode> parse_freeform_mode(std::string_view text);
// The lower-case name, "points" or "lines".
std::string_view freeform_mode_name(FreeformMode mode);

struct FreeformPoint {
    tarnolite_geom::Point at{};
    Color color{};
    // Nominally 0..1; not clamped when stored.
    float opacity = 1.0f;
    // Radius of pure colour as a fraction of half the longer side of the
    // object's box; clamped to 0..1 only when a colour field is built.
    float spread = 0.0f;

    // Floats by value: a NaN never equals, -0 equals +0.
    bool operator==(const FreeformPoint&) const = default;

    // {"at", "color", "opacity", "spread"}, every key always written.
    void serialize(tarnolite_json::Writer& w) const;
    [[nodiscard]] static tarnolite_json::Result<FreeformPoint> deserialize(tarnolite_json::ValueRef v);
};

// The predicate telling which positions lie on the painted area.
using PaintedTest = std::function<bool(tarnolite_geom::Point)>;

struct Freeform {
    std::vector<FreeformPoint> points{};
    // Each line runs through its points (indices into `points`) in order.
    std::vector<std::vector<std::size_t>> lines{};
    FreeformMode mode = FreeformMode::Points;

    bool operator==(const Freeform&) const = default;

    // {"points"}, then "lines" when there are any and "mode" in lines mode.
    void serialize(tarnolite_json::Writer& w) const;
    [[nodiscard]] static tarnolite_json::Result<Freeform> deserialize(tarnolite_json::ValueRef v);

    // Seeds 4, 6 or 8 points over `box` in serpentine grid order, moves the
    // seeds outside the painted area onto it, and colours them along
    // `gradient`. The result has no lines and the points mode.
    static Freeform auto_seed(const tarnolite_geom::Rect& box, const gradient::Gradient& gradient,
                              const PaintedTest& painted);

    // The stops that stand for the freeform's colours wherever a plain list of
    // stops is needed: white to black without points, the one colour twice
    // with one point, else one stop per point at evenly spread offsets.
    std::vector<gradient::GradientStop> stops() const;

    // Maps every point position; spreads are fractions of the object's size
    // and follow it by themselves.
    void transform(const tarnolite_geom::Affine& xf);
};

}  // namespace tarnolite_color::freeform
