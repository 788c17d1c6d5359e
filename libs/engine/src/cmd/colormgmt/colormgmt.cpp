#include "cmd/colormgmt/colormgmt.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/base/try.hpp"
#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/cms/profiles.hpp"
#include "tarnolite/color/color.hpp"
#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/document.hpp"
#include "cmd/command_groups.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/file_access.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::colormgmt {
namespace {

using nlohmann::json;
namespace cms = tarnolite_color::cms;
using tarnolite_color::Color;
using tarnolite_color::Model;

constexpr float OUT_OF_GAMUT = 2.0f;

// Command results use the short intent ids.
std::string_view intent_id(cms::Intent intent) {
    switch (intent) {
        case cms::Intent::Perceptual: return "perceptual";
        case cms::Intent::RelativeColorimetric: return "relative";
        case cms::Intent::Saturation: return "saturation";
        case cms::Intent::AbsoluteColorimetric: return "absolute";
    }
    return "relative";
}

json number(float v) { return std::isfinite(v) ? json(static_cast<double>(v)) : json(nullptr); }

json numbers(const std::vector<float>& list) {
    json out = json::array();
    for (const float v : list) out.push_back(number(v));
    return out;
}

std::string hex_of(const Color& color) {
    const tarnolite_color::Rgb v = color.to_rgb();
    const auto byte = [](float c) {
        const float x = std::isnan(c) ? 0.0f : std::clamp(c, 0.0f, 1.0f);
        return static_cast<unsigned>(std::clamp(std::round(x * 255.0f), 0.0f, 255.0f));
    };
    return fmt::format("#{:02x}{:02x}{:02x}", byte(v.r), byte(v.g), byte(v.b));
}

void raise_revisions(Session& session) {
    for (auto& doc : session.documents) ++doc.revision;
}

json settings_result(const cms::ColorSettings& s) {
    json profiles = json::array();
    for (const auto& p : cms::profiles()) {
        profiles.push_back({{"name", p.name}, {"kind", std::string(cms::profile_kind_json(p.kind))}, {"builtin", p.builtin}});
    }
    return {{"rgb", s.rgb}, {"cmyk", s.cmyk}, {"intent", std::string(intent_id(s.intent))}, {"bpc", s.bpc},
            {"profiles", std::move(profiles)}};
}

json tag(const std::optional<std::string>& name) { return name ? json(*name) : json(nullptr); }

// Every colour an object shows, in walk order: appearance items bottom
// first, text runs (fill, then stroke), mesh points, then the children.
void collect_colors(const tarnolite_doc::node::Node& root, std::vector<Color>& out) {
    const auto from_paint = [&](const tarnolite_color::Paint& paint) {
        if (const auto* solid = paint.if_solid()) {
            out.push_back(solid->color);
        } else if (const auto* g = paint.if_gradient()) {
            for (const auto& stop : g->gradient.stops) out.push_back(stop.color);
        }
    };
    root.walk([&](const tarnolite_doc::node::Node& n) {
        for (const auto& item : n.appearance.items) from_paint(tarnolite_doc::appearance::item_paint(item));
        if (const auto* text = n.kind.if_text()) {
            for (const auto& run : text->runs) {
                from_paint(run.style.fill);
                from_paint(run.style.stroke);
            }
        }
        if (const auto* mesh = n.kind.get_if<tarnolite_doc::node::NodeKind::Mesh>()) {
            for (const auto& p : mesh->points) out.push_back(p.color);
        }
    });
}

}  // namespace

EngineResult<std::optional<cms::Intent>> intent_param(const Command& command, const json& params) {
    if (!params.is_object()) return std::optional<cms::Intent>{};
    const auto it = params.find("intent");
    if (it == params.end() || !it->is_string()) return std::optional<cms::Intent>{};
    const std::string& text = it->get_ref<const std::string&>();
    if (auto intent = cms::parse_intent(text)) return intent;
    return std::unexpected(command.bad(fmt::format("unknown intent `{}`", text)));
}

