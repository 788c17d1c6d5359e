// The text object: point, area or on-path text made of runs of one character
// style each, placed by `xf` from its own space into the document, with its
// paragraph and area options and the outlines it flows around.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tarnolite/doc/char_style.hpp"
#include "tarnolite/doc/para_style.hpp"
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
        double start = 0.0;
        std::optional<double> end;
        bool operator==(const OnPath&) const = default;
    };
    std::variant<Point, Area, OnPath> value{Point{}};
    bool operator==(const TextKind&) const = default;
};

struct InlineArt {
    std::string symbol;
    double scale = 1.0;
    double baseline_shift = 0.0;
    // The placed art's bounds, kept in memory only.
    std::optional<tarnolite_geom::Rect> symbol_bounds;
    bool operator==(const InlineArt&) const = default;
};

struct TextRun {
    std::string text;
    CharStyle style;
    std::optional<InlineArt> inline_art;
    bool operator==(const TextRun&) const = default;
};

// "ascent", "capHeight", "xHeight", "leading", "fixed".
enum class FirstBaseline : std::uint8_t { Ascent, CapHeight, XHeight, Leading, Fixed };
// "top", "center", "bottom", "justify".
enum class VerticalAlign : std::uint8_t { Top, Center, Bottom, Justify };

// What happens to area text that does not fit its frame: "none",
// "autoHeight", or "shrinkText" down to `min_percent` of its size.
struct AreaFit {
    struct None {
        bool operator==(const None&) const = default;
    };
    struct AutoHeight {
        bool operator==(const AutoHeight&) const = default;
    };
    struct ShrinkText {
        double min_percent = 50.0;
        bool operator==(const ShrinkText&) const = default;
    };
    std::variant<None, AutoHeight, ShrinkText> value{None{}};
    bool operator==(const AreaFit&) const = default;
};

// The options of area type; every text object carries one, whatever its kind.
struct AreaOptions {
    std::uint64_t rows = 1;
    std::uint64_t columns = 1;
    // Points.
    double gutter = 18.0;
    double inset = 0.0;
    FirstBaseline first_baseline = FirstBaseline::Ascent;
    double first_baseline_min = 0.0;
    VerticalAlign vertical_align = VerticalAlign::Top;
    AreaFit fit;
    bool operator==(const AreaOptions&) const = default;
};

// "rainbow", "skew", "3dRibbon", "stairStep", "gravity".
enum class PathEffect : std::uint8_t { Rainbow, Skew, Ribbon3d, StairStep, Gravity };
// "ascender", "descender", "center", "baseline".
enum class PathAlign : std::uint8_t { Ascender, Descender, Center, Baseline };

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

    // The runs' texts joined in order.
    std::string plain_text() const;
    // A local-space box estimated without fonts or layout.
    tarnolite_geom::Rect estimate_bounds() const;
    // Layout bounds when present, else the estimate.
    tarnolite_geom::Rect local_bounds() const;
    // Document-space bounds; none when an area frame or text path has no anchors.
    std::optional<tarnolite_geom::Rect> bounds() const;
    // `xf` becomes `t` applied after it.
    void transform(const tarnolite_geom::Affine& t);
    // Multiplies every run's stroke width and dash lengths and offset by `k`.
    void scale_char_strokes(double k);

    bool operator==(const TextObject&) const = default;
};

}  // namespace tarnolite_doc::text
