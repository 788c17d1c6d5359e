#include "resolve/resolver.hpp"

#include <cmath>

#include "resolve/converter.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::resolve {

namespace {

using tarnolite_geom::Affine;
using tarnolite_geom::Rect;

bool is_svg_element(const xml::Document& doc, NodeId e) {
    const xml::Node& n = doc.node(e);
    return n.kind == xml::NodeKind::Element && n.ns == xml::SVG_NS;
}

tree::BlendMode blend_mode(std::string_view v) {
    static constexpr std::pair<std::string_view, tree::BlendMode> MODES[] = {
        {"normal", tree::BlendMode::Normal},         {"multiply", tree::BlendMode::Multiply},
        {"screen", tree::BlendMode::Screen},         {"overlay", tree::BlendMode::Overlay},
        {"darken", tree::BlendMode::Darken},         {"lighten", tree::BlendMode::Lighten},
        {"color-dodge", tree::BlendMode::ColorDodge}, {"color-burn", tree::BlendMode::ColorBurn},
        {"hard-light", tree::BlendMode::HardLight},  {"soft-light", tree::BlendMode::SoftLight},
        {"difference", tree::BlendMode::Difference}, {"exclusion", tree::BlendMode::Exclusion},
        {"hue", tree::BlendMode::Hue},               {"saturation", tree::BlendMode::Saturation},
        {"color", tree::BlendMode::Color},           {"luminosity", tree::BlendMode::Luminosity}};
    for (const auto& [name, mode] : MODES) {
        if (v == name) return mode;
    }
    return tree::BlendMode::Normal;
}

std::string id_of(const xml::Document& doc, NodeId e) {
    const xml::Attr* a = doc.attr_ns(e, "", "id");
    if (a == nullptr) a = doc.attr(e, "id");
    return a != nullptr ? std::string(a->value) : std::string();
}

// The fragment of a local reference "url(#id)".
std::optional<std::string> func_iri(std::string_view v) {
    auto p = syntax::parse_paint(v);
    if (!p || p->kind != syntax::PaintKind::Url) return std::nullopt;
    return p->url;
}

tree::Transform transform_attr(const xml::Document& doc, NodeId e) {
    const xml::Attr* a = doc.attr_ns(e, "", "transform");
    if (a == nullptr) return {};
    auto t = syntax::parse_transform(a->value);
    if (!t || !t->is_finite()) return {};
    return tree::Transform::from(*t);
}

bool overflow_clips(const Converter& c, NodeId e) {
    auto v = c.get(e, "overflow");
    return !v || (*v != "visible" && *v != "auto");
}

}  // namespace

std::shared_ptr<const tree::Outline> rect_outline(double x, double y, double w, double h) {
    tarnolite_geom::BezPath p;
    p.emplace_back(tarnolite_geom::MoveTo{{x, y}});
    p.emplace_back(tarnolite_geom::LineTo{{x + w, y}});
    p.emplace_back(tarnolite_geom::LineTo{{x + w, y + h}});
    p.emplace_back(tarnolite_geom::LineTo{{x, y + h}});
    p.emplace_back(tarnolite_geom::ClosePath{});
    return std::make_shared<const tree::Outline>(tree::Outline::from(p));
}

std::shared_ptr<const tree::ClipPath> rect_clip(double x, double y, double w, double h) {
    auto root = std::make_shared<tree::Group>();
    tree::Path p;
    p.fill = tree::Fill{tree::Paint{tree::Color{}}, 1.0f, tree::FillRule::NonZero};
    p.data = rect_outline(x, y, w, h);
    root->children.push_back(tree::Node{std::move(p)});
    auto clip = std::make_shared<tree::ClipPath>();
    clip->root = std::move(root);
    return clip;
}

std::optional<Rect> nodes_bbox(const std::vector<tree::Node>& nodes, const Affine& m) {
    std::optional<Rect> box;
    auto add = [&](const Rect& r) { box = box ? box->union_with(r) : r; };
    for (const tree::Node& n : nodes) {
        if (const auto* g = n.group()) {
            if (auto r = nodes_bbox(g->children, m * g->transform.affine())) add(*r);
        } else if (const auto* p = n.path()) {
            if (p->data && !p->data->verbs.empty()) {
                const auto path = p->data->to_bezpath(m);
                add(tarnolite_geom::bounding_box(path));
            }
        } else if (const auto* im = n.image()) {
            add(m.transform_rect_bbox(Rect{0.0, 0.0, im->width, im->height}));
        }
    }
    return box;
}

