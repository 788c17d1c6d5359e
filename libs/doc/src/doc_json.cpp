// The document record's JSON form and the small records it holds.
#include "tarnolite/doc/doc_json.hpp"

#include <algorithm>
#include <charconv>
#include <set>
#include <unordered_set>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "tarnolite/base/try.hpp"
#include "tarnolite/color/blend/blend_mode_json.hpp"
#include "tarnolite/doc/appearance_json.hpp"
#include "tarnolite/doc/char_style_json.hpp"
#include "tarnolite/doc/node_json.hpp"
#include "tarnolite/doc/repeat_json.hpp"
#include "tarnolite/doc/slices_json.hpp"
#include "tarnolite/doc/skip.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_doc {

using tarnolite_json::Error;
using tarnolite_json::FieldSpec;
using tarnolite_json::Omit;
using tarnolite_json::Presence;
using tarnolite_json::RecordSpec;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;
using tarnolite_json::custom_field;
using tarnolite_json::field;

namespace node {
// Identifiers are plain unsigned numbers in JSON.
void write_value(Writer& w, NodeId id) { w.u64(id.value); }
Result<void> read_value(ValueRef v, NodeId& out) {
    out = NodeId{TARNOLITE_TRY(tarnolite_json::read_u64(v))};
    return {};
}
}  // namespace node

namespace {

// ---- shared pieces

template <class E, std::size_t N>
void write_name(Writer& w, E v, const std::string_view (&names)[N]) {
    w.string(names[static_cast<std::size_t>(v)]);
}

void write_rect(Writer& w, const tarnolite_geom::Rect& r) {
    w.begin_object();
    w.key("x0");
    w.f64(r.x0);
    w.key("y0");
    w.f64(r.y0);
    w.key("x1");
    w.f64(r.x1);
    w.key("y1");
    w.f64(r.y1);
    w.end_object();
}

Result<tarnolite_geom::Rect> read_rect(ValueRef v) {
    static constexpr std::string_view KEYS[] = {"x0", "y0", "x1", "y1"};
    double c[4] = {};
    if (v.is_array()) {
        TARNOLITE_TRY(tarnolite_json::expect_length(v, 4));
        std::size_t i = 0;
        for (ValueRef e : v.elements()) c[i++] = TARNOLITE_TRY(tarnolite_json::read_f64(e));
        return tarnolite_geom::Rect{c[0], c[1], c[2], c[3]};
    }
    if (!v.is_object()) return std::unexpected(v.invalid_type(tarnolite_json::struct_text("Rect")));
    const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(v, KEYS, [&](std::size_t i, ValueRef e) -> Result<void> {
        c[i] = TARNOLITE_TRY(tarnolite_json::read_f64(e));
        return {};
    }));
    for (std::size_t i = 0; i < 4; ++i) {
        if (!seen.test(i)) return std::unexpected(v.missing_field(KEYS[i]));
    }
    return tarnolite_geom::Rect{c[0], c[1], c[2], c[3]};
}

void write_point(Writer& w, const tarnolite_geom::Point& p) {
    w.begin_object();
    w.key("x");
    w.f64(p.x);
    w.key("y");
    w.f64(p.y);
    w.end_object();
}

Result<tarnolite_geom::Point> read_point(ValueRef v) {
    static constexpr std::string_view KEYS[] = {"x", "y"};
    double c[2] = {};
    if (v.is_array()) {
        TARNOLITE_TRY(tarnolite_json::expect_length(v, 2));
        std::size_t i = 0;
        for (ValueRef e : v.elements()) c[i++] = TARNOLITE_TRY(tarnolite_json::read_f64(e));
        return tarnolite_geom::Point{c[0], c[1]};
    }
    if (!v.is_object()) return std::unexpected(v.invalid_type(tarnolite_json::struct_text("Point")));
    const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(v, KEYS, [&](std::size_t i, ValueRef e) -> Result<void> {
        c[i] = TARNOLITE_TRY(tarnolite_json::read_f64(e));
        return {};
    }));
    for (std::size_t i = 0; i < 2; ++i) {
        if (!seen.test(i)) return std::unexpected(v.missing_field(KEYS[i]));
    }
    return tarnolite_geom::Point{c[0], c[1]};
}

void write_json_value(Writer& w, const JsonValue& v) { w.value(v.get()); }
Result<JsonValue> read_json_value(ValueRef v) {
    nlohmann::json out;
    v.to_json(out);
    return JsonValue(std::move(out));
}

using node::read_node_list;
using node::read_shared_node;

// Records whose fields hold nodes are written with the node writer, which may
// refuse; their field lists keep this in place of a writer and are written by
// write_record_with_nodes.
template <class T>
void written_apart(Writer&, const T&) {}

// Writes `record` by its field list, the field `node_key` through `write_nodes`.
template <class R, class F>
Result<void> write_record_with_nodes(Writer& w, const RecordSpec& spec, const R& record, std::string_view node_key,
                                     F&& write_nodes) {
    w.begin_object();
    for (const FieldSpec& f : spec.fields) {
        if (f.omit != nullptr && f.omit(&record)) continue;
        w.key(f.key);
        if (f.key == node_key) {
            TARNOLITE_TRY(write_nodes());
        } else {
            f.write(w, &record);
        }
    }
    w.end_object();
    return {};
}

// A colour {"model": ..., components}.
void write_color(Writer& w, const tarnolite_color::Color& c) {
    w.begin_object();
    w.key("model");
    std::visit(
        [&w](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            auto comp = [&w](const char* k, float v) {
                w.key(k);
                w.f32(v);
            };
            if constexpr (std::is_same_v<M, tarnolite_color::Rgb>) {
                w.string("rgb");
                comp("r", m.r), comp("g", m.g), comp("b", m.b);
            } else if constexpr (std::is_same_v<M, tarnolite_color::Cmyk>) {
                w.string("cmyk");
                comp("c", m.c), comp("m", m.m), comp("y", m.y), comp("k", m.k);
            } else if constexpr (std::is_same_v<M, tarnolite_color::Gray>) {
                w.string("gray");
                comp("k", m.k);
            } else {
                w.string("lab");
                comp("l", m.l), comp("a", m.a), comp("b", m.b);
            }
        },
        c.value());
    w.end_object();
}

