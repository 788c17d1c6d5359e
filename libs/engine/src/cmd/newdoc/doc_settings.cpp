#include "tarnolite/engine/cmd/doc_settings.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/docsetup/docsetup.hpp"
#include "cmd/newdoc/names.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/json/record.hpp"

namespace tarnolite_engine::cmd::newdoc {

using tarnolite_doc::ColorMode;
using tarnolite_doc::Document;
using tarnolite_doc::Unit;
using tarnolite_doc::setup::Background;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;

namespace {

constexpr std::string_view LAYOUT_NAMES[] = {"gridByRow", "gridByColumn", "row", "column"};
constexpr std::string_view PREVIEW_NAMES[] = {"default", "pixel", "overprint"};

// Halves away from zero, as people count artboards and columns.
double round_count(double x) { return std::round(x); }

const nlohmann::json* member(const nlohmann::json& params, std::string_view key) {
    if (!params.is_object()) return nullptr;
    auto it = params.find(key);
    if (it == params.end()) return nullptr;
    return &*it;
}

// A member that is present and not null.
const nlohmann::json* given(const nlohmann::json& params, std::string_view key) {
    const nlohmann::json* v = member(params, key);
    return v && !v->is_null() ? v : nullptr;
}

EngineResult<double> length_param(const nlohmann::json& v, std::string_view key, Unit unit, std::string_view command) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const auto& text = v.get_ref<const std::string&>();
        const auto points = tarnolite_doc::parse_measure(text, unit);
        if (points && std::isfinite(*points)) return *points;
        return std::unexpected(bad(command, fmt::format("{}: can't read `{}` as a length", key, text)));
    }
    return std::unexpected(bad(command, fmt::format(R"({} must be a number (pt) or a length such as "210 mm")", key)));
}

bool size_ok(double side) { return side > 0.0 && side <= MAX_SIDE; }

}  // namespace

std::string_view layout_name(ArtboardLayout layout) { return LAYOUT_NAMES[static_cast<std::size_t>(layout)]; }

std::optional<ArtboardLayout> parse_layout(std::string_view text) {
    const std::string t = lower_ascii(text);
    if (t == "gridbyrow" || t == "grid by row") return ArtboardLayout::GridByRow;
    if (t == "gridbycolumn" || t == "grid by column") return ArtboardLayout::GridByColumn;
    if (t == "row" || t == "arrange by row") return ArtboardLayout::Row;
    if (t == "column" || t == "arrange by column") return ArtboardLayout::Column;
    return std::nullopt;
}

std::string_view preview_mode_name(PreviewMode mode) { return PREVIEW_NAMES[static_cast<std::size_t>(mode)]; }

std::optional<PreviewMode> parse_preview_mode(std::string_view text) {
    const std::string t = lower_ascii(text);
    for (std::size_t i = 0; i < std::size(PREVIEW_NAMES); ++i) {
        if (t == PREVIEW_NAMES[i]) return static_cast<PreviewMode>(i);
    }
    return std::nullopt;
}

// ---- command parameters

