// The colour model of every gradient (a kind and an ordered list of stops),
// its placement on an object (GradientGeom) and the gradient paint that fills
// and strokes hold. All records are plain values: copies are deep, equality is
// field by field with floats compared by value (a NaN never equals anything).
//
// Coordinates are document points with y pointing down; an angle of 90
// degrees points up on the page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/color/color.hpp"
#include "tarnolite/color/freeform.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_color::gradient {

enum class GradientKind : std::uint8_t { Linear, Radial, Freeform };

// "linear", "radial" or "freeform", ASCII letters in any case, whole text only.
std::optional<GradientKind> parse_gradient_kind(std::string_view text);
// "Linear", "Radial" or "Freeform": the capitalised name shown to users and
// written in JSON.
std::string_view gradient_kind_name(GradientKind kind);

struct GradientStop {
    // Nominally 0..1; the record does not clamp it.
    float offset = 0.0f;
    // Kept in its own colour model.
    Color color{};
    float opacity = 1.0f;
    // Where, between this stop and the next, the two colours mix half and
    // half, as a fraction of that interval.
    float midpoint = 0.5f;
    // The colour swatch the stop is linked to, by name.
    std::optional<std::string> swatch{};
    // Tint of the linked swatch; 1 for full strength or no link.
    float tint = 1.0f;

    bool operator==(const GradientStop&) const = default;

    // {"offset", "color", "opacity", "midpoint"}, then "swatch" when linked
    // and "tint" when not exactly 1.
    void serialize(tarnolite_json::Writer& w) const;
    [[nodiscard]] static tarnolite_json::Result<GradientStop> deserialize(tarnolite_json::ValueRef v);
};

struct Gradient {
    GradientKind kind = GradientKind::Linear;
    // Any order and any count is accepted by every operation.
    std::vector<GradientStop> stops{};

    bool operator==(const Gradient&) const = default;

    // {"kind", "stops"}; the kind by its capitalised name.
    void serialize(tarnolite_json::Writer& w) const;
    [[nodiscard]] static tarnolite_json::Result<Gradient> deserialize(tarnolite_json::ValueRef v);

    // Linear from white at offset 0 to black at offset 1.
    static Gradient standard();

    // The colour and opacity at offset `at`, with the left stop's midpoint
    // shaping each interval. Before the first and after the last stop the
    // stop's own colour (in its own model); between two stops an RGB mix.
    struct Sample {
        Color color{};
        float opacity = 1.0f;
    };
    Sample sample(float at) const;
};

// The placement of a linear or radial gradient in the painted object's space.
struct GradientGeom {
    // Offset 0 of a linear gradient; the centre of a radial one's ellipse.
    tarnolite_geom::Point start{};
    // Offset 1 of a linear gradient; a radial one's end of the first semi-axis.
    tarnolite_geom::Point end{};
    // Radial only: second semi-axis over the first.
    double aspect = 1.0;
    // Radial only: where offset 0 sits; none means the centre.
    std::optional<tarnolite_geom::Point> focal{};

    bool operator==(const GradientGeom&) const = default;

    // {"start", "end", "aspect"}, then "focal" when present.
    void serialize(tarnolite_json::Writer& w) const;
    [[nodiscard]] static tarnolite_json::Result<GradientGeom> deserialize(tarnolite_json::ValueRef v);

    // Maps the geometry into the transform's target space so that every point
    // keeps its offset (linear) or the ellipse follows its image (radial).
    void transform(const tarnolite_geom::Affine& xf, GradientKind kind);

    // The gradient parameter at a point: for a linear gradient the
    // projection on start→end in its units; for a radial one the elliptic
    // distance from the centre in radii, or, with a focal point, the
    // parameter of the circle through the point seen from the focal point.
    // 0 for a degenerate geometry.
    double param_at(GradientKind kind, tarnolite_geom::Point p) const;
};

struct GradientPaint {
    Gradient gradient{};
    // None means unplaced: the gradient is fitted to the bounds of whatever
    // it paints, at `angle`, whenever a placement is needed.
    std::optional<GradientGeom> geom{};
    // Degrees, counter-clockwise as seen on the page.
    double angle = 0.0;
    // The gradient swatch the paint was taken from; not a colour link.
    std::optional<std::string> swatch{};
    // The freeform points and lines, used when the kind is Freeform.
    std::optional<freeform::Freeform> freeform{};

    bool operator==(const GradientPaint&) const = default;

    // The keys "gradient", "geom" (when placed), "angle", "swatch" (when
    // linked) and "freeform" (when present), written into an object the
    // caller has opened: a paint writes them right after its "type".
    void serialize_members(tarnolite_json::Writer& w) const;
    // The same keys as an object of their own.
    void serialize(tarnolite_json::Writer& w) const;
    // From an object holding those keys (others are ignored) or from an
    // array of the five fields in order.
    [[nodiscard]] static tarnolite_json::Result<GradientPaint> deserialize(tarnolite_json::ValueRef v);

    // The stored geometry, or the one fitted to `bounds` at `angle`.
    GradientGeom resolve(const tarnolite_geom::Rect& bounds) const;
    // Stores the fitted geometry when there is none, and seeds the points of
    // a freeform paint that has none. A placed paint is left as it is.
    void pin(const tarnolite_geom::Rect& bounds);
    // The paint's own freeform when it has a point; otherwise points seeded
    // over `bounds` (not stored), keeping the mode of a pointless freeform.
    freeform::Freeform freeform_on(const tarnolite_geom::Rect& bounds) const;
    // Takes the freeform over and makes the stops stand for its colours.
    void set_freeform(freeform::Freeform value);
};

}  // namespace tarnolite_color::gradient
