#include "tarnolite/engine/cmd/fileio/pdfimport.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/base/text.hpp"
#include "tarnolite/json/number.hpp"

namespace tarnolite_engine::cmd::fileio::pdfimport {

namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 6> CROP_NAMES{"bounding", "art", "crop", "trim", "bleed", "media"};
constexpr std::array<std::string_view, 2> TEXT_NAMES{"text", "outlines"};

constexpr double MIN_DXF_SCALE = 0.000001;
constexpr double MAX_DXF_SCALE = 1000000.0;
constexpr double MAX_FIT_SIDE = 4000000.0;

using tarnolite_base::text::ascii_lower;

// A member that is present and not null, or null.
const json* given(const json& params, std::string_view key) {
    if (!params.is_object()) return nullptr;
    const auto it = params.find(key);
    if (it == params.end() || it->is_null()) return nullptr;
    return &*it;
}

template <std::size_t N>
std::optional<std::size_t> one_of(std::string_view text, const std::array<std::string_view, N>& names) {
    const std::string lowered = ascii_lower(text);
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == lowered) return i;
    }
    return std::nullopt;
}

template <std::size_t N>
std::string joined(const std::array<std::string_view, N>& names) {
    std::string out;
    for (std::string_view n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// A number written plainly, without exponent and without a ".0" on an
// integral value ("1000000", "0.000001", "-1").
std::string plain_number(double value) {
    std::string text = tarnolite_json::format_f64_plain(value);
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
}

// How a refused DXF member is named: "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"x\"", "sequence" or "map".
std::string value_kind(const json& value) {
    if (value.is_boolean()) return fmt::format("boolean `{}`", value.get<bool>());
    if (value.is_number_unsigned()) return fmt::format("integer `{}`", value.get<std::uint64_t>());
    if (value.is_number_integer()) return fmt::format("integer `{}`", value.get<std::int64_t>());
    if (value.is_number_float()) return fmt::format("floating point `{}`", tarnolite_json::format_f64_plain(value.get<double>()));
    if (value.is_string()) return fmt::format("string \"{}\"", value.get<std::string>());
    if (value.is_array()) return "sequence";
    return "map";
}

std::string invalid_type(const json& value, std::string_view expected) {
    return fmt::format("dxf: invalid type: {}, expected {}", value_kind(value), expected);
}

// Fills `out` (left at its defaults when `value` is null).
EngineResult<void> read_dxf(std::string_view id, const json* value, DxfImportOptions& out) {
    if (!value) return {};
    if (!value->is_object()) return std::unexpected(bad(id, "dxf must be an object of DXF import options"));

    std::optional<std::string> unit_text;
    // nlohmann's objects iterate in ascending key order, the order the
    // members are read and their errors reported.
    for (const auto& [key, member] : value->items()) {
        if (member.is_null()) continue;
        auto boolean = [&](bool& into) -> EngineResult<void> {
            if (!member.is_boolean()) return std::unexpected(bad(id, invalid_type(member, "a boolean")));
            into = member.get<bool>();
            return {};
        };
        if (key == "center" || key == "fit" || key == "mergeLayers" || key == "scaleLineweights") {
            bool& into = key == "center" ? out.center
                         : key == "fit"  ? out.fit
                         : key == "mergeLayers" ? out.merge_layers
                                                : out.scale_lineweights;
            if (auto ok = boolean(into); !ok) return std::unexpected(std::move(ok).error());
        } else if (key == "layout" || key == "unit") {
            if (!member.is_string()) return std::unexpected(bad(id, invalid_type(member, "a string")));
            if (key == "layout") out.layout = member.get<std::string>();
            else unit_text = member.get<std::string>();
        } else if (key == "scale") {
            if (!member.is_number()) return std::unexpected(bad(id, invalid_type(member, "f64")));
            out.scale = member.get<double>();
        } else if (key == "fitTo") {
            if (!member.is_array()) return std::unexpected(bad(id, invalid_type(member, "an array of length 2")));
            const std::size_t n = member.size();
            // Element types are checked as far as the length lets them be
            // read: a wrong first element is reported before a short array, a
            // wrong second one before a long array.
            if (n >= 1 && !member[0].is_number()) return std::unexpected(bad(id, invalid_type(member[0], "f64")));
            if (n < 2) {
                return std::unexpected(bad(id, fmt::format("dxf: invalid length {}, expected an array of length 2", n)));
            }
            if (!member[1].is_number()) return std::unexpected(bad(id, invalid_type(member[1], "f64")));
            if (n > 2) {
                return std::unexpected(bad(id, fmt::format("dxf: invalid length {}, expected fewer elements in array", n)));
            }
            out.fit_to = {member[0].get<double>(), member[1].get<double>()};
        }
    }

    if (unit_text) {
        out.unit = tarnolite_doc::Unit::named(*unit_text);
        if (!out.unit) {
            return std::unexpected(bad(id, fmt::format("dxf unit `{}`: a unit such as mm, cm, in or pt", *unit_text)));
        }
    }
    if (out.scale) {
        const double s = *out.scale;
        if (!std::isfinite(s) || s < MIN_DXF_SCALE || s > MAX_DXF_SCALE) {
            return std::unexpected(bad(id, fmt::format("dxf scale must be a positive number up to {}, not {}",
                                                       plain_number(MAX_DXF_SCALE), plain_number(s))));
        }
    }
    {
        const auto [w, h] = out.fit_to;
        if (!(w > 0.0 && h > 0.0 && std::max(w, h) <= MAX_FIT_SIDE)) {
            return std::unexpected(bad(id, "dxf fitTo must be [width, height], positive"));
        }
    }
    if (out.layout) {
        const auto first = out.layout->find_first_not_of(" \t\n\r\f\v");
        if (first == std::string::npos) out.layout.reset();
    }
    return {};
}

}  // namespace

EngineResult<LoadOptions> LoadOptions::from_params(std::string_view id, const json& params) {
    LoadOptions out;

    // 1. Pages, under `pages` or else `page`.
    const json* pages = given(params, "pages");
    if (!pages) pages = given(params, "page");
    if (pages) {
        if (pages->is_number_float()) {
            out.pages = tarnolite_json::f64_text(pages->get<double>());
        } else if (pages->is_number()) {
            out.pages = pages->dump();
        } else if (pages->is_string()) {
            const std::string& text = pages->get_ref<const std::string&>();
            const auto first = text.find_first_not_of(" \t\n\r\f\v");
            const auto last = text.find_last_not_of(" \t\n\r\f\v");
            const std::string trimmed = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
            if (ascii_lower(trimmed) != "all") out.pages = text;
        } else {
            return std::unexpected(
                bad(id, fmt::format("pages must be a range such as \"2-3\" or a page number, not {}", pages->dump())));
        }
    }

    // 2. The page box, under `cropTo` or else `crop`.
    const json* crop = given(params, "cropTo");
    if (!crop || !crop->is_string()) crop = given(params, "crop");
    if (crop && crop->is_string()) {
        const auto index = one_of(crop->get_ref<const std::string&>(), CROP_NAMES);
        if (!index) return std::unexpected(bad(id, fmt::format("cropTo must be one of {}", joined(CROP_NAMES))));
        out.crop_to = static_cast<CropTo>(*index);
    }

    // 3. The password.
    if (const json* password = given(params, "password"); password && password->is_string()) {
        if (!password->get_ref<const std::string&>().empty()) out.password = password->get<std::string>();
    }

    // 4. The colour mode.
    if (const json* mode = given(params, "colorMode"); mode && mode->is_string()) {
        const std::string lowered = ascii_lower(mode->get_ref<const std::string&>());
        if (lowered == "rgb") out.color_mode = tarnolite_doc::ColorMode::Rgb;
        else if (lowered == "cmyk") out.color_mode = tarnolite_doc::ColorMode::Cmyk;
        else return std::unexpected(bad(id, fmt::format("colorMode must be rgb or cmyk, not `{}`", lowered)));
    }

    // 5. Greys.
    if (const json* grays = given(params, "grays"); grays && grays->is_string()) {
        const std::string lowered = ascii_lower(grays->get_ref<const std::string&>());
        if (lowered == "black") out.grays = Grays::Black;
        else if (lowered != "profile") {
            return std::unexpected(bad(id, fmt::format("grays must be \"profile\" or \"black\", not `{}`", lowered)));
        }
    }

    // 6. Text.
    if (const json* text = given(params, "textAs"); text && text->is_string()) {
        const auto index = one_of(text->get_ref<const std::string&>(), TEXT_NAMES);
        if (!index) return std::unexpected(bad(id, fmt::format("textAs must be one of {}", joined(TEXT_NAMES))));
        out.text_as = static_cast<TextAs>(*index);
    }

    // 7, 8. The two switches.
    if (const json* layers = given(params, "layers")) {
        if (!layers->is_boolean()) return std::unexpected(bad(id, "layers must be true or false"));
        out.layers = layers->get<bool>();
    }
    if (const json* editing = given(params, "editingData")) {
        if (!editing->is_boolean()) return std::unexpected(bad(id, "editingData must be true or false"));
        out.editing_data = editing->get<bool>();
    }

    // 9. The DXF options.
    if (auto dxf = read_dxf(id, given(params, "dxf"), out.dxf); !dxf) return std::unexpected(std::move(dxf).error());
    return out;
}

}  // namespace tarnolite_engine::cmd::fileio::pdfimport
