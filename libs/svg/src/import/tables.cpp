// The importer's state: warnings, kept data, insertion into clipped layers,
// text placeholder recognition, and the tables read from the raw markup.
#include <charconv>
#include <cmath>

#include "import/importer.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::import {

namespace {

using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::ObjectAttributes;

bool has(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

std::string_view element_id(const xml::Document& doc, xml::NodeId e) {
    const xml::Attr* a = doc.attr_ns(e, "", "id");
    if (a == nullptr) a = doc.attr(e, "id");
    return a != nullptr ? a->value : std::string_view();
}

bool is_default(const ObjectAttributes& a) { return a == ObjectAttributes{}; }

// A whole single-precision decimal number, with no white space around it.
std::optional<float> whole_float(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::string_view body = s;
    if (body.front() == '+') body.remove_prefix(1);
    if (body.empty() || body.front() == '+' || body.front() == ' ') return std::nullopt;
    float v = 0.0f;
    const auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ptr != body.data() + body.size()) return std::nullopt;
    if (r.ec == std::errc::result_out_of_range) return std::nullopt;
    if (r.ec != std::errc()) return std::nullopt;
    return v;
}

}  // namespace

bool is_generated(std::string_view id) { return id.size() >= GENERATED_PREFIX.size() && id.starts_with(GENERATED_PREFIX); }
bool is_meaningful(std::string_view id) { return !id.empty() && !is_generated(id); }

void Importer::warn(std::string message) {
    for (const std::string& w : warnings) {
        if (w == message) return;
    }
    warnings.push_back(std::move(message));
}

tarnolite_doc::node::NodeId Importer::next_id() {
    const tarnolite_doc::node::NodeId id = doc.next_id;
    doc.next_id = tarnolite_doc::node::NodeId(id.value + 1);
    return id;
}

void Importer::keep_data(std::string_view id, Node& node) const {
    const auto it = user_data.find(std::string(id));
    if (it == user_data.end()) return;
    if (node.attrs && !node.attrs->data.empty()) return;
    ObjectAttributes attrs = node.attrs ? *node.attrs : ObjectAttributes{};
    attrs.data = it->second;
    if (is_default(attrs)) {
        node.attrs.reset();
    } else {
        node.attrs = std::move(attrs);
    }
}

void Importer::add_unclipped(Node& container, std::size_t index, std::vector<NodePtr> nodes) {
    if (nodes.empty()) return;
    if (auto* layer = container.kind.get_if<NodeKind::Layer>(); layer != nullptr && layer->clip) {
        layer->clip = false;
        Node group;
        group.id = next_id();
        NodeKind::Group g;
        g.children = std::move(layer->children);
        g.clip = true;
        group.kind.value = std::move(g);
        layer->children.clear();
        layer->children.push_back(std::make_shared<const Node>(std::move(group)));
    }
    tarnolite_doc::node::ChildList* list = container.kind.children_mut();
    if (list == nullptr) return;
    const std::size_t at = std::min(index, list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(nodes.begin()),
                 std::make_move_iterator(nodes.end()));
}

