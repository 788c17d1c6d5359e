// The import driver: pre-pass, XML, root units, style sheets, text
// placeholders, the resolver, then the mapping of the resolved tree into
// layers, and sublayers last.
#include <fmt/format.h>

#include "import/css.hpp"
#include "import/importer.hpp"
#include "import/prepass.hpp"
#include "import/root_units.hpp"
#include "import/text/context.hpp"
#include "import/text/placeholders.hpp"
#include "resolve/resolver.hpp"
#include "syntax/syntax.hpp"
#include "tarnolite/svg/import.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::import {

namespace {

using tarnolite_doc::node::NodeKind;
using tarnolite_geom::Affine;

std::optional<std::string> root_name(const xml::Document& doc, xml::NodeId root) {
    if (const xml::Attr* a = doc.attr(root, "data-name")) {
        const std::string_view v = util::trim(a->value);
        if (v.empty()) return std::nullopt;
        return std::string(v);
    }
    if (doc.attr_ns(root, xml::INKSCAPE_NS, "version") != nullptr) return std::nullopt;
    if (const xml::Attr* a = doc.attr(root, "id")) {
        const std::string_view v = util::trim(a->value);
        if (!v.empty()) return std::string(v);
    }
    return std::nullopt;
}

}  // namespace

RootUnits RootUnits::of(const xml::Document& doc, xml::NodeId root) {
    auto unit_of = [&](std::string_view name) -> std::optional<syntax::Unit> {
        const xml::Attr* a = doc.attr(root, name);
        if (a == nullptr) return std::nullopt;
        auto l = syntax::parse_length(util::trim(a->value));
        if (!l) return std::nullopt;
        return l->unit;
    };
    const auto w = unit_of("width");
    const auto h = unit_of("height");
    RootUnits r;
    const bool w_physical = w && syntax::is_physical(*w);
    const bool h_physical = h && syntax::is_physical(*h);
    if (w_physical) {
        r.scale_x = 0.75;
        switch (*w) {
            case syntax::Unit::In: r.unit = tarnolite_doc::Unit::Inches; break;
            case syntax::Unit::Cm: r.unit = tarnolite_doc::Unit::Centimeters; break;
            case syntax::Unit::Mm: r.unit = tarnolite_doc::Unit::Millimeters; break;
            case syntax::Unit::Pt: r.unit = tarnolite_doc::Unit::Points; break;
            case syntax::Unit::Pc: r.unit = tarnolite_doc::Unit::Picas; break;
            default: break;
        }
    }
    r.scale_y = h_physical ? 0.75 : 1.0;
    r.dpi = w_physical || h_physical ? 96.0 : 72.0;
    return r;
}

