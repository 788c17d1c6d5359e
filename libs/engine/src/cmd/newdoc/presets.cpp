// The New Document presets: the built-in table, the user's two lists in the
// preferences, lookup by name and the three preset commands. None of the
// commands touches a document; saving and deleting change the preferences.
#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "cmd/command_groups.hpp"
#include "cmd/newdoc/names.hpp"
#include "cmd/newdoc/newdoc.hpp"
#include "cmd/param_fields.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::newdoc {

using tarnolite_doc::ColorMode;
using tarnolite_doc::Unit;

namespace {

struct BuiltinPreset {
    std::string_view name;
    double width;
    double height;
    Unit::Value unit;
};

struct BuiltinCategory {
    std::string_view name;
    ColorMode color_mode;
    double raster_effects_ppi;
    std::span<const BuiltinPreset> presets;
};

constexpr BuiltinPreset MOBILE[] = {
    {"Phone 390×844", 390, 844, Unit::Pixels},      {"Phone 393×852", 393, 852, Unit::Pixels},
    {"Phone 430×932", 430, 932, Unit::Pixels},      {"Phone 360×800", 360, 800, Unit::Pixels},
    {"Phone 412×915", 412, 915, Unit::Pixels},      {"Phone 375×667", 375, 667, Unit::Pixels},
    {"Tablet 768×1024", 768, 1024, Unit::Pixels},   {"Tablet 820×1180", 820, 1180, Unit::Pixels},
    {"Tablet 834×1194", 834, 1194, Unit::Pixels},   {"Tablet 1024×1366", 1024, 1366, Unit::Pixels},
    {"Tablet 800×1280", 800, 1280, Unit::Pixels},   {"Watch 184×224", 184, 224, Unit::Pixels},
    {"Watch 198×242", 198, 242, Unit::Pixels},
};

constexpr BuiltinPreset WEB[] = {
    {"Web 1920×1080", 1920, 1080, Unit::Pixels}, {"Web 1600×900", 1600, 900, Unit::Pixels},
    {"Web 1440×900", 1440, 900, Unit::Pixels},   {"Web 1366×768", 1366, 768, Unit::Pixels},
    {"Web 1280×800", 1280, 800, Unit::Pixels},   {"Web 1024×768", 1024, 768, Unit::Pixels},
};

constexpr BuiltinPreset PRINT[] = {
    {"Letter", 612, 792, Unit::Points},   {"Legal", 612, 1008, Unit::Points},
    {"Tabloid", 792, 1224, Unit::Points}, {"A3", 297, 420, Unit::Millimeters},
    {"A4", 210, 297, Unit::Millimeters},  {"A5", 148, 210, Unit::Millimeters},
    {"B4", 250, 353, Unit::Millimeters},  {"B5", 176, 250, Unit::Millimeters},
};

constexpr BuiltinPreset FILM_AND_VIDEO[] = {
    {"HDTV 1080p", 1920, 1080, Unit::Pixels}, {"HDTV 720p", 1280, 720, Unit::Pixels},
    {"4K UHD", 3840, 2160, Unit::Pixels},     {"8K UHD", 7680, 4320, Unit::Pixels},
    {"2K Cinema", 2048, 1080, Unit::Pixels},  {"4K Cinema", 4096, 2160, Unit::Pixels},
};

constexpr BuiltinPreset ART_AND_ILLUSTRATION[] = {
    {"Postcard", 4, 6, Unit::Inches},
    {"Greeting Card", 5, 7, Unit::Inches},
    {"Square 8 × 8 in", 8, 8, Unit::Inches},
    {"Poster 18 × 24 in", 18, 24, Unit::Inches},
    {"Poster 24 × 36 in", 24, 36, Unit::Inches},
};

constexpr BuiltinPreset BRANDING[] = {
    {"Logo 1000×1000", 1000, 1000, Unit::Pixels},
    {"Business Card 3.5 × 2 in", 3.5, 2, Unit::Inches},
    {"Business Card 85 × 55 mm", 85, 55, Unit::Millimeters},
    {"Letterhead Letter", 8.5, 11, Unit::Inches},
    {"Letterhead A4", 210, 297, Unit::Millimeters},
    {"Envelope DL", 220, 110, Unit::Millimeters},
    {"Envelope #10", 9.5, 4.125, Unit::Inches},
};

constexpr BuiltinPreset SOCIAL[] = {
    {"Social Square Post 1080×1080", 1080, 1080, Unit::Pixels},
    {"Social Portrait Post 1080×1350", 1080, 1350, Unit::Pixels},
    {"Social Landscape Post 1200×630", 1200, 630, Unit::Pixels},
    {"Social Story 1080×1920", 1080, 1920, Unit::Pixels},
    {"Social Tall Post 1000×1500", 1000, 1500, Unit::Pixels},
    {"Profile Cover 1500×500", 1500, 500, Unit::Pixels},
    {"Page Cover 1640×624", 1640, 624, Unit::Pixels},
    {"Video Banner 2560×1440", 2560, 1440, Unit::Pixels},
    {"Video Thumbnail 1280×720", 1280, 720, Unit::Pixels},
};

constexpr std::array<BuiltinCategory, 7> CATEGORIES{{
    {"Mobile", ColorMode::Rgb, 72, MOBILE},
    {"Web", ColorMode::Rgb, 72, WEB},
    {"Print", ColorMode::Cmyk, 300, PRINT},
    {"Film & Video", ColorMode::Rgb, 72, FILM_AND_VIDEO},
    {"Art & Illustration", ColorMode::Rgb, 300, ART_AND_ILLUSTRATION},
    {"Branding", ColorMode::Cmyk, 300, BRANDING},
    {"Social", ColorMode::Rgb, 72, SOCIAL},
}};

constexpr std::string_view RECENT = "Recent";
constexpr std::string_view SAVED = "Saved";

constexpr std::array<std::string_view, 9> CATEGORY_NAMES{
    RECENT, SAVED, "Mobile", "Web", "Print", "Film & Video", "Art & Illustration", "Branding", "Social",
};

// A built-in preset as settings: its size in points, Pixels when it is given
// in pixels and the general unit otherwise, its category's colour mode and
// resolution, every other field at its default.
DocSettings builtin(const Session& session, const BuiltinCategory& cat, const BuiltinPreset& preset) {
    const Unit unit(preset.unit);
    DocSettings s;
    s.name = std::string(preset.name);
    s.width = preset.width * unit.points_per_unit();
    s.height = preset.height * unit.points_per_unit();
    s.units = preset.unit == Unit::Pixels ? Unit(Unit::Pixels) : general_unit(session);
    s.color_mode = cat.color_mode;
    s.raster_effects_ppi = cat.raster_effects_ppi;
    return s;
}

struct ListParams {
    std::optional<std::string> category;
};
constexpr ParamField LIST_FIELDS[] = {
    param<&ListParams::category, lenient_text>("category"),
};

// The name is the empty text when it is missing or of another type.
struct DeleteParams {
    std::string name;
};
constexpr ParamField DELETE_FIELDS[] = {
    param<&DeleteParams::name, lenient_text>("name"),
};

}  // namespace

