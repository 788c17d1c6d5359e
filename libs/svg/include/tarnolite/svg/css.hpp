// CSS that describes objects: one rule per object with its box, fill,
// stroke, corners, type attributes, transparency, shadows and blur, and the
// small property builders the SVG writer shares. Art CSS cannot describe
// exactly is written as its box (or as a picture of it) and the rule says why.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnolite/doc/char_style.hpp"
#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_color {
class Color;
}
namespace tarnolite_doc {
class Document;
}
namespace tarnolite_doc::node {
struct Node;
}

namespace tarnolite_svg::css {

// Ordered (property, value) pairs.
using PropertyList = std::vector<std::pair<std::string, std::string>>;
// Writes a length in points as text.
using LengthText = std::string (*)(double points, const void* context);

// "#rrggbb" at alpha 1 or more, else "rgba(r, g, b, a)" with a at 3 decimals.
std::string color_css(const tarnolite_color::Color& color, float alpha);
// display, opacity, mix-blend-mode and isolation as the node needs them.
PropertyList transparency(const tarnolite_doc::node::Node& node);
// font-family, font-size, font-weight, font-style.
PropertyList font_props(const tarnolite_doc::text::CharStyle& style, LengthText len, const void* context);
// The weight (1 to 1000) and italic flag a font style name stands for.
std::pair<int, bool> font_descriptor(std::string_view style_name);
// letter-spacing, font-kerning, font-feature-settings, text-decoration.
PropertyList type_props(const tarnolite_doc::text::CharStyle& style, LengthText len, const void* context);
// "name:value;name:value", no trailing semicolon.
std::string declarations(const PropertyList& props);

enum class CssUnits : std::uint8_t { Px, Pt, Mm, Cm, In };

struct CssOptions {
    CssUnits units = CssUnits::Px;
    bool position = false;
    bool dimensions = true;
    bool unnamed = true;
    bool rasterize = false;

    bool operator==(const CssOptions&) const = default;

    // The five keys of an object (others ignored), or "CSS options: {}".
    [[nodiscard]] static std::expected<CssOptions, std::string> from_json(const nlohmann::json& value);
};

struct CssRule {
    std::string selector;
    PropertyList declarations;
    // The first reason CSS cannot describe the art exactly.
    std::optional<std::string> unsupported;
    // The picture standing for the art, when rasterised.
    std::optional<std::string> image;
    tarnolite_doc::node::NodeId id;

    bool operator==(const CssRule&) const = default;

    // The selector, " {", a line per declaration, "}".
    std::string text() const;
};

struct CssSheet {
    std::vector<CssRule> rules;
    std::vector<std::string> warnings;
    std::uint32_t skipped = 0;

    // The rules' texts separated by a blank line.
    std::string text() const;
};

// One rule per object of `ids` (given back to front), each object once.
CssSheet css_rules(const tarnolite_doc::Document& document, std::span<const tarnolite_doc::node::NodeId> ids,
                   const CssOptions& options);

}  // namespace tarnolite_svg::css
