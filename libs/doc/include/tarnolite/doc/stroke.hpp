// The stroke item of an appearance (twenty fields) and its small value types:
// caps, joins, alignment, arrowhead alignment and gradient-on-stroke mode.
// The item is a plain value: copies are deep, equality compares every field
// exactly (a NaN never equals, 0 equals -0) so that any difference, even one
// that does not change the drawing, tells two items apart.
//
// How far a stroke paints beyond its path: `reach` (one conservative distance)
// and `bounds_on` (a tight box along a concrete path); whether a point hits
// it: `hits`. All are pure and never fail.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/color/paint.hpp"
#include "tarnolite/doc/arrowhead.hpp"
#include "tarnolite/doc/dash.hpp"
#include "tarnolite/doc/effect.hpp"
#include "tarnolite/doc/width_profile.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::appearance {

// The first variant of each is the stroke item's default.
enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };
enum class StrokeAlign : std::uint8_t { Center, Inside, Outside };
enum class ArrowAlign : std::uint8_t { Extend, Tip };
enum class StrokeGradientMode : std::uint8_t { Within, Along, Across };

// The JSON names, exactly as the variants are declared.
std::string_view line_cap_name(LineCap v);
std::string_view line_join_name(LineJoin v);
std::string_view stroke_align_name(StrokeAlign v);
std::string_view arrow_align_name(ArrowAlign v);
std::string_view stroke_gradient_mode_name(StrokeGradientMode v);

// The command word of a gradient mode: "within", "along" or "across", ASCII
// letters in any case, whole text only (no trimming, no abbreviation).
std::optional<StrokeGradientMode> parse_stroke_gradient_mode(std::string_view text);

// An end of a stroke: its start (0) or its end (1).
enum class StrokeEnd : std::uint8_t { Start = 0, End = 1 };

struct StrokeLayer {
    tarnolite_color::Paint paint;
    double width = 1.0;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    // A multiple of the width.
    double miter_limit = 10.0;
    StrokeAlign align = StrokeAlign::Center;
    std::optional<Dash> dash;
    std::optional<Arrowhead> start_arrow;
    std::optional<Arrowhead> end_arrow;
    // Start and end arrowhead sizes in percent of the natural size.
    std::array<double, 2> arrow_scale{100.0, 100.0};
    std::optional<WidthProfile> profile;
    // A brush of the document's brush library (or of the built-in set).
    std::optional<std::string> brush;
    float opacity = 1.0f;
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Normal;
    bool visible = true;
    std::vector<Effect> effects;
    ArrowAlign arrow_align = ArrowAlign::Extend;
    bool overprint = false;
    StrokeGradientMode gradient_mode = StrokeGradientMode::Within;
    std::optional<PressureProfile> pressure;

    // A stroke with this paint and width, every other field at its default.
    static StrokeLayer with(tarnolite_color::Paint paint, double width);

    bool operator==(const StrokeLayer&) const = default;

    // ---- reach and bounds
    // width ÷ 2 + 4.6 × the arrowhead size (width × scale ÷ 100, at least
    // 0.25) when that end has an arrowhead; 0 otherwise.
    double head_reach(StrokeEnd end) const;
    // The largest width factor of the profile (at least 0); 1 without a
    // profile or without points.
    double profile_max() const;
    // How far the item may paint beyond its path's geometric bounds in any
    // direction: never less than what it paints.
    double reach() const;
    // The bounds of what the item paints along `path`, whose geometric bounds
    // are `geometric`: grown by the widest band, extended by miter tips,
    // square-cap corners and arrowhead boxes.
    tarnolite_geom::Rect bounds_on(const tarnolite_geom::BezPath& path, const tarnolite_geom::Rect& geometric) const;

    // ---- hit testing
    // Whether `p` lies within `tolerance` of what the item paints along
    // `path`; `rule` tells the inside of the path for aligned strokes.
    bool hits(const tarnolite_geom::BezPath& path, tarnolite_geom::path::FillRule rule, tarnolite_geom::Point p,
              double tolerance) const;

    // ---- JSON: the body of a "stroke" appearance item (appearance_json.hpp)
    // From an object of the keys or an array of the fields by position.
    [[nodiscard]] static tarnolite_json::Result<StrokeLayer> deserialize(tarnolite_json::ValueRef v);
};

}  // namespace tarnolite_doc::appearance