Result<tarnolite_color::Color> read_color(ValueRef v) {
    static constexpr std::string_view MODELS[] = {"rgb", "cmyk", "gray", "lab"};
    static constexpr std::string_view RGB[] = {"r", "g", "b"}, CMYK[] = {"c", "m", "y", "k"}, GRAY[] = {"k"},
                                      LAB[] = {"l", "a", "b"};
    const auto tagged = TARNOLITE_TRY(tarnolite_json::read_tagged(v, "model", "Color", MODELS));
    const std::span<const std::string_view> keys[] = {RGB, CMYK, GRAY, LAB};
    const auto& k = keys[tagged.variant];
    float c[4] = {};
    if (tagged.body.is_array()) {
        tarnolite_json::SequenceReader seq(tagged.body);
        for (std::size_t i = 0; i < k.size(); ++i) {
            const auto e = seq.next();
            if (!e) return std::unexpected(tagged.body.invalid_length(i, tarnolite_json::elements_in_sequence(k.size())));
            c[i] = TARNOLITE_TRY(tarnolite_json::read_f32(*e));
        }
        TARNOLITE_TRY(seq.finish());
    } else {
        const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(tagged.body, k, [&](std::size_t i, ValueRef e) -> Result<void> {
            c[i] = TARNOLITE_TRY(tarnolite_json::read_f32(e));
            return {};
        }));
        for (std::size_t i = 0; i < k.size(); ++i) {
            if (!seen.test(i)) return std::unexpected(tagged.body.missing_field(k[i]));
        }
    }
    switch (tagged.variant) {
        case 0: return tarnolite_color::Color::rgb(c[0], c[1], c[2]);
        case 1: return tarnolite_color::Color::cmyk(c[0], c[1], c[2], c[3]);
        case 2: return tarnolite_color::Color::gray(c[0]);
        default: return tarnolite_color::Color::lab(c[0], c[1], c[2]);
    }
}

template <class E, std::size_t N>
auto enum_reader(const std::string_view (&names)[N]) {
    return [&names](ValueRef v) -> Result<E> { return tarnolite_json::read_enum<E>(v, names); };
}

}  // namespace

// ---- records: write_value / read_value found by argument-dependent lookup

void write_value(Writer& w, const Artboard& a);
Result<void> read_value(ValueRef v, Artboard& out);

