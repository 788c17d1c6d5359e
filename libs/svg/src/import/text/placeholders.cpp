#include "import/text/placeholders.hpp"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "tarnolite/svg/xml_escape.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::import::text {

namespace {

constexpr std::string_view FIXED_STYLE =
    "stroke:none;opacity:1;display:inline;marker:none;clip-path:none;mask:none;filter:none";

}  // namespace

std::string plain_number(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
    std::string s(buf, r.ptr);
    if (s.find('e') == std::string::npos) return s;
    // The shortest digits, written out in full.
    char sci[64];
    const auto rs = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
    const std::string_view text(sci, static_cast<std::size_t>(rs.ptr - sci));
    const auto e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    const int exponent = std::stoi(std::string(text.substr(e + 1)));
    bool negative = false;
    if (mantissa.starts_with('-')) {
        negative = true;
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') digits.push_back(c);
    }
    // The decimal point sits after the first digit, moved by the exponent.
    const int point = 1 + exponent;
    std::string out;
    if (point <= 0) {
        out = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    return negative ? "-" + out : out;
}

std::string placeholder_prefix(const xml::Document& doc) {
    // The least number of underscores k such that no id starts with k
    // underscores and the base, found in one pass over the ids.
    constexpr std::string_view BASE = "tarnolite-text-";
    std::vector<bool> taken;
    for (xml::NodeId e = 0; e < doc.size(); ++e) {
        if (!doc.is_element(e)) continue;
        const xml::Attr* a = doc.attr(e, "id");
        if (a == nullptr) continue;
        const std::string_view id = a->value;
        const std::size_t underscores = std::min(id.find_first_not_of('_'), id.size());
        // An id that starts with k underscores and the base starts with
        // P_k only for that one k.
        if (!id.substr(underscores).starts_with(BASE)) continue;
        if (taken.size() <= underscores) taken.resize(underscores + 1, false);
        taken[underscores] = true;
    }
    std::size_t k = 0;
    while (k < taken.size() && taken[k]) ++k;
    return std::string(k, '_') + std::string(BASE);
}

Placeholders place(std::string_view text, const xml::Document& doc, const Ctx& ctx, std::vector<std::string>& warnings) {
    Placeholders out;
    out.slots.prefix = placeholder_prefix(doc);
    std::string markup;
    std::size_t last = 0;
    bool replaced = false;
    for (xml::NodeId e = 0; e < doc.size(); ++e) {
        const xml::Node& n = doc.node(e);
        if (n.kind != xml::NodeKind::Element || n.local != "text" || n.ns != xml::SVG_NS) continue;
        const xml::Attr* id = doc.attr(e, "id");
        const std::string label = id != nullptr ? fmt::format("text '{}'", id->value) : std::string("a text");
        bool in_clip = false;
        for (xml::NodeId a = doc.parent_element(e); a != xml::NO_NODE; a = doc.parent_element(a)) {
            if (doc.node(a).local == "clipPath") in_clip = true;
        }
        if (in_clip) {
            warnings.push_back(fmt::format("{} in a clip path ignored", label));
            continue;
        }
        if (n.start == xml::NO_POS || n.end == xml::NO_POS || n.end > text.size() || n.start >= n.end ||
            !util::char_boundary(text, n.start) || !util::char_boundary(text, n.end) || text[n.start] != '<') {
            continue;
        }
        std::size_t i = n.start + 1;
        while (i < n.end) {
            const util::Decoded d = util::decode_at(text, i);
            if (util::is_white_space(d.cp) || d.cp == '/' || d.cp == '>') break;
            i += d.len;
        }
        const std::string_view tag = text.substr(n.start + 1, i - n.start - 1);
        if (!tag.ends_with("text")) continue;
        if (tag.size() != 4 && tag[tag.size() - 5] != ':') continue;
        const std::string_view prefix = tag.substr(0, tag.size() - 4);
        if (auto display = ctx.styles.own(e, "display"); display && *display == "none") continue;
        if (n.start < last) continue;
        auto built = ctx.build(doc, e, label, warnings);
        if (!built) continue;

        const std::size_t number = out.slots.pending.size();
        const PendingText& p = built->pending;
        markup.append(text.substr(last, n.start - last));
        markup += fmt::format("<{}g", prefix);
        for (std::string_view attr : {"id", "transform", "systemLanguage", "requiredFeatures", "requiredExtensions"}) {
            if (const xml::Attr* a = doc.attr(e, attr)) markup += fmt::format(" {}=\"{}\"", attr, xml_escape(a->value));
        }
        std::string style;
        static constexpr std::pair<std::string_view, std::string_view> OWN[] = {
            {"opacity", "1"}, {"clip-path", "none"}, {"mask", "none"}, {"filter", "none"}, {"mix-blend-mode", "normal"},
            {"isolation", "auto"}};
        for (const auto& [name, fallback] : OWN) {
            const auto v = ctx.styles.own(e, name);
            style += fmt::format("{}:{};", name, v ? *v : fallback);
        }
        if (auto v = ctx.styles.own(e, "visibility")) style += fmt::format("visibility:{};", *v);
        style += "display:inline";
        markup += fmt::format(" style=\"{}\">", xml_escape(style));
        const std::string d =
            fmt::format("M{} {}H{}V{}H{}Z", plain_number(p.rect.x0), plain_number(p.rect.y0), plain_number(p.rect.x1),
                        plain_number(p.rect.y1), plain_number(p.rect.x0));
        markup += fmt::format("<{}path id=\"{}{}\" style=\"fill:#{:06x};{}\" d=\"{}\"/>", prefix, out.slots.prefix,
                              number, number % 16777216, FIXED_STYLE, d);
        for (const std::string& ref : built->paint_refs) {
            markup += fmt::format("<{}path style=\"fill:{};{}\" d=\"{}\"/>", prefix, xml_escape(ref), FIXED_STYLE, d);
        }
        markup += fmt::format("</{}g>", prefix);
        last = n.end;
        replaced = true;
        out.slots.pending.push_back(std::move(built->pending));
    }
    if (replaced) {
        markup.append(text.substr(last));
        out.text = std::move(markup);
    }
    return out;
}

}  // namespace tarnolite_svg::import::text
