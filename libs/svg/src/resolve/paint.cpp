// Paints: colours, context paints and the paint servers (gradients with
// their reference chains, patterns).
#include <cmath>
#include <limits>

#include "resolve/converter.hpp"

namespace tarnolite_svg::resolve {

namespace {

using tarnolite_geom::Affine;
using tarnolite_geom::Rect;

constexpr std::size_t MAX_CHAIN = 32;

bool is_server(const xml::Document& doc, NodeId e) {
    return doc.is_svg(e, "linearGradient") || doc.is_svg(e, "radialGradient") || doc.is_svg(e, "pattern");
}

bool is_gradient(const xml::Document& doc, NodeId e) {
    return doc.is_svg(e, "linearGradient") || doc.is_svg(e, "radialGradient");
}

Affine bbox_matrix(const Rect& r) { return Affine{r.width(), 0.0, 0.0, r.height(), r.x0, r.y0}; }

bool usable(const std::optional<Rect>& r) { return r && r->width() > 0.0 && r->height() > 0.0; }

std::tuple<NodeId, double, double, double, double> key(NodeId e, const std::optional<Rect>& bbox) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    if (!bbox) return {e, NaN, NaN, NaN, NaN};
    return {e, bbox->x0, bbox->y0, bbox->x1, bbox->y1};
}

}  // namespace

std::optional<Converter::Resolved> Converter::paint(const syntax::Paint& p, const Style& s, const State& st,
                                                    const std::optional<Rect>& bbox, bool stroke) {
    auto solid = [](syntax::Rgba c) {
        return Resolved{tree::Paint{tree::Color{c.r, c.g, c.b}}, static_cast<float>(c.a) / 255.0f};
    };
    switch (p.kind) {
        case syntax::PaintKind::None:
        case syntax::PaintKind::Inherit: return std::nullopt;
        case syntax::PaintKind::Color: return solid(p.color);
        case syntax::PaintKind::CurrentColor: return solid(s.color);
        case syntax::PaintKind::ContextFill:
        case syntax::PaintKind::ContextStroke: {
            if (!s.context) return std::nullopt;
            const bool fill = p.kind == syntax::PaintKind::ContextFill;
            const auto& which = fill ? s.context->fill : s.context->stroke;
            if (!which) return std::nullopt;
            return Resolved{*which, 1.0f};
        }
        case syntax::PaintKind::Url: {
            (void)stroke;
            const NodeId e = p.url.empty() ? xml::NO_NODE : find(p.url);
            if (e == xml::NO_NODE || !is_server(doc, e)) {
                if (!p.fallback) return std::nullopt;
                if (p.fallback->kind == syntax::PaintKind::Color) return solid(p.fallback->color);
                if (p.fallback->kind == syntax::PaintKind::CurrentColor) return solid(s.color);
                return std::nullopt;
            }
            return server(e, st, bbox);
        }
    }
    return std::nullopt;
}