std::span<const std::string_view> category_names() { return CATEGORY_NAMES; }

Unit general_unit(const Session& session) { return Unit::named(session.prefs.units_general).value_or(Unit::Points); }

DocSettings letter_default(const Session& session) {
    DocSettings s;
    s.units = general_unit(session);
    return s;
}

std::optional<DocSettings> find(const Session& session, std::string_view name) {
    const std::string_view wanted = trim_unicode(name);
    for (const DocSettings& saved : session.prefs.new_doc_presets) {
        if (equals_ascii_nocase(saved.name, wanted)) return saved;
    }
    for (const BuiltinCategory& cat : CATEGORIES) {
        for (const BuiltinPreset& preset : cat.presets) {
            if (equals_ascii_nocase(preset.name, wanted)) return builtin(session, cat, preset);
        }
    }
    return std::nullopt;
}

std::optional<std::vector<DocSettings>> category(const Session& session, std::string_view name) {
    if (equals_ascii_nocase(name, SAVED)) return session.prefs.new_doc_presets;
    if (equals_ascii_nocase(name, RECENT)) return session.prefs.recent_new_docs;
    for (const BuiltinCategory& cat : CATEGORIES) {
        if (!equals_ascii_nocase(name, cat.name)) continue;
        std::vector<DocSettings> out;
        out.reserve(cat.presets.size());
        for (const BuiltinPreset& preset : cat.presets) out.push_back(builtin(session, cat, preset));
        return out;
    }
    return std::nullopt;
}