namespace {

constexpr FieldSpec ARTBOARD_FIELDS[] = {
    field<&Artboard::id>("id"),
    field<&Artboard::name>("name"),
    custom_field<&Artboard::rect, &read_rect, &write_rect>("rect"),
    field<&Artboard::show_center_mark>("show_center_mark", Presence::Optional),
    field<&Artboard::show_cross_hairs>("show_cross_hairs", Presence::Optional),
};
constexpr RecordSpec ARTBOARD{"Artboard", ARTBOARD_FIELDS};

constexpr FieldSpec MASK_EDIT_FIELDS[] = {field<&MaskEdit::object>("object"), field<&MaskEdit::layer>("layer")};
constexpr RecordSpec MASK_EDIT{"MaskEdit", MASK_EDIT_FIELDS};

constexpr FieldSpec GUIDE_FIELDS[] = {
    field<&Guide::vertical>("vertical"),
    field<&Guide::pos>("pos"),
    field<&Guide::artboard>("artboard", Presence::Optional, Omit::WhenEmpty),
};
constexpr RecordSpec GUIDE{"Guide", GUIDE_FIELDS};

constexpr FieldSpec GRID_FIELDS[] = {field<&GridPrefs::spacing>("spacing"), field<&GridPrefs::subdivisions>("subdivisions")};
constexpr RecordSpec GRID{"GridPrefs", GRID_FIELDS};

constexpr FieldSpec VIEW_FIELDS[] = {
    field<&SavedView::name>("name"),
    custom_field<&SavedView::center, &read_point, &write_point>("center"),
    field<&SavedView::zoom>("zoom"),
    field<&SavedView::rotation>("rotation", Presence::Optional),
};
constexpr RecordSpec VIEW{"SavedView", VIEW_FIELDS};

constexpr FieldSpec SELECTION_FIELDS[] = {
    field<&SavedSelection::name>("name"),
    custom_field<&SavedSelection::objects, &doc_json::read_ids, &doc_json::write_ids>("objects"),
};
constexpr RecordSpec SELECTION{"SavedSelection", SELECTION_FIELDS};

constexpr FieldSpec SYMBOL_FIELDS[] = {
    field<&Symbol::name>("name"),
    custom_field<&Symbol::art, &read_shared_node, &written_apart<node::NodePtr>>("art"),
};
constexpr RecordSpec SYMBOL{"Symbol", SYMBOL_FIELDS};

constexpr FieldSpec ASSET_FIELDS[] = {
    field<&assets::ExportAsset::id>("id"),
    field<&assets::ExportAsset::name>("name"),
    custom_field<&assets::ExportAsset::nodes, &doc_json::read_ids, &doc_json::write_ids>("nodes"),
};
constexpr RecordSpec ASSET{"ExportAsset", ASSET_FIELDS};

// Document setup.
constexpr std::string_view GRID_SIZES[] = {"small", "medium", "large"};
constexpr std::string_view EXPORT_TEXTS[] = {"editable", "appearance"};
constexpr std::string_view BACKGROUNDS[] = {"transparent", "white"};

void write_bleed(Writer& w, const std::array<double, 4>& b) {
    w.begin_array();
    for (double v : b) w.f64(v);
    w.end_array();
}
Result<std::array<double, 4>> read_bleed(ValueRef v) {
    TARNOLITE_TRY(tarnolite_json::expect_length(v, 4));
    std::array<double, 4> out{};
    std::size_t i = 0;
    for (ValueRef e : v.elements()) out[i++] = TARNOLITE_TRY(tarnolite_json::read_f64(e));
    return out;
}
void write_grid_colors(Writer& w, const std::array<tarnolite_color::Color, 2>& c) {
    w.begin_array();
    write_color(w, c[0]);
    write_color(w, c[1]);
    w.end_array();
}
Result<std::array<tarnolite_color::Color, 2>> read_grid_colors(ValueRef v) {
    TARNOLITE_TRY(tarnolite_json::expect_length(v, 2));
    std::array<tarnolite_color::Color, 2> out{};
    std::size_t i = 0;
    for (ValueRef e : v.elements()) out[i++] = TARNOLITE_TRY(read_color(e));
    return out;
}

void write_quote_pair(Writer& w, const std::array<char32_t, 2>& q) {
    w.begin_array();
    for (char32_t c : q) {
        std::string s;
        if (c < 0x80) {
            s.push_back(static_cast<char>(c));
        } else {
            std::string enc;
            if (c < 0x800) {
                enc.push_back(static_cast<char>(0xC0 | (c >> 6)));
                enc.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            } else if (c < 0x10000) {
                enc.push_back(static_cast<char>(0xE0 | (c >> 12)));
                enc.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                enc.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            } else {
                enc.push_back(static_cast<char>(0xF0 | (c >> 18)));
                enc.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
                enc.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                enc.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
            s = enc;
        }
        w.string(s);
    }
    w.end_array();
}

Result<char32_t> read_one_char(ValueRef v) {
    const std::string_view s = TARNOLITE_TRY(tarnolite_json::read_str(v));
    // Exactly one scalar value.
    std::size_t len = 0;
    const auto b0 = s.empty() ? 0u : static_cast<unsigned char>(s[0]);
    len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : 4;
    if (s.empty() || s.size() != len) return std::unexpected(v.invalid_value("a character"));
    char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t i = 1; i < len; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return c;
}

Result<std::array<char32_t, 2>> read_quote_pair(ValueRef v) {
    TARNOLITE_TRY(tarnolite_json::expect_length(v, 2));
    std::array<char32_t, 2> out{};
    std::size_t i = 0;
    for (ValueRef e : v.elements()) out[i++] = TARNOLITE_TRY(read_one_char(e));
    return out;
}

constexpr FieldSpec QUOTES_FIELDS[] = {
    custom_field<&setup::Quotes::double_quotes, &read_quote_pair, &write_quote_pair>("double"),
    custom_field<&setup::Quotes::single_quotes, &read_quote_pair, &write_quote_pair>("single"),
};
constexpr RecordSpec QUOTES{"Quotes", QUOTES_FIELDS};
Result<setup::Quotes> read_quotes(ValueRef v) { return tarnolite_json::read_record<setup::Quotes>(v, QUOTES); }
void write_quotes(Writer& w, const setup::Quotes& q) { tarnolite_json::write_record(w, QUOTES, q); }

Result<text::ScriptMetrics> read_script(ValueRef v) { return text::read_script_metrics(v); }
void write_script(Writer& w, const text::ScriptMetrics& s) { text::write_script_metrics(w, s); }

Result<setup::GridSize> read_grid_size(ValueRef v) { return tarnolite_json::read_enum<setup::GridSize>(v, GRID_SIZES); }
void write_grid_size(Writer& w, setup::GridSize v) { write_name(w, v, GRID_SIZES); }
Result<setup::ExportText> read_export_text(ValueRef v) { return tarnolite_json::read_enum<setup::ExportText>(v, EXPORT_TEXTS); }
void write_export_text(Writer& w, setup::ExportText v) { write_name(w, v, EXPORT_TEXTS); }
Result<setup::Background> read_background(ValueRef v) { return tarnolite_json::read_enum<setup::Background>(v, BACKGROUNDS); }
void write_background(Writer& w, setup::Background v) { write_name(w, v, BACKGROUNDS); }

using setup::DocSetup;
constexpr FieldSpec SETUP_FIELDS[] = {
    custom_field<&DocSetup::bleed, &read_bleed, &write_bleed>("bleed", Presence::Optional),
    field<&DocSetup::outline_images>("outlineImages", Presence::Optional),
    field<&DocSetup::highlight_substituted_fonts>("highlightSubstitutedFonts", Presence::Optional),
    field<&DocSetup::highlight_substituted_glyphs>("highlightSubstitutedGlyphs", Presence::Optional),
    custom_field<&DocSetup::grid_size, &read_grid_size, &write_grid_size>("gridSize", Presence::Optional),
    custom_field<&DocSetup::grid_colors, &read_grid_colors, &write_grid_colors>("gridColors", Presence::Optional),
    field<&DocSetup::simulate_paper>("simulatePaper", Presence::Optional),
    field<&DocSetup::flattener_preset>("flattenerPreset", Presence::Optional),
    field<&DocSetup::discard_white_overprint>("discardWhiteOverprint", Presence::Optional),
    field<&DocSetup::language>("language", Presence::Optional),
    custom_field<&DocSetup::quotes, &read_quotes, &write_quotes>("quotes", Presence::Optional),
    field<&DocSetup::typographers_quotes>("typographersQuotes", Presence::Optional),
    custom_field<&DocSetup::superscript, &read_script, &write_script>("superscript", Presence::Optional),
    custom_field<&DocSetup::subscript, &read_script, &write_script>("subscript", Presence::Optional),
    field<&DocSetup::small_caps_size>("smallCapsSize", Presence::Optional),
    custom_field<&DocSetup::export_text, &read_export_text, &write_export_text>("exportText", Presence::Optional),
    custom_field<&DocSetup::background, &read_background, &write_background>("background", Presence::Optional),
};
constexpr RecordSpec SETUP{"DocSetup", SETUP_FIELDS};

// Raster effects settings.
constexpr std::string_view RASTER_MODELS[] = {"document", "grayscale", "bitmap"};
Result<rastersettings::RasterColorModel> read_raster_model(ValueRef v) {
    return tarnolite_json::read_enum<rastersettings::RasterColorModel>(v, RASTER_MODELS);
}
void write_raster_model(Writer& w, rastersettings::RasterColorModel v) { write_name(w, v, RASTER_MODELS); }
using rastersettings::RasterEffectsSettings;
constexpr FieldSpec RASTER_FIELDS[] = {
    custom_field<&RasterEffectsSettings::color_model, &read_raster_model, &write_raster_model>("colorModel",
                                                                                              Presence::Optional),
    custom_field<&RasterEffectsSettings::background, &read_background, &write_background>("background",
                                                                                          Presence::Optional),
    field<&RasterEffectsSettings::anti_alias>("antiAlias", Presence::Optional),
    field<&RasterEffectsSettings::clipping_mask>("clippingMask", Presence::Optional),
    field<&RasterEffectsSettings::add_around>("addAround", Presence::Optional),
    field<&RasterEffectsSettings::preserve_spot_colors>("preserveSpotColors", Presence::Optional),
};
constexpr RecordSpec RASTER{"RasterEffectsSettings", RASTER_FIELDS};

// Metadata.
constexpr std::string_view COPYRIGHT_STATUSES[] = {"unknown", "copyrighted", "publicDomain"};
Result<metadata::CopyrightStatus> read_copyright(ValueRef v) {
    return tarnolite_json::read_enum<metadata::CopyrightStatus>(v, COPYRIGHT_STATUSES);
}
void write_copyright(Writer& w, metadata::CopyrightStatus v) { write_name(w, v, COPYRIGHT_STATUSES); }
using metadata::DocMetadata;
constexpr FieldSpec METADATA_FIELDS[] = {
    field<&DocMetadata::author>("author", Presence::Optional),
    field<&DocMetadata::author_title>("authorTitle", Presence::Optional),
    field<&DocMetadata::description>("description", Presence::Optional),
    field<&DocMetadata::keywords>("keywords", Presence::Optional),
    field<&DocMetadata::rating>("rating", Presence::Optional),
    custom_field<&DocMetadata::copyright_status, &read_copyright, &write_copyright>("copyrightStatus",
                                                                                   Presence::Optional),
    field<&DocMetadata::copyright_notice>("copyrightNotice", Presence::Optional),
    field<&DocMetadata::copyright_url>("copyrightUrl", Presence::Optional),
    field<&DocMetadata::created>("created", Presence::Optional),
    field<&DocMetadata::modified>("modified", Presence::Optional),
};
constexpr RecordSpec METADATA{"DocMetadata", METADATA_FIELDS};

// Colour profiles: both keys always written, null when absent.
constexpr FieldSpec PROFILE_FIELDS[] = {
    field<&profiles::ColorProfiles::rgb>("rgb", Presence::Optional),
    field<&profiles::ColorProfiles::cmyk>("cmyk", Presence::Optional),
};
constexpr RecordSpec PROFILES{"ColorProfiles", PROFILE_FIELDS};

// Text style definitions and images.
constexpr FieldSpec STYLE_DEF_FIELDS[] = {
    field<&text::TextStyleDef::name>("name"),
    custom_field<&text::TextStyleDef::attrs, &read_json_value, &write_json_value>("attrs"),
};
constexpr RecordSpec STYLE_DEF{"TextStyleDef", STYLE_DEF_FIELDS};

constexpr FieldSpec IMAGE_FIELDS[] = {field<&ImageBlob::mime>("mime")};
constexpr RecordSpec IMAGE{"ImageBlob", IMAGE_FIELDS};


// Pattern definitions and the pattern editing state.
using pattern::read_tile_type;
using pattern::write_tile_type;
constexpr FieldSpec OVERLAP_FIELDS[] = {
    field<&pattern::Overlap::right_in_front>("rightInFront", Presence::Optional),
    field<&pattern::Overlap::bottom_in_front>("bottomInFront", Presence::Optional),
};
constexpr RecordSpec OVERLAP{"Overlap", OVERLAP_FIELDS};
Result<pattern::Overlap> read_overlap(ValueRef v) { return tarnolite_json::read_record<pattern::Overlap>(v, OVERLAP); }
void write_overlap(Writer& w, const pattern::Overlap& o) { tarnolite_json::write_record(w, OVERLAP, o); }
using pattern::PatternDef;
constexpr FieldSpec PATTERN_FIELDS[] = {
    field<&PatternDef::name>("name"),
    custom_field<&PatternDef::tile, &read_rect, &write_rect>("tile"),
    custom_field<&PatternDef::tile_type, &read_tile_type, &write_tile_type>("tileType", Presence::Optional),
    custom_field<&PatternDef::art, &read_node_list, &written_apart<node::ChildList>>("art"),
    custom_field<&PatternDef::overlap, &read_overlap, &write_overlap>("overlap", Presence::Optional),
    field<&PatternDef::size_tile_to_art>("sizeTileToArt", Presence::Optional),
    field<&PatternDef::h_spacing>("hSpacing", Presence::Optional),
    field<&PatternDef::v_spacing>("vSpacing", Presence::Optional),
    field<&PatternDef::copies>("copies", Presence::Optional),
    field<&PatternDef::dim_copies>("dimCopies", Presence::Optional),
    field<&PatternDef::show_tile_edge>("showTileEdge", Presence::Optional),
    field<&PatternDef::show_swatch_bounds>("showSwatchBounds", Presence::Optional),
};
constexpr RecordSpec PATTERN{"PatternDef", PATTERN_FIELDS};
Result<std::optional<PatternDef>> read_original(ValueRef v) {
    if (v.is_null()) return std::optional<PatternDef>();
    return std::optional<PatternDef>(TARNOLITE_TRY(tarnolite_json::read_record<PatternDef>(v, PATTERN)));
}
Result<void> write_pattern_def(Writer& w, const PatternDef& p) {
    return write_record_with_nodes(w, PATTERN, p, "art", [&] { return node::write_node_list(w, p.art); });
}
constexpr FieldSpec PATTERN_EDIT_FIELDS[] = {
    field<&pattern::PatternEdit::pattern>("pattern"),
    field<&pattern::PatternEdit::layer>("layer"),
    custom_field<&pattern::PatternEdit::original, &read_original, &written_apart<std::optional<PatternDef>>>(
        "original", Presence::Optional, Omit::WhenEmpty),
};
constexpr RecordSpec PATTERN_EDIT{"PatternEdit", PATTERN_EDIT_FIELDS};
Result<void> write_pattern_edit(Writer& w, const pattern::PatternEdit& e) {
    return write_record_with_nodes(w, PATTERN_EDIT, e, "original", [&] { return write_pattern_def(w, *e.original); });
}

// Variables: bindings in the identifier-to-names map form.
constexpr std::string_view VARIABLE_KINDS[] = {"text", "visibility"};
void write_bindings(Writer& w, const std::map<node::NodeId, std::set<std::string>>& bindings) {
    w.begin_object();
    for (const auto& [id, names] : bindings) {
        w.key(std::to_string(id.value));
        w.begin_array();
        for (const auto& n : names) w.string(n);
        w.end_array();
    }
    w.end_object();
}
Result<std::map<node::NodeId, std::set<std::string>>> read_bindings(ValueRef v) {
    if (!v.is_object()) return std::unexpected(v.invalid_type("a map"));
    std::map<node::NodeId, std::set<std::string>> out;
    for (const auto& m : v.members()) {
        const std::string_view key = m.key;
        std::uint64_t id = 0;
        const bool digits = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
        const auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
        if (!digits || ec != std::errc{} || ptr != key.data() + key.size()) {
            std::int64_t negative = 0;
            const auto [nptr, nec] = std::from_chars(key.data(), key.data() + key.size(), negative);
            if (nec == std::errc{} && nptr == key.data() + key.size() && negative < 0) {
                return std::unexpected(m.locate_key(Error::invalid_value(tarnolite_json::Unexpected::signed_integer(negative), "u64")));
            }
            return std::unexpected(m.locate_key(Error::invalid_type(tarnolite_json::Unexpected::string(key), "u64")));
        }
        std::set<std::string> names;
        TARNOLITE_TRY(tarnolite_json::expect_array(m.value));
        for (ValueRef e : m.value.elements()) names.insert(TARNOLITE_TRY(tarnolite_json::read_string(e)));
        out[node::NodeId{id}] = std::move(names);  // a repeated key: the later entry wins
    }
    return out;
}
Result<variables::VariableKind> read_variable_kind(ValueRef v) {
    return tarnolite_json::read_enum<variables::VariableKind>(v, VARIABLE_KINDS);
}
void write_variable_kind(Writer& w, const variables::VariableKind& k) { write_name(w, k, VARIABLE_KINDS); }
constexpr FieldSpec VARIABLE_FIELDS[] = {
    field<&variables::Variable::name>("name"),
    custom_field<&variables::Variable::kind, &read_variable_kind, &write_variable_kind>("kind"),
};
constexpr RecordSpec VARIABLE{"Variable", VARIABLE_FIELDS};
void write_data_values(Writer& w, const std::map<std::string, variables::DataValue>& values) {
    w.begin_object();
    for (const auto& [name, value] : values) {
        w.key(name);
        if (const auto* s = std::get_if<std::string>(&value.value)) {
            w.string(*s);
        } else {
            w.boolean(std::get<bool>(value.value));
        }
    }
    w.end_object();
}
Result<std::map<std::string, variables::DataValue>> read_data_values(ValueRef v) {
    if (!v.is_object()) return std::unexpected(v.invalid_type("a map"));
    std::map<std::string, variables::DataValue> out;
    for (const auto& m : v.members()) {
        if (m.value.is_bool()) {
            out[std::string(m.key)] = variables::DataValue{m.value.as_bool()};
        } else {
            out[std::string(m.key)] = variables::DataValue{TARNOLITE_TRY(tarnolite_json::read_string(m.value))};
        }
    }
    return out;
}
constexpr FieldSpec DATASET_FIELDS[] = {
    field<&variables::DataSet::name>("name"),
    custom_field<&variables::DataSet::values, &read_data_values, &write_data_values>("values", Presence::Optional),
};
constexpr RecordSpec DATASET{"DataSet", DATASET_FIELDS};

}  // namespace

void write_value(Writer& w, const Artboard& a) { tarnolite_json::write_record(w, ARTBOARD, a); }
Result<void> read_value(ValueRef v, Artboard& out) {
    out = TARNOLITE_TRY(tarnolite_json::read_record<Artboard>(v, ARTBOARD));
    return {};
}
void write_value(Writer& w, const Guide& g) { tarnolite_json::write_record(w, GUIDE, g); }
Result<void> read_value(ValueRef v, Guide& out) {
    out = TARNOLITE_TRY(tarnolite_json::read_record<Guide>(v, GUIDE));
    return {};
}
void write_value(Writer& w, const SavedView& s) { tarnolite_json::write_record(w, VIEW, s); }
Result<void> read_value(ValueRef v, SavedView& out) {
    out = TARNOLITE_TRY(tarnolite_json::read_record<SavedView>(v, VIEW));
    return {};
}
void write_value(Writer& w, const SavedSelection& s) { tarnolite_json::write_record(w, SELECTION, s); }
Result<void> read_value(ValueRef v, SavedSelection& out) {
    out = TARNOLITE_TRY(tarnolite_json::read_record<SavedSelection>(v, SELECTION));
    return {};
}
Result<void> read_value(ValueRef v, Symbol& out) {
    out = TARNOLITE_TRY(tarnolite_json::read_record<Symbol>(v, SYMBOL));
    return {};
}
void write_value(Writer& w, const GraphicStyle& s) { s.serialize(w); }
Result<void> read_value(ValueRef v, GraphicStyle& out) {
    out = TARNOLITE_TRY(GraphicStyle::deserialize(v));
    return {};
}
namespace assets {
void write_value(Writer& w, const ExportAsset& a) { tarnolite_json::write_record(w, ASSET, a); }
Result<void> read_value(ValueRef v, ExportAsset& out) {
    out = TARNOLITE_TRY(tarnolite_json::read_record<ExportAsset>(v, ASSET));
    return {};
}
}  // namespace assets
namespace text {
void write_value(Writer& w, const TextStyleDef& s) { tarnolite_json::write_record(w, STYLE_DEF, s); }
Result<void> read_value(ValueRef v, TextStyleDef& out) {
    out = TARNOLITE_TRY(tarnolite_json::read_record<TextStyleDef>(v, STYLE_DEF));
    return {};
}
}  // namespace text
namespace slices {
void write_value(Writer& w, const Slice& s) { write_slice(w, s); }
Result<void> read_value(ValueRef v, Slice& out) {
    out = TARNOLITE_TRY(read_slice(v));
    return {};
}
}  // namespace slices
namespace pattern {
Result<void> read_value(ValueRef v, PatternDef& out) {
    out = TARNOLITE_TRY(tarnolite_json::read_record<PatternDef>(v, PATTERN));
    return {};
}
}  // namespace pattern
namespace variables {
void write_value(Writer& w, const Variable& x) { tarnolite_json::write_record(w, VARIABLE, x); }
Result<void> read_value(ValueRef v, Variable& out) {
    out = TARNOLITE_TRY(tarnolite_json::read_record<Variable>(v, VARIABLE));
    return {};
}
void write_value(Writer& w, const DataSet& x) { tarnolite_json::write_record(w, DATASET, x); }
Result<void> read_value(ValueRef v, DataSet& out) {
    out = TARNOLITE_TRY(tarnolite_json::read_record<DataSet>(v, DATASET));
    return {};
}
}  // namespace variables

namespace {
using variables::Variables;
constexpr FieldSpec VARIABLES_FIELDS[] = {
    field<&Variables::variables>("variables", Presence::Optional),
    field<&Variables::datasets>("datasets", Presence::Optional),
    custom_field<&Variables::bindings, &read_bindings, &write_bindings>("bindings", Presence::Optional),
    field<&Variables::active_dataset>("active_dataset", Presence::Optional),
};
constexpr RecordSpec VARIABLES{"Variables", VARIABLES_FIELDS};
}  // namespace

// ---- identifiers

namespace doc_json {

void write_ids(Writer& w, const std::vector<node::NodeId>& ids) {
    w.begin_array();
    for (auto id : ids) w.u64(id.value);
    w.end_array();
}

Result<node::NodeId> read_id(ValueRef v) { return node::NodeId{TARNOLITE_TRY(tarnolite_json::read_u64(v))}; }

Result<std::vector<node::NodeId>> read_ids(ValueRef v) { return tarnolite_json::read_vec<node::NodeId>(v, read_id); }

namespace {

struct Renumbered {
    node::NodeId id;
    std::vector<node::NodeId> fresh;
};

// Pre-order, as lookups find nodes: the first node of an identifier keeps it.
Result<void> renumber_repeats(node::ChildList& list, Document& d, std::unordered_set<std::uint64_t>& seen,
                              std::vector<Renumbered>& repeats) {
    for (node::NodePtr& slot : list) {
        if (!seen.insert(slot->id.value).second) {
            auto fresh = d.allocate_id();
            if (!fresh) return std::unexpected(Error::custom(fresh.error().message()));
            node::Node& n = node::make_mut(slot);
            auto it = std::find_if(repeats.begin(), repeats.end(), [&](const Renumbered& r) { return r.id == n.id; });
            if (it == repeats.end()) it = repeats.insert(repeats.end(), Renumbered{n.id, {}});
            it->fresh.push_back(*fresh);
            n.id = *fresh;
            seen.insert(fresh->value);
        }
        if (slot->kind.children() != nullptr) {
            TARNOLITE_TRY(renumber_repeats(*node::make_mut(slot).kind.children_mut(), d, seen, repeats));
        }
    }
    return {};
}

void collect_ids(const node::ChildList& list, std::vector<std::uint64_t>& ids) {
    for (const node::NodePtr& n : list) {
        ids.push_back(n->id.value);
        if (const node::ChildList* children = n->kind.children()) collect_ids(*children, ids);
    }
}

// Sorting beats a hash set on the large documents this runs on at every open.
bool has_repeated_id(const node::ChildList& list) {
    std::vector<std::uint64_t> ids;
    collect_ids(list, ids);
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) != ids.end();
}

}  // namespace

Result<std::vector<std::string>> repair_duplicate_ids(Document& d) {
    if (!has_repeated_id(d.layers)) return std::vector<std::string>();
    // Fresh identifiers come from above every identifier in use.
    d.fix_next_id();
    std::unordered_set<std::uint64_t> seen;
    std::vector<Renumbered> repeats;
    TARNOLITE_TRY(renumber_repeats(d.layers, d, seen, repeats));
    std::vector<std::string> warnings;
    for (const Renumbered& r : repeats) {
        std::string ids;
        for (const node::NodeId& id : r.fresh) ids += (ids.empty() ? "" : ", ") + id.to_string();
        warnings.push_back(fmt::format("the object id {} was used by {} objects; the later {} now {} {}", r.id.to_string(),
                                       r.fresh.size() + 1, r.fresh.size() == 1 ? "one" : "ones",
                                       r.fresh.size() == 1 ? "has the id" : "have the ids", ids));
    }
    return warnings;
}

}  // namespace doc_json

