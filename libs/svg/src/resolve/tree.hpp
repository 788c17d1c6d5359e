// The resolved SVG tree: the document reduced to groups, paths, images and
// text, with styles, references, units and inheritance worked out. Numbers
// are single precision, as the tree is a drawing description and not an
// editing one. Nothing is optimised away: empty and single-child groups stay,
// unpainted paths stay, so the importer finds what it looks for by position.
//
// Paint servers, clip paths, masks and filters are shared: every paint that
// uses one gradient element (in user-space units) holds the same object, and
// the importer keys its own records by that identity. Object-bounding-box
// units are folded into the server's transform, one object per painted
// element.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_svg::tree {

struct Transform {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float e = 0.0f;
    float f = 0.0f;

    static Transform from(const tarnolite_geom::Affine& m) {
        return {static_cast<float>(m.a), static_cast<float>(m.b), static_cast<float>(m.c),
                static_cast<float>(m.d), static_cast<float>(m.e), static_cast<float>(m.f)};
    }
    tarnolite_geom::Affine affine() const { return {a, b, c, d, e, f}; }
    bool is_identity() const { return a == 1.0f && b == 0.0f && c == 0.0f && d == 1.0f && e == 0.0f && f == 0.0f; }
    bool operator==(const Transform&) const = default;
};

enum class BlendMode : std::uint8_t {
    Normal, Multiply, Screen, Overlay, Darken, Lighten, ColorDodge, ColorBurn,
    HardLight, SoftLight, Difference, Exclusion, Hue, Saturation, Color, Luminosity,
};

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Color&) const = default;
};

enum class Spread : std::uint8_t { Pad, Reflect, Repeat };

struct Stop {
    float offset = 0.0f;
    Color color;
    float opacity = 1.0f;
};

struct LinearGradient {
    std::string id;
    float x1 = 0.0f, y1 = 0.0f, x2 = 1.0f, y2 = 0.0f;
    Transform transform;
    Spread spread = Spread::Pad;
    std::vector<Stop> stops;
};

struct RadialGradient {
    std::string id;
    float cx = 0.5f, cy = 0.5f, r = 0.5f, fx = 0.5f, fy = 0.5f, fr = 0.0f;
    Transform transform;
    Spread spread = Spread::Pad;
    std::vector<Stop> stops;
};

struct Group;

struct Pattern {
    std::string id;
    Transform transform;
    // The tile in pattern space.
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    // The content, in tile space (origin at the tile's top-left corner).
    std::shared_ptr<const Group> root;
};

struct Paint {
    std::variant<Color, std::shared_ptr<const LinearGradient>, std::shared_ptr<const RadialGradient>,
                 std::shared_ptr<const Pattern>>
        value;
};

enum class FillRule : std::uint8_t { NonZero, EvenOdd };
enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, MiterClip, Round, Bevel };

struct Fill {
    Paint paint;
    float opacity = 1.0f;
    FillRule rule = FillRule::NonZero;
};

struct Stroke {
    Paint paint;
    float width = 1.0f;
    float opacity = 1.0f;
    float miter_limit = 4.0f;
    float dash_offset = 0.0f;
    std::optional<std::vector<float>> dash_array;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
};

enum class PaintOrder : std::uint8_t { FillAndStroke, StrokeAndFill };

// An outline: verbs with their points, single precision.
struct Outline {
    enum class Verb : std::uint8_t { Move, Line, Quad, Cubic, Close };
    std::vector<Verb> verbs;
    std::vector<float> coords;

    static Outline from(const tarnolite_geom::BezPath& path);
    // Every point mapped by the transform, in double precision.
    tarnolite_geom::BezPath to_bezpath(const tarnolite_geom::Affine& m) const;
    std::optional<tarnolite_geom::Rect> bounds() const;
    std::size_t segment_count() const { return verbs.size(); }
};

