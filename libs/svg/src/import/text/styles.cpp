// Computed character styles of text content elements.
#include <cmath>

#include "import/text/context.hpp"
#include "syntax/syntax.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::import::text {

namespace {

using tarnolite_color::Paint;
using tarnolite_doc::appearance::LineCap;
using tarnolite_doc::appearance::LineJoin;

const char* weight_name(std::uint16_t w) {
    if (w < 150) return "Thin";
    if (w < 250) return "ExtraLight";
    if (w < 350) return "Light";
    if (w < 450) return "Regular";
    if (w < 550) return "Medium";
    if (w < 650) return "SemiBold";
    if (w < 750) return "Bold";
    if (w < 850) return "ExtraBold";
    return "Black";
}

Paint solid(syntax::Rgba c) {
    return Paint::solid(tarnolite_color::Color::rgb(static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                                                    static_cast<float>(c.b) / 255.0f));
}

// Pieces separated by white space or commas, empty ones skipped.
std::vector<std::string_view> list_pieces(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::string_view part : util::split_white_space(s)) {
        for (;;) {
            const auto comma = part.find(',');
            const std::string_view piece = part.substr(0, comma);
            if (!piece.empty()) out.push_back(piece);
            if (comma == std::string_view::npos) break;
            part.remove_prefix(comma + 1);
        }
    }
    return out;
}

}  // namespace