// ---- the document record

namespace {

enum Key : std::size_t {
    K_VERSION, K_TITLE, K_TEMPLATE, K_UNITS, K_COLOR_MODE, K_ARTBOARDS, K_LAYERS, K_SWATCHES, K_SWATCH_GROUPS,
    K_GRAPHIC_STYLES, K_CHAR_STYLES, K_PARA_STYLES, K_TEXT_THREADS, K_SYMBOLS, K_GUIDES, K_VIEWS,
    K_SAVED_SELECTIONS, K_VARIABLES, K_GRID, K_RASTER_PPI, K_IMAGES, K_PATTERNS, K_PATTERN_EDIT, K_MASK_EDIT,
    K_NEXT_ID, K_UNKNOWN, K_PAGE_ISOLATE, K_PAGE_KNOCKOUT, K_SPOT_USE_LAB, K_SETUP, K_PASTE_REMEMBERS_LAYERS,
    K_METADATA, K_RASTER_EFFECTS, K_LAST_VIEW, K_LAYERS_OPEN, K_COLOR_PROFILES, K_EXPORT_SETTINGS, K_SLICES,
    K_SLICES_CLIP, K_PRINT_SETUP, K_ASSETS, K_COUNT,
};

constexpr std::string_view DOCUMENT_KEYS[K_COUNT] = {
    "version", "title", "template", "units", "color_mode", "artboards", "layers", "swatches", "swatch_groups",
    "graphic_styles", "char_styles", "para_styles", "text_threads", "symbols", "guides", "views",
    "saved_selections", "variables", "grid", "raster_effects_ppi", "images", "patterns", "pattern_edit",
    "mask_edit", "next_id", "unknown", "page_isolate", "page_knockout", "spot_use_lab", "setup",
    "paste_remembers_layers", "metadata", "raster_effects", "last_view", "layers_open", "color_profiles",
    "export_settings", "slices", "slices_clip_to_artboard", "print_setup", "assets",
};

constexpr std::string_view UNIT_NAMES[] = {"Points", "Picas",      "Inches", "Millimeters", "Centimeters",
                                           "Pixels", "FeetInches", "Meters", "Yards",       "Feet"};
constexpr std::string_view COLOR_MODES[] = {"Rgb", "Cmyk"};

Result<JsonValue> read_object_value(ValueRef v) {
    if (!v.is_object()) return std::unexpected(v.invalid_type("a map"));
    return read_json_value(v);
}

template <class T>
Result<void> read_into(ValueRef v, T& out) {
    using tarnolite_json::read_value;
    return read_value(v, out);
}

template <class T>
Result<T> read_record_value(ValueRef v) {
    T out{};
    TARNOLITE_TRY(read_into(v, out));
    return out;
}

Result<void> read_field(Document& d, std::size_t key, ValueRef v) {
    using tarnolite_json::read_option;
    switch (key) {
        case K_VERSION: d.version = TARNOLITE_TRY(tarnolite_json::read_u32(v)); break;
        case K_TITLE: d.title = TARNOLITE_TRY(tarnolite_json::read_string(v)); break;
        case K_TEMPLATE: d.template_ = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
        case K_UNITS: d.units = Unit(TARNOLITE_TRY(tarnolite_json::read_enum<Unit::Value>(v, UNIT_NAMES))); break;
        case K_COLOR_MODE: d.color_mode = TARNOLITE_TRY(tarnolite_json::read_enum<ColorMode>(v, COLOR_MODES)); break;
        case K_ARTBOARDS: d.artboards = TARNOLITE_TRY(tarnolite_json::read_vec<Artboard>(v, read_record_value<Artboard>)); break;
        case K_LAYERS: d.layers = TARNOLITE_TRY(read_node_list(v)); break;
        case K_SWATCHES:
            d.swatches = TARNOLITE_TRY(tarnolite_json::read_vec<tarnolite_color::swatch::Swatch>(
                v, tarnolite_color::swatch::Swatch::deserialize));
            break;
        case K_SWATCH_GROUPS:
            d.swatch_groups = TARNOLITE_TRY(tarnolite_json::read_vec<tarnolite_color::swatch::SwatchGroup>(
                v, tarnolite_color::swatch::SwatchGroup::deserialize));
            break;
        case K_GRAPHIC_STYLES:
            d.graphic_styles = TARNOLITE_TRY(tarnolite_json::read_vec<GraphicStyle>(v, read_record_value<GraphicStyle>));
            break;
        case K_CHAR_STYLES:
            d.char_styles = TARNOLITE_TRY(tarnolite_json::read_vec<text::TextStyleDef>(v, read_record_value<text::TextStyleDef>));
            break;
        case K_PARA_STYLES:
            d.para_styles = TARNOLITE_TRY(tarnolite_json::read_vec<text::TextStyleDef>(v, read_record_value<text::TextStyleDef>));
            break;
        case K_TEXT_THREADS:
            d.text_threads = TARNOLITE_TRY(tarnolite_json::read_vec<std::vector<node::NodeId>>(v, doc_json::read_ids));
            break;
        case K_SYMBOLS: d.symbols = TARNOLITE_TRY(tarnolite_json::read_vec<Symbol>(v, read_record_value<Symbol>)); break;
        case K_GUIDES: d.guides = TARNOLITE_TRY(tarnolite_json::read_vec<Guide>(v, read_record_value<Guide>)); break;
        case K_VIEWS: d.views = TARNOLITE_TRY(tarnolite_json::read_vec<SavedView>(v, read_record_value<SavedView>)); break;
        case K_SAVED_SELECTIONS:
            d.saved_selections = TARNOLITE_TRY(tarnolite_json::read_vec<SavedSelection>(v, read_record_value<SavedSelection>));
            break;
        case K_VARIABLES: d.variables = TARNOLITE_TRY(tarnolite_json::read_record<variables::Variables>(v, VARIABLES)); break;
        case K_GRID: d.grid = TARNOLITE_TRY(tarnolite_json::read_record<GridPrefs>(v, GRID)); break;
        case K_RASTER_PPI: d.raster_effects_ppi = TARNOLITE_TRY(tarnolite_json::read_f64(v)); break;
        case K_IMAGES: {
            if (!v.is_object()) return std::unexpected(v.invalid_type("a map"));
            d.images.clear();
            for (const auto& m : v.members()) {
                d.images[std::string(m.key)] = TARNOLITE_TRY(tarnolite_json::read_record<ImageBlob>(m.value, IMAGE));
            }
            break;
        }
        case K_PATTERNS:
            d.patterns = TARNOLITE_TRY(tarnolite_json::read_vec<pattern::PatternDef>(v, read_record_value<pattern::PatternDef>));
            break;
        case K_PATTERN_EDIT:
            d.pattern_edit = TARNOLITE_TRY(read_option<pattern::PatternEdit>(v, [](ValueRef e) {
                return tarnolite_json::read_record<pattern::PatternEdit>(e, PATTERN_EDIT);
            }));
            break;
        case K_MASK_EDIT:
            d.mask_edit = TARNOLITE_TRY(read_option<MaskEdit>(v, [](ValueRef e) {
                return tarnolite_json::read_record<MaskEdit>(e, MASK_EDIT);
            }));
            break;
        case K_NEXT_ID: d.next_id = TARNOLITE_TRY(doc_json::read_id(v)); break;
        case K_UNKNOWN: d.unknown = TARNOLITE_TRY(read_object_value(v)); break;
        case K_PAGE_ISOLATE: d.page_isolate = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
        case K_PAGE_KNOCKOUT: d.page_knockout = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
        case K_SPOT_USE_LAB: d.spot_use_lab = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
        case K_SETUP: d.setup = TARNOLITE_TRY(tarnolite_json::read_record<setup::DocSetup>(v, SETUP)); break;
        case K_PASTE_REMEMBERS_LAYERS: d.paste_remembers_layers = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
        case K_METADATA: d.metadata = TARNOLITE_TRY(tarnolite_json::read_record<metadata::DocMetadata>(v, METADATA)); break;
        case K_RASTER_EFFECTS:
            d.raster_effects = TARNOLITE_TRY(tarnolite_json::read_record<rastersettings::RasterEffectsSettings>(v, RASTER));
            break;
        case K_LAST_VIEW: d.last_view = TARNOLITE_TRY(read_option<SavedView>(v, read_record_value<SavedView>)); break;
        case K_LAYERS_OPEN: d.layers_open = TARNOLITE_TRY(read_option<std::vector<node::NodeId>>(v, doc_json::read_ids)); break;
        case K_COLOR_PROFILES:
            d.color_profiles = TARNOLITE_TRY(tarnolite_json::read_record<profiles::ColorProfiles>(v, PROFILES));
            break;
        case K_EXPORT_SETTINGS: d.export_settings = TARNOLITE_TRY(read_object_value(v)); break;
        case K_SLICES: d.slices = TARNOLITE_TRY(tarnolite_json::read_vec<slices::Slice>(v, read_record_value<slices::Slice>)); break;
        case K_SLICES_CLIP: d.slices_clip_to_artboard = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
        case K_PRINT_SETUP: d.print_setup = TARNOLITE_TRY(read_option<JsonValue>(v, read_json_value)); break;
        case K_ASSETS:
            d.assets = TARNOLITE_TRY(tarnolite_json::read_vec<assets::ExportAsset>(v, read_record_value<assets::ExportAsset>));
            break;
        default: break;
    }
    return {};
}

}  // namespace

