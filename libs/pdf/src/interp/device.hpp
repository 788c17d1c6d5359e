// The drawing target of the page-content interpreter and what it is handed.
//
// The interpreter calls a Device in painting order. What a device may rely
// on:
//   - before every paint (path, glyph) it sets the soft mask and the blend
//     mode of the graphics state; an image arrives inside a transparency
//     group that carries the state's opacity, blend mode and soft mask
//     (without the soft mask when the image has a mask of its own);
//   - every push of a clip path is matched by one pop when the graphics
//     state that pushed it is restored, and every push of a group by a pop;
//   - a form XObject with a group dictionary arrives as push group, then
//     push clip (its bounding box), its content, pop clip, pop group;
//   - marked-content spans begin and end in content order, each begin with
//     its tag, also inside content hidden by optional content (which paints
//     nothing);
//   - text render modes come as fixed call patterns: 0 fill, 1 stroke, 2
//     fill then stroke, 3 one invisible call, 4 to 6 like 0 to 2 (adding the
//     glyph to the text clip, pushed at the end of the text object), 7 no
//     call.
// Coordinates handed over are in document space (the page transform is
// part of every transform), except a glyph's outline (its own space) and a
// path, which comes with the transform to apply.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "hashes.hpp"
#include "pdf_file.hpp"
#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_pdf::interp {

using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::Rect;
using BlendMode = tarnolite_color::blend::BlendMode;

using tarnolite_pdf::U128;
using tarnolite_pdf::U128Hash;

class ColorSpace;
class Function;
class Shading;
class Font;
struct TilingPattern;
struct SoftMask;
struct ImageSource;
class Device;

enum class FillRule : std::uint8_t { NonZero, EvenOdd };
enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };

struct StrokeProps {
    float width = 1.0f;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    float miter_limit = 10.0f;
    std::vector<float> dash;
    float dash_phase = 0.0f;
    bool operator==(const StrokeProps&) const = default;
};

struct ColorPaint {
    std::shared_ptr<const ColorSpace> space;
    std::vector<float> components;
    // The graphics state's fill or stroke opacity.
    float alpha = 1.0f;
};

struct ShadingPaint {
    std::shared_ptr<const Shading> shading;
    // Shading space to document space.
    Affine matrix;
    float opacity = 1.0f;
};

struct TilingPaint {
    std::shared_ptr<const TilingPattern> pattern;
    // Pattern space to document space.
    Affine matrix;
    // For an uncoloured pattern: the colour it is painted in.
    std::optional<ColorPaint> color;
    float opacity = 1.0f;
};

using Paint = std::variant<ColorPaint, ShadingPaint, TilingPaint>;

struct DrawMode {
    enum class Kind : std::uint8_t { Fill, Stroke, Invisible };
    Kind kind = Kind::Fill;
    FillRule rule = FillRule::NonZero;
    StrokeProps stroke;
    bool is_stroke() const { return kind == Kind::Stroke; }
};

// What the interpreter knows of a font, as a glyph carries it.
struct FontFacts {
    U128 fingerprint;
    // The font's name (its /BaseFont, or /Name of a Type 3 font).
    std::optional<std::string> name;
    std::optional<std::uint32_t> weight;
    bool italic = false;
    bool has_font_data = false;
    // The embedded font program, when there is one.
    std::shared_ptr<const std::vector<std::uint8_t>> program;
    // The program is a bare CFF font (FontFile3 Type1C or CIDFontType0C).
    bool bare_cff = false;
};

// A glyph of a font whose outlines the interpreter reads.
struct OutlineGlyph {
    // One em is 1000 units, y up.
    BezPath outline;
    std::uint32_t glyph_id = 0;
    // The text the file maps the glyph to (ToUnicode, or the glyph's name).
    std::optional<std::string> text;
    // Advance width in outline units.
    std::optional<float> advance;
    std::shared_ptr<const FontFacts> font;
};

// A glyph of a Type 3 font: its procedure, run against a device with the
// call's transforms and paint.
struct Type3Glyph {
    std::function<void(Device&)> run;
};

using Glyph = std::variant<OutlineGlyph, Type3Glyph>;

// The interpreter's part of a soft mask: its group and how to evaluate it.
struct SoftMask {
    U128 key;
    Obj group;
    Obj resources;
    // The transformation in force when the mask was set.
    Affine ctm;
    Rect bbox;
    bool luminosity = true;
    std::optional<ColorPaint> backdrop;
    std::shared_ptr<const Function> transfer;
};

// A tiling pattern met as a paint.
struct TilingPattern {
    U128 key;
    Obj stream;
    Obj resources;
    std::array<double, 4> bbox{0, 0, 0, 0};
    float xstep = 0.0f;
    float ystep = 0.0f;
    bool coloured = true;
};

// Where an image's samples come from: an image XObject (its stream), or an
// inline image (its dictionary, keys as written, and its bytes still
// filtered). Decoding is the device's business, so that an image it does not
// keep is never decoded.
struct ImageSource {
    // The image XObject's stream; null for an inline image.
    Obj stream;
    // The image's dictionary (the stream's, or the inline one).
    Obj dict;
    // An inline image's data as written.
    std::vector<std::uint8_t> inline_data;
    // The resources in force, for an inline image's named colour space.
    Obj resources;
    int width = 0;
    int height = 0;
    bool image_mask = false;
};

// An image to draw: an image XObject or an inline image.
struct ImageDraw {
    std::shared_ptr<const ImageSource> image;
    // For a stencil mask: the fill paint it is painted with.
    std::optional<Paint> stencil_paint;
};

// Runs content on behalf of a device (soft-mask groups and pattern cells).
class ContentRunner {
public:
    virtual ~ContentRunner() = default;
    // The mask's group content from a fresh graphics state, under the mask's
    // transformation.
    virtual void run_soft_mask(const SoftMask& mask, Device& device) = 0;
    // The cell content from the identity transformation: pushes the cell's
    // bounding box as a clip (left open for the caller) and runs the
    // content; an uncoloured pattern's shapes are painted in `color`.
    // False when the content cannot be decoded (then nothing ran).
    virtual bool run_pattern(const TilingPattern& pattern, const std::optional<ColorPaint>& color, Device& device) = 0;
};

class Device {
public:
    virtual ~Device() = default;
    virtual void draw_path(const BezPath& path, const Affine& transform, const Paint& paint, const DrawMode& mode) = 0;
    // The clip path in document space.
    virtual void push_clip(const BezPath& path, FillRule rule) = 0;
    virtual void pop_clip() = 0;
    virtual void draw_glyph(const Glyph& glyph, const Affine& content, const Affine& glyph_transform, const Paint& paint,
                            const DrawMode& mode) = 0;
    // `transform` maps the image's pixel grid (row 0 at the top, one unit a
    // pixel) into document space.
    virtual void draw_image(const ImageDraw& image, const Affine& transform) = 0;
    virtual void set_soft_mask(const std::shared_ptr<const SoftMask>& mask) = 0;
    virtual void push_group(float opacity, const std::shared_ptr<const SoftMask>& mask, BlendMode blend) = 0;
    virtual void pop_group() = 0;
    virtual void set_blend(BlendMode blend) = 0;
    virtual void begin_marked(std::string_view tag) = 0;
    virtual void end_marked() = 0;
};

}  // namespace tarnolite_pdf::interp
