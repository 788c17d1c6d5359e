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
#include "tarnolite/color/color_json.hpp"
#include "tarnolite/doc/appearance_json.hpp"
#include "tarnolite/doc/char_style_json.hpp"
#include "tarnolite/doc/node_json.hpp"
#include "tarnolite/doc/repeat_json.hpp"
#include "tarnolite/doc/slices_json.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "record_fields.hpp"

namespace tarnolite_doc {

using tarnolite_json::Error;
using tarnolite_json::FieldDef;
using tarnolite_json::Omit;
using tarnolite_json::Presence;
using tarnolite_json::RecordFields;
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

// Rectangles and points of the document's records: objects, or arrays of
// exactly their numbers.
constexpr FieldDef RECT_FIELDS[] = {
    field<&tarnolite_geom::Rect::x0>("x0"),
    field<&tarnolite_geom::Rect::y0>("y0"),
    field<&tarnolite_geom::Rect::x1>("x1"),
    field<&tarnolite_geom::Rect::y1>("y1"),
};
constexpr RecordFields RECT{"Rect", RECT_FIELDS, tarnolite_json::Forms::ObjectOrArray, tarnolite_json::Surplus::Counted,
                          tarnolite_json::ShortArray::Tuple};
constexpr FieldDef POINT_FIELDS[] = {field<&tarnolite_geom::Point::x>("x"), field<&tarnolite_geom::Point::y>("y")};
constexpr RecordFields POINT{"Point", POINT_FIELDS, tarnolite_json::Forms::ObjectOrArray,
                           tarnolite_json::Surplus::Counted, tarnolite_json::ShortArray::Tuple};

void write_rect(Writer& w, const tarnolite_geom::Rect& r) { tarnolite_json::write_record(w, RECT, r); }
Result<tarnolite_geom::Rect> read_rect(ValueRef v) { return tarnolite_json::read_record<tarnolite_geom::Rect>(v, RECT); }
void write_point(Writer& w, const tarnolite_geom::Point& p) { tarnolite_json::write_record(w, POINT, p); }
Result<tarnolite_geom::Point> read_point(ValueRef v) { return tarnolite_json::read_record<tarnolite_geom::Point>(v, POINT); }

Result<JsonValue> read_json_value(ValueRef v) {
    nlohmann::json out;
    v.to_json(out);
    return JsonValue(std::move(out));
}

using node::read_node_list;
using node::read_shared_node;

// A colour {"model": ..., components}; a short array form counts the
// components as elements in sequence.
using tarnolite_color::write_color;
constexpr RecordFields components(std::string_view name, std::span<const FieldDef> fields) {
    return {name, fields, tarnolite_json::Forms::ObjectOrArray, tarnolite_json::Surplus::Counted,
            tarnolite_json::ShortArray::Sequence};
}
using tarnolite_color::Cmyk;
using tarnolite_color::Gray;
using tarnolite_color::Lab;
using tarnolite_color::Rgb;
constexpr FieldDef RGB_FIELDS[] = {field<&Rgb::r>("r"), field<&Rgb::g>("g"), field<&Rgb::b>("b")};
constexpr FieldDef CMYK_FIELDS[] = {field<&Cmyk::c>("c"), field<&Cmyk::m>("m"), field<&Cmyk::y>("y"), field<&Cmyk::k>("k")};
constexpr FieldDef GRAY_FIELDS[] = {field<&Gray::k>("k")};
constexpr FieldDef LAB_FIELDS[] = {field<&Lab::l>("l"), field<&Lab::a>("a"), field<&Lab::b>("b")};
constexpr RecordFields RGB = components("variant Color::Rgb", RGB_FIELDS);
constexpr RecordFields CMYK = components("variant Color::Cmyk", CMYK_FIELDS);
constexpr RecordFields GRAY = components("variant Color::Gray", GRAY_FIELDS);
constexpr RecordFields LAB = components("variant Color::Lab", LAB_FIELDS);

Result<tarnolite_color::Color> read_color(ValueRef v) {
    static constexpr std::string_view MODELS[] = {"rgb", "cmyk", "gray", "lab"};
    const auto tagged = TARNOLITE_TRY(tarnolite_json::read_tagged(v, "model", "Color", MODELS));
    switch (tagged.variant) {
        case 0: return tarnolite_color::Color(TARNOLITE_TRY(tarnolite_json::read_record<Rgb>(tagged.body, RGB)));
        case 1: return tarnolite_color::Color(TARNOLITE_TRY(tarnolite_json::read_record<Cmyk>(tagged.body, CMYK)));
        case 2: return tarnolite_color::Color(TARNOLITE_TRY(tarnolite_json::read_record<Gray>(tagged.body, GRAY)));
        default: return tarnolite_color::Color(TARNOLITE_TRY(tarnolite_json::read_record<Lab>(tagged.body, LAB)));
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

constexpr FieldDef ARTBOARD_FIELDS[] = {
    field<&Artboard::id>("id"),
    field<&Artboard::name>("name"),
    custom_field<&Artboard::rect, &read_rect, &write_rect>("rect"),
    field<&Artboard::show_center_mark>("show_center_mark", Presence::Optional),
    field<&Artboard::show_cross_hairs>("show_cross_hairs", Presence::Optional),
};
constexpr RecordFields ARTBOARD{"Artboard", ARTBOARD_FIELDS};

constexpr FieldDef MASK_EDIT_FIELDS[] = {field<&MaskEdit::object>("object"), field<&MaskEdit::layer>("layer")};
constexpr RecordFields MASK_EDIT{"MaskEdit", MASK_EDIT_FIELDS};

constexpr FieldDef GUIDE_FIELDS[] = {
    field<&Guide::vertical>("vertical"),
    field<&Guide::pos>("pos"),
    field<&Guide::artboard>("artboard", Presence::Optional, Omit::WhenEmpty),
};
constexpr RecordFields GUIDE{"Guide", GUIDE_FIELDS};

constexpr FieldDef GRID_FIELDS[] = {field<&GridPrefs::spacing>("spacing"), field<&GridPrefs::subdivisions>("subdivisions")};
constexpr RecordFields GRID{"GridPrefs", GRID_FIELDS};

constexpr FieldDef VIEW_FIELDS[] = {
    field<&SavedView::name>("name"),
    custom_field<&SavedView::center, &read_point, &write_point>("center"),
    field<&SavedView::zoom>("zoom"),
    field<&SavedView::rotation>("rotation", Presence::Optional),
};
constexpr RecordFields VIEW{"SavedView", VIEW_FIELDS};

constexpr FieldDef SELECTION_FIELDS[] = {
    field<&SavedSelection::name>("name"),
    custom_field<&SavedSelection::objects, &doc_json::read_ids, &doc_json::write_ids>("objects"),
};
constexpr RecordFields SELECTION{"SavedSelection", SELECTION_FIELDS};

// The node writer refuses trees that would not read back.
Result<void> write_art(Writer& w, const node::NodePtr& art) { return node::write_node(w, *art); }

constexpr FieldDef SYMBOL_FIELDS[] = {
    field<&Symbol::name>("name"),
    custom_field<&Symbol::art, &read_shared_node, &write_art>("art"),
};
constexpr RecordFields SYMBOL{"Symbol", SYMBOL_FIELDS};

constexpr FieldDef ASSET_FIELDS[] = {
    field<&assets::ExportAsset::id>("id"),
    field<&assets::ExportAsset::name>("name"),
    custom_field<&assets::ExportAsset::nodes, &doc_json::read_ids, &doc_json::write_ids>("nodes"),
};
constexpr RecordFields ASSET{"ExportAsset", ASSET_FIELDS};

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

constexpr FieldDef QUOTES_FIELDS[] = {
    custom_field<&setup::Quotes::double_quotes, &read_quote_pair, &write_quote_pair>("double"),
    custom_field<&setup::Quotes::single_quotes, &read_quote_pair, &write_quote_pair>("single"),
};
constexpr RecordFields QUOTES{"Quotes", QUOTES_FIELDS};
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
constexpr FieldDef SETUP_FIELDS[] = {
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
constexpr RecordFields SETUP{"DocSetup", SETUP_FIELDS};

// Raster effects settings.
constexpr std::string_view RASTER_MODELS[] = {"document", "grayscale", "bitmap"};
Result<rastersettings::RasterColorModel> read_raster_model(ValueRef v) {
    return tarnolite_json::read_enum<rastersettings::RasterColorModel>(v, RASTER_MODELS);
}
void write_raster_model(Writer& w, rastersettings::RasterColorModel v) { write_name(w, v, RASTER_MODELS); }
using rastersettings::RasterEffectsSettings;
constexpr FieldDef RASTER_FIELDS[] = {
    custom_field<&RasterEffectsSettings::color_model, &read_raster_model, &write_raster_model>("colorModel",
                                                                                              Presence::Optional),
    custom_field<&RasterEffectsSettings::background, &read_background, &write_background>("background",
                                                                                          Presence::Optional),
    field<&RasterEffectsSettings::anti_alias>("antiAlias", Presence::Optional),
    field<&RasterEffectsSettings::clipping_mask>("clippingMask", Presence::Optional),
    field<&RasterEffectsSettings::add_around>("addAround", Presence::Optional),
    field<&RasterEffectsSettings::preserve_spot_colors>("preserveSpotColors", Presence::Optional),
};
constexpr RecordFields RASTER{"RasterEffectsSettings", RASTER_FIELDS};

// Metadata.
constexpr std::string_view COPYRIGHT_STATUSES[] = {"unknown", "copyrighted", "publicDomain"};
Result<metadata::CopyrightStatus> read_copyright(ValueRef v) {
    return tarnolite_json::read_enum<metadata::CopyrightStatus>(v, COPYRIGHT_STATUSES);
}
void write_copyright(Writer& w, metadata::CopyrightStatus v) { write_name(w, v, COPYRIGHT_STATUSES); }
using metadata::DocMetadata;
constexpr FieldDef METADATA_FIELDS[] = {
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
constexpr RecordFields METADATA{"DocMetadata", METADATA_FIELDS};

// Colour profiles: both keys always written, null when absent.
constexpr FieldDef PROFILE_FIELDS[] = {
    field<&profiles::ColorProfiles::rgb>("rgb", Presence::Optional),
    field<&profiles::ColorProfiles::cmyk>("cmyk", Presence::Optional),
};
constexpr RecordFields PROFILES{"ColorProfiles", PROFILE_FIELDS};

// Images.
constexpr FieldDef IMAGE_FIELDS[] = {field<&ImageBlob::mime>("mime")};
constexpr RecordFields IMAGE{"ImageBlob", IMAGE_FIELDS};


// Pattern definitions and the pattern editing state.
using pattern::read_tile_type;
using pattern::write_tile_type;
constexpr FieldDef OVERLAP_FIELDS[] = {
    field<&pattern::Overlap::right_in_front>("rightInFront", Presence::Optional),
    field<&pattern::Overlap::bottom_in_front>("bottomInFront", Presence::Optional),
};
constexpr RecordFields OVERLAP{"Overlap", OVERLAP_FIELDS};
Result<pattern::Overlap> read_overlap(ValueRef v) { return tarnolite_json::read_record<pattern::Overlap>(v, OVERLAP); }
void write_overlap(Writer& w, const pattern::Overlap& o) { tarnolite_json::write_record(w, OVERLAP, o); }
using pattern::PatternDef;
constexpr FieldDef PATTERN_FIELDS[] = {
    field<&PatternDef::name>("name"),
    custom_field<&PatternDef::tile, &read_rect, &write_rect>("tile"),
    custom_field<&PatternDef::tile_type, &read_tile_type, &write_tile_type>("tileType", Presence::Optional),
    custom_field<&PatternDef::art, &read_node_list, &node::write_node_list>("art"),
    custom_field<&PatternDef::overlap, &read_overlap, &write_overlap>("overlap", Presence::Optional),
    field<&PatternDef::size_tile_to_art>("sizeTileToArt", Presence::Optional),
    field<&PatternDef::h_spacing>("hSpacing", Presence::Optional),
    field<&PatternDef::v_spacing>("vSpacing", Presence::Optional),
    field<&PatternDef::copies>("copies", Presence::Optional),
    field<&PatternDef::dim_copies>("dimCopies", Presence::Optional),
    field<&PatternDef::show_tile_edge>("showTileEdge", Presence::Optional),
    field<&PatternDef::show_swatch_bounds>("showSwatchBounds", Presence::Optional),
};
constexpr RecordFields PATTERN{"PatternDef", PATTERN_FIELDS};
Result<std::optional<PatternDef>> read_original(ValueRef v) {
    if (v.is_null()) return std::optional<PatternDef>();
    return std::optional<PatternDef>(TARNOLITE_TRY(tarnolite_json::read_record<PatternDef>(v, PATTERN)));
}
Result<void> write_pattern_def(Writer& w, const PatternDef& p) { return tarnolite_json::try_write_record(w, PATTERN, p); }
Result<void> write_original(Writer& w, const std::optional<PatternDef>& p) {
    if (!p) {
        w.null();
        return {};
    }
    return write_pattern_def(w, *p);
}
constexpr FieldDef PATTERN_EDIT_FIELDS[] = {
    field<&pattern::PatternEdit::pattern>("pattern"),
    field<&pattern::PatternEdit::layer>("layer"),
    custom_field<&pattern::PatternEdit::original, &read_original, &write_original>(
        "original", Presence::Optional, Omit::WhenEmpty),
};
constexpr RecordFields PATTERN_EDIT{"PatternEdit", PATTERN_EDIT_FIELDS};
Result<void> write_pattern_edit(Writer& w, const pattern::PatternEdit& e) {
    return tarnolite_json::try_write_record(w, PATTERN_EDIT, e);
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
constexpr FieldDef VARIABLE_FIELDS[] = {
    field<&variables::Variable::name>("name"),
    custom_field<&variables::Variable::kind, &read_variable_kind, &write_variable_kind>("kind"),
};
constexpr RecordFields VARIABLE{"Variable", VARIABLE_FIELDS};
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
constexpr FieldDef DATASET_FIELDS[] = {
    field<&variables::DataSet::name>("name"),
    custom_field<&variables::DataSet::values, &read_data_values, &write_data_values>("values", Presence::Optional),
};
constexpr RecordFields DATASET{"DataSet", DATASET_FIELDS};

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
constexpr FieldDef VARIABLES_FIELDS[] = {
    field<&Variables::variables>("variables", Presence::Optional),
    field<&Variables::datasets>("datasets", Presence::Optional),
    custom_field<&Variables::bindings, &read_bindings, &write_bindings>("bindings", Presence::Optional),
    field<&Variables::active_dataset>("active_dataset", Presence::Optional),
};
constexpr RecordFields VARIABLES{"Variables", VARIABLES_FIELDS};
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

// Record hooks of the document's own fields (found by argument-dependent
// lookup from the field list below).
void write_value(Writer& w, const JsonValue& v) { w.value(v.get()); }
Result<void> read_value(ValueRef v, JsonValue& out) {
    out = TARNOLITE_TRY(read_json_value(v));
    return {};
}
Result<void> write_value(Writer& w, const Symbol& s) {
    if (!s.art) return std::unexpected(Error::custom(fmt::format("the symbol {} has no art", s.name)));
    return tarnolite_json::try_write_record(w, SYMBOL, s);
}
namespace pattern {
Result<void> write_value(Writer& w, const PatternDef& p) { return write_pattern_def(w, p); }
}  // namespace pattern

namespace {

constexpr std::string_view UNIT_NAMES[] = {"Points", "Picas",      "Inches", "Millimeters", "Centimeters",
                                           "Pixels", "FeetInches", "Meters", "Yards",       "Feet"};
constexpr std::string_view COLOR_MODES[] = {"Rgb", "Cmyk"};

Result<Unit> read_units(ValueRef v) { return Unit(TARNOLITE_TRY(tarnolite_json::read_enum<Unit::Value>(v, UNIT_NAMES))); }
void write_units(Writer& w, const Unit& u) { w.string(u.json_name()); }
Result<ColorMode> read_color_mode(ValueRef v) { return tarnolite_json::read_enum<ColorMode>(v, COLOR_MODES); }
void write_color_mode(Writer& w, const ColorMode& m) { w.string(color_mode_name(m)); }

// The layer trees compare by content, never by pointer.
bool layers_equal(const node::ChildList& a, const node::ChildList& b) { return node::children_equal(a, b); }
bool pins_equal(const std::shared_ptr<const puppet::PuppetPins>& a, const std::shared_ptr<const puppet::PuppetPins>& b) {
    return (!a && !b) || (a && b && *a == *b);
}

Result<JsonValue> read_object_value(ValueRef v) {
    if (!v.is_object()) return std::unexpected(v.invalid_type("a map"));
    return read_json_value(v);
}
bool is_empty_object(const JsonValue& v) { return v.is_empty_object(); }

Result<SharedMap<std::string, ImageBlob>> read_images(ValueRef v) {
    if (!v.is_object()) return std::unexpected(v.invalid_type("a map"));
    SharedMap<std::string, ImageBlob> images;
    for (const auto& m : v.members()) {
        images[std::string(m.key)] = TARNOLITE_TRY(tarnolite_json::read_record<ImageBlob>(m.value, IMAGE));
    }
    return images;
}
void write_images(Writer& w, const SharedMap<std::string, ImageBlob>& images) {
    w.begin_object();
    for (const auto& [name, blob] : images) {
        w.key(name);
        tarnolite_json::write_record(w, IMAGE, blob);
    }
    w.end_object();
}

template <class T, const RecordFields& Shape>
Result<T> read_as(ValueRef v) {
    return tarnolite_json::read_record<T>(v, Shape);
}
template <class T, const RecordFields& Shape>
void write_as(Writer& w, const T& record) {
    tarnolite_json::write_record(w, Shape, record);
}

Result<std::optional<pattern::PatternEdit>> read_pattern_edit(ValueRef v) {
    return tarnolite_json::read_option<pattern::PatternEdit>(v, read_as<pattern::PatternEdit, PATTERN_EDIT>);
}
Result<void> write_optional_pattern_edit(Writer& w, const std::optional<pattern::PatternEdit>& e) {
    return write_pattern_edit(w, *e);  // written only when present
}
Result<std::optional<MaskEdit>> read_mask_edit(ValueRef v) {
    return tarnolite_json::read_option<MaskEdit>(v, read_as<MaskEdit, MASK_EDIT>);
}
void write_mask_edit(Writer& w, const std::optional<MaskEdit>& e) {
    tarnolite_json::write_record(w, MASK_EDIT, *e);
}

// Top-level entries no field knows; a repeated key keeps its later value.
Result<void> add_extra_key(JsonValue& extra, std::string_view key, ValueRef v) {
    nlohmann::json value;
    v.to_json(value);
    extra.get_mut()[std::string(key)] = std::move(value);
    return {};
}
const nlohmann::json& extra_members(const JsonValue& extra) { return extra.get(); }

// Every field of the document, in the order written. Reading refuses any
// other form than an object; equality (Document::operator==) compares these
// fields, the in-memory puppet pins included.
using tarnolite_json::memory_field;
using tarnolite_json::rest_field;
constexpr FieldDef DOCUMENT_FIELDS[] = {
    field<&Document::version>("version"),
    field<&Document::title>("title").optional(),
    field<&Document::template_>("template").optional().omit(Omit::WhenDefault),
    custom_field<&Document::units, &read_units, &write_units>("units").optional(),
    custom_field<&Document::color_mode, &read_color_mode, &write_color_mode>("color_mode").optional(),
    field<&Document::artboards>("artboards"),
    custom_field<&Document::layers, &read_node_list, &node::write_node_list>("layers").equal_by<&layers_equal>(),
    field<&Document::swatches>("swatches").optional(),
    field<&Document::swatch_groups>("swatch_groups").optional(),
    field<&Document::graphic_styles>("graphic_styles").optional(),
    field<&Document::char_styles>("char_styles").optional().omit(Omit::WhenDefault),
    field<&Document::para_styles>("para_styles").optional().omit(Omit::WhenDefault),
    field<&Document::text_threads>("text_threads").optional().omit(Omit::WhenDefault),
    field<&Document::symbols>("symbols").optional(),
    field<&Document::guides>("guides").optional(),
    field<&Document::views>("views").optional().omit(Omit::WhenDefault),
    field<&Document::saved_selections>("saved_selections").optional().omit(Omit::WhenDefault),
    custom_field<&Document::variables, &read_as<variables::Variables, VARIABLES>,
                 &write_as<variables::Variables, VARIABLES>>("variables")
        .optional()
        .omit(Omit::WhenDefault),
    custom_field<&Document::grid, &read_as<GridPrefs, GRID>, &write_as<GridPrefs, GRID>>("grid").optional(),
    field<&Document::raster_effects_ppi>("raster_effects_ppi").optional(),
    custom_field<&Document::images, &read_images, &write_images>("images").optional(),
    field<&Document::patterns>("patterns").optional().omit(Omit::WhenDefault),
    custom_field<&Document::pattern_edit, &read_pattern_edit, &write_optional_pattern_edit>("pattern_edit")
        .optional()
        .omit(Omit::WhenEmpty),
    // Editing state: read, never saved.
    custom_field<&Document::mask_edit, &read_mask_edit, &write_mask_edit>("mask_edit").optional().unwritten(),
    field<&Document::next_id>("next_id"),
    custom_field<&Document::unknown, &read_object_value, nullptr>("unknown").optional().omit_if<&is_empty_object>(),
    field<&Document::page_isolate>("page_isolate").optional().omit(Omit::WhenDefault),
    field<&Document::page_knockout>("page_knockout").optional().omit(Omit::WhenDefault),
    field<&Document::spot_use_lab>("spot_use_lab").optional().omit(Omit::WhenDefault),
    custom_field<&Document::setup, &read_as<setup::DocSetup, SETUP>, &write_as<setup::DocSetup, SETUP>>("setup")
        .optional()
        .omit(Omit::WhenDefault),
    field<&Document::paste_remembers_layers>("paste_remembers_layers").optional().omit(Omit::WhenDefault),
    custom_field<&Document::metadata, &read_as<metadata::DocMetadata, METADATA>,
                 &write_as<metadata::DocMetadata, METADATA>>("metadata")
        .optional()
        .omit(Omit::WhenDefault),
    custom_field<&Document::raster_effects, &read_as<rastersettings::RasterEffectsSettings, RASTER>,
                 &write_as<rastersettings::RasterEffectsSettings, RASTER>>("raster_effects")
        .optional()
        .omit(Omit::WhenDefault),
    field<&Document::last_view>("last_view").optional().omit(Omit::WhenEmpty),
    field<&Document::layers_open>("layers_open").optional().omit(Omit::WhenEmpty),
    custom_field<&Document::color_profiles, &read_as<profiles::ColorProfiles, PROFILES>,
                 &write_as<profiles::ColorProfiles, PROFILES>>("color_profiles")
        .optional()
        .omit(Omit::WhenDefault),
    custom_field<&Document::export_settings, &read_object_value, nullptr>("export_settings")
        .optional()
        .omit_if<&is_empty_object>(),
    rest_field<&Document::extra_keys, &add_extra_key, &extra_members>(),
    field<&Document::slices>("slices").optional().omit(Omit::WhenDefault),
    field<&Document::slices_clip_to_artboard>("slices_clip_to_artboard").optional().omit(Omit::WhenDefault),
    field<&Document::print_setup>("print_setup").optional().omit(Omit::WhenEmpty),
    field<&Document::assets>("assets").optional().omit(Omit::WhenDefault),
    memory_field<&Document::puppet_pins>().equal_by<&pins_equal>(),
};
constexpr RecordFields DOCUMENT{"Document", DOCUMENT_FIELDS, tarnolite_json::Forms::ObjectOnly};

// Like the node writer, the document refuses what would not read back: a
// number without a JSON form, nesting beyond the readers' limit. Each entry
// is checked once the next begins, and the last at the end.
class EntryCheck final : public tarnolite_json::WriteWatch {
public:
    explicit EntryCheck(const Writer& w)
        : m_writer(w), m_non_finite(w.non_finite_count()), m_deep_before(w.max_depth() > tarnolite_json::MAX_DEPTH) {}

    Result<void> before_key(std::string_view key) override {
        TARNOLITE_TRY(at_end());
        m_last = key;
        return {};
    }

    Result<void> at_end() override {
        if (m_last.empty()) return {};
        if (!m_deep_before && m_writer.max_depth() > tarnolite_json::MAX_DEPTH) {
            return std::unexpected(Error::custom(fmt::format(
                "the document cannot be written: its `{}` nests deeper than the {} levels that can be read back",
                m_last, tarnolite_json::MAX_DEPTH)));
        }
        if (m_writer.non_finite_count() != m_non_finite) {
            return std::unexpected(Error::custom(
                fmt::format("the document cannot be written: its `{}` holds a number that is not finite", m_last)));
        }
        return {};
    }

private:
    const Writer& m_writer;
    std::uint64_t m_non_finite;
    bool m_deep_before;
    std::string_view m_last;
};

}  // namespace

bool Document::operator==(const Document& o) const { return tarnolite_json::record_equal(DOCUMENT, *this, o); }

Result<Document> read_document(ValueRef v) {
    std::vector<std::string> warnings;
    return read_document(v, warnings);
}

Result<Document> read_document(ValueRef v, std::vector<std::string>& warnings) {
    Document d = TARNOLITE_TRY(tarnolite_json::read_record<Document>(v, DOCUMENT));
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
    EntryCheck check(w);
    return tarnolite_json::try_write_record(w, DOCUMENT, d, &check);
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
