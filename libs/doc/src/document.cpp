// The document record: construction, equality and copy-on-write tree access.
#include "tarnolite/doc/document.hpp"

#include <nlohmann/json.hpp>

#include "tarnolite/base/try.hpp"

namespace tarnolite_doc {

using node::ChildList;
using node::Node;
using node::NodeId;
using node::NodePtr;

JsonValue Document::nlohmann_empty_object() { return JsonValue(nlohmann::json::object()); }

Document Document::new_with_mode(double width, double height, ColorMode mode) {
    using tarnolite_color::Color;
    using tarnolite_color::Paint;
    Document doc;
    const auto defaults = tarnolite_color::swatch::default_swatches(mode == ColorMode::Cmyk);
    doc.swatches = defaults.swatches;
    doc.swatch_groups = defaults.groups;
    doc.title = "Untitled-1";
    doc.color_mode = mode;
    doc.artboards.push_back(Artboard{1, "Artboard 1", {0.0, 0.0, width, height}, false, false});

    const Paint black = Paint::solid(Color::rgb(0.0f, 0.0f, 0.0f));
    auto hex = [](const char* text) { return Paint::solid(Color::from_hex(text).value_or(Color{})); };
    struct StyleRow {
        const char* name;
        Paint fill;
        Paint stroke;
        double width;
    };
    const StyleRow rows[] = {
        {"Default Graphic Style", Paint::solid(Color::rgb(1.0f, 1.0f, 1.0f)), black, 1.0},
        {"Black Outline", Paint::none(), black, 1.0},
        {"Heavy Ink", hex("#1b1464"), black, 4.0},
        {"Sunshine", hex("#fbb03b"), hex("#f15a24"), 2.0},
    };
    std::uint32_t style_id = 1;
    for (const auto& row : rows) {
        GraphicStyle style;
        style.name = row.name;
        style.appearance = appearance::Appearance::basic(row.fill, row.stroke, row.width);
        style.id = style_id++;
        style.unit_box = true;
        doc.graphic_styles.push_back(std::move(style));
    }

    doc.layers.push_back(std::make_shared<Node>(Node::layer(NodeId{1}, "Layer 1", node::LayerColor::preset(0))));
    doc.next_id = NodeId{2};
    return doc;
}

bool Symbol::operator==(const Symbol& other) const {
    if (name != other.name) return false;
    if (!art || !other.art) return !art && !other.art;
    return *art == *other.art;
}

bool Document::operator==(const Document& o) const {
    const bool pins_equal = (!puppet_pins && !o.puppet_pins) ||
                            (puppet_pins && o.puppet_pins && *puppet_pins == *o.puppet_pins);
    return version == o.version && title == o.title && template_ == o.template_ && units == o.units &&
           color_mode == o.color_mode && artboards == o.artboards && node::children_equal(layers, o.layers) &&
           swatches == o.swatches && swatch_groups == o.swatch_groups && graphic_styles == o.graphic_styles &&
           char_styles == o.char_styles && para_styles == o.para_styles && text_threads == o.text_threads &&
           symbols == o.symbols && guides == o.guides && views == o.views && saved_selections == o.saved_selections &&
           variables == o.variables && grid == o.grid && raster_effects_ppi == o.raster_effects_ppi &&
           images == o.images && patterns == o.patterns && pattern_edit == o.pattern_edit &&
           mask_edit == o.mask_edit && next_id == o.next_id && unknown == o.unknown &&
           page_isolate == o.page_isolate && page_knockout == o.page_knockout && spot_use_lab == o.spot_use_lab &&
           setup == o.setup && paste_remembers_layers == o.paste_remembers_layers && metadata == o.metadata &&
           raster_effects == o.raster_effects && last_view == o.last_view && layers_open == o.layers_open &&
           color_profiles == o.color_profiles && export_settings == o.export_settings &&
           extra_keys == o.extra_keys && slices == o.slices &&
           slices_clip_to_artboard == o.slices_clip_to_artboard && print_setup == o.print_setup &&
           assets == o.assets && pins_equal;
}

// ---- search

namespace {

bool is_container_tag(node::KindTag t) {
    using node::KindTag;
    return t == KindTag::Layer || t == KindTag::Group || t == KindTag::Compound || t == KindTag::Blend ||
           t == KindTag::Envelope || t == KindTag::Repeat;
}

// Siblings are independent loads: asking for the next ones early lets the
// memory system fetch several nodes at once during a scan of a large tree.
void prefetch_ahead(const ChildList& list, std::size_t i) {
    if (i + 2 < list.size()) __builtin_prefetch(list[i + 2].get());
}

// Pre-order search of one list; returns the slot holding the node.
const NodePtr* find_slot(const ChildList& list, NodeId id) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        prefetch_ahead(list, i);
        const Node& entry = *list[i];
        if (entry.id == id) return &list[i];
        if (is_container_tag(entry.kind.tag())) {
            if (const NodePtr* found = find_slot(*entry.kind.children(), id)) return found;
        }
    }
    return nullptr;
}

