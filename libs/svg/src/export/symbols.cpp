// What SVG has no direct form for: symbol instances (a `symbol` definition
// used where that draws the same, the art written in place otherwise),
// opacity masks (luminance masks with the model's clip and invert options)
// and knockout groups (a chain of masks, each cutting an element's shape out
// of everything painted before it).
#include <cmath>

#include <fmt/format.h>

#include "export/writer.hpp"
#include "tarnolite/svg/export_services.hpp"
#include "tarnolite/svg/numbers.hpp"
#include "tarnolite/svg/reuse.hpp"
#include "tarnolite/svg/xml_escape.hpp"

namespace tarnolite_svg::exporter {

using tarnolite_doc::node::ChildList;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;
using tarnolite_geom::Affine;

namespace {

// Masks and filters here cover a square so large that nothing is cut.
constexpr std::string_view REGION = R"(x="-100000" y="-100000" width="200000" height="200000")";
constexpr std::string_view MASK_ATTRS = R"(maskUnits="userSpaceOnUse" color-interpolation="sRGB")";
constexpr std::string_view INVERT_MATRIX =
    R"(<feColorMatrix type="matrix" values="-1 0 0 0 1 0 -1 0 0 1 0 0 -1 0 1 0 0 0 1 0"/>)";
constexpr std::string_view SHAPE_MATRIX =
    R"(<feColorMatrix type="matrix" values="0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0"/>)";
constexpr std::string_view TINY_NO_MASKS =
    "SVG Tiny 1.2 has no masks: opacity masks are left out and knockout groups written as plain groups";

constexpr std::uint32_t MAX_SYMBOL_NESTING = 8;

const tarnolite_doc::Symbol* find_symbol(const tarnolite_doc::Document& doc, const std::string& name) {
    for (const auto& s : doc.symbols) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// The instance is tinted when its topmost fill is a visible solid colour.
bool tinted(const Node& instance) {
    const tarnolite_doc::appearance::FillLayer* top = nullptr;
    for (const auto& item : instance.appearance.items) {
        if (const auto* f = std::get_if<tarnolite_doc::appearance::FillLayer>(&item)) top = f;
    }
    return top && top->visible && top->paint.if_solid();
}

Node without_mask(const Node& n) {
    Node copy = n.clone();
    copy.mask = nullptr;
    return copy;
}

}  // namespace

// Keeps pattern paints and unlinked masks where they are on the page while
// the geometry around them is moved by `m`.
void pin_to_page(Node& node, const Affine& m) {
    for (auto& item : node.appearance.items) {
        if (auto* p = tarnolite_doc::appearance::item_paint(item).if_pattern()) p->xf = m * p->xf;
    }
    if (auto* kids = node.kind.children_mut()) {
        for (auto& k : *kids) {
            if (k) pin_to_page(tarnolite_doc::node::make_mut(k), m);
        }
    }
    if (node.mask && node.mask->art) {
        Node& art = tarnolite_doc::node::make_mut(node.mask->art);
        if (!node.mask->linked) art.transform_scaled(m, tarnolite_doc::node::ScaleOptions{});
        pin_to_page(art, m);
    }
}

void Writer::symbol_instance(const Node& n) {
    const auto& inst = *n.kind.get_if<NodeKind::SymbolInstance>();
    const tarnolite_doc::Symbol* symbol = find_symbol(doc, inst.symbol);
    if (!symbol || !symbol->art) return;
    if (symbol_nesting > MAX_SYMBOL_NESTING) return;
    const std::string id = id_attr(n);
    const std::string a = attrs(transparency(n));
    if (const auto def_id = symbol_use(*symbol, n, inst.xf)) {
        const Affine m = xf * inst.xf;
        const std::string t = m == Affine::identity() ? std::string() : fmt::format(" transform=\"{}\"", matrix(m));
        line(fmt::format("<use{} xlink:href=\"#{}\"{}{}/>", id, *def_id, t, a));
        return;
    }
    const Services& s = services();
    Node art = s.instance_art ? s.instance_art(*symbol->art, n) : symbol->art->clone();
    const Affine p = pin * inst.xf;
    if (std::fabs(p.determinant()) > 1e-12) {
        if (const auto inv = p.inverse()) pin_to_page(art, *inv);
    }
    const Affine saved_xf = xf;
    const Affine saved_pin = pin;
    xf = xf * inst.xf;
    pin = p;
    line(fmt::format("<g{}{}>", id, a));
    ++depth;
    const bool saved_knockout = knockout;
    knockout = false;
    ++symbol_nesting;
    node(art);
    --symbol_nesting;
    knockout = saved_knockout;
    --depth;
    line("</g>");
    xf = saved_xf;
    pin = saved_pin;
}

std::optional<std::string> Writer::symbol_use(const tarnolite_doc::Symbol& symbol, const Node& instance,
                                              const Affine& ixf) {
    if (opt.profile == Profile::Tiny12) return std::nullopt;
    if (tinted(instance)) return std::nullopt;
    auto it = m_symbols.find(symbol.name);
    if (it == m_symbols.end()) {
        SymbolEntry entry;
        Reuse::scan(entry.reuse, doc.symbols, *symbol.art, 0);
        it = m_symbols.emplace(symbol.name, std::move(entry)).first;
    }
    constexpr double TOL = 1e-9;
    std::size_t flag = 2;
    if (std::fabs(ixf.a - 1.0) < TOL && std::fabs(ixf.b) < TOL && std::fabs(ixf.c) < TOL &&
        std::fabs(ixf.d - 1.0) < TOL) {
        flag = 0;
    } else if (std::fabs(ixf.a * ixf.a + ixf.b * ixf.b - 1.0) < TOL &&
               std::fabs(ixf.c * ixf.c + ixf.d * ixf.d - 1.0) < TOL && std::fabs(ixf.a * ixf.c + ixf.b * ixf.d) < TOL) {
        flag = 1;
    }
    if (!it->second.reuse[flag]) return std::nullopt;
    if (it->second.id) return it->second.id;

    const std::string id = unique_id(sanitize_id(symbol.name));
    // The definition is written apart from everything around the instance:
    // no transforms, no knockout, no name ids.
    const Affine saved_xf = xf;
    const Affine saved_pin = pin;
    const bool saved_knockout = knockout;
    const bool saved_secondary = secondary;
    std::unordered_map<tarnolite_doc::node::NodeId, std::string> saved_ids;
    saved_ids.swap(id_map);
    xf = Affine::identity();
    pin = Affine::identity();
    knockout = false;
    secondary = false;
    ++symbol_nesting;
    std::string captured = capture(3, [&] { node(*symbol.art); });
    --symbol_nesting;
    saved_ids.swap(id_map);
    xf = saved_xf;
    pin = saved_pin;
    knockout = saved_knockout;
    secondary = saved_secondary;

    const std::string name_text = id == symbol.name ? std::string() : fmt::format(" data-name=\"{}\"", xml_escape(symbol.name));
    def(1, fmt::format("<symbol id=\"{}\"{} overflow=\"visible\">", id, name_text));
    defs += captured;
    def(1, "</symbol>");
    m_symbols[symbol.name].id = id;
    return id;
}

void Writer::masked(const Node& n) {
    if (opt.profile == Profile::Tiny12) {
        warn(TINY_NO_MASKS);
        node_body(without_mask(n));
        return;
    }
    const auto& mask = *n.mask;
    const std::string mask_id = fresh_id("mask");
    const bool saved_knockout = knockout;
    knockout = false;
    std::string art = capture(2, [&] {
        if (mask.art) node(*mask.art);
    });
    knockout = saved_knockout;

    std::optional<std::string> filter_id;
    if (mask.invert) {
        filter_id = fresh_id("invert");
        def(1, fmt::format(R"(<filter id="{}" filterUnits="userSpaceOnUse" color-interpolation-filters="sRGB" {}>)",
                           *filter_id, REGION));
        def(2, INVERT_MATRIX);
        def(1, "</filter>");
    }
    std::string_view marker;
    std::string_view background;
    if (!mask.clip && !mask.invert) {
        marker = R"( data-tarnolite-mask="noclip")";
        background = "white";
    } else if (mask.clip && mask.invert) {
        marker = R"( data-tarnolite-mask="invert")";
        background = "black";
    } else if (!mask.clip && mask.invert) {
        marker = R"( data-tarnolite-mask="noclip invert")";
        background = "white";
    }
    def(1, fmt::format("<mask id=\"{}\" {} {}{}>", mask_id, MASK_ATTRS, REGION, marker));
    if (filter_id) def(1, fmt::format("<g filter=\"url(#{})\">", *filter_id));
    if (!background.empty()) def(1, fmt::format("<rect {} fill=\"{}\"/>", REGION, background));
    defs += art;
    if (filter_id) def(1, "</g>");
    def(1, "</mask>");

    line(fmt::format("<g mask=\"url(#{})\">", mask_id));
    ++depth;
    node_body(without_mask(n));
    --depth;
    line("</g>");
}

void Writer::knockout_group(const ChildList& all, std::size_t from) {
    ChildList tail;
    const ChildList* kids = &all;
    if (from > 0) {
        tail.assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
        kids = &tail;
    }
    const auto elements = Node::knockout_elements(*kids);
    if (elements.empty()) return;
    if (elements.size() == 1) {
        node(**elements.front());
        return;
    }
    for (std::size_t i = elements.size() - 1; i >= 1; --i) {
        if (!m_knockout_filter) {
            m_knockout_filter = fresh_id("knockout-shape");
            def(1, fmt::format(R"(<filter id="{}" filterUnits="userSpaceOnUse" {}>)", *m_knockout_filter, REGION));
            def(2, SHAPE_MATRIX);
            def(1, "</filter>");
        }
        const Node& e = **elements[i];
        Node shape_node = e.clone();
        if (!e.knockout_shape) {
            shape_node.opacity = 1.0f;
            shape_node.mask = nullptr;
        }
        const bool saved_secondary = secondary;
        secondary = true;
        std::string shape_text = capture(3, [&] { node(shape_node); });
        secondary = saved_secondary;
        const std::string mask_id = fresh_id("knockout");
        def(1, fmt::format("<mask id=\"{}\" {} {}>", mask_id, MASK_ATTRS, REGION));
        def(2, fmt::format("<rect {} fill=\"white\"/>", REGION));
        def(2, fmt::format("<g filter=\"url(#{})\">", *m_knockout_filter));
        defs += shape_text;
        def(2, "</g>");
        def(1, "</mask>");
        line(fmt::format("<g mask=\"url(#{})\">", mask_id));
        ++depth;
    }
    node(**elements.front());
    for (std::size_t i = 1; i < elements.size(); ++i) {
        --depth;
        line("</g>");
        node(**elements[i]);
    }
}

}  // namespace tarnolite_svg::exporter
