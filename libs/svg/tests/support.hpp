// Shared helpers of the SVG tests: importing markup and describing the
// resulting tree in a line of text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "import/css.hpp"
#include "resolve/resolver.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/svg/import.hpp"

namespace tarnolite_svg::testing {

inline import::Imported import_ok(std::string_view svg, const import::LinkContext& context = {}) {
    auto r = import::import(svg, context);
    EXPECT_TRUE(r) << (r ? "" : r.error().message());
    if (!r) return import::Imported{tarnolite_doc::Document::create(1, 1), {}};
    return std::move(*r);
}

// "kind:name[children]" for every node, names only where set.
inline std::string dump(const tarnolite_doc::node::Node& n) {
    std::string out = n.kind_label();
    if (n.name) out += ":" + *n.name;
    if (!n.visible) out += "(hidden)";
    if (const auto* kids = n.kind.children(); kids != nullptr && !kids->empty()) {
        out += "[";
        for (std::size_t i = 0; i < kids->size(); ++i) {
            if (i > 0) out += ",";
            out += dump(*(*kids)[i]);
        }
        out += "]";
    }
    return out;
}

inline std::string dump(const tarnolite_doc::Document& doc) {
    std::string out;
    for (std::size_t i = 0; i < doc.layers.size(); ++i) {
        if (i > 0) out += " ";
        out += dump(*doc.layers[i]);
    }
    return out;
}

// The first node of the tree in pre-order for which `pick` holds.
inline const tarnolite_doc::node::Node* find_node(const tarnolite_doc::node::Node& n,
                                                  const std::function<bool(const tarnolite_doc::node::Node&)>& pick) {
    if (pick(n)) return &n;
    if (const auto* kids = n.kind.children()) {
        for (const auto& c : *kids) {
            if (const auto* f = find_node(*c, pick)) return f;
        }
    }
    if (n.mask && n.mask->art) return find_node(*n.mask->art, pick);
    return nullptr;
}

inline const tarnolite_doc::node::Node* named(const tarnolite_doc::Document& doc, std::string_view name) {
    for (const auto& l : doc.layers) {
        if (const auto* f = find_node(*l, [&](const auto& n) { return n.name && *n.name == name; })) return f;
    }
    return nullptr;
}

struct Resolved {
    std::string text;
    xml::Document doc;
    std::unique_ptr<import::css::Styles> styles;
    SvgResult<tree::ResolvedTree> tree = std::unexpected(SvgError(SvgErrorKind::Malformed, ""));
};

inline std::unique_ptr<Resolved> resolve_text(std::string svg, const resolve::Options& options = {}) {
    auto r = std::make_unique<Resolved>();
    r->text = std::move(svg);
    auto parsed = xml::Document::parse(r->text);
    EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().message());
    if (!parsed) return r;
    r->doc = std::move(*parsed);
    r->styles = std::make_unique<import::css::Styles>(r->doc);
    resolve::Options o = options;
    if (!o.images.data_url) o.images = resolve::default_images();
    r->tree = resolve::resolve(r->doc, *r->styles, o);
    return r;
}

}  // namespace tarnolite_svg::testing
