// Clip paths, masks and filters.
#include <cmath>
#include <limits>

#include "resolve/converter.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::resolve {

namespace {

using tarnolite_geom::Affine;
using tarnolite_geom::Rect;

Affine bbox_matrix(const Rect& r) { return Affine{r.width(), 0.0, 0.0, r.height(), r.x0, r.y0}; }
bool usable(const std::optional<Rect>& r) { return r && r->width() > 0.0 && r->height() > 0.0; }

std::tuple<NodeId, double, double, double, double> key(NodeId e, const std::optional<Rect>& bbox) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    if (!bbox) return {e, NaN, NaN, NaN, NaN};
    return {e, bbox->x0, bbox->y0, bbox->x1, bbox->y1};
}

std::optional<std::string> func_iri(std::string_view v) {
    auto p = syntax::parse_paint(v);
    if (!p || p->kind != syntax::PaintKind::Url) return std::nullopt;
    return p->url;
}

tree::Input input_of(const xml::Document& doc, NodeId e, std::string_view name, const std::string& previous) {
    const xml::Attr* a = doc.attr_ns(e, "", name);
    if (a == nullptr) {
        if (previous.empty()) return {tree::Input::Kind::SourceGraphic, {}};
        return {tree::Input::Kind::Reference, previous};
    }
    const std::string_view v = util::trim(a->value);
    if (v == "SourceGraphic") return {tree::Input::Kind::SourceGraphic, {}};
    if (v == "SourceAlpha") return {tree::Input::Kind::SourceAlpha, {}};
    if (v == "BackgroundImage" || v == "BackgroundAlpha" || v == "FillPaint" || v == "StrokePaint") {
        return {tree::Input::Kind::Unsupported, std::string(v)};
    }
    if (v.empty()) {
        if (previous.empty()) return {tree::Input::Kind::SourceGraphic, {}};
        return {tree::Input::Kind::Reference, previous};
    }
    return {tree::Input::Kind::Reference, std::string(v)};
}

std::vector<double> numbers(const xml::Document& doc, NodeId e, std::string_view name) {
    const xml::Attr* a = doc.attr_ns(e, "", name);
    if (a == nullptr) return {};
    return syntax::parse_number_list(a->value).value_or(std::vector<double>{});
}

double number(const xml::Document& doc, NodeId e, std::string_view name, double fallback) {
    const xml::Attr* a = doc.attr_ns(e, "", name);
    if (a == nullptr) return fallback;
    return syntax::parse_number(a->value).value_or(fallback);
}

tree::TransferFunction transfer(const xml::Document& doc, NodeId e) {
    tree::TransferFunction f;
    if (e == xml::NO_NODE) return f;
    const xml::Attr* type = doc.attr_ns(e, "", "type");
    const std::string_view t = type ? util::trim(type->value) : std::string_view();
    auto floats = [&](std::string_view name) {
        std::vector<float> out;
        for (double v : numbers(doc, e, name)) out.push_back(static_cast<float>(v));
        return out;
    };
    if (t == "table" || t == "discrete") {
        f.values = floats("tableValues");
        if (!f.values.empty()) f.kind = t == "table" ? tree::TransferFunction::Kind::Table : tree::TransferFunction::Kind::Discrete;
    } else if (t == "linear") {
        f.kind = tree::TransferFunction::Kind::Linear;
        f.slope = static_cast<float>(number(doc, e, "slope", 1.0));
        f.intercept = static_cast<float>(number(doc, e, "intercept", 0.0));
    } else if (t == "gamma") {
        f.kind = tree::TransferFunction::Kind::Gamma;
        f.amplitude = static_cast<float>(number(doc, e, "amplitude", 1.0));
        f.exponent = static_cast<float>(number(doc, e, "exponent", 1.0));
        f.offset = static_cast<float>(number(doc, e, "offset", 0.0));
    }
    return f;
}

}  // namespace

