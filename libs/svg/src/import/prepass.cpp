#include "import/prepass.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "import/css.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::import {

namespace {

using xml::NodeId;

constexpr std::string_view GENERATED_ID = "tarnolite-id-";

bool has(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

std::string_view first_id(const xml::Document& doc, NodeId e) {
    const xml::Attr* a = doc.attr(e, "id");
    return a != nullptr ? a->value : std::string_view();
}

bool named_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// ---- markup functions

std::uint32_t tag_name_end(std::string_view text, std::uint32_t start) {
    const std::size_t from = static_cast<std::size_t>(start) + 1;
    if (from > text.size() || !util::char_boundary(text, from)) return start + 2;
    std::size_t i = from;
    while (i < text.size()) {
        const util::Decoded d = util::decode_at(text, i);
        if (util::is_white_space(d.cp) || d.cp == '/' || d.cp == '>') return static_cast<std::uint32_t>(i);
        i += d.len;
    }
    return start + 2;
}

std::optional<std::string_view> href(const xml::Document& doc, NodeId element) {
    if (!doc.is_element(element)) return std::nullopt;
    const xml::Attr* a = doc.attr(element, "href");
    if (a == nullptr || a->value.empty()) return std::nullopt;
    return a->value;
}

std::vector<std::pair<std::string, std::string>> user_data(const xml::Document& doc, NodeId element) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const xml::Attr& a : doc.attrs(element)) {
        if (!a.ns.empty() || !a.local.starts_with("data-") || a.local.size() <= 5) continue;
        const std::string_view key = a.local.substr(5);
        if (key == "name" || key.starts_with("qz-")) continue;
        out.emplace_back(std::string(key), std::string(a.value));
        if (out.size() == 64) break;
    }
    return out;
}

// ---- edits

std::string Edits::id(std::string_view text, const xml::Document& doc, NodeId element) {
    const xml::Attr* a = doc.attr(element, "id");
    if (a != nullptr && !a->value.empty()) return std::string(a->value);
    if (auto it = m_ids.find(element); it != m_ids.end()) return it->second;
    std::string made = fmt::format("{}{}", GENERATED_ID, m_ids.size());
    set(text, doc, element, "id", made);
    m_ids.emplace(element, made);
    return made;
}

void Edits::set(std::string_view text, const xml::Document& doc, NodeId element, std::string_view name,
                std::string_view value) {
    for (const xml::Attr& a : doc.attrs(element)) {
        if (a.local != name || !a.ns.empty()) continue;
        if (a.start == xml::NO_POS) return;
        m_edits.push_back({a.start + a.qname_len + a.sep_len + 1, a.end - 1, std::string(value)});
        return;
    }
    const xml::Node& n = doc.node(element);
    if (n.start == xml::NO_POS) return;
    insert(tag_name_end(text, n.start), fmt::format(" {}=\"{}\"", name, value));
}

std::optional<std::string> Edits::apply(std::string_view text) const {
    if (m_edits.empty()) return std::nullopt;
    std::vector<const Edit*> order;
    order.reserve(m_edits.size());
    std::size_t extra = 0;
    for (const Edit& e : m_edits) {
        order.push_back(&e);
        extra += e.replacement.size();
    }
    std::stable_sort(order.begin(), order.end(), [](const Edit* a, const Edit* b) {
        return std::tie(a->start, a->end) < std::tie(b->start, b->end);
    });
    std::string out;
    out.reserve(text.size() + extra);
    std::size_t pos = 0;
    for (const Edit* e : order) {
        if (e->start < pos || e->end < e->start || e->end > text.size()) continue;
        if (!util::char_boundary(text, e->start) || !util::char_boundary(text, e->end) ||
            !util::char_boundary(text, pos)) {
            continue;
        }
        out.append(text.substr(pos, e->start - pos));
        out.append(e->replacement);
        pos = e->end;
    }
    out.append(text.substr(pos));
    return out;
}

// ---- the pre-pass