std::optional<std::pair<std::uint64_t, std::size_t>> Importer::text_slot(const std::vector<tree::Node>& children) const {
    for (std::size_t pos = 0; pos < children.size(); ++pos) {
        const tree::Path* p = children[pos].path();
        if (p == nullptr) continue;
        if (!p->id.empty()) {
            if (p->id.size() <= slots.prefix.size() || !p->id.starts_with(slots.prefix)) continue;
            std::string_view rest = std::string_view(p->id).substr(slots.prefix.size());
            if (rest.starts_with('+')) rest.remove_prefix(1);
            if (rest.empty()) continue;
            std::uint64_t n = 0;
            const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), n);
            if (r.ec != std::errc() || r.ptr != rest.data() + rest.size()) continue;
            return std::make_pair(n, pos);
        }
        if (!p->fill || p->stroke || !p->data) continue;
        const auto* color = std::get_if<tree::Color>(&p->fill->paint.value);
        if (color == nullptr) continue;
        using V = tree::Outline::Verb;
        const auto& v = p->data->verbs;
        if (v.size() != 5 || v[0] != V::Move || v[1] != V::Line || v[2] != V::Line || v[3] != V::Line ||
            v[4] != V::Close) {
            continue;
        }
        const std::uint64_t n = static_cast<std::uint64_t>(color->r) << 16 | static_cast<std::uint64_t>(color->g) << 8 |
                                color->b;
        if (n >= slots.pending.size()) continue;
        const auto bounds = p->data->bounds();
        if (!bounds) continue;
        const tarnolite_geom::Rect& want = slots.pending[n].rect;
        auto near = [](double got, double expected) {
            return std::fabs(got - expected) <= std::max(std::fabs(expected), 1.0) * 0.001;
        };
        if (near(bounds->x0, want.x0) && near(bounds->y0, want.y0) && near(bounds->x1, want.x1) &&
            near(bounds->y1, want.y1)) {
            return std::make_pair(n, pos);
        }
    }
    return std::nullopt;
}

void mask_flags(const xml::Document& doc, std::string_view text, Importer& importer) {
    if (!has(text, "data-tarnolite-mask")) return;
    for (xml::NodeId e = 0; e < doc.size(); ++e) {
        if (!doc.is_element(e) || doc.node(e).local != "mask") continue;
        const xml::Attr* marker = doc.attr(e, "data-tarnolite-mask");
        if (marker == nullptr || doc.attr(e, "id") == nullptr) continue;
        bool clip = true, invert = false;
        for (std::string_view w : util::split_white_space(marker->value)) {
            if (w == "noclip") clip = false;
            if (w == "invert") invert = true;
        }
        importer.masks[std::string(element_id(doc, e))] = {clip, invert};
    }
}

void midpoint_stops(const xml::Document& doc, Importer& importer) {
    for (xml::NodeId e = 0; e < doc.size(); ++e) {
        if (!doc.is_element(e)) continue;
        const std::string_view name = doc.node(e).local;
        if ((name != "linearGradient" && name != "radialGradient") || doc.attr(e, "id") == nullptr) continue;
        std::vector<std::optional<float>> entries;
        bool any = false;
        for (xml::NodeId c = doc.first_element_child(e); c != xml::NO_NODE; c = doc.next_element_sibling(c)) {
            if (doc.node(c).local != "stop") continue;
            std::optional<float> v;
            if (const xml::Attr* a = doc.attr(c, "data-qz-midpoint")) v = whole_float(a->value);
            any = any || v.has_value();
            entries.push_back(v);
        }
        if (any) importer.midpoints[std::string(element_id(doc, e))] = std::move(entries);
    }
}

void display_names(const xml::Document& doc, Importer& importer) {
    for (xml::NodeId e = 0; e < doc.size(); ++e) {
        if (!doc.is_element(e)) continue;
        const std::string_view id = element_id(doc, e);
        if (id.empty()) continue;
        const xml::Attr* a = doc.attr(e, "data-name");
        if (a == nullptr) a = doc.attr_ns(e, xml::INKSCAPE_NS, "label");
        if (a == nullptr) a = doc.attr_ns(e, xml::AFFINITY_NS, "id");
        if (a == nullptr) a = doc.attr(e, "aria-label");
        if (a != nullptr) importer.names[std::string(id)] = std::string(a->value);
    }
}

void blend_words(const xml::Document& doc, std::string_view text, Importer& importer) {
    if (!has(text, "data-qz-blend")) return;
    for (xml::NodeId e = 0; e < doc.size(); ++e) {
        if (!doc.is_element(e) || doc.node(e).local != "filter") continue;
        const xml::Attr* word = doc.attr(e, "data-qz-blend");
        if (word == nullptr || doc.attr(e, "id") == nullptr) continue;
        importer.blends[std::string(element_id(doc, e))] = std::string(word->value);
    }
}

}  // namespace tarnolite_svg::import
