// Document Setup as a command: the setup record and the document's units as
// JSON, and a change of any of them checked whole and applied as one step.
// When the superscript, subscript or small-caps metrics change, the text
// already in the document takes the new ones.
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "cmd/docsetup/docsetup.hpp"
#include "cmd/newdoc/names.hpp"
#include "tarnolite/base/text.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/char_style_json.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/cmd/typecmd.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_engine::cmd::docsetup {

using nlohmann::json;
using tarnolite_doc::Document;
using tarnolite_doc::setup::DocSetup;
using tarnolite_doc::setup::Quotes;
using tarnolite_doc::text::CharPosition;
using tarnolite_doc::text::ScriptMetrics;

namespace {

constexpr std::string_view COMMAND = "document.setup";

struct Language {
    std::string_view name;
    Quotes quotes;
};

const std::array<Language, 18> LANGUAGES{{
    {"English: USA", {{U'\u201C', U'\u201D'}, {U'\u2018', U'\u2019'}}},
    {"English: UK", {{U'\u201C', U'\u201D'}, {U'\u2018', U'\u2019'}}},
    {"German", {{U'\u201E', U'\u201C'}, {U'\u201A', U'\u2018'}}},
    {"German: Swiss", {{U'\u00AB', U'\u00BB'}, {U'\u2039', U'\u203A'}}},
    {"French", {{U'\u00AB', U'\u00BB'}, {U'\u2039', U'\u203A'}}},
    {"Italian", {{U'\u00AB', U'\u00BB'}, {U'\u2018', U'\u2019'}}},
    {"Spanish", {{U'\u00AB', U'\u00BB'}, {U'\u2018', U'\u2019'}}},
    {"Portuguese", {{U'\u00AB', U'\u00BB'}, {U'\u2018', U'\u2019'}}},
    {"Dutch", {{U'\u201C', U'\u201D'}, {U'\u2018', U'\u2019'}}},
    {"Danish", {{U'\u00BB', U'\u00AB'}, {U'\u203A', U'\u2039'}}},
    {"Swedish", {{U'\u201D', U'\u201D'}, {U'\u2019', U'\u2019'}}},
    {"Finnish", {{U'\u201D', U'\u201D'}, {U'\u2019', U'\u2019'}}},
    {"Norwegian", {{U'\u00AB', U'\u00BB'}, {U'\u2018', U'\u2019'}}},
    {"Polish", {{U'\u201E', U'\u201D'}, {U'\u201A', U'\u2019'}}},
    {"Czech", {{U'\u201E', U'\u201C'}, {U'\u201A', U'\u2018'}}},
    {"Russian", {{U'\u00AB', U'\u00BB'}, {U'\u201E', U'\u201C'}}},
    {"Japanese", {{U'\u300C', U'\u300D'}, {U'\u300E', U'\u300F'}}},
    {"Chinese", {{U'\u201C', U'\u201D'}, {U'\u2018', U'\u2019'}}},
}};

EngineError bad_setup(std::string message) { return bad(COMMAND, std::move(message)); }


// The code points of valid UTF-8 text (nlohmann strings are valid UTF-8).
std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; k < len && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
        out.push_back(c);
        i += len;
    }
    return out;
}