Prepass prepass(std::string_view text, const LinkContext& context) {
    Prepass out;
    static constexpr std::string_view TRIGGERS[] = {"<a",      "display", "<use",  ":use",      "<image",
                                                    ":image", "non-scaling-stroke", "data-", "groupmode"};
    bool triggered = false;
    for (std::string_view t : TRIGGERS) triggered = triggered || has(text, t);
    if (!triggered) return out;
    auto parsed = xml::Document::parse(text);
    if (!parsed) return out;
    const xml::Document& doc = *parsed;
    Edits edits;

    // Links.
    for (NodeId e = 0; e < doc.size(); ++e) {
        if (!doc.is_element(e) || doc.node(e).local != "a") continue;
        if (auto h = href(doc, e)) out.links[edits.id(text, doc, e)] = std::string(*h);
    }
    // Kept data attributes.
    if (has(text, "data-")) {
        for (NodeId e = 0; e < doc.size(); ++e) {
            if (!doc.is_element(e)) continue;
            if (!named_one_of(doc.node(e).local, {"a", "g", "use", "path", "rect", "line", "image", "circle", "ellipse",
                                                  "polygon", "polyline"})) {
                continue;
            }
            auto pairs = user_data(doc, e);
            if (!pairs.empty()) out.user_data[edits.id(text, doc, e)] = std::move(pairs);
        }
    }
    // Layers.
    for (NodeId e = 0; e < doc.size(); ++e) {
        if (!doc.is_element(e) || doc.node(e).local != "g") continue;
        const std::string_view id = first_id(doc, e);
        if (id.empty()) continue;
        const xml::Attr* mode = doc.attr_ns(e, xml::INKSCAPE_NS, "groupmode");
        if (doc.attr(e, "data-qz-layer") != nullptr || (mode != nullptr && mode->value == "layer")) {
            out.layer_ids.emplace(id);
        }
    }
    // Uses of symbols.
    {
        std::unordered_set<std::string_view> symbols;
        for (NodeId e = 0; e < doc.size(); ++e) {
            if (doc.is_element(e) && doc.node(e).local == "symbol") {
                if (const xml::Attr* a = doc.attr(e, "id")) symbols.insert(a->value);
            }
        }
        if (!symbols.empty()) {
            for (NodeId e = 0; e < doc.size(); ++e) {
                if (!doc.is_element(e) || doc.node(e).local != "use") continue;
                auto h = href(doc, e);
                if (!h || !h->starts_with('#')) continue;
                const std::string_view target = h->substr(1);
                if (symbols.contains(target)) out.uses[edits.id(text, doc, e)] = std::string(target);
            }
        }
    }
    std::optional<css::Styles> styles;
    // Hidden elements.
    if (has(text, "display")) {
        styles.emplace(doc);
        std::unordered_set<std::string_view> referenced;
        for (NodeId e = 0; e < doc.size(); ++e) {
            if (auto h = href(doc, e); h && h->starts_with('#')) referenced.insert(h->substr(1));
        }
        std::vector<NodeId> stack;
        const NodeId root = doc.root_element();
        if (root != xml::NO_NODE) {
            for (NodeId c = doc.first_element_child(root); c != xml::NO_NODE; c = doc.next_element_sibling(c)) {
                stack.push_back(c);
            }
        }
        while (!stack.empty()) {
            const NodeId e = stack.back();
            stack.pop_back();
            if (const xml::Attr* id = doc.attr(e, "id"); id != nullptr && referenced.contains(id->value)) continue;
            const std::string_view name = doc.node(e).local;
            bool check = false;
            if (name == "a" || name == "g") {
                for (NodeId c = doc.first_element_child(e); c != xml::NO_NODE; c = doc.next_element_sibling(c)) {
                    stack.push_back(c);
                }
                check = true;
            } else if (name == "switch") {
                for (NodeId c = doc.first_element_child(e); c != xml::NO_NODE; c = doc.next_element_sibling(c)) {
                    stack.push_back(c);
                }
            } else if (named_one_of(name, {"circle", "use", "path", "rect", "line", "text", "image", "ellipse",
                                           "polygon", "polyline"})) {
                check = true;
            }
            if (!check) continue;
            const auto display = styles->own(e, "display");
            if (!display || *display != "none") continue;
            out.hidden.insert(edits.id(text, doc, e));
            const xml::Attr* style = doc.attr_ns(e, "", "style");
            if (style != nullptr && style->end != xml::NO_POS) {
                edits.insert(style->end - 1, ";display:inline");
            } else if (doc.node(e).start != xml::NO_POS) {
                edits.insert(tag_name_end(text, doc.node(e).start), " style=\"display:inline\"");
            }
        }
    }
    // Non-scaling strokes.
    if (has(text, "non-scaling-stroke")) {
        if (!styles) styles.emplace(doc);
        std::unordered_set<std::string_view> used;
        for (NodeId e = 0; e < doc.size(); ++e) {
            if (!doc.is_element(e) || doc.node(e).local != "use") continue;
            if (auto h = href(doc, e)) {
                const std::string_view t = util::trim(*h);
                if (t.starts_with('#')) used.insert(t.substr(1));
            }
        }
        for (NodeId e = 0; e < doc.size(); ++e) {
            if (!doc.is_element(e)) continue;
            const std::string_view name = doc.node(e).local;
            if (!named_one_of(name, {"path", "rect", "line", "circle", "ellipse", "polygon", "polyline"})) continue;
            const auto effect = styles->own(e, "vector-effect");
            if (!effect || util::trim(*effect) != "non-scaling-stroke") continue;
            bool in_definition = false;
            bool reused = false;
            for (NodeId a = e; a != xml::NO_NODE; a = doc.parent_element(a)) {
                const std::string_view an = doc.node(a).local;
                if (an == "marker" || an == "symbol" || an == "pattern") in_definition = true;
                if (const xml::Attr* id = doc.attr(a, "id"); id != nullptr && used.contains(id->value)) reused = true;
            }
            if (in_definition || reused) {
                const xml::Attr* id = doc.attr(e, "id");
                const std::string subject = id != nullptr ? fmt::format("'{}'", id->value) : fmt::format("a {}", name);
                std::string warning = fmt::format(
                    "non-scaling stroke on {} in a pattern, marker or reused element: it scales with the transform "
                    "there",
                    subject);
                if (std::find(out.warnings.begin(), out.warnings.end(), warning) == out.warnings.end()) {
                    out.warnings.push_back(std::move(warning));
                }
                if (in_definition) continue;
            }
            out.non_scaling.insert(edits.id(text, doc, e));
        }
    }
    // Linked images.
    files::read_linked(doc, text, edits, out.warnings, context, out.files);

    out.text = edits.apply(text);
    return out;
}

}  // namespace tarnolite_svg::import