bool find_path(const ChildList& list, NodeId id, std::vector<std::size_t>& path) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        prefetch_ahead(list, i);
        const Node& entry = *list[i];
        if (entry.id == id) {
            path.push_back(i);
            return true;
        }
        if (is_container_tag(entry.kind.tag())) {
            path.push_back(i);
            if (find_path(*entry.kind.children(), id, path)) return true;
            path.pop_back();
        }
    }
    return false;
}

}  // namespace

const Node* Document::node(NodeId id) const {
    const NodePtr* slot = find_slot(layers, id);
    return slot ? slot->get() : nullptr;
}

const NodePtr* Document::node_arc(NodeId id) const { return find_slot(layers, id); }

std::optional<std::vector<std::size_t>> Document::index_path(NodeId id) const {
    std::vector<std::size_t> path;
    if (!find_path(layers, id, path)) return std::nullopt;
    return path;
}

std::optional<std::vector<NodeId>> Document::ancestry(NodeId id) const {
    const auto path = index_path(id);
    if (!path) return std::nullopt;
    std::vector<NodeId> out;
    const ChildList* list = &layers;
    for (std::size_t index : *path) {
        const NodePtr& entry = (*list)[index];
        out.push_back(entry->id);
        list = entry->kind.children();
        if (!list) break;
    }
    return out;
}

std::optional<NodeId> Document::parent_of(NodeId id) const {
    const auto chain = ancestry(id);
    if (!chain || chain->size() < 2) return std::nullopt;
    return (*chain)[chain->size() - 2];
}

std::optional<Position> Document::position(NodeId id) const {
    const auto path = index_path(id);
    if (!path) return std::nullopt;
    Position pos;
    pos.parent = parent_of(id);
    pos.index = path->back();
    const ChildList* list = children(pos.parent);
    pos.count = list ? list->size() : 0;
    return pos;
}

const ChildList* Document::children(std::optional<NodeId> parent) const {
    if (!parent) return &layers;
    const Node* n = node(*parent);
    return n ? n->kind.children() : nullptr;
}

// ---- copy-on-write edits

Node* Document::node_mut(NodeId id) {
    const auto path = index_path(id);
    if (!path) return nullptr;
    NodePtr* slot = &layers[path->front()];
    for (std::size_t i = 1; i < path->size(); ++i) {
        Node& n = node::make_mut(*slot);
        slot = &(*n.kind.children_mut())[(*path)[i]];
    }
    return &node::make_mut(*slot);
}

DocResult<ChildList*> Document::children_mut(std::optional<NodeId> parent) {
    if (!parent) return &layers;
    Node* n = node_mut(*parent);
    if (!n) return std::unexpected(DocError::no_such_object(*parent));
    ChildList* list = n->kind.children_mut();
    if (!list) return std::unexpected(DocError::cannot_have_children(*parent));
    return list;
}

DocResult<NodeId> Document::insert(std::optional<NodeId> parent, std::size_t index, Node n) {
    ChildList* list = TARNOLITE_TRY(children_mut(parent));
    const NodeId id = n.id;
    index = std::min(index, list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::make_shared<Node>(std::move(n)));
    return id;
}

DocResult<NodePtr> Document::remove(NodeId id) {
    const auto path = index_path(id);
    if (!path) return std::unexpected(DocError::no_such_object(id));
    const auto parent = parent_of(id);
    ChildList* list = &layers;
    if (parent) list = node_mut(*parent)->kind.children_mut();
    const std::size_t index = path->back();
    NodePtr removed = std::move((*list)[index]);
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(index));
    return removed;
}

DocResult<void> Document::move_node(NodeId id, std::optional<NodeId> parent, std::size_t index) {
    if (parent) {
        if (const auto chain = ancestry(*parent)) {
            for (NodeId a : *chain) {
                if (a == id) return std::unexpected(DocError::message_text("cannot move an object into itself"));
            }
        }
    }
    if (!node(id)) return std::unexpected(DocError::no_such_object(id));
    if (parent) {
        const Node* p = node(*parent);
        if (!p) return std::unexpected(DocError::no_such_object(*parent));
        if (!p->kind.is_container()) return std::unexpected(DocError::cannot_have_children(*parent));
    }
    NodePtr moving = TARNOLITE_TRY(remove(id));
    ChildList* list = &layers;
    if (parent) list = node_mut(*parent)->kind.children_mut();
    index = std::min(index, list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(moving));
    return {};
}

}  // namespace tarnolite_doc