std::pair<std::optional<std::string>, std::optional<std::string>> doc_profiles(const tarnolite_doc::Document& doc) {
    const auto canonical = [](const std::optional<std::string>& name) -> std::optional<std::string> {
        if (!name) return std::nullopt;
        return std::string(cms::canonical_name(*name));
    };
    return {canonical(doc.color_profiles.rgb), canonical(doc.color_profiles.cmyk)};
}

std::vector<float> values(const Color& color) {
    switch (color.model()) {
        case Model::Rgb: {
            const auto& v = *color.if_rgb();
            return {v.r, v.g, v.b};
        }
        case Model::Cmyk: {
            const auto& v = *color.if_cmyk();
            return {v.c, v.m, v.y, v.k};
        }
        case Model::Gray: return {color.if_gray()->k};
        case Model::Lab: {
            const auto& v = *color.if_lab();
            return {v.l, v.a, v.b};
        }
    }
    return {};
}

EngineResult<json> color_settings(const Command& command, const json& params) {
    const cms::ColorSettings current = cms::active_settings();
    cms::ColorSettings next = current;
    if (params.is_object()) {
        if (const auto it = params.find("rgb"); it != params.end() && it->is_string()) {
            next.rgb = std::string(cms::canonical_name(it->get_ref<const std::string&>()));
        }
        if (const auto it = params.find("cmyk"); it != params.end() && it->is_string()) {
            next.cmyk = std::string(cms::canonical_name(it->get_ref<const std::string&>()));
        }
    }
    if (auto intent = TARNOLITE_TRY(intent_param(command, params))) next.intent = *intent;
    if (params.is_object()) {
        if (const auto it = params.find("bpc"); it != params.end() && it->is_boolean()) next.bpc = it->get<bool>();
    }
    if (next != current) {
        if (auto applied = cms::set_active(next); !applied) {
            return std::unexpected(command.bad(applied.error().message()));
        }
        raise_revisions(command.session());
    }
    return settings_result(cms::active_settings());
}

EngineResult<json> load_profile(const Command& command, const json& params) {
    if (!params.is_object() || !params.contains("path") || !params["path"].is_string()) {
        return std::unexpected(command.bad("missing `path`"));
    }
    const std::string& path = params["path"].get_ref<const std::string&>();
    if (const file_access::SharedRoots roots = file_access::current()) {
        if (auto allowed = roots->check(path, file_access::Access::Read); !allowed) {
            return std::unexpected(EngineError::message_text(allowed.error()));
        }
    }
    auto info = cms::load_icc_file(path);
    if (!info) return std::unexpected(command.bad(info.error().message()));
    return json{{"name", info->name}, {"kind", std::string(cms::profile_kind_json(info->kind))}};
}

EngineResult<json> assign_profile(const Command& command, const json& params) {
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    auto [rgb, cmyk] = doc_profiles(*state->document);
    bool changed = false;
    const auto take = [&](std::string_view key, cms::ProfileKind kind,
                          std::optional<std::string>& slot) -> EngineResult<void> {
        if (!params.is_object()) return {};
        const auto it = params.find(std::string(key));
        if (it == params.end()) return {};
        if (it->is_null()) {
            changed = changed || slot.has_value();
            slot.reset();
            return {};
        }
        if (!it->is_string()) return std::unexpected(command.bad(fmt::format("`{}` must be a profile name or null", key)));
        const std::string& text = it->get_ref<const std::string&>();
        const auto info = cms::profile(text);
        if (!info || info->kind != kind) {
            return std::unexpected(command.bad(fmt::format("unknown {} profile `{}`", key, text)));
        }
        changed = changed || slot != info->name;
        slot = info->name;
        return {};
    };
    TARNOLITE_TRY(take("rgb", cms::ProfileKind::Rgb, rgb));
    TARNOLITE_TRY(take("cmyk", cms::ProfileKind::Cmyk, cmyk));
    if (changed) {
        TARNOLITE_TRY(session.edit("Assign Profile", [&](tarnolite_doc::Document& doc,
                                                         tarnolite_doc::selection::Selection&) -> EngineResult<void> {
            doc.color_profiles.rgb = rgb;
            doc.color_profiles.cmyk = cmyk;
            return {};
        }));
        cms::ColorSettings settings = cms::active_settings();
        if (rgb) settings.rgb = *rgb;
        if (cmyk) settings.cmyk = *cmyk;
        if (auto applied = cms::set_active(settings); !applied) {
            return std::unexpected(command.bad(applied.error().message()));
        }
        raise_revisions(session);
    }
    return json{{"rgb", tag(rgb)}, {"cmyk", tag(cmyk)}};
}

