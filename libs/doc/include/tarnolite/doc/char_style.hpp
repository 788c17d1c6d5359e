// The character attributes of a text run: font, size and spacing, scaling and
// rotation, fill and outline with the outline's stroke options, decorations
// and capitals, OpenType features, the applied named style, the script
// position and the character alignment. A plain value: copies are deep,
// equality compares all 28 fields (floats exactly, so a NaN never equals).
//
// A run's fill and outline live in the style, not in an appearance stack;
// appearance(), basic_appearance(), stroke_layer() and set_stroke_layer() are
// the one bridge through which drawing, export, outlining and the paint
// commands see and change them as appearance items.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarnolite/color/paint.hpp"
#include "tarnolite/doc/char_position.hpp"
#include "tarnolite/doc/dash.hpp"
#include "tarnolite/doc/stroke.hpp"

namespace tarnolite_doc::appearance {
struct Appearance;
}

namespace tarnolite_doc::text {

// The font style a character style names when it names none.
inline std::string regular() { return "Regular"; }

struct CharStyle {
    std::string font_family = "Source Sans 3";
    std::string font_style = regular();
    std::optional<std::string> font_version;
    double size = 12.0;
    // Absent: automatic leading, 1.2 × size.
    std::optional<double> leading;
    // Thousandths of an em.
    double tracking = 0.0;
    // Absent: automatic kerning.
    std::optional<double> kerning;
    double baseline_shift = 0.0;
    // Percent.
    double h_scale = 100.0;
    double v_scale = 100.0;
    // Degrees.
    double rotation = 0.0;
    tarnolite_color::Paint fill = tarnolite_color::Paint::solid(tarnolite_color::Color::rgb(0.0f, 0.0f, 0.0f));
    tarnolite_color::Paint stroke;
    double stroke_width = 0.0;
    bool underline = false;
    bool strikethrough = false;
    bool all_caps = false;
    // OpenType feature tags, each optionally signed "+" (on) or "-" (off).
    std::vector<std::string> features;
    std::optional<std::string> style_name;
    bool overprint_fill = false;
    bool overprint_stroke = false;
    appearance::LineCap stroke_cap = appearance::LineCap::Butt;
    appearance::LineJoin stroke_join = appearance::LineJoin::Miter;
    double stroke_miter_limit = 10.0;
    std::optional<appearance::Dash> stroke_dash;
    CharPosition position;
    // Absent: off; present: small capitals at this percentage of `size`.
    std::optional<double> small_caps;
    CharAlign char_align = CharAlign::RomanBaseline;

    bool operator==(const CharStyle&) const = default;

    // The fill item, and above it a stroke item only when `stroke` is a
    // paint and `stroke_width` is above 0 (a NaN width draws no outline).
    appearance::Appearance appearance() const;
    // The fill item and the stroke item, always both.
    appearance::Appearance basic_appearance() const;
    // The outline as a stroke item: paint, width, cap, join, miter limit,
    // dash and overprint from the style, every other field at its default.
    // Answers for any style: whether an outline is drawn is the caller's test.
    appearance::StrokeLayer stroke_layer() const;
    // Stores the item's paint, width, cap, join, miter limit and dash; the
    // rest of the item (its overprint included) has no place in a style.
    void set_stroke_layer(const appearance::StrokeLayer& layer);
};

}  // namespace tarnolite_doc::text