struct Path {
    std::string id;
    bool visible = true;
    std::optional<Fill> fill;
    std::optional<Stroke> stroke;
    PaintOrder paint_order = PaintOrder::FillAndStroke;
    std::shared_ptr<const Outline> data;
};

enum class RasterKind : std::uint8_t { Jpeg, Png, Gif, Webp };

struct RasterData {
    RasterKind kind = RasterKind::Png;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

struct ResolvedTree;

struct Image {
    std::string id;
    bool visible = true;
    // The image box in the image's own user space, at the origin.
    float width = 0.0f;
    float height = 0.0f;
    std::variant<RasterData, std::shared_ptr<const ResolvedTree>> data;
};

struct Text {
    std::string id;
};

struct ClipPath {
    std::string id;
    Transform transform;
    std::shared_ptr<const ClipPath> clip_path;
    std::shared_ptr<const Group> root;
};

enum class MaskKind : std::uint8_t { Luminance, Alpha };

struct Mask {
    std::string id;
    MaskKind kind = MaskKind::Luminance;
    tarnolite_geom::Rect rect;
    std::shared_ptr<const Mask> mask;
    std::shared_ptr<const Group> root;
};

// ---- filters

struct Input {
    enum class Kind : std::uint8_t { SourceGraphic, SourceAlpha, Reference, Unsupported };
    Kind kind = Kind::SourceGraphic;
    std::string name;
};

struct TransferFunction {
    enum class Kind : std::uint8_t { Identity, Table, Discrete, Linear, Gamma };
    Kind kind = Kind::Identity;
    std::vector<float> values;
    float slope = 1.0f, intercept = 0.0f;
    float amplitude = 1.0f, exponent = 1.0f, offset = 0.0f;
};

namespace fe {
struct GaussianBlur {
    Input input;
    float sx = 0.0f, sy = 0.0f;
};
struct Offset {
    Input input;
    float dx = 0.0f, dy = 0.0f;
};
struct Flood {
    Color color;
    float opacity = 1.0f;
};
struct DropShadow {
    Input input;
    float dx = 2.0f, dy = 2.0f, sx = 2.0f, sy = 2.0f;
    Color color;
    float opacity = 1.0f;
};
struct ColorMatrix {
    enum class Kind : std::uint8_t { Matrix, Saturate, HueRotate, LuminanceToAlpha };
    Input input;
    Kind kind = Kind::Matrix;
    std::vector<float> values;
};
struct ComponentTransfer {
    Input input;
    TransferFunction r, g, b, a;
};
struct Composite {
    enum class Operator : std::uint8_t { Over, In, Out, Atop, Xor, Arithmetic };
    Input input, input2;
    Operator op = Operator::Over;
};
struct Merge {
    std::vector<Input> inputs;
};
// A kind the importer does not read (blend, lighting, turbulence, ...).
struct Other {
    std::string name;
};
}  // namespace fe

struct Primitive {
    std::string result;
    std::variant<fe::GaussianBlur, fe::Offset, fe::Flood, fe::DropShadow, fe::ColorMatrix, fe::ComponentTransfer,
                 fe::Composite, fe::Merge, fe::Other>
        kind;
};

struct Filter {
    std::string id;
    std::vector<Primitive> primitives;
};

// ---- nodes

struct Node;

struct Group {
    std::string id;
    Transform transform;
    float opacity = 1.0f;
    BlendMode blend = BlendMode::Normal;
    bool isolate = false;
    std::shared_ptr<const ClipPath> clip_path;
    std::shared_ptr<const Mask> mask;
    std::vector<std::shared_ptr<const Filter>> filters;
    std::vector<Node> children;
};

struct Node {
    std::variant<Group, Path, Image, Text> value;

    const Group* group() const { return std::get_if<Group>(&value); }
    const Path* path() const { return std::get_if<Path>(&value); }
    const Image* image() const { return std::get_if<Image>(&value); }
    const std::string& id() const;
};

struct ResolvedTree {
    float width = 100.0f;
    float height = 100.0f;
    Group root;
};

}  // namespace tarnolite_svg::tree