EngineResult<DocSettings> DocSettings::with_params(const nlohmann::json& params, std::string_view command) const {
    DocSettings s = *this;

    if (const nlohmann::json* v = given(params, "units")) {
        const std::string text = v->is_string() ? v->get<std::string>() : std::string();
        const auto unit = v->is_string() ? Unit::named(text) : std::nullopt;
        if (!unit) return std::unexpected(bad(command, fmt::format("unknown units `{}`", text)));
        s.units = *unit;
    }
    if (const nlohmann::json* v = given(params, "width")) {
        s.width = TARNOLITE_TRY(length_param(*v, "width", s.units, command));
    }
    if (const nlohmann::json* v = given(params, "height")) {
        s.height = TARNOLITE_TRY(length_param(*v, "height", s.units, command));
    }
    if (!size_ok(s.width) || !size_ok(s.height)) {
        return std::unexpected(bad(command, "width/height must be positive and within the canvas"));
    }
    if (const nlohmann::json* v = given(params, "orientation"); v && v->is_string()) {
        const auto& text = v->get_ref<const std::string&>();
        const std::string t = lower_ascii(text);
        const double lo = std::min(s.width, s.height);
        const double hi = std::max(s.width, s.height);
        if (t == "landscape") {
            s.width = hi;
            s.height = lo;
        } else if (t == "portrait") {
            s.width = lo;
            s.height = hi;
        } else {
            return std::unexpected(
                bad(command, fmt::format("orientation must be portrait or landscape, not `{}`", text)));
        }
    }
    if (const nlohmann::json* v = given(params, "artboards")) {
        if (!v->is_number()) return std::unexpected(bad(command, "artboards must be a number"));
        const double n = std::clamp(round_count(v->get<double>()), 1.0, static_cast<double>(MAX_ARTBOARDS));
        s.artboards = static_cast<std::uint32_t>(n);
    }
    // A null layout is refused like any other value that is not a name or an object.
    if (const nlohmann::json* v = member(params, "artboardLayout")) TARNOLITE_TRY(s.layout_params(*v, command));
    if (const nlohmann::json* v = given(params, "bleed")) {
        s.bleed = TARNOLITE_TRY(docsetup::bleed_param(*v, s.bleed, command));
    }
    if (const nlohmann::json* v = given(params, "backgroundContents")) {
        s.background = TARNOLITE_TRY(docsetup::background_param(*v, command));
    }
    if (const nlohmann::json* v = given(params, "colorMode"); v && v->is_string()) {
        const auto& text = v->get_ref<const std::string&>();
        const std::string t = lower_ascii(text);
        if (t == "rgb" || t == "rgb color") {
            s.color_mode = ColorMode::Rgb;
        } else if (t == "cmyk" || t == "cmyk color") {
            s.color_mode = ColorMode::Cmyk;
        } else {
            return std::unexpected(bad(command, fmt::format("colorMode must be rgb or cmyk, not `{}`", text)));
        }
    }
    if (const nlohmann::json* v = given(params, "rasterEffectsPpi")) {
        const double ppi = v->is_number() ? v->get<double>() : 0.0;
        if (!(ppi >= 1.0 && ppi <= 2400.0)) {
            return std::unexpected(bad(command, "rasterEffectsPpi must be 1–2400 (72 screen, 150 medium, 300 high)"));
        }
        s.raster_effects_ppi = ppi;
    }
    if (const nlohmann::json* v = given(params, "previewMode")) {
        const auto mode = v->is_string() ? parse_preview_mode(v->get_ref<const std::string&>()) : std::nullopt;
        if (!mode) return std::unexpected(bad(command, "previewMode must be default, pixel or overprint"));
        s.preview_mode = *mode;
    }
    if (!s.fits_canvas()) {
        return std::unexpected(
            bad(command, "the artboards don't fit on the canvas: fewer artboards, less spacing or a smaller size"));
    }
    return s;
}

EngineResult<void> DocSettings::layout_params(const nlohmann::json& value, std::string_view command) {
    constexpr std::string_view LAYOUT_MESSAGE = "artboardLayout.layout must be gridByRow, gridByColumn, row or column";
    if (value.is_string()) {
        const auto parsed = parse_layout(value.get_ref<const std::string&>());
        if (!parsed) return std::unexpected(bad(command, std::string(LAYOUT_MESSAGE)));
        layout = *parsed;
        return {};
    }
    if (!value.is_object()) {
        return std::unexpected(bad(command, "artboardLayout must be {layout?, columns?, spacing?, rightToLeft?}"));
    }
    // Members come in ascending key order, so the first bad key decides.
    for (const auto& [key, v] : value.items()) {
        if (key == "columns") {
            const double n = v.is_number() ? v.get<double>() : 0.0;
            if (!(std::isfinite(n) && n >= 1.0)) {
                return std::unexpected(bad(command, "artboardLayout.columns must be 1 or more"));
            }
            columns = static_cast<std::uint32_t>(std::min(round_count(n), static_cast<double>(MAX_ARTBOARDS)));
        } else if (key == "layout") {
            const auto parsed = v.is_string() ? parse_layout(v.get_ref<const std::string&>()) : std::nullopt;
            if (!parsed) return std::unexpected(bad(command, std::string(LAYOUT_MESSAGE)));
            layout = *parsed;
        } else if (key == "rightToLeft") {
            if (!v.is_boolean()) {
                return std::unexpected(bad(command, "artboardLayout.rightToLeft must be true or false"));
            }
            right_to_left = v.get<bool>();
        } else if (key == "spacing") {
            const double gap = v.is_number() ? v.get<double>() : -1.0;
            if (!(gap >= 0.0 && gap <= MAX_SPACING)) {
                return std::unexpected(
                    bad(command, fmt::format("artboardLayout.spacing must be 0–{} pt", MAX_SPACING)));
            }
            spacing = gap;
        } else {
            return std::unexpected(bad(
                command, fmt::format("unknown artboardLayout key `{}` (layout, columns, spacing, rightToLeft)", key)));
        }
    }
    return {};
}

// ---- layout

std::uint32_t DocSettings::effective_columns() const {
    const std::uint32_t n = std::max<std::uint32_t>(artboards, 1);
    switch (layout) {
        case ArtboardLayout::Row: return n;
        case ArtboardLayout::Column: return 1;
        case ArtboardLayout::GridByRow:
        case ArtboardLayout::GridByColumn: break;
    }
    return (columns != 0 && columns <= n) ? columns : n;
}