Result<Document> read_document(ValueRef v) {
    std::vector<std::string> warnings;
    return read_document(v, warnings);
}

Result<Document> read_document(ValueRef v, std::vector<std::string>& warnings) {
    if (!v.is_object()) return std::unexpected(v.invalid_type(tarnolite_json::struct_text("Document")));
    // Starts from the values an absent key leaves, not from a new document.
    Document d;
    d.title.clear();
    tarnolite_json::FieldSet seen;
    nlohmann::json extra = nlohmann::json::object();
    for (const auto& m : v.members()) {
        const std::size_t key = tarnolite_json::field_index(m.key, DOCUMENT_KEYS);
        if (key == tarnolite_json::NO_FIELD) {
            nlohmann::json value;
            m.value.to_json(value);
            extra[std::string(m.key)] = std::move(value);  // the later of repeated keys wins
            continue;
        }
        if (seen.test(key)) return std::unexpected(m.locate_key(Error::duplicate_field(DOCUMENT_KEYS[key])));
        seen.set(key);
        TARNOLITE_TRY(read_field(d, key, m.value));
    }
    for (std::size_t key : {K_VERSION, K_ARTBOARDS, K_LAYERS, K_NEXT_ID}) {
        if (!seen.test(key)) return std::unexpected(v.missing_field(DOCUMENT_KEYS[key]));
    }
    d.extra_keys = JsonValue(std::move(extra));
    for (std::string& w : TARNOLITE_TRY(doc_json::repair_duplicate_ids(d))) warnings.push_back(std::move(w));
    return d;
}