Link Converter::clip_path(std::string_view ref, const State& st, const std::optional<Rect>& bbox,
                          std::shared_ptr<const tree::ClipPath>& out) {
    const NodeId e = find(ref);
    if (e == xml::NO_NODE || !doc.is_svg(e, "clipPath")) return Link::Ignore;
    const xml::Attr* units = doc.attr_ns(e, "", "clipPathUnits");
    const bool object_units = units != nullptr && units->value == "objectBoundingBox";
    if (object_units && !usable(bbox)) return Link::Hide;
    const auto k = key(e, object_units ? bbox : std::nullopt);
    if (auto it = clip_cache.find(k); it != clip_cache.end()) {
        out = it->second;
        return Link::Found;
    }
    if (std::find(server_stack.begin(), server_stack.end(), e) != server_stack.end()) return Link::Hide;
    if (!counted()) return Link::Hide;
    auto clip = std::make_shared<tree::ClipPath>();
    if (const xml::Attr* id = doc.attr_ns(e, "", "id")) clip->id = std::string(id->value);
    Affine t;
    if (const xml::Attr* a = doc.attr_ns(e, "", "transform")) {
        if (auto m = syntax::parse_transform(a->value); m && m->is_finite()) t = *m;
    }
    if (object_units) t = t * bbox_matrix(*bbox);
    clip->transform = tree::Transform::from(t);
    server_stack.push_back(e);
    if (auto v = get(e, "clip-path"); v && *v != "none") {
        if (auto r = func_iri(*v)) {
            std::shared_ptr<const tree::ClipPath> inner;
            const Link l = clip_path(*r, st, bbox, inner);
            if (l == Link::Hide) {
                server_stack.pop_back();
                return Link::Hide;
            }
            clip->clip_path = inner;
        }
    }
    auto root = std::make_shared<tree::Group>();
    State inside = st;
    inside.in_clip = true;
    const Style s = style_of(e);
    children(e, s, inside, root->children);
    server_stack.pop_back();
    clip->root = std::move(root);
    out = clip;
    clip_cache.emplace(k, std::move(clip));
    return Link::Found;
}

Link Converter::mask(std::string_view ref, const State& st, const std::optional<Rect>& bbox,
                     std::shared_ptr<const tree::Mask>& out) {
    const NodeId e = find(ref);
    if (e == xml::NO_NODE || !doc.is_svg(e, "mask")) return Link::Ignore;
    const xml::Attr* units = doc.attr_ns(e, "", "maskUnits");
    const bool object_units = units == nullptr || units->value != "userSpaceOnUse";
    const xml::Attr* cunits = doc.attr_ns(e, "", "maskContentUnits");
    const bool content_object_units = cunits != nullptr && cunits->value == "objectBoundingBox";
    if ((object_units || content_object_units) && !usable(bbox)) return Link::Hide;
    const auto k = key(e, object_units || content_object_units ? bbox : std::nullopt);
    if (auto it = mask_cache.find(k); it != mask_cache.end()) {
        out = it->second;
        return Link::Found;
    }
    if (std::find(server_stack.begin(), server_stack.end(), e) != server_stack.end()) return Link::Hide;
    if (!counted(3)) return Link::Hide;
    auto m = std::make_shared<tree::Mask>();
    if (const xml::Attr* id = doc.attr_ns(e, "", "id")) m->id = std::string(id->value);
    if (auto v = get(e, "mask-type"); v && *v == "alpha") m->kind = tree::MaskKind::Alpha;

    auto coord = [&](std::string_view name, Axis axis, double fallback_percent) {
        const xml::Attr* a = doc.attr_ns(e, "", name);
        std::optional<syntax::Length> l = a ? syntax::parse_length(a->value) : std::nullopt;
        if (!l) l = syntax::Length{fallback_percent, syntax::Unit::Percent};
        if (object_units) return l->unit == syntax::Unit::Percent ? l->number / 100.0 : l->number;
        return length(*l, axis, st, 12.0);
    };
    double x = coord("x", Axis::X, -10.0), y = coord("y", Axis::Y, -10.0);
    double w = coord("width", Axis::X, 120.0), h = coord("height", Axis::Y, 120.0);
    if (object_units) {
        x = bbox->x0 + x * bbox->width();
        y = bbox->y0 + y * bbox->height();
        w *= bbox->width();
        h *= bbox->height();
    }
    if (!(w > 0.0) || !(h > 0.0)) return Link::Hide;
    m->rect = Rect{x, y, x + w, y + h};

    server_stack.push_back(e);
    if (auto v = get(e, "mask"); v && *v != "none") {
        if (auto r = func_iri(*v)) {
            std::shared_ptr<const tree::Mask> inner;
            if (mask(*r, st, bbox, inner) == Link::Hide) {
                server_stack.pop_back();
                return Link::Hide;
            }
            m->mask = inner;
        }
    }
    const Style s = style_of(e);
    tree::Group content;
    if (content_object_units) content.transform = tree::Transform::from(bbox_matrix(*bbox));
    children(e, s, st, content.children);
    server_stack.pop_back();

    auto root = std::make_shared<tree::Group>();
    // Masks written with the import marker hold exactly the art they mean;
    // other masks show their content only inside their region.
    if (doc.attr(e, "data-tarnolite-mask") != nullptr) {
        root->transform = content.transform;
        root->children = std::move(content.children);
    } else {
        tree::Group region;
        region.clip_path = rect_clip(x, y, w, h);
        region.children.push_back(tree::Node{std::move(content)});
        root->children.push_back(tree::Node{std::move(region)});
    }
    m->root = std::move(root);
    out = m;
    mask_cache.emplace(k, std::move(m));
    return Link::Found;
}