EngineResult<nlohmann::json> list(const Command& command, const nlohmann::json& params) {
    const ListParams p = TARNOLITE_TRY(read_params<ListParams>(command, params, LIST_FIELDS));
    std::vector<std::string_view> listed;
    if (const auto& wanted = p.category) {
        const auto it = std::find_if(CATEGORY_NAMES.begin(), CATEGORY_NAMES.end(),
                                     [&](std::string_view n) { return equals_ascii_nocase(n, *wanted); });
        if (it == CATEGORY_NAMES.end()) {
            return std::unexpected(
                command.bad(fmt::format("unknown category `{}` ({})", *wanted, fmt::join(CATEGORY_NAMES, ", "))));
        }
        listed.push_back(*it);
    } else {
        listed.assign(CATEGORY_NAMES.begin(), CATEGORY_NAMES.end());
    }
    nlohmann::json categories = nlohmann::json::array();
    for (std::string_view name : listed) {
        nlohmann::json presets = nlohmann::json::array();
        const auto members = category(command.session(), name);
        for (const DocSettings& s : members.value()) presets.push_back(s.to_json());
        categories.push_back(nlohmann::json{{"name", std::string(name)}, {"presets", std::move(presets)}});
    }
    return nlohmann::json{{"categories", std::move(categories)}};
}

EngineResult<nlohmann::json> save(const Command& command, const nlohmann::json& params) {
    Session& session = command.session();
    const auto given_name = str_param(params, "name");
    const std::string_view name = given_name ? trim_unicode(*given_name) : std::string_view();
    if (name.empty() || char_count(name) > MAX_PRESET_NAME) {
        return std::unexpected(command.bad("give the preset a name (1–64 characters)"));
    }
    DocSettings start;
    if (const auto preset = str_param(params, "preset")) {
        auto found = find(session, *preset);
        if (!found) {
            return std::unexpected(command.bad(fmt::format("no preset called `{}` (see file.newPresets)", *preset)));
        }
        start = std::move(*found);
    } else {
        start = letter_default(session);
    }
    DocSettings settings = TARNOLITE_TRY(start.with_params(params, command.id()));
    settings.name = std::string(name);

    auto& saved = session.prefs.new_doc_presets;
    const auto same = std::find_if(saved.begin(), saved.end(),
                                   [&](const DocSettings& s) { return equals_ascii_nocase(s.name, name); });
    if (same != saved.end()) {
        *same = std::move(settings);
    } else {
        saved.push_back(std::move(settings));
    }
    return nlohmann::json{{"name", std::string(name)}, {"count", saved.size()}};
}

EngineResult<nlohmann::json> delete_preset(const Command& command, const nlohmann::json& params) {
    const DeleteParams p = TARNOLITE_TRY(read_params<DeleteParams>(command, params, DELETE_FIELDS));
    const std::string_view name = trim_unicode(p.name);
    auto& saved = command.session().prefs.new_doc_presets;
    const auto it = std::find_if(saved.begin(), saved.end(),
                                 [&](const DocSettings& s) { return equals_ascii_nocase(s.name, name); });
    if (it == saved.end()) {
        return std::unexpected(command.bad(fmt::format("no saved preset called `{}`", name)));
    }
    std::string deleted = std::move(it->name);
    saved.erase(it);
    return nlohmann::json{{"deleted", std::move(deleted)}};
}

Availability has_saved_presets(const Session& session) {
    if (session.prefs.new_doc_presets.empty()) return unavailable("no saved presets");
    return available();
}

namespace {

constexpr GroupHandler HANDLERS[] = {
    {"file.newPresets", list},
    {"file.newPresets.save", save},
    {"file.newPresets.delete", delete_preset},
};

}  // namespace

constinit const CommandGroup COMMANDS{"newdoc", HANDLERS, {}};

}  // namespace tarnolite_engine::cmd::newdoc
