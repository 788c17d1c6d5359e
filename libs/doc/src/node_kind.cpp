#include "tarnolite/doc/node_kind.hpp"

#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/pattern_def.hpp"

namespace tarnolite_doc::node {

bool children_equal(const ChildList& a, const ChildList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // By content, never by pointer identity: a node holding NaN is unequal
        // even to itself.
        if (!a[i] || !b[i]) {
            if (a[i] || b[i]) return false;
            continue;
        }
        if (!(*a[i] == *b[i])) return false;
    }
    return true;
}

bool NodeKind::Layer::operator==(const Layer& o) const {
    return color == o.color && template_ == o.template_ && printable == o.printable && clip == o.clip &&
           preview == o.preview && dim_images == o.dim_images && children_equal(children, o.children);
}
bool NodeKind::Group::operator==(const Group& o) const { return clip == o.clip && children_equal(children, o.children); }
bool NodeKind::Compound::operator==(const Compound& o) const {
    return rule == o.rule && children_equal(children, o.children);
}
bool NodeKind::Blend::operator==(const Blend& o) const { return spec == o.spec && children_equal(children, o.children); }
bool NodeKind::Envelope::operator==(const Envelope& o) const {
    return kind == o.kind && fidelity == o.fidelity && editing == o.editing && options == o.options &&
           frame == o.frame && children_equal(content, o.content);
}

bool Node::operator==(const Node& o) const {
    return id == o.id && visible == o.visible && locked == o.locked && opacity == o.opacity && blend == o.blend &&
           isolate == o.isolate && knockout == o.knockout && knockout_shape == o.knockout_shape &&
           series_index == o.series_index && graphic_style == o.graphic_style && bbox_angle == o.bbox_angle &&
           wrap == o.wrap && name == o.name && appearance == o.appearance && mask == o.mask && trace == o.trace &&
           graph == o.graph && shaper == o.shaper && attrs == o.attrs && slice == o.slice &&
           perspective == o.perspective && kind == o.kind;
}

bool OpacityMask::operator==(const OpacityMask& o) const {
    if (clip != o.clip || invert != o.invert || disabled != o.disabled || linked != o.linked) return false;
    if (!art || !o.art) return !art && !o.art;
    return *art == *o.art;
}

std::string_view NodeKind::tag_name() const {
    static constexpr std::string_view TAGS[] = {"layer", "group",          "path",  "compound",
                                                "text",  "image",          "symbolinstance", "blend",
                                                "envelope", "mesh",        "repeat", "placeddocument"};
    return TAGS[value.index()];
}

bool NodeKind::is_container() const { return children() != nullptr; }

const ChildList* NodeKind::children() const { return const_cast<NodeKind*>(this)->children_mut(); }

ChildList* NodeKind::children_mut() {
    switch (tag()) {
        case KindTag::Layer: return &get_if<Layer>()->children;
        case KindTag::Group: return &get_if<Group>()->children;
        case KindTag::Compound: return &get_if<Compound>()->children;
        case KindTag::Blend: return &get_if<Blend>()->children;
        case KindTag::Envelope: return &get_if<Envelope>()->content;
        case KindTag::Repeat: return &get_if<Repeat>()->source;
        default: return nullptr;
    }
}

const text::TextObject* NodeKind::if_text() const {
    const auto* t = std::get_if<Text>(&value);
    return t ? &**t : nullptr;
}
text::TextObject* NodeKind::if_text_mut() {
    auto* t = std::get_if<Text>(&value);
    return t ? &**t : nullptr;
}
const placed_document::PlacedDocument* NodeKind::if_placed() const {
    const auto* p = std::get_if<PlacedDocument>(&value);
    return p ? &**p : nullptr;
}
placed_document::PlacedDocument* NodeKind::if_placed_mut() {
    auto* p = std::get_if<PlacedDocument>(&value);
    return p ? &**p : nullptr;
}

}  // namespace tarnolite_doc::node

namespace tarnolite_doc::pattern {

bool RepeatSpec::operator==(const RepeatSpec& o) const {
    return kind == o.kind && node::children_equal(source, o.source);
}

bool PatternDef::operator==(const PatternDef& o) const {
    return name == o.name && tile == o.tile && tile_type == o.tile_type && node::children_equal(art, o.art) &&
           overlap == o.overlap && size_tile_to_art == o.size_tile_to_art && h_spacing == o.h_spacing &&
           v_spacing == o.v_spacing && copies == o.copies && dim_copies == o.dim_copies &&
           show_tile_edge == o.show_tile_edge && show_swatch_bounds == o.show_swatch_bounds;
}

}  // namespace tarnolite_doc::pattern

namespace tarnolite_doc::pattern {

PatternDef PatternDef::with_art(std::string name, node::ChildList art) {
    PatternDef def;
    def.name = std::move(name);
    std::optional<tarnolite_geom::Rect> bounds;
    for (const node::NodePtr& n : art) {
        if (n) node::union_into(bounds, n->visual_bounds());
    }
    def.tile = bounds.value_or(tarnolite_geom::Rect{0.0, 0.0, 10.0, 10.0});
    def.art = std::move(art);
    return def;
}

}  // namespace tarnolite_doc::pattern
