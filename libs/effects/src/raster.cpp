#include "tarnolite/effects/raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "tarnolite/base/text.hpp"

namespace tarnolite_effects {

namespace {

constexpr std::array<std::string_view, 32> RASTER_IDS{
    "stylize.dropShadow",         "stylize.innerGlow",         "stylize.outerGlow",
    "stylize.feather",            "blur.gaussian",             "blur.radial",
    "blur.smart",                 "brushStrokes.accentedEdges", "brushStrokes.angledStrokes",
    "brushStrokes.crosshatch",    "brushStrokes.darkStrokes",  "brushStrokes.inkOutlines",
    "brushStrokes.spatter",       "brushStrokes.sprayedStrokes", "brushStrokes.sumiE",
    "distort.diffuseGlow",        "distort.glass",             "distort.oceanRipple",
    "sharpen.unsharpMask",        "stylize.glowingEdges",      "pixelate.colorHalftone",
    "pixelate.crystallize",       "pixelate.mezzotint",        "pixelate.pointillize",
    "texture.craquelure",         "texture.grain",             "texture.mosaicTiles",
    "texture.patchwork",          "texture.stainedGlass",      "texture.texturizer",
    "video.deinterlace",          "video.ntscColors",
};

}  // namespace

bool is_raster(std::string_view effect_id) {
    return std::find(RASTER_IDS.begin(), RASTER_IDS.end(), effect_id) != RASTER_IDS.end();
}

}  // namespace tarnolite_effects

namespace tarnolite_effects::raster {

namespace {

// A parameter object; anything else holds no parameters.
struct Params {
    const nlohmann::json* object = nullptr;

    const nlohmann::json* get(const char* key) const {
        if (!object || !object->is_object()) return nullptr;
        const auto it = object->find(key);
        return it == object->end() ? nullptr : &*it;
    }
    double number(const char* key, double fallback, double lo, double hi) const {
        const auto* v = get(key);
        if (!v || !v->is_number()) return fallback;
        const double x = v->get<double>();
        if (!std::isfinite(x)) return fallback;
        return std::clamp(x, lo, hi);
    }
    double opacity(double fallback) const {
        const auto* v = get("opacity");
        if (!v || !v->is_number()) return fallback;
        const double x = v->get<double>();
        if (!std::isfinite(x)) return fallback;
        return std::clamp(x / 100.0, 0.0, 1.0);
    }
    tarnolite_color::Color color(tarnolite_color::Color fallback) const {
        const auto* v = get("color");
        if (!v || !v->is_string()) return fallback;
        return tarnolite_color::Color::from_hex(v->get<std::string>()).value_or(fallback);
    }
    tarnolite_color::blend::BlendMode blend(tarnolite_color::blend::BlendMode fallback) const {
        const auto* v = get("mode");
        if (!v || !v->is_string()) return fallback;
        return tarnolite_color::blend::BlendMode::parse(v->get<std::string>()).value_or(fallback);
    }
};

}  // namespace

std::vector<RasterEffect> raster_effects(const std::vector<tarnolite_doc::appearance::Effect>& effects) {
    std::vector<RasterEffect> out;
    for (const auto& e : effects) {
        if (!e.visible || !is_raster(e.id)) continue;
        const nlohmann::json& value = e.params.get();
        const Params p{&value};
        if (e.id == "stylize.dropShadow") {
            DropShadow d;
            d.blend = p.blend(d.blend);
            d.opacity = p.opacity(d.opacity);
            d.color = p.color(d.color);
            d.dx = p.number("x", d.dx, -10000, 10000);
            d.dy = p.number("y", d.dy, -10000, 10000);
            d.blur = p.number("blur", d.blur, 0, 1000);
            out.emplace_back(d);
        } else if (e.id == "stylize.outerGlow") {
            OuterGlow g;
            g.blend = p.blend(g.blend);
            g.opacity = p.opacity(g.opacity);
            g.color = p.color(g.color);
            g.blur = p.number("blur", g.blur, 0, 1000);
            out.emplace_back(g);
        } else if (e.id == "stylize.innerGlow") {
            InnerGlow g;
            g.blend = p.blend(g.blend);
            g.opacity = p.opacity(g.opacity);
            g.color = p.color(g.color);
            g.blur = p.number("blur", g.blur, 0, 1000);
            const auto* source = p.get("source");
            g.centre = source && source->is_string() &&
                       tarnolite_base::text::iequals_ascii(source->get<std::string>(), "center");
            out.emplace_back(g);
        } else if (e.id == "stylize.feather") {
            out.emplace_back(Feather{p.number("radius", 5.0, 0, 1000)});
        } else if (e.id == "blur.gaussian") {
            out.emplace_back(GaussianBlur{p.number("radius", 5.0, 0, 1000)});
        } else {
            out.emplace_back(Pixel{e.id});
        }
    }
    return out;
}

}  // namespace tarnolite_effects::raster
