// The SVG attribute syntaxes: numbers, lengths and their lists, colours,
// paints, transform lists, path data (arcs become cubic curves), view boxes,
// aspect-ratio rules and paint order. Every parser takes the whole value and
// answers nothing when it does not read; path data keeps what precedes an
// error, as SVG asks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/bez_path.hpp"

namespace tarnolite_svg::syntax {

// A cursor over an attribute value.
class Stream {
public:
    explicit Stream(std::string_view s) : m_s(s) {}
    bool at_end() const { return m_pos >= m_s.size(); }
    std::size_t pos() const { return m_pos; }
    std::string_view rest() const { return m_s.substr(m_pos); }
    char peek() const { return at_end() ? '\0' : m_s[m_pos]; }
    void advance(std::size_t n = 1) { m_pos = std::min(m_s.size(), m_pos + n); }
    void set_pos(std::size_t pos) { m_pos = std::min(m_s.size(), pos); }
    bool consume(char c);
    bool consume(std::string_view word);
    // XML white space: space, tab, line feed, carriage return.
    void skip_spaces();
    // White space, at most one comma, white space.
    void skip_comma_spaces();
    // An SVG number; the stream does not move when there is none.
    std::optional<double> number();
    // A number followed by optional white space and one optional comma.
    std::optional<double> list_number();
    // An ASCII identifier run (letters, digits, '-', '_').
    std::string_view ident();

private:
    std::string_view m_s;
    std::size_t m_pos = 0;
};

// Whether the whole value (surrounding white space allowed) is one number.
std::optional<double> parse_number(std::string_view s);
// A list of numbers separated by white space or commas; nothing on error.
std::optional<std::vector<double>> parse_number_list(std::string_view s);

enum class Unit : std::uint8_t { None, Em, Ex, Px, In, Cm, Mm, Pt, Pc, Percent };

struct Length {
    double number = 0.0;
    Unit unit = Unit::None;
    bool operator==(const Length&) const = default;
};
bool is_physical(Unit unit);

// One length taken from the stream (number then unit).
std::optional<Length> length(Stream& s);
// The whole value (trimmed) as one length.
std::optional<Length> parse_length(std::string_view s);
// Lengths separated by white space or commas; nothing on error.
std::optional<std::vector<Length>> parse_length_list(std::string_view s);

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    bool operator==(const Rgba&) const = default;
};
// A colour from the stream: a name, #rgb, #rgba, #rrggbb, #rrggbbaa,
// rgb()/rgba(), hsl()/hsla(), transparent. Not currentColor.
std::optional<Rgba> color(Stream& s);
std::optional<Rgba> parse_color(std::string_view s);

enum class PaintKind : std::uint8_t { None, CurrentColor, Color, Url, ContextFill, ContextStroke, Inherit };

// What stands in for a paint-server reference that does not resolve.
struct PaintFallback {
    PaintKind kind = PaintKind::None;  // None, CurrentColor or Color
    Rgba color;
};

struct Paint {
    PaintKind kind = PaintKind::None;
    Rgba color;
    // For Url: the fragment after "#" (empty for a reference outside the
    // document).
    std::string url;
    std::optional<PaintFallback> fallback;
};
std::optional<Paint> parse_paint(std::string_view s);

// A transform list; nothing on a syntax error.
std::optional<tarnolite_geom::Affine> parse_transform(std::string_view s);

// Path data into elements (move, line, quadratic, cubic, close); arcs
// become cubic curves. What precedes an error is kept.
tarnolite_geom::BezPath parse_path(std::string_view s);
// The same, and whether the data read to its end without error.
tarnolite_geom::BezPath parse_path_checked(std::string_view s, bool& complete);
// A points list of a polyline or polygon (pairs; an odd last number is dropped).
std::vector<tarnolite_geom::Point> parse_points(std::string_view s);
// Appends the cubic curves of an elliptical arc from `from` (SVG's endpoint
// parameters).
void arc_to_cubics(tarnolite_geom::Point from, double rx, double ry, double x_axis_rotation_deg, bool large_arc,
                   bool sweep, tarnolite_geom::Point to, tarnolite_geom::BezPath& out);

struct ViewBox {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
};
// Four numbers with a positive width and height.
std::optional<ViewBox> parse_view_box(std::string_view s);

enum class Align : std::uint8_t { None, XMinYMin, XMidYMin, XMaxYMin, XMinYMid, XMidYMid, XMaxYMid, XMinYMax, XMidYMax, XMaxYMax };
struct AspectRatio {
    Align align = Align::XMidYMid;
    bool slice = false;
};
std::optional<AspectRatio> parse_aspect_ratio(std::string_view s);
// The transform that maps the view box into a viewport of the given size
// at the origin.
tarnolite_geom::Affine view_box_transform(const ViewBox& vb, const AspectRatio& ar, double width, double height);

// Whether the stroke is painted before the fill.
std::optional<bool> parse_paint_order_stroke_first(std::string_view s);

}  // namespace tarnolite_svg::syntax
