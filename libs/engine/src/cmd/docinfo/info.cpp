// Document Info: one walk over the document (or the selection) counting the
// objects by kind and collecting the fonts, images, symbols, spot colours,
// patterns and graphic styles in use, answered as a JSON summary with the
// panel's eleven sections, or as the text report.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "cmd/docinfo/docinfo.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/cmd/style_capture.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/font_face.hpp"

namespace tarnolite_engine::cmd::docinfo {

using nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 11> SECTIONS{{
    {"document", "Document"},
    {"objects", "Objects"},
    {"graphicStyles", "Graphic Styles"},
    {"spotColors", "Spot Colors"},
    {"patterns", "Pattern Objects"},
    {"gradients", "Gradient Swatches"},
    {"symbols", "Symbols"},
    {"fonts", "Fonts"},
    {"fontDetails", "Font Details"},
    {"linkedImages", "Linked Images"},
    {"embeddedImages", "Embedded Images"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 17> CATEGORIES{{
    {"paths", "Paths"},
    {"compoundPaths", "Compound Paths"},
    {"groups", "Groups"},
    {"clipGroups", "Clipping Masks"},
    {"textObjects", "Text Objects"},
    {"images", "Images"},
    {"placedDocuments", "Placed Documents"},
    {"symbolInstances", "Symbol Instances"},
    {"gradients", "Gradient Objects"},
    {"patterns", "Pattern Objects"},
    {"meshes", "Gradient Meshes"},
    {"blends", "Blends"},
    {"envelopes", "Envelopes"},
    {"repeats", "Repeats"},
    {"opacityMasks", "Opacity Masks"},
    {"liveEffects", "Objects with Effects"},
    {"guides", "Guides"},
}};

using Font = std::tuple<std::string, std::string, std::optional<std::string>>;

struct ImageRow {
    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::optional<std::string> path;
};

struct Walk {
    explicit Walk(const Document& d) : doc(d) {}
    const Document& doc;
    bool selection_only = false;
    std::map<std::string, std::uint64_t> counts;
    std::set<Font> fonts;
    json images = json::object();
    std::vector<ImageRow> image_rows;
    std::set<std::string> symbols;
    std::set<std::string> patterns;
    std::set<std::string> spots;
    std::vector<std::string> style_names;

    void count(std::string_view key) { ++counts[std::string(key)]; }

    void visit(const Node& n) {
        switch (n.kind.tag()) {
            case KindTag::Path: count(n.kind.get_if<NodeKind::Path>()->guide ? "guides" : "paths"); break;
            case KindTag::Group: count(n.kind.get_if<NodeKind::Group>()->clip ? "clipGroups" : "groups"); break;
            case KindTag::Compound: count("compoundPaths"); break;
            case KindTag::Text: count("textObjects"); break;
            case KindTag::Image: count("images"); break;
            case KindTag::SymbolInstance: count("symbolInstances"); break;
            case KindTag::Blend: count("blends"); break;
            case KindTag::Envelope: count("envelopes"); break;
            case KindTag::Mesh: count("meshes"); break;
            case KindTag::Repeat: count("repeats"); break;
            case KindTag::PlacedDocument: count("placedDocuments"); break;
            case KindTag::Layer: break;
        }
        if (const auto* text = n.kind.if_text()) {
            for (const auto& run : text->runs) fonts.emplace(run.style.font_family, run.style.font_style, run.style.font_version);
        }
        if (const auto* image = n.kind.get_if<tarnolite_doc::node::ImageObject>()) {
            const std::optional<std::string> link = image->link ? std::optional(image->link->path) : std::nullopt;
            images[image->key] = json{{"height", image->height},
                                      {"link", link ? json(*link) : json(nullptr)},
                                      {"linked", link.has_value()},
                                      {"width", image->width}};
            if (link) {
                const auto cut = link->find_last_of("/\\");
                image_rows.push_back({cut == std::string::npos ? *link : link->substr(cut + 1), image->width, image->height, link});
            } else {
                image_rows.push_back({n.display_name(), image->width, image->height, std::nullopt});
            }
        }
        if (const auto* instance = n.kind.get_if<NodeKind::SymbolInstance>()) symbols.insert(instance->symbol);
        for (const auto& item : n.appearance.items) {
            const auto& paint = tarnolite_doc::appearance::item_paint(item);
            if (paint.if_gradient()) {
                count("gradients");
            } else if (const auto* pattern = paint.if_pattern()) {
                count("patterns");
                patterns.insert(pattern->pattern);
            } else if (const auto* solid = paint.if_solid(); solid && solid->swatch) {
                if (const auto* swatch = doc.swatch(*solid->swatch); swatch && swatch->spot) spots.insert(*solid->swatch);
            }
        }
        if (n.mask) count("opacityMasks");
        if (!n.appearance.effects.empty()) count("liveEffects");
        if (selection_only && n.graphic_style && *n.graphic_style != 0) {
            for (const auto& style : std::as_const(doc.graphic_styles).get()) {
                if (style.id != *n.graphic_style) continue;
                if (style::in_sync(n, style) && std::ranges::find(style_names, style.name) == style_names.end()) {
                    style_names.push_back(style.name);
                }
                break;
            }
        }
    }
};

std::string font_name(const Font& font) {
    const auto& [family, style, version] = font;
    return version ? fmt::format("{} {} ({})", family, style, *version) : fmt::format("{} {}", family, style);
}

std::string font_details(const Font& font) {
    const auto& [family, style, version] = font;
    auto& db = tarnolite_text::fontdb::FontDb::global();
    const auto resolved = db.resolve(family, style);
    if (!resolved || !resolved->first) return "missing";
    tarnolite_text::fontdb::FontFacePtr shown = db.face_version(family, style, version);
    if (!shown) shown = resolved->first;
    if (resolved->second == tarnolite_text::fontdb::FaceMatch::OtherFamily) {
        return fmt::format("missing: shown in {} {}", shown->family, shown->style);
    }
    std::string source = "built in";
    if (shown->path && shown->path->has_filename()) source = shown->path->filename().string();
    const std::uint16_t fs = shown->fs_type();
    const char* permission = (fs & 0x0200) || (fs & 0x000E) == 0x0002 ? "embedding not allowed"
                             : (fs & 0x0008)                          ? "embedding for editing"
                             : (fs & 0x0004)                          ? "embedding for preview and print"
                                                                      : "embedding allowed";
    const std::string text = fmt::format("{}; {}", source, permission);
    if (resolved->second == tarnolite_text::fontdb::FaceMatch::Exact) return text;
    return fmt::format("substituted: shown in {} {} ({})", shown->family, shown->style, text);
}

std::string shortest(double v) { return fmt::format("{}", v); }

using Rows = std::vector<std::pair<std::string, std::string>>;

Rows list_rows(const json& summary, std::string_view key) {
    Rows rows;
    const auto it = summary.find(key);
    if (it == summary.end() || !it->is_array()) return rows;
    for (const json& v : *it) {
        if (v.is_string()) rows.emplace_back(v.get<std::string>(), "");
    }
    return rows;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

EngineResult<json> info(const Command& command, const json& params) {
    const json* category = params.is_object() && params.contains("category") ? &params["category"] : nullptr;
    std::optional<std::string> only;
    if (category && category->is_string()) {
        only = category->get<std::string>();
        if (std::ranges::none_of(SECTIONS, [&](const auto& s) { return s.first == *only; })) {
            std::vector<std::string_view> ids;
            for (const auto& s : SECTIONS) ids.push_back(s.first);
            return std::unexpected(command.bad(fmt::format("category `{}`: one of {}", *only, fmt::join(ids, ", "))));
        }
    }
    bool as_text = false;
    if (params.is_object() && params.contains("format") && params["format"].is_string()) {
        const std::string format = params["format"].get<std::string>();
        if (format != "json" && format != "text") return std::unexpected(command.bad(fmt::format("format `{}`: text or json", format)));
        as_text = format == "text";
    }
    const DocState* state = TARNOLITE_TRY(command.session().doc());
    const Document& doc = *state->document;
    const bool selection_only = params.is_object() && params.contains("selectionOnly") &&
                                params["selectionOnly"].is_boolean() && params["selectionOnly"].get<bool>();

    Walk walk{doc};
    walk.selection_only = selection_only;
    const auto visit = [&](const Node& n) { walk.visit(n); };
    if (selection_only) {
        for (const auto id : state->selection.ids) {
            if (const Node* n = doc.node(id)) n->walk(visit);
        }
    } else {
        for (const auto& layer : doc.layers) layer->walk(visit);
    }

    const auto& boards = std::as_const(doc.artboards).get();
    const double per_unit = doc.units.points_per_unit();
    const auto measure = [&](double pt) {
        const double v = pt / per_unit;
        return std::isfinite(v) ? json(v) : json(nullptr);
    };
    json artboards = json::array();
    for (const auto& b : boards) {
        artboards.push_back({{"height", measure(b.rect.y1 - b.rect.y0)}, {"name", b.name}, {"width", measure(b.rect.x1 - b.rect.x0)}});
    }
    const std::string title = state->title();
    json summary;
    summary["document"] = {{"artboards", artboards},
                           {"colorMode", doc.color_mode == tarnolite_doc::ColorMode::Cmyk ? "CMYK" : "RGB"},
                           {"name", title},
                           {"rasterEffectsPpi", doc.raster_effects_ppi},
                           {"title", doc.title},
                           {"units", std::string(doc.units.display_name())}};
    summary["objects"] = json::object();
    for (const auto& [key, n] : walk.counts) summary["objects"][key] = n;
    json fonts = json::array();
    for (const Font& f : walk.fonts) fonts.push_back(font_name(f));
    summary["fonts"] = fonts;
    summary["images"] = walk.images;
    summary["symbols"] = walk.symbols;
    summary["spotColors"] = walk.spots;
    std::size_t swatch_count = doc.swatches.size();
    for (const auto& group : doc.swatch_groups) swatch_count += group.swatches.size();
    summary["swatches"] = swatch_count;
    summary["graphicStyles"] = doc.graphic_styles.size();
    json style_names = json::array();
    if (selection_only) {
        for (const auto& name : walk.style_names) style_names.push_back(name);
    } else {
        for (const auto& style : std::as_const(doc.graphic_styles).get()) style_names.push_back(style.name);
    }
    summary["graphicStyleNames"] = style_names;
    summary["characterStyles"] = doc.char_styles.size();
    summary["paragraphStyles"] = doc.para_styles.size();
    summary["patterns"] = doc.patterns.size();
    summary["patternNames"] = walk.patterns;

    json sections = json::array();
    std::vector<std::pair<std::string_view, Rows>> built;
    for (const auto& [id, section_title] : SECTIONS) {
        if (only && *only != id) continue;
        Rows rows;
        if (id == "document") {
            rows.emplace_back("Name", title);
            rows.emplace_back("Color Mode", summary["document"]["colorMode"].get<std::string>());
            rows.emplace_back("Units", std::string(doc.units.display_name()));
            rows.emplace_back("Artboards", std::to_string(boards.size()));
            for (const auto& b : boards) {
                rows.emplace_back(b.name, fmt::format("{} × {}", doc.units.format(b.rect.x1 - b.rect.x0),
                                                      doc.units.format(b.rect.y1 - b.rect.y0)));
            }
            rows.emplace_back("Raster Effects", fmt::format("{} ppi", shortest(doc.raster_effects_ppi)));
            rows.emplace_back("Swatches", summary["swatches"].dump());
            rows.emplace_back("Character Styles", summary["characterStyles"].dump());
            rows.emplace_back("Paragraph Styles", summary["paragraphStyles"].dump());
            rows.emplace_back("Pattern Swatches", summary["patterns"].dump());
        } else if (id == "objects") {
            for (const auto& [key, label] : CATEGORIES) {
                if (const auto it = walk.counts.find(std::string(key)); it != walk.counts.end()) {
                    rows.emplace_back(std::string(label), std::to_string(it->second));
                }
            }
        } else if (id == "graphicStyles") {
            rows = list_rows(summary, "graphicStyleNames");
        } else if (id == "spotColors") {
            rows = list_rows(summary, "spotColors");
        } else if (id == "patterns") {
            rows = list_rows(summary, "patternNames");
        } else if (id == "gradients") {
            const auto gradient_row = [&](const tarnolite_color::swatch::Swatch& swatch) {
                if (swatch.paint.if_gradient()) rows.emplace_back(swatch.name, "");
            };
            for (const auto& swatch : doc.swatches) gradient_row(swatch);
            for (const auto& group : doc.swatch_groups) {
                for (const auto& swatch : group.swatches) gradient_row(swatch);
            }
        } else if (id == "symbols") {
            rows = list_rows(summary, "symbols");
        } else if (id == "fonts") {
            for (const Font& f : walk.fonts) rows.emplace_back(font_name(f), "");
        } else if (id == "fontDetails") {
            for (const Font& f : walk.fonts) rows.emplace_back(font_name(f), font_details(f));
        } else if (id == "linkedImages") {
            for (const auto& row : walk.image_rows) {
                if (row.path) rows.emplace_back(row.name, fmt::format("{} × {} px — {}", row.width, row.height, *row.path));
            }
        } else {
            for (const auto& row : walk.image_rows) {
                if (!row.path) rows.emplace_back(row.name, fmt::format("{} × {} px", row.width, row.height));
            }
        }
        json rows_json = json::array();
        for (const auto& [label, value] : rows) rows_json.push_back({label, value});
        sections.push_back({{"id", id}, {"rows", rows_json}, {"title", section_title}});
        built.emplace_back(section_title, std::move(rows));
    }

    if (as_text) {
        std::string report = fmt::format("Document Info: {}\n", title);
        if (selection_only) report += "(the selection only)\n";
        for (const auto& [section_title, rows] : built) {
            report += "\n" + upper(section_title) + "\n";
            if (rows.empty()) report += "None\n";
            for (const auto& [label, value] : rows) report += value.empty() ? label + "\n" : label + ": " + value + "\n";
        }
        return json{{"text", report}};
    }
    summary["sections"] = sections;
    return summary;
}

}  // namespace tarnolite_engine::cmd::docinfo
