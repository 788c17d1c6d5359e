// The settings behind every new document: artboard size and unit, how many
// artboards and how they are arranged, bleed, artboard background, colour
// mode, raster-effects resolution and the preview to switch on.
//
// One record serves three roles: the start and result of `file.new`, a New
// Document preset (built in, saved by the user, or remembered as recent), and
// the stored form of the two preset lists in the preferences. Command
// parameters change a record through `with_params`, which checks every range
// and answers the caller's InvalidParams; a record read from the preferences
// is taken as stored, without range checks.
//
// Lengths are points; the artboards of a new document are laid out from the
// origin, y pointing down.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/setup.hpp"
#include "tarnolite/doc/units.hpp"
#include "tarnolite/engine/engine_error.hpp"
#include "tarnolite/geom/point.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_json {
class Writer;
}

namespace tarnolite_engine::cmd::newdoc {

// How the artboards of a new document are arranged.
enum class ArtboardLayout : std::uint8_t { GridByRow, GridByColumn, Row, Column };

// "gridByRow", "gridByColumn", "row", "column".
std::string_view layout_name(ArtboardLayout layout);
// The whole text, ASCII case ignored, nothing trimmed: the four names and
// "grid by row", "grid by column", "arrange by row", "arrange by column".
std::optional<ArtboardLayout> parse_layout(std::string_view text);

// The preview a new document switches on: none, Pixel Preview (shown by the
// desktop application only) or Overprint Preview.
enum class PreviewMode : std::uint8_t { Default, Pixel, Overprint };

// "default", "pixel", "overprint".
std::string_view preview_mode_name(PreviewMode mode);
// One of the three names, ASCII case ignored.
std::optional<PreviewMode> parse_preview_mode(std::string_view text);

// The largest artboard side, in points.
inline constexpr double MAX_SIDE = 163830.0;
// The most artboards a new document has.
inline constexpr std::uint32_t MAX_ARTBOARDS = 1000;
// The widest gap between artboards, in points.
inline constexpr double MAX_SPACING = 100000.0;
// Twice the bleed plus the larger extent of the laid-out artboards must stay
// within this many points.
inline constexpr double CANVAS_LIMIT = 4000000.0;

struct DocSettings {
    std::string name = "Letter";
    double width = 612.0;
    double height = 792.0;
    tarnolite_doc::Unit units = tarnolite_doc::Unit::Points;
    // 0 counts as 1.
    std::uint32_t artboards = 1;
    ArtboardLayout layout = ArtboardLayout::GridByRow;
    // For the grid layouts; 0 puts every artboard in one row.
    std::uint32_t columns = 0;
    double spacing = 20.0;
    bool right_to_left = false;
    // top, bottom, left, right
    std::array<double, 4> bleed{0.0, 0.0, 0.0, 0.0};
    tarnolite_doc::setup::Background background = tarnolite_doc::setup::Background::Transparent;
    tarnolite_doc::ColorMode color_mode = tarnolite_doc::ColorMode::Rgb;
    double raster_effects_ppi = 72.0;
    PreviewMode preview_mode = PreviewMode::Default;

    bool operator==(const DocSettings&) const = default;

    // These settings changed by command parameters, every range checked;
    // failures are InvalidParams of `command`.
    [[nodiscard]] EngineResult<DocSettings> with_params(const nlohmann::json& params, std::string_view command) const;
    // Applies one `artboardLayout` value: a layout name, or an object of
    // `layout`, `columns`, `spacing` and `rightToLeft`.
    [[nodiscard]] EngineResult<void> layout_params(const nlohmann::json& value, std::string_view command);

    // The columns the artboards are laid out in: the count for a row, 1 for a
    // column, `columns` for a grid when it is not 0 and not above the count.
    std::uint32_t effective_columns() const;
    // One rectangle per artboard, in order.
    std::vector<tarnolite_geom::Rect> boards() const;
    // Whether the laid-out artboards with their bleed fit on the canvas.
    bool fits_canvas() const;
    // A new untitled document with these settings and artboards "Artboard 1"...
    tarnolite_doc::Document document() const;

    // The summary form that preset listings show (keys sorted).
    nlohmann::json to_json() const;
    // "612 × 792 pt": width and height in the settings' unit.
    std::string size_label() const;
};

// The top-left corner of each size's cell in a grid of `rows` by `columns`
// (each 0 counts as 1) from (x0, y0) with `spacing` between cells: columns as
// wide as their widest item, rows as tall as their tallest, filled row by row
// or column by column, columns counted from the right when `right_to_left`.
std::vector<tarnolite_geom::Point> grid_origins_rc(std::span<const std::pair<double, double>> sizes, double x0,
                                                   double y0, std::uint32_t rows, std::uint32_t columns,
                                                   double spacing, bool by_column, bool right_to_left);

// ---- the stored form in the preferences

// An object of the fourteen keys (each optional, unknown keys ignored), or an
// array of up to fourteen values in field order; enumerations by their exact
// names. The JSON reader's usual messages, naming "struct DocSettings".
[[nodiscard]] tarnolite_json::Result<DocSettings> read_doc_settings(tarnolite_json::ValueRef v);
[[nodiscard]] tarnolite_json::Result<std::vector<DocSettings>> read_doc_settings_list(tarnolite_json::ValueRef v);
// All fourteen keys, in field order.
void write_doc_settings(tarnolite_json::Writer& w, const DocSettings& settings);
void write_doc_settings_list(tarnolite_json::Writer& w, std::span<const DocSettings> list);
// The stored form as an in-memory value.
nlohmann::json stored_value(const DocSettings& settings);

}  // namespace tarnolite_engine::cmd::newdoc