Link Converter::filters(NodeId, std::string_view value, const Style& s, const State& st,
                        const std::optional<Rect>& bbox, std::vector<std::shared_ptr<const tree::Filter>>& out) {
    out.clear();
    syntax::Stream in(value);
    in.skip_spaces();
    while (!in.at_end()) {
        if (in.rest().starts_with("url(")) {
            const std::string_view rest = in.rest();
            const auto close = rest.find(')');
            if (close == std::string_view::npos) {
                out.clear();
                return Link::Ignore;
            }
            auto ref = func_iri(rest.substr(0, close + 1));
            in.advance(close + 1);
            in.skip_spaces();
            const NodeId f = ref ? find(*ref) : xml::NO_NODE;
            if (f == xml::NO_NODE || !doc.is_svg(f, "filter")) {
                out.clear();
                return Link::Ignore;
            }
            const xml::Attr* fu = doc.attr_ns(f, "", "filterUnits");
            const bool filter_object = fu == nullptr || fu->value != "userSpaceOnUse";
            const xml::Attr* pu = doc.attr_ns(f, "", "primitiveUnits");
            const bool primitive_object = pu != nullptr && pu->value == "objectBoundingBox";
            if ((filter_object || primitive_object) && !usable(bbox)) return Link::Hide;
            const double kx = primitive_object ? bbox->width() : 1.0;
            const double ky = primitive_object ? bbox->height() : 1.0;

            auto filter = std::make_shared<tree::Filter>();
            if (const xml::Attr* id = doc.attr_ns(f, "", "id")) filter->id = std::string(id->value);
            std::string previous;
            const Style fs = style_of(f);
            for (NodeId p = doc.first_element_child(f); p != xml::NO_NODE; p = doc.next_element_sibling(p)) {
                if (doc.node(p).ns != xml::SVG_NS) continue;
                const std::string_view name = doc.node(p).local;
                if (!name.starts_with("fe")) continue;
                tree::Primitive prim;
                if (const xml::Attr* r = doc.attr_ns(p, "", "result"); r != nullptr && !util::trim(r->value).empty()) {
                    prim.result = std::string(util::trim(r->value));
                } else {
                    prim.result = "result" + std::to_string(++result_counter);
                }
                auto flood = [&](NodeId el, tree::Color& color, float& opacity) {
                    const Style ps = compute(el, fs);
                    syntax::Rgba c{0, 0, 0, 255};
                    if (auto v = get(el, "flood-color")) {
                        if (*v == "currentColor") {
                            c = ps.color;
                        } else if (auto col = syntax::parse_color(*v)) {
                            c = *col;
                        }
                    }
                    opacity = 1.0f;
                    if (auto v = get(el, "flood-opacity")) opacity = opacity_value(*v);
                    opacity *= static_cast<float>(c.a) / 255.0f;
                    color = tree::Color{c.r, c.g, c.b};
                };
                auto deviation = [&](float& sx, float& sy) {
                    const std::vector<double> d = numbers(doc, p, "stdDeviation");
                    double a = d.empty() ? 0.0 : d[0];
                    double b = d.size() >= 2 ? d[1] : a;
                    if (!(a >= 0.0) || !(b >= 0.0)) a = b = 0.0;
                    sx = static_cast<float>(a * kx);
                    sy = static_cast<float>(b * ky);
                };
                if (name == "feGaussianBlur") {
                    tree::fe::GaussianBlur k;
                    k.input = input_of(doc, p, "in", previous);
                    deviation(k.sx, k.sy);
                    prim.kind = k;
                } else if (name == "feOffset") {
                    tree::fe::Offset k;
                    k.input = input_of(doc, p, "in", previous);
                    k.dx = static_cast<float>(number(doc, p, "dx", 0.0) * kx);
                    k.dy = static_cast<float>(number(doc, p, "dy", 0.0) * ky);
                    prim.kind = k;
                } else if (name == "feFlood") {
                    tree::fe::Flood k;
                    flood(p, k.color, k.opacity);
                    prim.kind = k;
                } else if (name == "feDropShadow") {
                    tree::fe::DropShadow k;
                    k.input = input_of(doc, p, "in", previous);
                    k.dx = static_cast<float>(number(doc, p, "dx", 2.0) * kx);
                    k.dy = static_cast<float>(number(doc, p, "dy", 2.0) * ky);
                    if (doc.attr_ns(p, "", "stdDeviation") != nullptr) {
                        deviation(k.sx, k.sy);
                    } else {
                        k.sx = static_cast<float>(2.0 * kx);
                        k.sy = static_cast<float>(2.0 * ky);
                    }
                    flood(p, k.color, k.opacity);
                    prim.kind = k;
                } else if (name == "feColorMatrix") {
                    tree::fe::ColorMatrix k;
                    k.input = input_of(doc, p, "in", previous);
                    const xml::Attr* type = doc.attr_ns(p, "", "type");
                    const std::string_view t = type ? util::trim(type->value) : std::string_view("matrix");
                    for (double v : numbers(doc, p, "values")) k.values.push_back(static_cast<float>(v));
                    if (t == "saturate") {
                        k.kind = tree::fe::ColorMatrix::Kind::Saturate;
                    } else if (t == "hueRotate") {
                        k.kind = tree::fe::ColorMatrix::Kind::HueRotate;
                    } else if (t == "luminanceToAlpha") {
                        k.kind = tree::fe::ColorMatrix::Kind::LuminanceToAlpha;
                    } else if (k.values.size() != 20) {
                        // A matrix without its twenty values is the identity.
                        k.values = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
                    }
                    prim.kind = k;
                } else if (name == "feComponentTransfer") {
                    tree::fe::ComponentTransfer k;
                    k.input = input_of(doc, p, "in", previous);
                    NodeId fr = xml::NO_NODE, fg = xml::NO_NODE, fb = xml::NO_NODE, fa = xml::NO_NODE;
                    for (NodeId c = doc.first_element_child(p); c != xml::NO_NODE; c = doc.next_element_sibling(c)) {
                        const std::string_view cn = doc.node(c).local;
                        if (cn == "feFuncR") fr = c;
                        if (cn == "feFuncG") fg = c;
                        if (cn == "feFuncB") fb = c;
                        if (cn == "feFuncA") fa = c;
                    }
                    k.r = transfer(doc, fr);
                    k.g = transfer(doc, fg);
                    k.b = transfer(doc, fb);
                    k.a = transfer(doc, fa);
                    prim.kind = k;
                } else if (name == "feComposite") {
                    tree::fe::Composite k;
                    k.input = input_of(doc, p, "in", previous);
                    k.input2 = input_of(doc, p, "in2", previous);
                    if (const xml::Attr* op = doc.attr_ns(p, "", "operator")) {
                        const std::string_view o = util::trim(op->value);
                        if (o == "in") k.op = tree::fe::Composite::Operator::In;
                        if (o == "out") k.op = tree::fe::Composite::Operator::Out;
                        if (o == "atop") k.op = tree::fe::Composite::Operator::Atop;
                        if (o == "xor") k.op = tree::fe::Composite::Operator::Xor;
                        if (o == "arithmetic") k.op = tree::fe::Composite::Operator::Arithmetic;
                    }
                    prim.kind = k;
                } else if (name == "feMerge") {
                    tree::fe::Merge k;
                    for (NodeId c = doc.first_element_child(p); c != xml::NO_NODE; c = doc.next_element_sibling(c)) {
                        if (doc.node(c).local == "feMergeNode") k.inputs.push_back(input_of(doc, c, "in", previous));
                    }
                    prim.kind = k;
                } else {
                    prim.kind = tree::fe::Other{std::string(name)};
                }
                previous = prim.result;
                filter->primitives.push_back(std::move(prim));
            }
            out.push_back(std::move(filter));
            continue;
        }
        // A filter function.
        const std::string_view name = in.ident();
        in.skip_spaces();
        if (name.empty() || !in.consume('(')) {
            out.clear();
            return Link::Ignore;
        }
        const std::string_view rest = in.rest();
        const auto close = rest.find(')');
        const std::string_view args = close == std::string_view::npos ? rest : rest.substr(0, close);
        in.advance(close == std::string_view::npos ? rest.size() : close + 1);
        in.skip_spaces();
        auto filter = std::make_shared<tree::Filter>();
        tree::Primitive prim;
        prim.result = "result" + std::to_string(++result_counter);
        if (name == "blur") {
            tree::fe::GaussianBlur k;
            const auto l = syntax::parse_length(args);
            const double sigma = l ? length(*l, Axis::Diagonal, st, s.font_size) : 0.0;
            k.sx = k.sy = static_cast<float>(std::max(0.0, sigma));
            prim.kind = k;
        } else if (name == "drop-shadow") {
            tree::fe::DropShadow k;
            syntax::Stream a(args);
            a.skip_spaces();
            syntax::Rgba c = s.color;
            if (auto col = syntax::color(a)) c = *col;
            a.skip_spaces();
            std::vector<double> lens;
            while (!a.at_end()) {
                auto l = syntax::length(a);
                if (!l) break;
                lens.push_back(length(*l, Axis::Diagonal, st, s.font_size));
                a.skip_spaces();
            }
            if (!a.at_end()) {
                if (auto col = syntax::color(a)) c = *col;
            }
            k.dx = lens.size() > 0 ? static_cast<float>(lens[0]) : 0.0f;
            k.dy = lens.size() > 1 ? static_cast<float>(lens[1]) : 0.0f;
            k.sx = k.sy = lens.size() > 2 ? static_cast<float>(lens[2]) : 0.0f;
            k.color = tree::Color{c.r, c.g, c.b};
            k.opacity = static_cast<float>(c.a) / 255.0f;
            prim.kind = k;
        } else {
            prim.kind = tree::fe::Other{std::string(name)};
        }
        filter->primitives.push_back(std::move(prim));
        out.push_back(std::move(filter));
    }
    return out.empty() ? Link::None : Link::Found;
}

}  // namespace tarnolite_svg::resolve
