// Computed values of the properties the resolver reads, with CSS
// inheritance: an invalid or "inherit" value keeps the parent's.
#include <cmath>

#include "resolve/converter.hpp"

namespace tarnolite_svg::resolve {

namespace {

using syntax::Length;
using syntax::Unit;

std::optional<float> fraction(std::string_view v) {
    syntax::Stream s(v);
    s.skip_spaces();
    auto n = s.number();
    if (!n) return std::nullopt;
    double value = *n;
    if (s.consume('%')) value /= 100.0;
    s.skip_spaces();
    if (!s.at_end() || std::isnan(value)) return std::nullopt;
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

std::optional<std::string> marker_ref(std::string_view v) {
    if (v == "none") return std::string();
    auto p = syntax::parse_paint(v);
    if (!p || p->kind != syntax::PaintKind::Url) return std::nullopt;
    return p->url;
}

// em and ex resolved against the font size; other units stay.
Length absolute_em(Length l, double font_size) {
    if (l.unit == Unit::Em) return {l.number * font_size, Unit::None};
    if (l.unit == Unit::Ex) return {l.number * font_size / 2.0, Unit::None};
    return l;
}

}  // namespace

std::optional<std::string_view> Converter::get(NodeId e, std::string_view name) const {
    auto v = styles.own(e, name);
    if (v && *v == "inherit") return std::nullopt;
    return v;
}

float Converter::opacity_value(std::string_view v) const { return fraction(v).value_or(1.0f); }

double Converter::length(const Length& l, Axis axis, const State& st, double font_size) const {
    const double dpi = options.dpi;
    switch (l.unit) {
        case Unit::None:
        case Unit::Px: return l.number;
        case Unit::Em: return l.number * font_size;
        case Unit::Ex: return l.number * font_size / 2.0;
        case Unit::In: return l.number * dpi;
        case Unit::Cm: return l.number * dpi / 2.54;
        case Unit::Mm: return l.number * dpi / 25.4;
        case Unit::Pt: return l.number * dpi / 72.0;
        case Unit::Pc: return l.number * dpi / 6.0;
        case Unit::Percent: {
            const double base = axis == Axis::X   ? st.vp.w
                                : axis == Axis::Y ? st.vp.h
                                                  : std::sqrt((st.vp.w * st.vp.w + st.vp.h * st.vp.h) / 2.0);
            return l.number / 100.0 * base;
        }
    }
    return l.number;
}

double Converter::attr_length(NodeId e, std::string_view name, Axis axis, const State& st, double font_size,
                              double fallback) const {
    const xml::Attr* a = doc.attr_ns(e, "", name);
    if (a == nullptr) return fallback;
    auto l = syntax::parse_length(a->value);
    if (!l) return fallback;
    return length(*l, axis, st, font_size);
}

Style Converter::compute(NodeId e, const Style& parent) const {
    Style s = parent;

    // Font size first: em lengths of this element use it.
    if (auto v = get(e, "font-size")) {
        const double p = parent.font_size;
        const std::string_view t = *v;
        if (t == "xx-small") s.font_size = 7.199999999999999;
        else if (t == "x-small") s.font_size = 9.0;
        else if (t == "small") s.font_size = 10.666666666666666;
        else if (t == "medium") s.font_size = 12.0;
        else if (t == "large") s.font_size = 14.399999999999999;
        else if (t == "x-large") s.font_size = 18.0;
        else if (t == "xx-large") s.font_size = 24.0;
        else if (t == "larger") s.font_size = p * 1.2;
        else if (t == "smaller") s.font_size = p / 1.2;
        else if (auto l = syntax::parse_length(t)) {
            State st;
            double size;
            if (l->unit == Unit::Percent) {
                size = l->number / 100.0 * p;
            } else {
                size = length(*l, Axis::Diagonal, st, p);
            }
            if (std::isfinite(size) && size >= 0.0) s.font_size = size;
        }
    }
    const double fs = s.font_size;

    if (auto v = get(e, "fill")) {
        if (auto p = syntax::parse_paint(*v)) s.fill = *p;
    }
    if (auto v = get(e, "fill-opacity")) {
        if (auto f = fraction(*v)) s.fill_opacity = *f;
    }
    if (auto v = get(e, "fill-rule")) {
        if (*v == "nonzero") s.fill_rule = tree::FillRule::NonZero;
        if (*v == "evenodd") s.fill_rule = tree::FillRule::EvenOdd;
    }
    if (auto v = get(e, "clip-rule")) {
        if (*v == "nonzero") s.clip_rule = tree::FillRule::NonZero;
        if (*v == "evenodd") s.clip_rule = tree::FillRule::EvenOdd;
    }
    if (auto v = get(e, "stroke")) {
        if (auto p = syntax::parse_paint(*v)) s.stroke = *p;
    }
    if (auto v = get(e, "stroke-width")) {
        if (auto l = syntax::parse_length(*v); l && l->number >= 0.0) s.stroke_width = absolute_em(*l, fs);
    }
    if (auto v = get(e, "stroke-opacity")) {
        if (auto f = fraction(*v)) s.stroke_opacity = *f;
    }
    if (auto v = get(e, "stroke-linecap")) {
        if (*v == "butt") s.cap = tree::LineCap::Butt;
        if (*v == "round") s.cap = tree::LineCap::Round;
        if (*v == "square") s.cap = tree::LineCap::Square;
    }
    if (auto v = get(e, "stroke-linejoin")) {
        if (*v == "miter" || *v == "arcs") s.join = tree::LineJoin::Miter;
        if (*v == "miter-clip") s.join = tree::LineJoin::MiterClip;
        if (*v == "round") s.join = tree::LineJoin::Round;
        if (*v == "bevel") s.join = tree::LineJoin::Bevel;
    }
    if (auto v = get(e, "stroke-miterlimit")) {
        if (auto n = syntax::parse_number(*v); n && *n >= 1.0 && std::isfinite(*n)) s.miter_limit = static_cast<float>(*n);
    }
    if (auto v = get(e, "stroke-dasharray")) {
        if (*v == "none") {
            s.dash_array.reset();
        } else if (auto list = syntax::parse_length_list(*v)) {
            for (Length& l : *list) l = absolute_em(l, fs);
            s.dash_array = std::move(*list);
        }
    }
    if (auto v = get(e, "stroke-dashoffset")) {
        if (auto l = syntax::parse_length(*v)) s.dash_offset = absolute_em(*l, fs);
    }
    if (auto v = get(e, "color")) {
        if (auto c = syntax::parse_color(*v)) s.color = *c;
    }
    if (auto v = get(e, "visibility")) {
        if (*v == "visible") s.visible = true;
        if (*v == "hidden" || *v == "collapse") s.visible = false;
    }
    {
        const import::css::DeclMap& declared = styles.declared(e);
        const std::string* shorthand = declared.find("marker");
        if (shorthand != nullptr) {
            if (auto r = marker_ref(*shorthand)) s.marker_start = s.marker_mid = s.marker_end = *r;
        }
        auto longhand = [&](std::string_view name, std::string& field) {
            std::optional<std::string_view> v;
            if (const std::string* d = declared.find(name)) {
                v = *d;
            } else if (shorthand == nullptr) {
                v = get(e, name);
            }
            if (v && *v != "inherit") {
                if (auto r = marker_ref(*v)) field = *r;
            }
        };
        longhand("marker-start", s.marker_start);
        longhand("marker-mid", s.marker_mid);
        longhand("marker-end", s.marker_end);
    }
    if (auto v = get(e, "paint-order")) {
        if (auto first = syntax::parse_paint_order_stroke_first(*v)) {
            s.stroke_first = *first;
            const std::string_view t = *v;
            const auto markers = t.find("markers");
            s.markers_before = markers != std::string_view::npos &&
                               (t.find("fill") == std::string_view::npos || markers < t.find("fill")) &&
                               (t.find("stroke") == std::string_view::npos || markers < t.find("stroke"));
        }
    }
    return s;
}

Style Converter::style_of(NodeId e) const {
    std::vector<NodeId> chain;
    for (NodeId n = e; n != xml::NO_NODE; n = doc.parent_element(n)) chain.push_back(n);
    Style s;
    s.font_size = options.font_size;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = compute(*it, s);
    return s;
}

}  // namespace tarnolite_svg::resolve