SvgResult<Imported> import(std::string_view text, const LinkContext& context) {
    // 1. The pre-pass.
    Prepass pre = prepass(text, context);
    const std::string_view marked = pre.text ? std::string_view(*pre.text) : text;
    std::vector<std::string> warnings = std::move(pre.warnings);

    // 2. XML.
    auto parsed = xml::Document::parse(marked);
    if (!parsed) return std::unexpected(std::move(parsed).error());
    const xml::Document& doc = *parsed;
    const xml::NodeId root = doc.root_element();
    if (root == xml::NO_NODE) return std::unexpected(SvgError(SvgErrorKind::Malformed, "no element found"));

    // 3, 4. Units and the root's name.
    const RootUnits units = RootUnits::of(doc, root);
    const std::optional<std::string> name = root_name(doc, root);

    // 5. Style sheets and the text context.
    const css::Styles styles(doc);
    text::Ctx ctx(styles, units.dpi);
    {
        double vw = 0.0, vh = 0.0;
        if (const xml::Attr* vb = doc.attr(root, "viewBox")) {
            if (auto box = syntax::parse_view_box(vb->value)) {
                vw = box->w;
                vh = box->h;
            }
        }
        if (!(vw > 0.0 && vh > 0.0)) {
            auto side = [&](std::string_view attr) {
                const xml::Attr* a = doc.attr(root, attr);
                const auto l = a ? ctx.length(a->value, 12.0, 0.0) : std::nullopt;
                return l && *l > 0.0 ? *l : 100.0;
            };
            vw = side("width");
            vh = side("height");
        }
        ctx.viewport = {vw, vh};
    }

    // 6. Text placeholders.
    text::Placeholders placed = text::place(marked, doc, ctx, warnings);

    // 7, 8. The resolver.
    resolve::Options options;
    options.dpi = static_cast<float>(units.dpi);
    options.font_size = 12.0f;
    options.images = pre.files.resolver();
    SvgResult<tree::ResolvedTree> resolved = std::unexpected(SvgError(SvgErrorKind::Malformed, ""));
    if (!placed.text) {
        resolved = resolve::resolve(doc, styles, options);
    } else {
        auto again = xml::Document::parse(*placed.text);
        if (!again) {
            return std::unexpected(SvgError(SvgErrorKind::Malformed,
                                            fmt::format("SVG data parsing failed cause {}", again.error().reason())));
        }
        const css::Styles again_styles(*again);
        resolved = resolve::resolve(*again, again_styles, options);
    }
    if (!resolved) return std::unexpected(std::move(resolved).error());
    const tree::ResolvedTree& t = *resolved;

    // 9. The document.
    Importer im;
    im.doc = tarnolite_doc::Document::new_with_mode(static_cast<double>(t.width) * units.scale_x,
                                                    static_cast<double>(t.height) * units.scale_y,
                                                    tarnolite_doc::ColorMode::Rgb);
    im.doc.units = units.unit;

    // 10, 11. Tables and the importer.
    mask_flags(doc, marked, im);
    midpoint_stops(doc, im);
    display_names(doc, im);
    blend_words(doc, marked, im);
    im.warnings = std::move(warnings);
    im.slots = std::move(placed.slots);
    im.links = std::move(pre.links);
    im.hidden = std::move(pre.hidden);
    im.uses = std::move(pre.uses);
    im.files = std::move(pre.files);
    im.non_scaling = std::move(pre.non_scaling);
    im.user_data = std::move(pre.user_data);
    im.layer_ids = std::move(pre.layer_ids);
    im.scale = std::sqrt(units.scale_x * units.scale_y);
    if (im.files.nested_text) im.warn("text inside an SVG image isn't imported");

    // 12. The base transform.
    Affine base = Affine::scale_non_uniform(units.scale_x, units.scale_y) * t.root.transform.affine();

    // 13. Layers.
    auto transparent_wrapper = [&](const tree::Node& n) {
        const tree::Group* g = n.group();
        return g != nullptr && g->id.empty() && !g->clip_path && !g->mask && g->filters.empty() && g->opacity >= 1.0f &&
               g->blend == tree::BlendMode::Normal && !im.text_slot(g->children);
    };
    const tree::Group* upper = &t.root;
    Affine upper_base = base;
    if (t.root.children.size() == 1 && transparent_wrapper(t.root.children.front())) {
        upper = t.root.children.front().group();
        upper_base = upper_base * upper->transform.affine();
    }
    const tree::Group* level = upper;
    Affine level_base = upper_base;
    while (level->children.size() == 1 && transparent_wrapper(level->children.front())) {
        level = level->children.front().group();
        level_base = level_base * level->transform.affine();
    }
    auto candidate = [&](const tree::Node& n) {
        const tree::Group* g = n.group();
        return g != nullptr && !g->id.empty() && !is_generated(g->id) && !im.links.contains(g->id) &&
               !im.uses.contains(g->id) && !g->mask && g->filters.empty() && g->opacity >= 1.0f &&
               g->blend == tree::BlendMode::Normal && !im.text_slot(g->children);
    };
    auto placeholder_group = [&](const tree::Node& n) {
        const tree::Group* g = n.group();
        return g != nullptr && im.text_slot(g->children).has_value();
    };
    bool qualifies = false;
    bool all = true;
    for (const tree::Node& c : level->children) {
        const bool cand = candidate(c);
        qualifies = qualifies || cand;
        all = all && (cand || placeholder_group(c));
    }
    qualifies = qualifies && all;

    if (qualifies) {
        im.doc.layers.clear();
        std::vector<NodePtr> pending;
        std::size_t made = 0;
        for (const tree::Node& c : level->children) {
            const tree::Group& g = *c.group();
            if (!candidate(c)) {
                if (auto n = im.node(c, level_base)) {
                    auto ptr = std::make_shared<const Node>(std::move(*n));
                    if (im.doc.layers.empty()) {
                        pending.push_back(std::move(ptr));
                    } else {
                        im.add_unclipped(tarnolite_doc::node::make_mut(im.doc.layers.back()), SIZE_MAX, {std::move(ptr)});
                    }
                }
                continue;
            }
            const Affine layer_t = level_base * g.transform.affine();
            auto it = im.names.find(g.id);
            const std::string layer_name = it != im.names.end() ? it->second : g.id;
            std::vector<NodePtr> kids = im.children(g, layer_t);
            bool clip = false;
            if (g.clip_path) {
                auto clipped = im.clipped(*g.clip_path, layer_t, std::move(kids), fmt::format("layer '{}'", layer_name));
                kids = clipped ? std::move(*clipped) : std::vector<NodePtr>{};
                clip = !kids.empty();
            }
            Node layer = Node::layer(im.next_id(), layer_name,
                                     tarnolite_doc::node::LayerColor::preset(static_cast<std::uint8_t>(made % 27)));
            auto* kind = layer.kind.get_if<NodeKind::Layer>();
            kind->children = std::move(kids);
            kind->clip = clip;
            ++made;
            if (!pending.empty()) im.add_unclipped(layer, 0, std::move(pending));
            pending.clear();
            if (im.hidden.contains(g.id)) layer.visible = false;
            im.keep_data(g.id, layer);
            im.doc.layers.push_back(std::make_shared<const Node>(std::move(layer)));
        }
    } else {
        std::vector<NodePtr> kids = im.children(*upper, upper_base);
        if (!im.doc.layers.empty()) {
            Node& first = tarnolite_doc::node::make_mut(im.doc.layers.front());
            if (auto* list = first.kind.children_mut()) *list = std::move(kids);
            if (name) first.name = *name;
        }
    }

    // 14. Sublayers.
    if (!im.sublayers.empty()) {
        for (NodePtr& slot : im.doc.layers) {
            promote_sublayers(tarnolite_doc::node::make_mut(slot), im.sublayers);
        }
    }
    return Imported{std::move(im.doc), std::move(im.warnings)};
}

}  // namespace tarnolite_svg::import

namespace tarnolite_svg {

SvgResult<import::Imported> import_with(std::string_view text, const import::LinkContext& context) {
    return import::import(text, context);
}

}  // namespace tarnolite_svg