std::optional<Converter::Resolved> Converter::server(NodeId e, const State& st, const std::optional<Rect>& bbox) {
    // The reference chain: attributes and content come from the first
    // element of the chain that has them.
    std::vector<NodeId> chain{e};
    while (chain.size() < MAX_CHAIN) {
        const NodeId next = href_target(chain.back());
        if (next == xml::NO_NODE || !is_server(doc, next)) break;
        if (std::find(chain.begin(), chain.end(), next) != chain.end()) break;
        chain.push_back(next);
    }
    const bool gradient = is_gradient(doc, e);
    const std::string_view kind = doc.node(e).local;
    auto attr = [&](std::string_view name, bool same_kind) -> const xml::Attr* {
        for (NodeId n : chain) {
            if (same_kind && doc.node(n).local != kind) continue;
            if (!same_kind && gradient != is_gradient(doc, n)) continue;
            if (const xml::Attr* a = doc.attr_ns(n, "", name)) return a;
        }
        return nullptr;
    };
    const xml::Attr* units_attr = attr(gradient ? "gradientUnits" : "patternUnits", false);
    const bool object_units = units_attr == nullptr || units_attr->value != "userSpaceOnUse";
    bool content_object_units = false;
    if (!gradient) {
        const xml::Attr* cu = attr("patternContentUnits", false);
        content_object_units = cu != nullptr && cu->value == "objectBoundingBox";
    }
    const bool needs_box = object_units || content_object_units;
    if (needs_box && !usable(bbox)) return std::nullopt;
    const auto cache_key = key(e, needs_box ? bbox : std::nullopt);
    if (auto it = server_cache.find(cache_key); it != server_cache.end()) return it->second;
    if (std::find(server_stack.begin(), server_stack.end(), e) != server_stack.end()) return std::nullopt;

    std::string id;
    if (const xml::Attr* a = doc.attr_ns(e, "", "id")) id = std::string(a->value);

    // A coordinate: fractions of the box, or user-space lengths.
    auto coord = [&](std::string_view name, Axis axis, double fallback_fraction, bool same_kind) -> double {
        const xml::Attr* a = attr(name, same_kind);
        std::optional<syntax::Length> l = a ? syntax::parse_length(a->value) : std::nullopt;
        if (!l) l = syntax::Length{fallback_fraction * 100.0, syntax::Unit::Percent};
        if (object_units) {
            if (l->unit == syntax::Unit::Percent) return l->number / 100.0;
            return length(*l, axis, st, 12.0);
        }
        return length(*l, axis, st, 12.0);
    };
    Affine own;
    if (const xml::Attr* t = attr(gradient ? "gradientTransform" : "patternTransform", false)) {
        if (auto m = syntax::parse_transform(t->value); m && m->is_finite()) own = *m;
    }

    std::optional<Resolved> result;
    if (gradient) {
        tree::Spread spread = tree::Spread::Pad;
        if (const xml::Attr* sm = attr("spreadMethod", false)) {
            if (sm->value == "reflect") spread = tree::Spread::Reflect;
            if (sm->value == "repeat") spread = tree::Spread::Repeat;
        }
        // Stops from the first element of the chain that has any.
        std::vector<tree::Stop> stops;
        for (NodeId n : chain) {
            if (!is_gradient(doc, n)) continue;
            bool any = false;
            for (NodeId c = doc.first_element_child(n); c != xml::NO_NODE; c = doc.next_element_sibling(c)) {
                if (!doc.is_svg(c, "stop")) continue;
                any = true;
                tree::Stop stop;
                if (const xml::Attr* o = doc.attr_ns(c, "", "offset")) {
                    syntax::Stream s(o->value);
                    s.skip_spaces();
                    if (auto v = s.number()) {
                        double off = *v;
                        if (s.consume('%')) off /= 100.0;
                        stop.offset = static_cast<float>(std::clamp(std::isnan(off) ? 0.0 : off, 0.0, 1.0));
                    }
                }
                if (!stops.empty()) stop.offset = std::max(stop.offset, stops.back().offset);
                syntax::Rgba color{0, 0, 0, 255};
                if (auto v = get(c, "stop-color")) {
                    if (*v == "currentColor") {
                        color = style_of(c).color;
                    } else if (auto col = syntax::parse_color(*v)) {
                        color = *col;
                    }
                }
                float opacity = 1.0f;
                if (auto v = get(c, "stop-opacity")) opacity = opacity_value(*v);
                stop.color = tree::Color{color.r, color.g, color.b};
                stop.opacity = opacity * static_cast<float>(color.a) / 255.0f;
                stops.push_back(stop);
            }
            if (any) break;
        }
        if (stops.empty()) {
            result = std::nullopt;
        } else if (stops.size() == 1) {
            result = Resolved{tree::Paint{stops[0].color}, stops[0].opacity};
        } else {
            const Affine g = object_units ? bbox_matrix(*bbox) * own : own;
            if (kind == "linearGradient") {
                auto lg = std::make_shared<tree::LinearGradient>();
                lg->id = id;
                lg->x1 = static_cast<float>(coord("x1", Axis::X, 0.0, true));
                lg->y1 = static_cast<float>(coord("y1", Axis::Y, 0.0, true));
                lg->x2 = static_cast<float>(coord("x2", Axis::X, 1.0, true));
                lg->y2 = static_cast<float>(coord("y2", Axis::Y, 0.0, true));
                if (lg->x1 == lg->x2 && lg->y1 == lg->y2) {
                    result = Resolved{tree::Paint{stops.back().color}, stops.back().opacity};
                } else {
                    lg->transform = tree::Transform::from(g);
                    lg->spread = spread;
                    lg->stops = std::move(stops);
                    result = Resolved{tree::Paint{std::shared_ptr<const tree::LinearGradient>(std::move(lg))}, 1.0f};
                }
            } else {
                auto rg = std::make_shared<tree::RadialGradient>();
                rg->id = id;
                rg->cx = static_cast<float>(coord("cx", Axis::X, 0.5, true));
                rg->cy = static_cast<float>(coord("cy", Axis::Y, 0.5, true));
                rg->r = static_cast<float>(coord("r", Axis::Diagonal, 0.5, true));
                const bool has_fx = attr("fx", true) != nullptr, has_fy = attr("fy", true) != nullptr;
                rg->fx = has_fx ? static_cast<float>(coord("fx", Axis::X, 0.5, true)) : rg->cx;
                rg->fy = has_fy ? static_cast<float>(coord("fy", Axis::Y, 0.5, true)) : rg->cy;
                rg->fr = static_cast<float>(coord("fr", Axis::Diagonal, 0.0, true));
                if (!(rg->r >= 0.0f)) {
                    result = std::nullopt;
                } else if (rg->r == 0.0f) {
                    result = Resolved{tree::Paint{stops.back().color}, stops.back().opacity};
                } else {
                    rg->transform = tree::Transform::from(g);
                    rg->spread = spread;
                    rg->stops = std::move(stops);
                    result = Resolved{tree::Paint{std::shared_ptr<const tree::RadialGradient>(std::move(rg))}, 1.0f};
                }
            }
        }
    } else {
        double x = coord("x", Axis::X, 0.0, true);
        double y = coord("y", Axis::Y, 0.0, true);
        double w = coord("width", Axis::X, 0.0, true);
        double h = coord("height", Axis::Y, 0.0, true);
        if (object_units) {
            x = bbox->x0 + x * bbox->width();
            y = bbox->y0 + y * bbox->height();
            w *= bbox->width();
            h *= bbox->height();
        }
        if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h)) {
            result = std::nullopt;
        } else {
            // Content from the first element of the chain that has children.
            NodeId source = e;
            for (NodeId n : chain) {
                if (doc.is_svg(n, "pattern") && doc.first_element_child(n) != xml::NO_NODE) {
                    source = n;
                    break;
                }
            }
            Affine content;
            State inside = st;
            const xml::Attr* vb_attr = attr("viewBox", false);
            if (auto vb = vb_attr ? syntax::parse_view_box(vb_attr->value) : std::nullopt) {
                syntax::AspectRatio ar;
                if (const xml::Attr* par = attr("preserveAspectRatio", false)) {
                    ar = syntax::parse_aspect_ratio(par->value).value_or(syntax::AspectRatio{});
                }
                content = syntax::view_box_transform(*vb, ar, w, h);
                inside.vp = {vb->w, vb->h};
            } else if (content_object_units) {
                content = Affine::scale_non_uniform(bbox->width(), bbox->height());
            }
            auto root = std::make_shared<tree::Group>();
            root->transform = tree::Transform::from(content);
            server_stack.push_back(e);
            const Style ps = style_of(source);
            inside.in_clip = false;
            children(source, ps, inside, root->children);
            server_stack.pop_back();
            auto pat = std::make_shared<tree::Pattern>();
            pat->id = id;
            pat->transform = tree::Transform::from(own);
            pat->left = static_cast<float>(x);
            pat->top = static_cast<float>(y);
            pat->right = static_cast<float>(x + w);
            pat->bottom = static_cast<float>(y + h);
            pat->root = std::move(root);
            result = Resolved{tree::Paint{std::shared_ptr<const tree::Pattern>(std::move(pat))}, 1.0f};
        }
    }
    server_cache.emplace(cache_key, result);
    return result;
}

}  // namespace tarnolite_svg::resolve