EngineResult<json> convert_color(const Command& command, const json& params) {
    std::optional<Color> color;
    if (params.is_object() && params.contains("color")) color = color_value(params["color"]);
    if (!color) return std::unexpected(command.bad("missing or invalid `color`"));
    const auto engine = cms::active();
    const cms::Intent intent = TARNOLITE_TRY(intent_param(command, params)).value_or(engine->settings().intent);
    const tarnolite_color::Lab lab = engine->lab(*color);
    std::string to = "rgb";
    if (params.is_object()) {
        if (const auto it = params.find("to"); it != params.end() && it->is_string()) to = it->get<std::string>();
    }
    std::string model;
    std::vector<float> out;
    if (to == "rgb" || to == "cmyk" || to == "gray" || to == "grayscale") {
        model = to == "grayscale" ? "gray" : to;
        const Model target = model == "rgb" ? Model::Rgb : model == "cmyk" ? Model::Cmyk : Model::Gray;
        out = values(engine->convert(*color, target, intent));
    } else if (to == "lab") {
        model = "lab";
        out = {lab.l, lab.a, lab.b};
    } else {
        return std::unexpected(command.bad(fmt::format("unknown model `{}`", to)));
    }
    const float error = engine->gamut_error(*color);
    return json{{"model", model},
                {"values", numbers(out)},
                {"hex", hex_of(*color)},
                {"lab", numbers({lab.l, lab.a, lab.b})},
                {"outOfGamut", error > OUT_OF_GAMUT},
                {"deltaE", number(error)}};
}

EngineResult<json> gamut_check(const Command& command, const json& params) {
    std::vector<Color> colors;
    if (params.is_object() && params.contains("colors") && params["colors"].is_array()) {
        for (const json& element : params["colors"]) {
            if (auto c = color_value(element)) colors.push_back(*c);
        }
    } else {
        const Session& session = command.session();
        const DocState* state = TARNOLITE_TRY(session.doc());
        const tarnolite_doc::Document& doc = *state->document;
        const auto ids = TARNOLITE_TRY(targets(session, params));
        if (ids.empty()) {
            for (const auto& layer : doc.layers) collect_colors(*layer, colors);
        } else {
            for (const auto id : ids) {
                if (const auto* node = doc.node(id)) collect_colors(*node, colors);
            }
        }
    }
    const auto engine = cms::active();
    struct Entry {
        float delta_e;
        std::size_t count;
    };
    std::map<std::string, Entry> entries;
    for (const Color& c : colors) {
        const float error = engine->gamut_error(c);
        if (!(error > OUT_OF_GAMUT)) continue;
        auto [it, fresh] = entries.try_emplace(hex_of(c), Entry{error, 0});
        ++it->second.count;
    }
    json out = json::array();
    for (const auto& [hex, entry] : entries) {
        out.push_back({{"hex", hex}, {"deltaE", number(entry.delta_e)}, {"count", entry.count}});
    }
    return json{{"checked", colors.size()}, {"outOfGamut", std::move(out)}};
}

namespace {

constexpr GroupHandler HANDLERS[] = {
    {"edit.colorSettings", color_settings},
    {"color.loadProfile", load_profile},
    {"edit.assignProfile", assign_profile},
    {"color.convert", convert_color},
    {"color.gamutCheck", gamut_check},
};

constexpr std::string_view LATER[] = {
    "object.convertDocumentColorMode", "view.proofSetup",      "view.proofColors",
    "view.overprintPreview",           "view.separationsPreview", "color.plates",
    "edit.colors.overprintBlack",      "swatch.setSpot",
};

}  // namespace

constinit const CommandGroup COMMANDS{"colormgmt", HANDLERS, LATER};

}  // namespace tarnolite_engine::cmd::colormgmt
