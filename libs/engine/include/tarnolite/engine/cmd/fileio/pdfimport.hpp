// The options of one import: which PDF pages come in and with which box, the
// password of an encrypted PDF, how text and optional-content layers are
// rebuilt, whether an editor's own copy of the art inside the file is used,
// the colour mode the opened document ends in, and the DXF drawing options.
//
// Reading is strict about the values given and lenient about what is left
// out: every option has a default, a JSON null counts as left out,
// parameters that are not an object yield every default, and unknown keys
// are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/units.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine::cmd::fileio::pdfimport {

// The box each imported page's artboard gets.
enum class CropTo : std::uint8_t { Bounding, Art, Crop, Trim, Bleed, Media };

// PDF text comes in as type or as glyph outlines.
enum class TextAs : std::uint8_t { Text, Outlines };

// How grey RGB colours become CMYK when the colour mode changes on opening:
// through the colour profile, or as black ink only.
enum class Grays : std::uint8_t { Profile, Black };

struct DxfImportOptions {
    // None: the model layout "Model".
    std::optional<std::string> layout;
    // None: the drawing's own unit.
    std::optional<tarnolite_doc::Unit> unit;
    // 1 unit of the art = `scale` drawing units; none: 1:1.
    std::optional<double> scale;
    bool fit = false;
    // Width and height in points of the artboard `fit` fits into.
    std::pair<double, double> fit_to{612.0, 792.0};
    bool scale_lineweights = false;
    bool center = true;
    bool merge_layers = false;

    bool operator==(const DxfImportOptions&) const = default;
};

struct LoadOptions {
    // The page text as given ("2-3, 5", or a number's text); none: every page.
    std::optional<std::string> pages;
    CropTo crop_to = CropTo::Crop;
    // Never empty.
    std::optional<std::string> password;
    // None: the mode the file brings.
    std::optional<tarnolite_doc::ColorMode> color_mode;
    Grays grays = Grays::Profile;
    TextAs text_as = TextAs::Text;
    bool layers = true;
    bool editing_data = true;
    DxfImportOptions dxf;

    bool operator==(const LoadOptions&) const = default;

    // Reads the options in a fixed order; the first failure is the answer,
    // InvalidParams of `command_id`.
    [[nodiscard]] static EngineResult<LoadOptions> from_params(std::string_view command_id,
                                                               const nlohmann::json& params);
};

}  // namespace tarnolite_engine::cmd::fileio::pdfimport