std::optional<double> Ctx::length(std::string_view text, double em, double percent_base) const {
    auto l = syntax::parse_length(util::trim(text));
    if (!l) return std::nullopt;
    const double n = l->number;
    const double u = units_per_inch;
    double v = n;
    switch (l->unit) {
        case syntax::Unit::None:
        case syntax::Unit::Px: v = n; break;
        case syntax::Unit::Em: v = n * em; break;
        case syntax::Unit::Ex: v = n * em * 0.5; break;
        case syntax::Unit::In: v = n * u; break;
        case syntax::Unit::Cm: v = n * u / 2.54; break;
        case syntax::Unit::Mm: v = n * u / 25.4; break;
        case syntax::Unit::Pt: v = n * u / 72.0; break;
        case syntax::Unit::Pc: v = n * u / 6.0; break;
        case syntax::Unit::Percent: v = n / 100.0 * percent_base; break;
    }
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

double Ctx::font_size(xml::NodeId e) const {
    if (auto it = m_sizes.find(e); it != m_sizes.end()) return it->second;
    const xml::NodeId parent = doc().parent_element(e);
    const double p = parent == xml::NO_NODE ? 12.0 : font_size(parent);
    double size = p;
    if (auto v = styles.own(e, "font-size")) {
        const std::string_view t = util::trim(*v);
        if (t == "xx-small") size = 7.199999999999999;
        else if (t == "x-small") size = 9.0;
        else if (t == "small") size = 10.666666666666666;
        else if (t == "medium") size = 12.0;
        else if (t == "large") size = 14.399999999999999;
        else if (t == "x-large") size = 18.0;
        else if (t == "xx-large") size = 24.0;
        else if (t == "larger") size = p * 1.2;
        else if (t == "smaller") size = p / 1.2;
        else if (auto l = length(t, p, p); l && *l > 0.0) size = *l;
    }
    m_sizes.emplace(e, size);
    return size;
}

std::uint16_t Ctx::weight(xml::NodeId e) const {
    if (auto it = m_weights.find(e); it != m_weights.end()) return it->second;
    const xml::NodeId parent = doc().parent_element(e);
    const std::uint16_t p = parent == xml::NO_NODE ? 400 : weight(parent);
    std::uint16_t w = p;
    if (auto v = styles.own(e, "font-weight")) {
        const std::string_view t = *v;
        if (t == "bold") {
            w = 700;
        } else if (t == "normal") {
            w = 400;
        } else if (t == "bolder") {
            w = p < 350 ? 400 : p < 550 ? 700 : 900;
        } else if (t == "lighter") {
            w = p < 550 ? 100 : p < 750 ? 400 : 700;
        } else if (auto n = syntax::parse_number(t); n && *n >= 1.0 && *n <= 1000.0) {
            const double r = std::floor(*n + 0.5);
            w = static_cast<std::uint16_t>(r);
        }
    }
    m_weights.emplace(e, w);
    return w;
}

std::pair<Paint, std::optional<std::string>> Ctx::paint(xml::NodeId e, std::string_view property) const {
    const bool fill = property == "fill";
    const Paint fallback = fill ? Paint::solid(tarnolite_color::Color::rgb(0.0f, 0.0f, 0.0f)) : Paint::none();
    const auto v = styles.prop(e, property);
    if (!v) return {fallback, std::nullopt};
    const auto p = syntax::parse_paint(*v);
    if (!p) return {fallback, std::nullopt};
    switch (p->kind) {
        case syntax::PaintKind::Inherit:
        case syntax::PaintKind::ContextFill:
        case syntax::PaintKind::ContextStroke: return {fallback, std::nullopt};
        case syntax::PaintKind::None: return {Paint::none(), std::nullopt};
        case syntax::PaintKind::CurrentColor: {
            const auto c = styles.prop(e, "color");
            const auto rgba = c ? syntax::parse_color(*c) : std::nullopt;
            return {rgba ? solid(*rgba) : solid({0, 0, 0, 255}), std::nullopt};
        }
        case syntax::PaintKind::Color: return {solid(p->color), std::nullopt};
        case syntax::PaintKind::Url: return {Paint::none(), std::string(*v)};
    }
    return {fallback, std::nullopt};
}

std::shared_ptr<const ElemStyle> Ctx::elem(xml::NodeId e) const {
    if (auto it = m_elems.find(e); it != m_elems.end()) return it->second;
    auto out = std::make_shared<ElemStyle>();
    tarnolite_doc::text::CharStyle& cs = out->style;
    const double s = font_size(e);

    if (auto v = styles.prop(e, "font-family")) {
        std::string_view first = *v;
        first = util::trim(first.substr(0, first.find(',')));
        while (!first.empty() && (first.front() == '\'' || first.front() == '"')) first.remove_prefix(1);
        while (!first.empty() && (first.back() == '\'' || first.back() == '"')) first.remove_suffix(1);
        if (!first.empty()) cs.font_family = std::string(first);
    }
    cs.size = s;
    bool italic = false;
    if (auto v = styles.prop(e, "font-style")) italic = *v == "italic" || *v == "oblique";
    const std::string name = weight_name(weight(e));
    cs.font_style = italic ? (name == "Regular" ? std::string("Italic") : name + " Italic") : name;

    auto [fill, fill_ref] = paint(e, "fill");
    cs.fill = std::move(fill);
    out->fill_ref = std::move(fill_ref);
    auto [stroke, stroke_ref] = paint(e, "stroke");
    cs.stroke = std::move(stroke);
    out->stroke_ref = std::move(stroke_ref);

    auto len = [&](std::string_view property) -> std::optional<double> {
        const auto v = styles.prop(e, property);
        if (!v) return std::nullopt;
        return length(*v, s, s);
    };
    if (!cs.stroke.is_none() || out->stroke_ref) {
        cs.stroke_width = len("stroke-width").value_or(1.0);
        cs.stroke_cap = LineCap::Butt;
        if (auto v = styles.prop(e, "stroke-linecap")) {
            if (*v == "round") cs.stroke_cap = LineCap::Round;
            if (*v == "square") cs.stroke_cap = LineCap::Square;
        }
        cs.stroke_join = LineJoin::Miter;
        if (auto v = styles.prop(e, "stroke-linejoin")) {
            if (*v == "round") cs.stroke_join = LineJoin::Round;
            if (*v == "bevel") cs.stroke_join = LineJoin::Bevel;
        }
        cs.stroke_miter_limit = 4.0;
        if (auto v = styles.prop(e, "stroke-miterlimit")) {
            if (auto n = syntax::parse_number(util::trim(*v)); n && std::isfinite(*n)) cs.stroke_miter_limit = std::max(*n, 1.0);
        }
        std::vector<double> pattern;
        if (auto v = styles.prop(e, "stroke-dasharray")) {
            for (std::string_view piece : list_pieces(*v)) {
                if (auto l = length(piece, s, s)) pattern.push_back(*l);
            }
        }
        const double offset = len("stroke-dashoffset").value_or(0.0);
        bool valid = !pattern.empty();
        bool positive = false;
        for (double d : pattern) {
            if (!std::isfinite(d) || d < 0.0) valid = false;
            if (d > 0.0) positive = true;
        }
        if (valid && positive) {
            tarnolite_doc::appearance::Dash dash;
            dash.pattern = std::move(pattern);
            dash.offset = offset;
            dash.align_corners = false;
            cs.stroke_dash = std::move(dash);
        }
    }
    if (s > 0.0) {
        if (auto l = len("letter-spacing")) cs.tracking = *l / s * 1000.0;
        if (auto l = len("kerning")) cs.kerning = *l / s * 1000.0;
    }
    if (auto v = styles.prop(e, "text-decoration")) {
        cs.underline = v->find("underline") != std::string_view::npos;
        cs.strikethrough = v->find("line-through") != std::string_view::npos;
    }
    double parent_shift = 0.0;
    const xml::NodeId parent = doc().parent_element(e);
    if (doc().node(e).local != "text" && parent != xml::NO_NODE) parent_shift = elem(parent)->style.baseline_shift;
    double shift = 0.0;
    if (auto v = styles.own(e, "baseline-shift")) {
        const std::string_view t = util::trim(*v);
        if (t == "sub") {
            shift = s * -0.2;
        } else if (t == "super") {
            shift = s * 0.4;
        } else if (auto l = length(t, s, s)) {
            shift = *l;
        }
    }
    cs.baseline_shift = shift + parent_shift;
    if (auto v = styles.prop(e, "visibility"); v && (*v == "hidden" || *v == "collapse")) {
        cs.fill = Paint::none();
        cs.stroke = Paint::none();
        out->fill_ref.reset();
        out->stroke_ref.reset();
    }
    if (auto l = len("word-spacing")) out->word_spacing = *l;
    if (auto v = styles.prop(e, "paint-order")) {
        out->stroke_first = syntax::parse_paint_order_stroke_first(*v).value_or(false);
    }
    m_elems.emplace(e, out);
    return out;
}

void Ctx::collect(xml::NodeId e, bool preserve, Collected& out) const {
    const std::size_t span = out.spans.size();
    out.spans.emplace_back(e, out.chars.size(), out.chars.size());
    const xml::Document& d = doc();
    for (xml::NodeId c = d.node(e).first_child; c != xml::NO_NODE; c = d.node(c).next_sibling) {
        const xml::Node& n = d.node(c);
        if (n.kind == xml::NodeKind::Element) {
            const bool content = n.ns == xml::SVG_NS && (n.local == "a" || n.local == "tspan" || n.local == "textPath");
            if (!content) continue;
            if (auto display = styles.own(c, "display"); display && *display == "none") continue;
            if (n.local == "textPath" && !out.text_path) out.text_path = c;
            collect(c, preserve, out);
        } else if (n.kind == xml::NodeKind::Text) {
            std::size_t i = 0;
            while (i < n.text.size()) {
                const util::Decoded dc = util::decode_at(n.text, i);
                i += dc.len;
                std::uint32_t ch = dc.cp;
                if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
                if (!preserve && ch == ' ' && (out.chars.empty() || out.chars.back().first == ' ')) continue;
                out.chars.emplace_back(ch, e);
            }
        }
    }
    std::get<2>(out.spans[span]) = out.chars.size();
}

}  // namespace tarnolite_svg::import::text
