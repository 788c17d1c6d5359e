// One document as one SVG text: the page, the body written by the node
// writer, then the head around it (declaration, DOCTYPE of style entities,
// root element, definitions with the style sheet, title and description)
// and the metadata block with the embedded native document.
#include <cmath>

#include <fmt/format.h>

#include "export/editing_hash.hpp"
#include "export/writer.hpp"
#include "tarnolite/doc/metadata.hpp"
#include "tarnolite/svg/encoding.hpp"
#include "tarnolite/svg/export.hpp"
#include "tarnolite/svg/export_services.hpp"
#include "tarnolite/svg/numbers.hpp"
#include "tarnolite/svg/xml_escape.hpp"
#include "text_util.hpp"

namespace tarnolite_svg {

namespace exporter {

using tarnolite_geom::Rect;

namespace {

constexpr std::string_view SVG_NS = "http://www.w3.org/2000/svg";
constexpr std::string_view XLINK_NS = "http://www.w3.org/1999/xlink";
constexpr std::string_view RDF_NS = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view DC_NS = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view EDITING_NS = "urn:tarnolite:editing";

Rect page_of(const tarnolite_doc::Document& doc, const ExportOptions& opt) {
    if (opt.artboard && *opt.artboard < doc.artboards.size()) return doc.artboards[*opt.artboard].rect;
    std::optional<Rect> acc;
    auto lower = [](double& into, double v) {
        if (std::isnan(into) || v < into) into = v;
    };
    auto upper = [](double& into, double v) {
        if (std::isnan(into) || v > into) into = v;
    };
    for (const auto& layer : doc.layers) {
        if (!layer) continue;
        const auto b = layer->visual_bounds();
        if (!b) continue;
        if (!acc) {
            acc = *b;
            continue;
        }
        lower(acc->x0, b->x0);
        lower(acc->y0, b->y0);
        upper(acc->x1, b->x1);
        upper(acc->y1, b->y1);
    }
    if (acc) return *acc;
    if (!doc.artboards.empty()) return doc.artboards.front().rect;
    return Rect{0.0, 0.0, 1.0, 1.0};
}

// An entity value is parsed twice: "&" and "<" are escaped twice.
std::string entity_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '"': out += "&#34;"; break;
            case '%': out += "&#37;"; break;
            case '&': out += "&#38;#38;"; break;
            case '<': out += "&#38;#60;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

std::string_view encoding_name(Encoding e) {
    switch (e) {
        case Encoding::Utf8: return "UTF-8";
        case Encoding::Utf16: return "UTF-16";
        case Encoding::Latin1: return "ISO-8859-1";
    }
    return "UTF-8";
}

bool blank(std::string_view s) { return util::trim(s).empty(); }

}  // namespace

Output write(const tarnolite_doc::Document& doc, const ExportOptions& opt,
             std::optional<std::span<const std::uint8_t>> native, std::string token) {
    Writer w(doc, opt, std::move(token));
    const Rect page = page_of(doc, opt);
    w.xf = tarnolite_geom::Affine::translate({-page.x0, -page.y0});
    const std::string width = w.num(page.x1 - page.x0);
    const std::string height = w.num(page.y1 - page.y0);
    const bool nl = !opt.minify;

    w.body.reserve(1 << 16);
    w.defs.reserve(1 << 12);
    if (opt.object_ids != ObjectIds::Minimal) w.assign_name_ids();
    const bool page_group = doc.page_knockout || doc.page_isolate;
    if (page_group) {
        w.line(fmt::format("<g{}>", w.attrs({{"isolation", "isolate"}})));
        ++w.depth;
    }
    w.children(doc.layers);
    if (page_group) {
        --w.depth;
        w.line("</g>");
    }

    std::string head;
    head.reserve(w.defs.size() + 1024);
    if (!opt.minify || opt.encoding == Encoding::Latin1) {
        head += fmt::format("<?xml version=\"1.0\" encoding=\"{}\"?>", encoding_name(opt.encoding));
        if (nl) head += '\n';
    }
    if (opt.styling == Styling::Entities && !w.styles.empty()) {
        head += "<!DOCTYPE svg [";
        for (std::size_t n = 0; n < w.styles.size(); ++n) {
            if (nl) head += "\n  ";
            head += fmt::format("<!ENTITY st{} \"{}\">", n + 1, entity_escape(w.styles[n]));
        }
        if (nl) head += '\n';
        head += "]>";
        if (nl) head += '\n';
    }
    head += fmt::format("<svg xmlns=\"{}\" xmlns:xlink=\"{}\"", SVG_NS, XLINK_NS);
    if (opt.profile == Profile::Tiny12) head += " version=\"1.2\" baseProfile=\"tiny\"";
    if (!opt.responsive) head += fmt::format(" width=\"{}\" height=\"{}\"", width, height);
    head += fmt::format(" viewBox=\"0 0 {} {}\">", width, height);
    if (nl) head += '\n';

    auto head_line = [&](std::uint32_t level, std::string_view text) {
        if (nl) head.append(2 * static_cast<std::size_t>(level), ' ');
        head += text;
        if (nl) head += '\n';
    };
    const bool class_rules = opt.styling == Styling::Css && !w.styles.empty();
    if (!w.defs.empty() || class_rules) {
        head_line(1, "<defs>");
        if (class_rules) {
            head_line(2, "<style>");
            for (std::size_t n = 0; n < w.styles.size(); ++n) {
                head_line(3, xml_escape(fmt::format(".{}cls-{}{{{}}}", w.token, n + 1, w.styles[n])));
            }
            head_line(2, "</style>");
        }
        head += w.defs;
        head_line(1, "</defs>");
    }
    if (!doc.title.empty()) head_line(1, fmt::format("<title>{}</title>", xml_escape(doc.title)));
    if (!blank(doc.metadata.description)) {
        head_line(1, fmt::format("<desc>{}</desc>", xml_escape(doc.metadata.description)));
    }

    if (opt.encoding == Encoding::Latin1) {
        latin1_refs(head);
        latin1_refs(w.body);
    }

    std::optional<std::string> hash;
    if (native && opt.preserve_editing) {
        EditingHash h;
        h.feed(head);
        h.feed(w.body);
        h.feed(opt.minify ? "</svg>" : "</svg>\n");
        hash = h.hex();
    }
    std::string meta;
    if (hash || opt.metadata) {
        auto meta_line = [&](std::uint32_t level, std::string_view text) {
            if (nl) meta.append(2 * static_cast<std::size_t>(level), ' ');
            meta += text;
            if (nl) meta += '\n';
        };
        meta_line(1, "<metadata>");
        if (opt.metadata) {
            const auto& md = doc.metadata;
            meta_line(2, fmt::format("<rdf:RDF xmlns:rdf=\"{}\" xmlns:dc=\"{}\">", RDF_NS, DC_NS));
            meta_line(3, "<rdf:Description rdf:about=\"\">");
            auto entry = [&](std::string_view key, std::string_view value) {
                meta_line(4, fmt::format("<dc:{0}>{1}</dc:{0}>", key, xml_escape(value)));
            };
            entry("format", "image/svg+xml");
            if (!blank(doc.title)) entry("title", doc.title);
            if (!blank(md.author)) entry("creator", md.author);
            if (!blank(md.description)) entry("description", md.description);
            for (const auto& k : md.keywords) {
                if (!blank(k)) entry("subject", k);
            }
            if (!blank(md.copyright_notice)) entry("rights", md.copyright_notice);
            if (!blank(md.copyright_url)) entry("rights", md.copyright_url);
            if (md.created) entry("date", tarnolite_doc::metadata::iso8601(*md.created));
            meta_line(3, "</rdf:Description>");
            meta_line(2, "</rdf:RDF>");
        }
        if (hash) {
            meta_line(2, fmt::format("<tarnolite:document xmlns:tarnolite=\"{}\" hash=\"{}\"><![CDATA[{}]]></tarnolite:document>",
                                     EDITING_NS, *hash, base64_encode(*native)));
        }
        meta_line(1, "</metadata>");
        if (opt.encoding == Encoding::Latin1) latin1_refs(meta);
    }

    Output out;
    out.text.reserve(head.size() + meta.size() + w.body.size() + 8);
    out.text += head;
    out.text += meta;
    out.text += w.body;
    out.text += "</svg>";
    if (nl) out.text += '\n';
    out.linked = std::move(w.linked);
    out.warnings = std::move(w.warnings);
    out.encoding = opt.encoding;
    return out;
}

}  // namespace exporter

Output export_full(const tarnolite_doc::Document& document, const ExportOptions& options,
                   std::optional<std::span<const std::uint8_t>> native) {
    std::optional<tarnolite_doc::Document> baked;
    if (const auto& bake = exporter::services().bake_document) baked = bake(document);
    const tarnolite_doc::Document& doc = baked ? *baked : document;
    if (options.object_ids != ObjectIds::Unique) return exporter::write(doc, options, native, {});
    // The token is hashed from a first pass without it, so equal documents
    // get equal tokens and different ones (almost always) different tokens.
    const Output first = exporter::write(doc, options, native, {});
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const char c : first.text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ull;
    }
    return exporter::write(doc, options, native, fmt::format("u{:010x}", h & 0xFFFFFFFFFFull));
}

std::string export_text(const tarnolite_doc::Document& document, const ExportOptions& options) {
    return export_full(document, options, std::nullopt).text;
}

}  // namespace tarnolite_svg
