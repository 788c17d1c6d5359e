// A named graphic style: a saved appearance with the object transparency it
// gives (opacity, blend mode, isolation, knockout), numbered within its
// document. A style captured from an object may keep its placed gradients
// relative to the unit box (`unit_box`); applying it re-fits them onto the
// target object's geometric bounds.
//
// JSON: {"name", "appearance", "id", "opacity", "blend", "isolate",
// "knockout", "unit_box"}; name and appearance always written and required,
// the others written only when not at their defaults (0, 1, Normal, false,
// Neutral, false). "knockout" is read leniently (true, false, or "neutral",
// "off", "on" in any case with surrounding white space).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tarnolite/color/blend/blend_mode.hpp"
#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/knockout.hpp"
#include "tarnolite/doc/node_fwd.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc {

// The appearance a style gives a node: the style's own (borrowed, not
// copied) or a copy re-fitted to the node.
class StyledAppearance {
public:
    static StyledAppearance borrowed(const appearance::Appearance& a) {
        StyledAppearance s;
        s.m_borrowed = &a;
        return s;
    }
    static StyledAppearance owned(appearance::Appearance a) {
        StyledAppearance s;
        s.m_owned = std::move(a);
        return s;
    }

    const appearance::Appearance& get() const { return m_owned ? *m_owned : *m_borrowed; }
    bool is_copy() const { return m_owned.has_value(); }
    // The appearance to store into a node: the copy taken over, or the
    // borrowed one copied.
    appearance::Appearance take() && { return m_owned ? std::move(*m_owned) : *m_borrowed; }

private:
    StyledAppearance() = default;
    const appearance::Appearance* m_borrowed = nullptr;
    std::optional<appearance::Appearance> m_owned;
};

struct GraphicStyle {
    std::string name;
    appearance::Appearance appearance;
    // 0 until the document numbers it.
    std::uint32_t id = 0;
    float opacity = 1.0f;
    tarnolite_color::blend::BlendMode blend = tarnolite_color::blend::BlendMode::Normal;
    bool isolate = false;
    node::Knockout knockout = node::Knockout::Neutral;
    // Placed gradients are relative to the unit box (0, 0)–(1, 1).
    bool unit_box = false;

    bool operator==(const GraphicStyle&) const = default;

    // The style's appearance fitted to the node: re-fitted from the unit box
    // to the node's geometric bounds only when the style keeps unit-box
    // placements, has a placed gradient and the node has bounds.
    StyledAppearance appearance_on(const node::Node& node) const;
    // The node's opacity equals the style's exactly and its blend mode,
    // isolation and knockout are the style's.
    bool transparency_matches(const node::Node& node) const;
    // Equal appearance and transparency and unit-box flag; names and ids
    // are not compared.
    bool same_look(const GraphicStyle& other) const;
    // A copy for a style library: id 0, and every colour of its paints
    // unlinked from swatches (tint 1, same colour).
    GraphicStyle standalone() const;

    void serialize(tarnolite_json::Writer& w) const;
    [[nodiscard]] static tarnolite_json::Result<GraphicStyle> deserialize(tarnolite_json::ValueRef v);
};

// The hooks for record field lists (record.hpp).
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, GraphicStyle& out);
void write_value(tarnolite_json::Writer& w, const GraphicStyle& style);

}  // namespace tarnolite_doc
