// The finished layout of one text object: its positioned glyphs with their
// outlines, the lines they were set in, the area cells they filled and the
// inline art they carry. Everything is in the text object's own space (before
// its transform `xf`): points, x right, y down. The caller owns the value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/text/features.hpp"

namespace tarnolite_text {

struct PositionedGlyph {
    // Already in object space; empty for blanks, controls, the soft hyphen
    // and inline art.
    tarnolite_geom::BezPath outline;
    std::uint32_t run = 0;
    // Byte offset of the glyph's cluster in the plain text.
    std::size_t byte = 0;
    // Pen position on the baseline.
    tarnolite_geom::Point origin;
    double advance = 0.0;
    // 0 for an inserted hyphen.
    std::size_t byte_len = 0;
    // Direction of the glyph's baseline, radians.
    double angle = 0.0;
    std::uint32_t line = 0;
    // Font units (y down) to object space.
    tarnolite_geom::Affine transform;
    std::uint32_t face = 0;
    std::uint32_t glyph_id = 0;
    bool rtl = false;
};

// One composed line, in logical space (vertical text keeps its lines
// horizontal here; `TextLayout::transform` turns them).
struct LineInfo {
    double baseline = 0.0;
    double left = 0.0;
    double right = 0.0;
    double ascent = 0.0;
    double descent = 0.0;
    std::size_t byte_start = 0;
    std::size_t byte_end = 0;
    std::size_t glyph_start = 0;
    std::size_t glyph_end = 0;
    double span_left = 0.0;
    double span_right = 0.0;
    std::uint32_t region = 0;
    bool rtl = false;
};

struct InlineGlyph {
    tarnolite_geom::Rect bounds;
    // The art's own coordinates to object space.
    tarnolite_geom::Affine transform;
    std::uint32_t run = 0;
    std::size_t byte = 0;
    // Index in `glyphs` of the placeholder glyph.
    std::size_t glyph = 0;
};

struct LayoutOptions {
    tarnolite_doc::text::AreaFit fit;
    std::uint64_t rows = 1;
    std::uint64_t columns = 1;
    double gutter = 18.0;
    double inset = 0.0;
    double first_baseline_min = 0.0;
    features::OtFeatures features;
    // Forces one composer on every paragraph; absent: each paragraph's own.
    std::optional<tarnolite_doc::text::Composer> composer;
    tarnolite_doc::text::VerticalAlign vertical_align = tarnolite_doc::text::VerticalAlign::Top;
    tarnolite_doc::text::FirstBaseline first_baseline = tarnolite_doc::text::FirstBaseline::Ascent;

    // The options every caller derives from the object itself.
    static LayoutOptions of(const tarnolite_doc::text::TextObject& text);
};

struct TextLayout {
    std::vector<PositionedGlyph> glyphs;
    std::vector<LineInfo> lines;
    // Area cells' boxes in object space, in region order.
    std::vector<tarnolite_geom::Rect> cells;
    std::vector<InlineGlyph> inlines;
    // Logical layout space to object space; the identity unless vertical.
    tarnolite_geom::Affine transform;
    // All zero when nothing contributes.
    tarnolite_geom::Rect bounds;
    double fit_scale = 1.0;
    bool vertical = false;
    bool overflow = false;
    bool on_path = false;

    // Every glyph outline in glyph order.
    tarnolite_geom::BezPath to_bezpath() const;
    // Object space to logical space (vertical layouts only).
    tarnolite_geom::Point logical_point(tarnolite_geom::Point p) const;
    // Moves horizontal glyphs onto whole device pixels; true when any moved.
    bool snap_to_pixels(const tarnolite_geom::Affine& device);
    // One segment per line with some width, in object space; none on a path.
    std::vector<std::pair<tarnolite_geom::Point, tarnolite_geom::Point>> baselines() const;
};

}  // namespace tarnolite_text