Result<Document> read_document_text(std::string_view text) {
    std::vector<std::string> warnings;
    return read_document_text(text, warnings);
}

Result<Document> read_document_text(std::string_view text, std::vector<std::string>& warnings) {
    const tarnolite_json::Tree tree = TARNOLITE_TRY(tarnolite_json::Tree::parse(text));
    return read_document(tree.root(), warnings);
}

Result<void> write_document(Writer& w, const Document& d) {
    // Like the node writer, the document refuses what would not read back: a
    // number without a JSON form, nesting beyond the readers' limit. Each
    // entry is checked once the next begins, and the last at the end.
    const std::uint64_t non_finite = w.non_finite_count();
    const bool deep_before = w.max_depth() > tarnolite_json::MAX_DEPTH;
    std::string_view last;
    auto check = [&]() -> Result<void> {
        if (last.empty()) return {};
        if (!deep_before && w.max_depth() > tarnolite_json::MAX_DEPTH) {
            return std::unexpected(Error::custom(fmt::format(
                "the document cannot be written: its `{}` nests deeper than the {} levels that can be read back", last,
                tarnolite_json::MAX_DEPTH)));
        }
        if (w.non_finite_count() != non_finite) {
            return std::unexpected(Error::custom(
                fmt::format("the document cannot be written: its `{}` holds a number that is not finite", last)));
        }
        return {};
    };
    auto key = [&](std::string_view k) -> Result<void> {
        TARNOLITE_TRY(check());
        w.key(k);
        last = k;
        return {};
    };
    auto list = [&w](const auto& items) {
        w.begin_array();
        for (const auto& item : items) write_value(w, item);
        w.end_array();
    };
    w.begin_object();
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_VERSION]));
    w.u64(d.version);
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_TITLE]));
    w.string(d.title);
    if (d.template_) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_TEMPLATE]));
        w.boolean(true);
    }
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_UNITS]));
    w.string(d.units.json_name());
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_COLOR_MODE]));
    w.string(color_mode_name(d.color_mode));
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_ARTBOARDS]));
    list(d.artboards);
    TARNOLITE_TRY(check());
    last = DOCUMENT_KEYS[K_LAYERS];
    TARNOLITE_TRY(node::write_node_list_entry(w, DOCUMENT_KEYS[K_LAYERS], d.layers));
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_SWATCHES]));
    w.begin_array();
    for (const auto& s : d.swatches) s.serialize(w);
    w.end_array();
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_SWATCH_GROUPS]));
    w.begin_array();
    for (const auto& g : d.swatch_groups) g.serialize(w);
    w.end_array();
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_GRAPHIC_STYLES]));
    list(d.graphic_styles);
    if (!d.char_styles.empty()) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_CHAR_STYLES]));
        list(d.char_styles);
    }
    if (!d.para_styles.empty()) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_PARA_STYLES]));
        list(d.para_styles);
    }
    if (!d.text_threads.empty()) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_TEXT_THREADS]));
        w.begin_array();
        for (const auto& thread : d.text_threads) doc_json::write_ids(w, thread);
        w.end_array();
    }
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_SYMBOLS]));
    w.begin_array();
    for (const auto& symbol : d.symbols) {
        TARNOLITE_TRY(write_record_with_nodes(w, SYMBOL, symbol, "art", [&]() -> Result<void> {
            if (!symbol.art) return std::unexpected(Error::custom(fmt::format("the symbol {} has no art", symbol.name)));
            return node::write_node(w, *symbol.art);
        }));
    }
    w.end_array();
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_GUIDES]));
    list(d.guides);
    if (!d.views.empty()) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_VIEWS]));
        list(d.views);
    }
    if (!d.saved_selections.empty()) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_SAVED_SELECTIONS]));
        list(d.saved_selections);
    }
    if (!skip::is_default(d.variables)) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_VARIABLES]));
        tarnolite_json::write_record(w, VARIABLES, d.variables);
    }
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_GRID]));
    tarnolite_json::write_record(w, GRID, d.grid);
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_RASTER_PPI]));
    w.f64(d.raster_effects_ppi);
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_IMAGES]));
    w.begin_object();
    for (const auto& [name, blob] : d.images) {
        w.key(name);
        tarnolite_json::write_record(w, IMAGE, blob);
    }
    w.end_object();
    if (!d.patterns.empty()) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_PATTERNS]));
        w.begin_array();
        for (const auto& p : d.patterns) TARNOLITE_TRY(write_pattern_def(w, p));
        w.end_array();
    }
    if (d.pattern_edit) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_PATTERN_EDIT]));
        TARNOLITE_TRY(write_pattern_edit(w, *d.pattern_edit));
    }
    TARNOLITE_TRY(key(DOCUMENT_KEYS[K_NEXT_ID]));
    w.u64(d.next_id.value);
    if (!d.unknown.is_empty_object()) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_UNKNOWN]));
        w.value(d.unknown.get());
    }
    if (d.page_isolate) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_PAGE_ISOLATE]));
        w.boolean(true);
    }
    if (d.page_knockout) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_PAGE_KNOCKOUT]));
        w.boolean(true);
    }
    if (!d.spot_use_lab) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_SPOT_USE_LAB]));
        w.boolean(false);
    }
    if (!skip::is_default(d.setup)) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_SETUP]));
        tarnolite_json::write_record(w, SETUP, d.setup);
    }
    if (d.paste_remembers_layers) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_PASTE_REMEMBERS_LAYERS]));
        w.boolean(true);
    }
    if (!skip::is_default(d.metadata)) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_METADATA]));
        tarnolite_json::write_record(w, METADATA, d.metadata);
    }
    if (!skip::is_default(d.raster_effects)) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_RASTER_EFFECTS]));
        tarnolite_json::write_record(w, RASTER, d.raster_effects);
    }
    if (d.last_view) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_LAST_VIEW]));
        write_value(w, *d.last_view);
    }
    if (d.layers_open) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_LAYERS_OPEN]));
        doc_json::write_ids(w, *d.layers_open);
    }
    if (d.color_profiles.rgb || d.color_profiles.cmyk) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_COLOR_PROFILES]));
        tarnolite_json::write_record(w, PROFILES, d.color_profiles);
    }
    if (!d.export_settings.is_empty_object()) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_EXPORT_SETTINGS]));
        w.value(d.export_settings.get());
    }
    // Entries no field knows, in ascending key order, at this place.
    if (d.extra_keys.get().is_object()) {
        for (const auto& [name, value] : d.extra_keys.get().items()) {
            TARNOLITE_TRY(key(name));
            w.value(value);
        }
    }
    if (!d.slices.empty()) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_SLICES]));
        list(d.slices);
    }
    if (!d.slices_clip_to_artboard) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_SLICES_CLIP]));
        w.boolean(false);
    }
    if (d.print_setup) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_PRINT_SETUP]));
        w.value(d.print_setup->get());
    }
    if (!d.assets.empty()) {
        TARNOLITE_TRY(key(DOCUMENT_KEYS[K_ASSETS]));
        list(d.assets);
    }
    TARNOLITE_TRY(check());
    w.end_object();
    return {};
}

Result<std::string> document_text(const Document& doc, Writer::Layout layout) {
    std::string out;
    Writer w(out, layout);
    TARNOLITE_TRY(write_document(w, doc));
    return out;
}

Result<nlohmann::json> document_value(const Document& doc) {
    nlohmann::json out;
    Writer w(out);
    TARNOLITE_TRY(write_document(w, doc));
    return out;
}

}  // namespace tarnolite_doc