Converter::Converter(const xml::Document& d, const import::css::Styles& s, const Options& o)
    : doc(d), styles(s), options(o), count(o.node_count ? o.node_count : std::make_shared<std::uint64_t>(0)) {
    for (NodeId id = 0; id < doc.size(); ++id) {
        if (doc.node(id).kind != xml::NodeKind::Element) continue;
        const xml::Attr* a = doc.attr(id, "id");
        if (a != nullptr && !a->value.empty()) ids.emplace(a->value, id);
    }
}

bool Converter::counted(std::size_t n) {
    if (over) return false;
    *count += n;
    if (*count > options.max_nodes) {
        over = true;
        return false;
    }
    return true;
}

NodeId Converter::find(std::string_view id) const {
    const auto it = ids.find(id);
    return it == ids.end() ? xml::NO_NODE : it->second;
}

NodeId Converter::href_target(NodeId e) const {
    const xml::Attr* a = doc.attr_ns(e, xml::XLINK_NS, "href");
    if (a == nullptr) a = doc.attr_ns(e, "", "href");
    if (a == nullptr) return xml::NO_NODE;
    const std::string_view v = util::trim(a->value);
    if (!v.starts_with('#')) return xml::NO_NODE;
    return find(v.substr(1));
}

bool Converter::conditions_pass(NodeId e) const {
    if (const xml::Attr* a = doc.attr_ns(e, "", "requiredExtensions")) {
        (void)a;
        return false;
    }
    if (const xml::Attr* a = doc.attr_ns(e, "", "systemLanguage")) {
        bool any = false;
        std::string_view list = a->value;
        for (;;) {
            const auto comma = list.find(',');
            const std::string_view lang = util::trim(list.substr(0, comma));
            for (const std::string& want : options.languages) {
                if (lang == want || (lang.starts_with(want) && lang.size() > want.size() && lang[want.size()] == '-')) {
                    any = true;
                }
            }
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
        if (!any) return false;
    }
    return true;
}

bool Converter::finish(NodeId e, const Style& s, const State& st, tree::Group& g, bool own_transform) {
    if (own_transform) g.transform = transform_attr(doc, e);
    if (auto v = get(e, "opacity")) g.opacity = opacity_value(*v);
    if (auto v = get(e, "mix-blend-mode")) g.blend = blend_mode(*v);
    if (auto v = get(e, "isolation")) g.isolate = *v == "isolate";

    const auto clip = get(e, "clip-path");
    const auto msk = get(e, "mask");
    const auto flt = get(e, "filter");
    const bool any = (clip && *clip != "none") || (msk && *msk != "none") || (flt && *flt != "none");
    if (!any) return true;
    const std::optional<Rect> bbox = nodes_bbox(g.children, Affine::identity());
    if (flt && *flt != "none") {
        if (filters(e, *flt, s, st, bbox, g.filters) == Link::Hide) return false;
    }
    if (clip && *clip != "none") {
        if (auto ref = func_iri(*clip)) {
            if (clip_path(*ref, st, bbox, g.clip_path) == Link::Hide) return false;
        }
    }
    if (msk && *msk != "none") {
        if (auto ref = func_iri(*msk)) {
            if (mask(*ref, st, bbox, g.mask) == Link::Hide) return false;
        }
    }
    return true;
}

void Converter::push_wrapped(NodeId e, const Style& s, const State& st, tree::Node node, std::vector<tree::Node>& out) {
    // A shape or image drawn with group properties sits alone in a group
    // without id that carries them; its id stays on the shape.
    tree::Group g;
    g.children.push_back(std::move(node));
    if (!finish(e, s, st, g)) return;
    const bool plain = g.transform.is_identity() && g.opacity >= 1.0f && g.blend == tree::BlendMode::Normal &&
                       !g.isolate && !g.clip_path && !g.mask && g.filters.empty();
    if (plain) {
        out.push_back(std::move(g.children.front()));
        return;
    }
    if (!counted()) return;
    out.push_back(tree::Node{std::move(g)});
}

void Converter::children(NodeId parent, const Style& ps, const State& st, std::vector<tree::Node>& out) {
    for (NodeId c = doc.first_element_child(parent); c != xml::NO_NODE; c = doc.next_element_sibling(c)) {
        if (over) return;
        element(c, ps, st, out);
    }
}

void Converter::element(NodeId e, const Style& ps, const State& st, std::vector<tree::Node>& out) {
    if (over || !is_svg_element(doc, e)) return;
    if (auto d = styles.own(e, "display"); d && *d == "none") return;
    if (!conditions_pass(e)) return;
    const std::string_view name = doc.node(e).local;
    if (st.in_clip) {
        // A clip path holds shapes, text and uses of them only.
        const bool shape_like = name == "path" || name == "rect" || name == "circle" || name == "ellipse" ||
                                name == "line" || name == "polyline" || name == "polygon" || name == "text" ||
                                name == "use";
        if (!shape_like) return;
    }
    const Style s = compute(e, ps);
    if (name == "g" || name == "a") {
        if (!counted()) return;
        tree::Group g;
        g.id = id_of(doc, e);
        children(e, s, st, g.children);
        if (!finish(e, s, st, g)) return;
        out.push_back(tree::Node{std::move(g)});
    } else if (name == "switch") {
        if (!counted()) return;
        tree::Group g;
        g.id = id_of(doc, e);
        for (NodeId c = doc.first_element_child(e); c != xml::NO_NODE; c = doc.next_element_sibling(c)) {
            if (!is_svg_element(doc, c) || !conditions_pass(c)) continue;
            const std::string_view cn = doc.node(c).local;
            static constexpr std::string_view DRAWN[] = {"g", "a", "switch", "svg", "use", "image", "text", "path",
                                                         "rect", "circle", "ellipse", "line", "polyline", "polygon",
                                                         "foreignObject"};
            bool drawn = false;
            for (std::string_view d : DRAWN) drawn = drawn || cn == d;
            if (!drawn) continue;
            element(c, s, st, g.children);
            break;
        }
        if (!finish(e, s, st, g)) return;
        out.push_back(tree::Node{std::move(g)});
    } else if (name == "svg") {
        nested_svg(e, s, st, out);
    } else if (name == "use") {
        use(e, s, st, out);
    } else if (name == "path" || name == "rect" || name == "circle" || name == "ellipse" || name == "line" ||
               name == "polyline" || name == "polygon") {
        shape(e, s, st, out);
    } else if (name == "image") {
        if (!st.in_clip) image(e, s, st, out);
    } else if (name == "text") {
        if (!counted()) return;
        out.push_back(tree::Node{tree::Text{id_of(doc, e)}});
    }
}

void Converter::nested_svg(NodeId e, const Style& s, const State& st, std::vector<tree::Node>& out) {
    const double fs = s.font_size;
    const double x = attr_length(e, "x", Axis::X, st, fs, 0.0);
    const double y = attr_length(e, "y", Axis::Y, st, fs, 0.0);
    const double w = attr_length(e, "width", Axis::X, st, fs, st.vp.w);
    const double h = attr_length(e, "height", Axis::Y, st, fs, st.vp.h);
    if (!(w > 0.0) || !(h > 0.0) || !counted(2)) return;
    tree::Group outer;
    outer.id = id_of(doc, e);
    tree::Group inner;
    State inside = st;
    inside.vp = {w, h};
    const xml::Attr* vb_attr = doc.attr_ns(e, "", "viewBox");
    if (auto vb = vb_attr ? syntax::parse_view_box(vb_attr->value) : std::nullopt) {
        syntax::AspectRatio ar;
        if (const xml::Attr* par = doc.attr_ns(e, "", "preserveAspectRatio")) {
            ar = syntax::parse_aspect_ratio(par->value).value_or(syntax::AspectRatio{});
        }
        inner.transform = tree::Transform::from(syntax::view_box_transform(*vb, ar, w, h));
        inside.vp = {vb->w, vb->h};
    }
    children(e, s, inside, inner.children);
    outer.children.push_back(tree::Node{std::move(inner)});
    if (!finish(e, s, st, outer)) return;
    outer.transform = tree::Transform::from(outer.transform.affine() * Affine::translate({x, y}));
    if (overflow_clips(*this, e)) {
        if (outer.clip_path) {
            // The element's own clip path stays outside; the viewport clips inside.
            tree::Group mid;
            mid.clip_path = rect_clip(0.0, 0.0, w, h);
            mid.children = std::move(outer.children);
            outer.children.clear();
            outer.children.push_back(tree::Node{std::move(mid)});
        } else {
            outer.clip_path = rect_clip(0.0, 0.0, w, h);
        }
    }
    out.push_back(tree::Node{std::move(outer)});
}

void Converter::use(NodeId e, const Style& s, const State& st, std::vector<tree::Node>& out) {
    const NodeId target = href_target(e);
    if (target == xml::NO_NODE || !is_svg_element(doc, target)) return;
    // A use inside what it shows, or a chain of uses that comes back to
    // one of its own targets, shows nothing.
    for (NodeId a = e; a != xml::NO_NODE; a = doc.parent_element(a)) {
        if (a == target) return;
    }
    for (NodeId u : use_stack) {
        if (u == target) return;
    }
    const double fs = s.font_size;
    const double x = attr_length(e, "x", Axis::X, st, fs, 0.0);
    const double y = attr_length(e, "y", Axis::Y, st, fs, 0.0);
    if (!counted()) return;

    tree::Group g;
    g.id = id_of(doc, e);
    Style inner_style = s;
    {
        auto ctx = std::make_shared<ContextPaints>();
        if (auto f = paint(s.fill, s, st, std::nullopt, false)) ctx->fill = f->paint;
        if (auto k = paint(s.stroke, s, st, std::nullopt, true)) ctx->stroke = k->paint;
        ctx->fill_opacity = s.fill_opacity;
        ctx->stroke_opacity = s.stroke_opacity;
        inner_style.context = std::move(ctx);
    }
    use_stack.push_back(target);
    const std::string_view tname = doc.node(target).local;
    std::shared_ptr<const tree::ClipPath> viewport_clip;
    if (tname == "symbol" || tname == "svg") {
        const Style ts = compute(target, inner_style);
        const double tfs = ts.font_size;
        double w = attr_length(e, "width", Axis::X, st, fs, -1.0);
        double h = attr_length(e, "height", Axis::Y, st, fs, -1.0);
        if (!(w >= 0.0) || doc.attr_ns(e, "", "width") == nullptr) w = attr_length(target, "width", Axis::X, st, tfs, st.vp.w);
        if (!(h >= 0.0) || doc.attr_ns(e, "", "height") == nullptr) h = attr_length(target, "height", Axis::Y, st, tfs, st.vp.h);
        if (!(w > 0.0) || !(h > 0.0)) {
            use_stack.pop_back();
            return;
        }
        double tx = 0.0, ty = 0.0;
        if (tname == "svg") {
            tx = attr_length(target, "x", Axis::X, st, tfs, 0.0);
            ty = attr_length(target, "y", Axis::Y, st, tfs, 0.0);
        }
        tree::Group inner;
        State inside = st;
        inside.vp = {w, h};
        const xml::Attr* vb_attr = doc.attr_ns(target, "", "viewBox");
        Affine vt = Affine::translate({tx, ty});
        if (auto vb = vb_attr ? syntax::parse_view_box(vb_attr->value) : std::nullopt) {
            syntax::AspectRatio ar;
            if (const xml::Attr* par = doc.attr_ns(target, "", "preserveAspectRatio")) {
                ar = syntax::parse_aspect_ratio(par->value).value_or(syntax::AspectRatio{});
            }
            vt = vt * syntax::view_box_transform(*vb, ar, w, h);
            inside.vp = {vb->w, vb->h};
        }
        inner.transform = tree::Transform::from(vt);
        if (counted()) children(target, ts, inside, inner.children);
        g.children.push_back(tree::Node{std::move(inner)});
        if (overflow_clips(*this, target)) viewport_clip = rect_clip(tx, ty, w, h);
    } else {
        element(target, inner_style, st, g.children);
    }
    use_stack.pop_back();
    if (!finish(e, s, st, g)) return;
    g.transform = tree::Transform::from(g.transform.affine() * Affine::translate({x, y}));
    if (viewport_clip) {
        if (g.clip_path) {
            tree::Group mid;
            mid.clip_path = viewport_clip;
            mid.children = std::move(g.children);
            g.children.clear();
            g.children.push_back(tree::Node{std::move(mid)});
        } else {
            g.clip_path = viewport_clip;
        }
    }
    out.push_back(tree::Node{std::move(g)});
}

SvgResult<tree::ResolvedTree> Converter::run() {
    const NodeId root = doc.root_element();
    if (root == xml::NO_NODE || !doc.is_svg(root, "svg")) {
        return std::unexpected(
            SvgError(SvgErrorKind::Malformed, "SVG data parsing failed cause the root element is not an SVG element"));
    }
    Style base;
    base.font_size = options.font_size;
    const Style s = compute(root, base);
    State st;
    st.vp = {options.default_width, options.default_height};

    const xml::Attr* vb_attr = doc.attr_ns(root, "", "viewBox");
    const auto vb = vb_attr ? syntax::parse_view_box(vb_attr->value) : std::nullopt;
    auto size_of = [&](std::string_view name, Axis axis, double vb_size) -> double {
        const xml::Attr* a = doc.attr_ns(root, "", name);
        std::optional<syntax::Length> l = a ? syntax::parse_length(a->value) : std::nullopt;
        if (!l) l = syntax::Length{100.0, syntax::Unit::Percent};
        if (l->unit == syntax::Unit::Percent) {
            const double base_size = vb ? vb_size : (axis == Axis::X ? options.default_width : options.default_height);
            return l->number / 100.0 * base_size;
        }
        return length(*l, axis, st, s.font_size);
    };
    const double width = size_of("width", Axis::X, vb ? vb->w : 0.0);
    const double height = size_of("height", Axis::Y, vb ? vb->h : 0.0);
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height) ||
        !std::isfinite(static_cast<float>(width)) || !std::isfinite(static_cast<float>(height))) {
        return std::unexpected(SvgError(SvgErrorKind::Malformed, "SVG has an invalid size"));
    }
    tree::ResolvedTree t;
    t.width = static_cast<float>(width);
    t.height = static_cast<float>(height);
    st.vp = {width, height};
    Affine root_transform;
    if (vb) {
        syntax::AspectRatio ar;
        if (const xml::Attr* par = doc.attr_ns(root, "", "preserveAspectRatio")) {
            ar = syntax::parse_aspect_ratio(par->value).value_or(syntax::AspectRatio{});
        }
        root_transform = syntax::view_box_transform(*vb, ar, width, height);
        st.vp = {vb->w, vb->h};
    }
    if (const xml::Attr* a = doc.attr_ns(root, "", "transform")) {
        if (auto m = syntax::parse_transform(a->value); m && m->is_finite()) root_transform = *m * root_transform;
    }
    t.root.transform = tree::Transform::from(root_transform);

    // The root's own opacity, clip path, mask and filter are carried by one
    // group around its content.
    tree::Group content;
    children(root, s, st, content.children);
    if (over) {
        return std::unexpected(SvgError(SvgErrorKind::TooLarge, "the maximum number of SVG elements has been reached"));
    }
    if (!finish(root, s, st, content, false)) return t;
    const bool plain = content.opacity >= 1.0f && content.blend == tree::BlendMode::Normal && !content.isolate &&
                       !content.clip_path && !content.mask && content.filters.empty();
    if (plain) {
        t.root.children = std::move(content.children);
    } else {
        t.root.children.push_back(tree::Node{std::move(content)});
    }
    return t;
}

SvgResult<tree::ResolvedTree> resolve(const xml::Document& doc, const import::css::Styles& styles,
                                      const Options& options) {
    Options o = options;
    if (!o.node_count) o.node_count = std::make_shared<std::uint64_t>(0);
    Converter c(doc, styles, o);
    return c.run();
}

}  // namespace tarnolite_svg::resolve
