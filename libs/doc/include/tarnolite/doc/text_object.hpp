// The text object: point, area or on-path text made of runs of one character
// style each, placed by `xf` from its own space into the document, with its
// paragraph and area options and the outlines it flows around.
//
// Text positions are byte offsets into the plain text (every run's text
// joined in order). Paragraphs are separated by the line feed alone, wherever
// it stands and in whichever run; a carriage return is an ordinary character,
// and a text has one paragraph more than it has line feeds. `paras` is empty
// (every paragraph uses `para`) or holds one style per paragraph with entry 0
// equal to `para`: edits announce themselves with splice_paras before the
// runs change, and normalize_paras restores the rule afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tarnolite/doc/char_style.hpp"
#include "tarnolite/doc/para_style.hpp"
#include "tarnolite/doc/text_options.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/path_data.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc::text {

struct TextKind {
    struct Point {
        bool operator==(const Point&) const = default;
    };
    struct Area {
        tarnolite_geom::path::PathData frame;
        bool operator==(const Area&) const = default;
    };
    struct OnPath {
        tarnolite_geom::path::PathData path;
        // Fractions of the path's length; an absent end is the path's end,
        // or once around a closed path.
        double start = 0.0;
        std::optional<double> end;
        bool operator==(const OnPath&) const = default;
    };
    std::variant<Point, Area, OnPath> value{Point{}};
    bool operator==(const TextKind&) const = default;

    // Type on a path only: where the text starts and ends along the path.
    // Both brackets are limited to 0 … 1 (a value that is not finite counts
    // as 0). On a closed path the end may pass 1, running over the path's
    // start point, and an empty span is the whole loop; on an open path the
    // end never lies before the start.
    std::optional<std::pair<double, double>> path_span() const;
};

struct InlineArt {
    std::string symbol;
    double scale = 1.0;
    // Points. Read it through safe_shift(): files may hold any number.
    double baseline_shift = 0.0;
    // The placed art's bounds, kept in memory only.
    std::optional<tarnolite_geom::Rect> symbol_bounds;
    bool operator==(const InlineArt&) const = default;

    // `baseline_shift` limited to ±100,000 points; 0 when it is not finite.
    double safe_shift() const;
};

// The one character that stands for inline art in the text: U+FFFC.
inline constexpr std::string_view INLINE_ART_CHAR = "\xEF\xBF\xBC";

struct TextRun {
    std::string text;
    CharStyle style;
    std::optional<InlineArt> inline_art;
    bool operator==(const TextRun&) const = default;

    // The run that places `art` inline: its text the single U+FFFC.
    static TextRun make_inline(InlineArt art, CharStyle style);
};

struct WrapShape {
    tarnolite_geom::path::PathData path;
    double offset = 6.0;
    bool invert = false;
    bool operator==(const WrapShape&) const = default;
};

// An object's text-wrap setting: area text flows around it.
struct TextWrap {
    double offset = 6.0;
    bool invert = false;
    bool operator==(const TextWrap&) const = default;
};

struct TextObject {
    bool vertical = false;
    TextKind kind;
    tarnolite_geom::Affine xf;
    std::vector<TextRun> runs;
    ParaStyle para;
    std::vector<ParaStyle> paras;
    AreaOptions area;
    PathEffect path_effect = PathEffect::Rainbow;
    PathAlign path_align = PathAlign::Baseline;
    double path_spacing = 0.0;
    std::vector<WrapShape> wrap;
    // Layout results kept in memory only (not part of the JSON form).
    std::optional<tarnolite_geom::Rect> layout_bounds;
    std::vector<std::pair<tarnolite_geom::Point, tarnolite_geom::Point>> layout_baselines;

    bool operator==(const TextObject&) const = default;

    // Point text at (x, y) with one run of `text` in `style`, the default
    // paragraph style and options, no layout yet.
    static TextObject point(double x, double y, std::string text, CharStyle style);

    // ---- text and paragraphs
    // The runs' texts joined in order.
    std::string plain_text() const;
    // Line feeds in all runs plus 1.
    std::size_t paragraph_count() const;
    // One style per paragraph: `para` for each while `paras` is empty, else
    // the entries in order, the last one repeated for paragraphs beyond them.
    std::vector<ParaStyle> paragraph_styles() const;
    // Replaces the per-paragraph styles (`para` becomes the first), then
    // normalises; an empty list empties `paras` and keeps `para`.
    void set_paragraph_styles(std::vector<ParaStyle> styles);
    // Fits a non-empty `paras` to the paragraph count (padded with its last
    // entry, or cut), sets entry 0 to `para`, and empties it when every
    // entry equals `para`.
    void normalize_paras();
    // Announces that bytes [start, end) of the plain text are about to be
    // replaced by `replacement`: paragraphs before the range keep their
    // styles, each paragraph the replacement forms takes the style of the one
    // the range starts in, paragraphs after it keep theirs. Call before the
    // runs change; the list is left unnormalised.
    void splice_paras(std::size_t start, std::size_t end, std::string_view replacement);
    // The half-open range of paragraphs that bytes a … b touch (either order,
    // offsets past the end count as the end); always at least one paragraph.
    std::pair<std::size_t, std::size_t> paragraphs_in(std::size_t a, std::size_t b) const;
    // One style for every paragraph.
    void set_all_paras(ParaStyle style);
    // `para`, then every entry of `paras`: every paragraph style the object holds.
    std::vector<const ParaStyle*> para_styles() const;
    std::vector<ParaStyle*> para_styles_mut();
    // The first run's style, or the default style without runs.
    CharStyle first_style() const;

    // ---- geometry
    // A local-space box estimated without fonts or layout: the first run's
    // size and leading, 0.55 em per character of the longest line.
    tarnolite_geom::Rect estimate_bounds() const;
    // Layout bounds when present, else the estimate.
    tarnolite_geom::Rect local_bounds() const;
    // Document-space bounds: point text by its layout or estimate, area and
    // on-path text by their frame or path; none when that has no anchors.
    std::optional<tarnolite_geom::Rect> bounds() const;
    // Area text only: the frame mapped into the document.
    std::optional<tarnolite_geom::path::PathData> area_frame() const;
    // `xf` becomes `t` applied after it.
    void transform(const tarnolite_geom::Affine& t);
    // Area text only: reshapes the frame as `t` (document space) would move
    // it, keeping `xf` and so the glyphs. False, and nothing changed, when
    // `xf` cannot be inverted or the result is not finite.
    bool transform_area(const tarnolite_geom::Affine& t);
    // Area text only: moves the frame's anchors named by (subpath, anchor)
    // with their handles by (dx, dy) in document space. False, and nothing
    // changed, for any reference out of range, an `xf` that cannot be
    // inverted or a result that is not finite.
    bool move_area_anchors(std::span<const std::pair<std::size_t, std::size_t>> anchors, double dx, double dy);
    // Type on a path only: reverses the path (each closed contour keeping its
    // first anchor) and mirrors the span, so the text sits on the other side.
    bool flip_on_path();
    // Multiplies every run's stroke width and dash lengths and offset by `k`.
    void scale_char_strokes(double k);
};

}  // namespace tarnolite_doc::text