std::vector<Rect> DocSettings::boards() const {
    const std::uint32_t n = std::max<std::uint32_t>(artboards, 1);
    const std::uint32_t c = effective_columns();
    const std::uint32_t r = (n + c - 1) / c;
    const std::vector<std::pair<double, double>> sizes(n, {width, height});
    const auto corners =
        grid_origins_rc(sizes, 0.0, 0.0, r, c, spacing, layout == ArtboardLayout::GridByColumn, right_to_left);
    std::vector<Rect> out;
    out.reserve(corners.size());
    for (const Point& p : corners) out.push_back(Rect{p.x, p.y, p.x + width, p.y + height});
    return out;
}

bool DocSettings::fits_canvas() const {
    double b = std::max({bleed[0], bleed[1], bleed[2], bleed[3]});
    if (b < 0.0) b = 0.0;
    Rect extent{0.0, 0.0, 0.0, 0.0};
    for (const Rect& r : boards()) extent = extent.union_with(r);
    return 2.0 * b + std::max(extent.width(), extent.height()) <= CANVAS_LIMIT;
}

std::vector<Point> grid_origins_rc(std::span<const std::pair<double, double>> sizes, double x0, double y0,
                                   std::uint32_t rows, std::uint32_t columns, double spacing, bool by_column,
                                   bool right_to_left) {
    const std::size_t row_count = std::max<std::uint32_t>(rows, 1);
    const std::size_t col_count = std::max<std::uint32_t>(columns, 1);

    struct Cell {
        std::size_t row = 0;
        std::size_t column = 0;
    };
    std::vector<Cell> cells;
    cells.reserve(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        Cell cell = by_column ? Cell{i % row_count, i / row_count} : Cell{i / col_count, i % col_count};
        if (right_to_left) cell.column = cell.column < col_count ? col_count - 1 - cell.column : 0;
        cells.push_back(cell);
    }

    std::vector<double> widths(col_count, 0.0);
    std::vector<double> heights(row_count, 0.0);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const Cell& cell = cells[i];
        if (cell.row >= row_count || cell.column >= col_count) continue;
        widths[cell.column] = std::max(widths[cell.column], sizes[i].first);
        heights[cell.row] = std::max(heights[cell.row], sizes[i].second);
    }

    std::vector<Point> out;
    out.reserve(sizes.size());
    for (const Cell& cell : cells) {
        double x = x0;
        for (std::size_t k = 0; k < std::min(cell.column, col_count); ++k) x += widths[k] + spacing;
        double y = y0;
        // Items beyond the last row line up just below it.
        for (std::size_t k = 0; k < std::min(cell.row, row_count); ++k) y += heights[k] + spacing;
        out.push_back(Point{x, y});
    }
    return out;
}

Document DocSettings::document() const {
    Document doc = Document::new_with_mode(width, height, color_mode);
    doc.units = units;
    doc.raster_effects_ppi = raster_effects_ppi;
    doc.setup.bleed = bleed;
    doc.setup.background = background == Background::White ? Background::White : Background::Transparent;
    std::vector<tarnolite_doc::Artboard> boards_out;
    const auto rects = boards();
    boards_out.reserve(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto id = static_cast<std::uint32_t>(i + 1);
        boards_out.push_back(tarnolite_doc::Artboard{id, fmt::format("Artboard {}", id), rects[i], false, false});
    }
    doc.artboards = std::move(boards_out);
    return doc;
}

// ---- summary form

std::string DocSettings::size_label() const {
    return fmt::format("{} × {} {}", units.number(width), units.number(height), units.abbreviation());
}

nlohmann::json DocSettings::to_json() const {
    return nlohmann::json{
        {"name", name},
        {"size", size_label()},
        {"width", width},
        {"height", height},
        {"units", std::string(units.display_name())},
        {"orientation", width > height ? "landscape" : "portrait"},
        {"artboards", artboards},
        {"artboardLayout",
         {
             {"layout", std::string(layout_name(layout))},
             {"columns", effective_columns()},
             {"spacing", spacing},
             {"rightToLeft", right_to_left},
         }},
        {"bleed", bleed},
        {"backgroundContents", std::string(tarnolite_doc::setup::background_name(background))},
        {"colorMode", color_mode == ColorMode::Cmyk ? "cmyk" : "rgb"},
        {"rasterEffectsPpi", raster_effects_ppi},
        {"previewMode", std::string(preview_mode_name(preview_mode))},
    };
}

// ---- stored form

