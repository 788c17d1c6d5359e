// What the rasteriser paints with and how it composites: paints (solid,
// linear and two-point radial gradients, images), blend mixes, compositing
// operators, stroke styles, masks and layers.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/render/raster/pixmap.hpp"

namespace tarnolite_render::raster {

// Straight (not premultiplied) colour, components 0..1.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
    bool operator==(const Rgba&) const = default;
};

struct ColorStop {
    float offset = 0.0f;
    Rgba color;
    bool operator==(const ColorStop&) const = default;
};

struct SolidPaint {
    Rgba color;
};

// Colours interpolate in their (non-linear) components and alpha; beyond the
// ends the end colours continue (pad).
struct LinearGradient {
    tarnolite_geom::Point start;
    tarnolite_geom::Point end;
    std::vector<ColorStop> stops;
};

// The circles interpolate from the start circle (t = 0) to the end circle
// (t = 1); where two circles cover a point the larger t wins, and points that
// no circle of non-negative radius reaches stay transparent.
struct RadialGradient {
    tarnolite_geom::Point start_center;
    float start_radius = 0.0f;
    tarnolite_geom::Point end_center;
    float end_radius = 0.0f;
    std::vector<ColorStop> stops;
};

enum class Extend : std::uint8_t { Pad, Repeat };

// Low samples the nearest pixel; medium and high interpolate bilinearly from
// a box-filtered reduction near the drawn scale.
enum class ImageQuality : std::uint8_t { Low, Medium, High };

// Pixel (i, j) of the pixmap covers paint space [i, i + 1] × [j, j + 1].
struct ImagePaint {
    PixmapPtr pixmap;
    Extend extend_x = Extend::Pad;
    Extend extend_y = Extend::Pad;
    ImageQuality quality = ImageQuality::Medium;
    float opacity = 1.0f;
};

using Paint = std::variant<SolidPaint, LinearGradient, RadialGradient, ImagePaint>;

// The blend mixes, in the rasteriser's own order.
enum class Mix : std::uint8_t {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    HardLight,
    SoftLight,
    Difference,
    Exclusion,
    Hue,
    Saturation,
    Color,
    Luminosity,
};

// Porter-Duff operators. Copy replaces the destination under the shape's
// coverage; destination-in clears everything outside the source (within the
// clip), the others leave the destination alone where the source is empty.
// The mix applies to source-over only.
enum class CompOp : std::uint8_t { SourceOver, DestinationOut, DestinationIn, Plus, Copy };

enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };

struct StrokeStyle {
    double width = 1.0;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miter_limit = 4.0;
    // On, off, on, ... in user units; empty for a solid line. A list that is
    // all zeros, negative or not finite draws solid.
    std::vector<double> dashes;
    double dash_offset = 0.0;
};

// One coverage byte per device pixel of the context it is used on, anchored at
// the context's origin; pixels beyond it count as 0.
struct Mask {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> values;
};
using MaskPtr = std::shared_ptr<const Mask>;

using PathPtr = std::shared_ptr<const tarnolite_geom::BezPath>;

// A layer: what is drawn between its push and its pop is composited as one
// image with the operator, mix, opacity and mask, inside the clip path (taken
// with the transform and fill rule in force when the layer is pushed).
struct Layer {
    PathPtr clip;
    CompOp op = CompOp::SourceOver;
    Mix mix = Mix::Normal;
    float opacity = 1.0f;
    MaskPtr mask;
};

}  // namespace tarnolite_render::raster
