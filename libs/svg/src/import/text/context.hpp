// Building editable text from the markup: the text context with the
// computed character style of every text content element (font, size,
// weight, paints, strokes, spacing, decoration, baseline shift), SVG lengths
// in user units, the characters of an element after white-space handling,
// and the builder that turns a text element into a pending text object.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "import/css.hpp"
#include "import/text/pending.hpp"
#include "tarnolite/doc/char_style.hpp"

namespace tarnolite_svg::import::text {

struct ElemStyle {
    tarnolite_doc::text::CharStyle style;
    // The whole "fill" or "stroke" value when it references a paint server.
    std::optional<std::string> fill_ref;
    std::optional<std::string> stroke_ref;
    double word_spacing = 0.0;
    bool stroke_first = false;
};

struct Collected {
    std::vector<std::pair<std::uint32_t, xml::NodeId>> chars;
    // (element, start, end): the range of chars each element covers.
    std::vector<std::tuple<xml::NodeId, std::size_t, std::size_t>> spans;
    std::optional<xml::NodeId> text_path;
};

struct Viewport {
    double w = 100.0;
    double h = 100.0;
};

// A built text and the paint-reference texts it uses.
struct Built {
    PendingText pending;
    std::vector<std::string> paint_refs;
};

class Ctx {
public:
    Ctx(const css::Styles& styles, double units_per_inch) : styles(styles), units_per_inch(units_per_inch) {}

    const css::Styles& styles;
    double units_per_inch;
    Viewport viewport;

    std::optional<double> length(std::string_view text, double em, double percent_base) const;
    double font_size(xml::NodeId e) const;
    std::uint16_t weight(xml::NodeId e) const;
    std::pair<tarnolite_color::Paint, std::optional<std::string>> paint(xml::NodeId e, std::string_view property) const;
    std::shared_ptr<const ElemStyle> elem(xml::NodeId e) const;
    void collect(xml::NodeId e, bool preserve, Collected& out) const;

    // The text element as a pending text object; nothing when it has no
    // characters. Warnings go straight into the list.
    std::optional<Built> build(const xml::Document& doc, xml::NodeId text, std::string_view label,
                               std::vector<std::string>& warnings) const;

private:
    const xml::Document& doc() const { return styles.doc(); }
    mutable std::unordered_map<xml::NodeId, double> m_sizes;
    mutable std::unordered_map<xml::NodeId, std::uint16_t> m_weights;
    mutable std::unordered_map<xml::NodeId, std::shared_ptr<const ElemStyle>> m_elems;
};

}  // namespace tarnolite_svg::import::text
