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

// Document::operator== compares the fields of the document record's field
// list (doc_json.cpp), so that a field read and written is also compared.

// ---- search

// Every lookup goes through the identifier index; the answers are those of a
// pre-order search for identifiers that occur once in the tree.

const Node* Document::node(NodeId id) const {
    const IdIndex::Found found = m_index.find(layers, id);
    return found ? found.slot->get() : nullptr;
}

const NodePtr* Document::node_arc(NodeId id) const { return m_index.find(layers, id).slot; }

std::optional<std::vector<std::size_t>> Document::index_path(NodeId id) const {
    std::vector<std::size_t> path;
    if (!m_index.find(layers, id, &path)) return std::nullopt;
    return path;
}

std::optional<std::vector<NodeId>> Document::ancestry(NodeId id) const {
    std::vector<NodeId> chain;
    if (!m_index.find(layers, id, nullptr, &chain)) return std::nullopt;
    return chain;
}

std::optional<NodeId> Document::parent_of(NodeId id) const {
    const auto chain = ancestry(id);
    if (!chain || chain->size() < 2) return std::nullopt;
    return (*chain)[chain->size() - 2];
}

std::optional<Position> Document::position(NodeId id) const {
    std::vector<NodeId> chain;
    const IdIndex::Found found = m_index.find(layers, id, nullptr, &chain);
    if (!found) return std::nullopt;
    Position pos;
    if (chain.size() >= 2) pos.parent = chain[chain.size() - 2];
    pos.index = found.index;
    pos.count = found.list->size();
    return pos;
}

const ChildList* Document::children(std::optional<NodeId> parent) const {
    if (!parent) return &layers;
    const Node* n = node(*parent);
    return n ? n->kind.children() : nullptr;
}

std::vector<const Node*> Document::chain_nodes(NodeId id) const {
    std::vector<std::size_t> path;
    if (!m_index.find(layers, id, &path)) return {};
    std::vector<const Node*> out;
    out.reserve(path.size());
    const ChildList* list = &layers;
    for (std::size_t index : path) {
        const Node* n = (*list)[index].get();
        out.push_back(n);
        list = n->kind.children();
        if (!list) break;
    }
    return out;
}

// ---- copy-on-write edits

ChildList& Document::list_mut(const std::vector<std::size_t>& path) {
    ChildList* list = &layers;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) list = node::make_mut((*list)[path[i]]).kind.children_mut();
    return *list;
}

Node* Document::node_mut(NodeId id) {
    m_index.before_change(layers);
    std::vector<std::size_t> path;
    if (!m_index.find(layers, id, &path)) return nullptr;
    return &node::make_mut(list_mut(path)[path.back()]);
}

DocResult<ChildList*> Document::children_mut(std::optional<NodeId> parent) {
    if (!parent) {
        m_index.before_change(layers);
        return &layers;
    }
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
    const auto& placed = *list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::make_shared<Node>(std::move(n)));
    m_index.inserted(*placed, parent, index);
    return id;
}

DocResult<NodePtr> Document::remove(NodeId id) {
    m_index.before_change(layers);
    std::vector<std::size_t> path;
    if (!m_index.find(layers, id, &path)) return std::unexpected(DocError::no_such_object(id));
    ChildList& list = list_mut(path);
    const std::size_t index = path.back();
    NodePtr removed = std::move(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    m_index.removed(id);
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
    m_index.moved(id, parent, index);
    return {};
}

}  // namespace tarnolite_doc