bool quote_char(char32_t c) {
    const bool control = c <= 0x1F || (c >= 0x7F && c <= 0x9F);
    const bool space = (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
                       (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
                       c == 0x3000;
    return !control && !space;
}

std::optional<std::array<char32_t, 2>> quote_pair(const json& value) {
    std::vector<char32_t> chars;
    if (value.is_string()) {
        chars = code_points(value.get_ref<const std::string&>());
    } else if (value.is_array() && value.size() == 2) {
        for (const json& one : value) {
            if (!one.is_string()) return std::nullopt;
            const auto cs = code_points(one.get_ref<const std::string&>());
            if (cs.size() != 1) return std::nullopt;
            chars.push_back(cs[0]);
        }
    }
    if (chars.size() != 2 || !quote_char(chars[0]) || !quote_char(chars[1])) return std::nullopt;
    return std::array<char32_t, 2>{chars[0], chars[1]};
}

std::string hex(const tarnolite_color::Color& colour) {
    const auto rgb = colour.to_rgb();
    const auto byte = [](float v) {
        const double c = std::clamp(static_cast<double>(v), 0.0, 1.0);
        return static_cast<unsigned>(std::clamp(std::round(c * 255.0), 0.0, 255.0));
    };
    return fmt::format("#{:02x}{:02x}{:02x}", byte(rgb.r), byte(rgb.g), byte(rgb.b));
}

json metrics_json(const ScriptMetrics& m) { return json{{"position", m.position}, {"size", m.size}}; }

EngineResult<bool> boolean(std::string_view key, const json& value) {
    if (!value.is_boolean()) return std::unexpected(bad_setup(fmt::format("{} must be true or false", key)));
    return value.get<bool>();
}

std::string text_or_empty(const json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

// Applies one key (other than `language`) to the working copy.
EngineResult<void> apply(const Session& session, const std::string& key, const json& value, const json& params,
                         const DocSetup& before, DocSetup& setup, tarnolite_doc::Unit& units) {
    if (key == "units") {
        const auto unit = value.is_string() ? tarnolite_doc::Unit::named(value.get_ref<const std::string&>()) : std::nullopt;
        if (!unit) return std::unexpected(bad_setup("unknown units"));
        units = *unit;
    } else if (key == "bleed") {
        setup.bleed = TARNOLITE_TRY(bleed_param(value, setup.bleed, COMMAND));
    } else if (key == "quotes") {
        if (params.contains("language")) {
            const auto against_old = quotes_param(value, before.quotes);
            if (against_old && *against_old == before.quotes) return {};
        }
        setup.quotes = TARNOLITE_TRY(quotes_param(value, setup.quotes));
    } else if (key == "gridSize") {
        const auto size = value.is_string() ? tarnolite_doc::setup::parse_grid_size(value.get_ref<const std::string&>())
                                            : std::nullopt;
        if (!size) return std::unexpected(bad_setup("gridSize must be small, medium or large"));
        setup.grid_size = *size;
    } else if (key == "gridColors") {
        if (value.is_string()) {
            const std::string& name = value.get_ref<const std::string&>();
            for (const auto& preset : tarnolite_doc::setup::GRID_COLOR_PRESETS) {
                if (newdoc::equals_ascii_nocase(preset.name, name)) {
                    setup.grid_colors = tarnolite_doc::setup::grid_colors_of(preset);
                    return {};
                }
            }
            std::vector<std::string_view> names;
            for (const auto& preset : tarnolite_doc::setup::GRID_COLOR_PRESETS) names.push_back(preset.name);
            return std::unexpected(bad_setup(fmt::format("unknown grid colours `{}` (one of {})", name, fmt::join(names, ", "))));
        }
        const auto fail = [] { return std::unexpected(bad_setup("gridColors must be a preset name or two colours")); };
        if (!value.is_array() || value.size() != 2) return fail();
        const auto first = color_value(value[0]);
        const auto second = color_value(value[1]);
        if (!first || !second) return fail();
        setup.grid_colors = {*first, *second};
    } else if (key == "gridColorsName") {
        return {};
    } else if (key == "exportText") {
        const auto mode = value.is_string() ? tarnolite_doc::setup::parse_export_text(value.get_ref<const std::string&>())
                                            : std::nullopt;
        if (!mode) return std::unexpected(bad_setup("exportText must be editable or appearance"));
        setup.export_text = *mode;
    } else if (key == "backgroundContents") {
        setup.background = TARNOLITE_TRY(background_param(value, COMMAND));
    } else if (key == "flattenerPreset") {
        const std::string given(newdoc::trim_unicode(text_or_empty(value)));
        if (newdoc::equals_ascii_nocase(given, "low") || newdoc::equals_ascii_nocase(given, "Low Resolution")) {
            setup.flattener_preset = "Low Resolution";
        } else if (newdoc::equals_ascii_nocase(given, "high") || newdoc::equals_ascii_nocase(given, "High Resolution")) {
            setup.flattener_preset = "High Resolution";
        } else if (newdoc::equals_ascii_nocase(given, "medium") ||
                   newdoc::equals_ascii_nocase(given, "Medium Resolution")) {
            setup.flattener_preset.reset();
        } else {
            (void)session;
            return std::unexpected(bad_setup(fmt::format(
                "unknown flattenerPreset `{}` (High Resolution, Medium Resolution, Low Resolution or a saved one: see "
                "flattener.presets.list)",
                given)));
        }
    } else if (key == "superscript") {
        setup.superscript = TARNOLITE_TRY(script_param(key, value, setup.superscript));
    } else if (key == "subscript") {
        setup.subscript = TARNOLITE_TRY(script_param(key, value, setup.subscript));
    } else if (key == "smallCapsSize") {
        setup.small_caps_size = TARNOLITE_TRY(percent("smallCapsSize", value, 1.0, 200.0));
    } else if (key == "outlineImages") {
        setup.outline_images = TARNOLITE_TRY(boolean(key, value));
    } else if (key == "highlightSubstitutedFonts") {
        setup.highlight_substituted_fonts = TARNOLITE_TRY(boolean(key, value));
    } else if (key == "highlightSubstitutedGlyphs") {
        setup.highlight_substituted_glyphs = TARNOLITE_TRY(boolean(key, value));
    } else if (key == "simulatePaper") {
        setup.simulate_paper = TARNOLITE_TRY(boolean(key, value));
    } else if (key == "discardWhiteOverprint") {
        setup.discard_white_overprint = TARNOLITE_TRY(boolean(key, value));
    } else if (key == "typographersQuotes") {
        setup.typographers_quotes = TARNOLITE_TRY(boolean(key, value));
    } else {
        return std::unexpected(bad_setup(fmt::format("unknown setting `{}`", key)));
    }
    return {};
}

bool same_number(double a, double b) { return a == b; }

bool metrics_changed(const DocSetup& a, const DocSetup& b) {
    return !(same_number(a.superscript.size, b.superscript.size) && same_number(a.superscript.position, b.superscript.position) &&
             same_number(a.subscript.size, b.subscript.size) && same_number(a.subscript.position, b.subscript.position) &&
             same_number(a.small_caps_size, b.small_caps_size));
}

}  // namespace

EngineResult<double> percent(std::string_view label, const json& value, double minimum, double maximum) {
    if (!value.is_number() || !(value.get<double>() >= minimum && value.get<double>() <= maximum)) {
        return std::unexpected(bad_setup(fmt::format("{} must be a number from {} to {}", label, minimum, maximum)));
    }
    return value.get<double>();
}

EngineResult<Quotes> quotes_param(const json& value, Quotes current) {
    if (!value.is_object()) return std::unexpected(bad_setup("quotes must be {double?, single?}"));
    for (const auto& [key, pair] : value.items()) {
        if (key != "double" && key != "single") {
            return std::unexpected(bad_setup(fmt::format("unknown quotes key `{}` (double, single)", key)));
        }
        const auto chars = quote_pair(pair);
        if (!chars) {
            return std::unexpected(
                bad_setup(fmt::format("quotes.{} must be an opening and a closing quote, e.g. \"\u201C\u201D\"", key)));
        }
        (key == "double" ? current.double_quotes : current.single_quotes) = *chars;
    }
    return current;
}

EngineResult<ScriptMetrics> script_param(std::string_view key, const json& value, ScriptMetrics current) {
    if (!value.is_object()) return std::unexpected(bad_setup(fmt::format("{} must be {{size?, position?}}", key)));
    for (const auto& [name, number] : value.items()) {
        if (name == "position") {
            current.position = TARNOLITE_TRY(percent(fmt::format("{}.position", key), number, -500.0, 500.0));
        } else if (name == "size") {
            current.size = TARNOLITE_TRY(percent(fmt::format("{}.size", key), number, 1.0, 500.0));
        } else {
            return std::unexpected(bad_setup(fmt::format("unknown {} key `{}` (size, position)", key, name)));
        }
    }
    return current;
}

json setup_json(const Document& doc) {
    const DocSetup& s = doc.setup;
    const auto quote_text = [](const std::array<char32_t, 2>& pair) { return tarnolite_base::text::utf8_of(pair[0]) + tarnolite_base::text::utf8_of(pair[1]); };
    return json{
        {"backgroundContents", std::string(tarnolite_doc::setup::background_name(s.background))},
        {"bleed", {s.bleed[0], s.bleed[1], s.bleed[2], s.bleed[3]}},
        {"discardWhiteOverprint", s.discard_white_overprint},
        {"exportText", std::string(tarnolite_doc::setup::export_text_name(s.export_text))},
        {"flattenerPreset", s.flattener_preset.value_or("Medium Resolution")},
        {"gridColors", {hex(s.grid_colors[0]), hex(s.grid_colors[1])}},
        {"gridColorsName", std::string(s.grid_colors_name())},
        {"gridSize", std::string(tarnolite_doc::setup::grid_size_name(s.grid_size))},
        {"highlightSubstitutedFonts", s.highlight_substituted_fonts},
        {"highlightSubstitutedGlyphs", s.highlight_substituted_glyphs},
        {"language", s.language},
        {"outlineImages", s.outline_images},
        {"quotes", {{"double", quote_text(s.quotes.double_quotes)}, {"single", quote_text(s.quotes.single_quotes)}}},
        {"simulatePaper", s.simulate_paper},
        {"smallCapsSize", std::isfinite(s.small_caps_size) ? json(s.small_caps_size) : json(nullptr)},
        {"subscript", metrics_json(s.subscript)},
        {"superscript", metrics_json(s.superscript)},
        {"typographersQuotes", s.typographers_quotes},
        {"units", std::string(doc.units.display_name())},
    };
}

void restamp_scripts(Document& doc) {
    const DocSetup& s = doc.setup;
    std::vector<tarnolite_doc::node::NodeId> texts;
    for (const auto& layer : doc.layers) {
        layer->walk([&](const tarnolite_doc::node::Node& n) {
            const auto* text = n.kind.if_text();
            if (!text) return;
            const bool marked = std::ranges::any_of(text->runs, [](const auto& run) {
                return !run.style.position.is_normal() || (run.style.small_caps && *run.style.small_caps != 0.0);
            });
            if (marked) texts.push_back(n.id);
        });
    }
    for (const auto id : texts) {
        auto* text = doc.node_mut(id)->kind.if_text_mut();
        for (auto& run : text->runs) {
            auto& value = run.style.position.value;
            if (std::holds_alternative<CharPosition::Superscript>(value)) value = CharPosition::Superscript{s.superscript};
            if (std::holds_alternative<CharPosition::Subscript>(value)) value = CharPosition::Subscript{s.subscript};
            if (run.style.small_caps) run.style.small_caps = s.small_caps_size;
        }
        typecmd::refresh_bounds(*text);
    }
    for (auto& style : doc.char_styles) {
        json& attrs = style.attrs.get_mut();
        if (!attrs.is_object()) continue;
        if (const auto it = attrs.find("position"); it != attrs.end()) {
            if (auto position = tarnolite_doc::text::read_char_position(tarnolite_json::ValueRef(*it))) {
                auto& value = position->value;
                if (std::holds_alternative<CharPosition::Superscript>(value)) value = CharPosition::Superscript{s.superscript};
                if (std::holds_alternative<CharPosition::Subscript>(value)) value = CharPosition::Subscript{s.subscript};
                json written;
                tarnolite_json::Writer w(written);
                tarnolite_doc::text::write_char_position(w, *position);
                *it = std::move(written);
            }
        }
        if (const auto it = attrs.find("small_caps"); it != attrs.end() && it->is_number()) {
            *it = std::isfinite(s.small_caps_size) ? json(s.small_caps_size) : json(nullptr);
        }
    }
}

EngineResult<json> setup(const Command& command, const json& params) {
    if (!params.is_null() && !params.is_object()) return std::unexpected(command.bad("params must be an object"));
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const Document& doc = *state->document;
    if (params.is_null() || params.empty()) return setup_json(doc);

    DocSetup working = doc.setup;
    tarnolite_doc::Unit units = doc.units;
    if (const auto it = params.find("language"); it != params.end()) {
        const std::string given = text_or_empty(*it);
        const auto match = std::ranges::find_if(LANGUAGES, [&](const Language& l) { return newdoc::equals_ascii_nocase(l.name, given); });
        if (match == LANGUAGES.end()) {
            std::vector<std::string_view> names;
            for (const auto& l : LANGUAGES) names.push_back(l.name);
            return std::unexpected(command.bad(fmt::format("unknown language `{}` (one of {})", given, fmt::join(names, ", "))));
        }
        working.language = std::string(match->name);
        working.quotes = match->quotes;
    }
    for (const auto& [key, value] : params.items()) {
        if (key == "language") continue;
        TARNOLITE_TRY(apply(session, key, value, params, doc.setup, working, units));
    }
    if (working == doc.setup && units == doc.units) return setup_json(doc);
    const bool restamp = metrics_changed(working, doc.setup);
    TARNOLITE_TRY(session.edit(command.record().label, [&](Document& d, tarnolite_doc::selection::Selection&) -> EngineResult<void> {
        d.setup = working;
        d.units = units;
        if (restamp) restamp_scripts(d);
        return {};
    }));
    return setup_json(*session.active_doc()->document);
}

}  // namespace tarnolite_engine::cmd::docsetup
