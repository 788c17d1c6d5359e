// Shaped glyphs: what paragraph shaping produces and line composition,
// hyphenation, bidirectional ordering and glyph emission consume. A
// paragraph's glyphs form one list in logical order; sizes are in points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tarnolite/doc/char_style.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/text/features.hpp"
#include "tarnolite/text/font_face.hpp"

namespace tarnolite_text::fontdb {
class FontDb;
}

namespace tarnolite_text::shape {

// A member of a horizontal digit group in vertical text.
struct TcyPlacement {
    // How far the group's first member has already moved the pen (the em
    // size; 0 for the first member itself).
    double back = 0.0;
    // The members' advances before grouping, summed over the earlier ones.
    double shift = 0.0;
    // The group's whole advance before grouping.
    double width = 0.0;
    // At most 1: fits the group into one em.
    double squeeze = 1.0;
};

struct InlinePlacement {
    bool fitted = false;
    tarnolite_geom::Rect bounds;
    // The art's coordinates to glyph space (origin at the pen, y down).
    tarnolite_geom::Affine transform;
};

struct SGlyph {
    std::optional<TcyPlacement> tcy;
    std::optional<InlinePlacement> inline_art;
    fontdb::FontFacePtr face;
    std::size_t cluster = 0;
    std::size_t cluster_len = 1;
    std::size_t run = 0;
    double advance = 0.0;
    // Points, y down.
    double offset_x = 0.0;
    double offset_y = 0.0;
    // Points per font unit.
    double scale_x = 0.0;
    double scale_y = 0.0;
    // Points, upward.
    double baseline_shift = 0.0;
    // Degrees.
    double rotation = 0.0;
    double ascent = 0.0;
    double descent = 0.0;
    double leading = 0.0;
    double cap_height = 0.0;
    double x_height = 0.0;
    double lead_trim = 0.0;
    char32_t ch = 0;
    std::uint32_t glyph_id = 0;
    std::uint8_t level = 0;

    bool is_inline() const { return inline_art.has_value(); }
};

// A stretch of text shaped in one call: one style, face, bidi level and
// small-capitals flag.
struct ShapeSegment {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t run = 0;
    const tarnolite_doc::text::CharStyle* style = nullptr;
    fontdb::FontFacePtr face;
    std::uint8_t level = 0;
    // Lower-case letters to be set as synthetic small capitals.
    bool lower = false;
};

// Shapes the segment (a non-empty range of whole characters inside the
// paragraph [para_start, para_end) of `text`) and appends its glyphs.
void shape_segment(std::string_view text, std::size_t para_start, std::size_t para_end, const ShapeSegment& segment,
                   const features::OtFeatures& features, std::vector<SGlyph>& out);

// The hyphen glyph set after `after` when a line breaks there.
SGlyph hyphen_glyph(const SGlyph& after);

struct StyleMetrics {
    double ascent = 0.0;
    double descent = 0.0;
    double leading = 0.0;
};
StyleMetrics style_metrics(fontdb::FontDb& db, const tarnolite_doc::text::CharStyle& style);

}  // namespace tarnolite_text::shape