namespace {

using tarnolite_json::Presence;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

constexpr std::string_view UNIT_NAMES[] = {"Points", "Picas",      "Inches", "Millimeters", "Centimeters",
                                           "Pixels", "FeetInches", "Meters", "Yards",       "Feet"};
constexpr std::string_view COLOR_MODE_NAMES[] = {"Rgb", "Cmyk"};
constexpr std::string_view BACKGROUND_NAMES[] = {"transparent", "white"};

Result<Unit> read_unit(ValueRef v) {
    const std::size_t i = TARNOLITE_TRY(tarnolite_json::read_unit_variant(v, UNIT_NAMES));
    return Unit(static_cast<Unit::Value>(i));
}
void write_unit(Writer& w, const Unit& u) {
    w.string(UNIT_NAMES[static_cast<std::size_t>(static_cast<Unit::Value>(u))]);
}

Result<ArtboardLayout> read_layout(ValueRef v) { return tarnolite_json::read_enum<ArtboardLayout>(v, LAYOUT_NAMES); }
void write_layout(Writer& w, const ArtboardLayout& l) { w.string(layout_name(l)); }

Result<ColorMode> read_color_mode(ValueRef v) { return tarnolite_json::read_enum<ColorMode>(v, COLOR_MODE_NAMES); }
void write_color_mode(Writer& w, const ColorMode& m) { w.string(COLOR_MODE_NAMES[static_cast<std::size_t>(m)]); }

Result<Background> read_background(ValueRef v) { return tarnolite_json::read_enum<Background>(v, BACKGROUND_NAMES); }
void write_background(Writer& w, const Background& b) { w.string(BACKGROUND_NAMES[static_cast<std::size_t>(b)]); }

Result<PreviewMode> read_preview(ValueRef v) { return tarnolite_json::read_enum<PreviewMode>(v, PREVIEW_NAMES); }
void write_preview(Writer& w, const PreviewMode& m) { w.string(preview_mode_name(m)); }

Result<std::array<double, 4>> read_bleed(ValueRef v) {
    TARNOLITE_TRY(tarnolite_json::expect_length(v, 4));
    std::array<double, 4> out{};
    std::size_t i = 0;
    for (ValueRef e : v.elements()) out[i++] = TARNOLITE_TRY(tarnolite_json::read_f64(e));
    return out;
}
void write_bleed(Writer& w, const std::array<double, 4>& b) {
    w.begin_array();
    for (double x : b) w.f64(x);
    w.end_array();
}

using tarnolite_json::custom_field;
using tarnolite_json::field;

constexpr tarnolite_json::FieldDef DOC_SETTINGS_FIELDS[] = {
    field<&DocSettings::name>("name", Presence::Optional),
    field<&DocSettings::width>("width", Presence::Optional),
    field<&DocSettings::height>("height", Presence::Optional),
    custom_field<&DocSettings::units, read_unit, write_unit>("units", Presence::Optional),
    field<&DocSettings::artboards>("artboards", Presence::Optional),
    custom_field<&DocSettings::layout, read_layout, write_layout>("layout", Presence::Optional),
    field<&DocSettings::columns>("columns", Presence::Optional),
    field<&DocSettings::spacing>("spacing", Presence::Optional),
    field<&DocSettings::right_to_left>("rightToLeft", Presence::Optional),
    custom_field<&DocSettings::bleed, read_bleed, write_bleed>("bleed", Presence::Optional),
    custom_field<&DocSettings::background, read_background, write_background>("background", Presence::Optional),
    custom_field<&DocSettings::color_mode, read_color_mode, write_color_mode>("colorMode", Presence::Optional),
    field<&DocSettings::raster_effects_ppi>("rasterEffectsPpi", Presence::Optional),
    custom_field<&DocSettings::preview_mode, read_preview, write_preview>("previewMode", Presence::Optional),
};
constexpr tarnolite_json::RecordFields DOC_SETTINGS{"DocSettings", DOC_SETTINGS_FIELDS};

}  // namespace

Result<DocSettings> read_doc_settings(ValueRef v) { return tarnolite_json::read_record<DocSettings>(v, DOC_SETTINGS); }

Result<std::vector<DocSettings>> read_doc_settings_list(ValueRef v) {
    return tarnolite_json::read_vec<DocSettings>(v, [](ValueRef e) { return read_doc_settings(e); });
}

void write_doc_settings(Writer& w, const DocSettings& settings) {
    tarnolite_json::write_record(w, DOC_SETTINGS, settings);
}

void write_doc_settings_list(Writer& w, std::span<const DocSettings> list) {
    w.begin_array();
    for (const DocSettings& s : list) write_doc_settings(w, s);
    w.end_array();
}

nlohmann::json stored_value(const DocSettings& settings) {
    nlohmann::json out;
    Writer w(out);
    write_doc_settings(w, settings);
    return out;
}

}  // namespace tarnolite_engine::cmd::newdoc
