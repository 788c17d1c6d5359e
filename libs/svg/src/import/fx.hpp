// Filters as live effects: a filter graph is evaluated over symbolic values
// (the element, its blurred or moved silhouette, a flood, a shadow, layers)
// and its final value decides one effect. A graph outside that algebra
// fails the element's whole filter list.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "resolve/tree.hpp"
#include "tarnolite/color/color.hpp"
#include "tarnolite/doc/effect.hpp"
#include "tarnolite/geom/affine.hpp"

namespace tarnolite_svg::import::fx {

struct V {
    enum class Kind : std::uint8_t { Source, Blur, Alpha, Flood, Shadow, Feather, Layers };
    Kind kind = Kind::Source;
    double blur = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    bool offset = false;
    bool inverted = false;
    float opacity = 1.0f;
    tarnolite_color::Color color{};
    bool inner = false;
    double radius = 0.0;
    std::vector<V> layers;

    // The list of a Layers value, or the value alone.
    std::vector<V> as_layers() const;
};

std::optional<std::vector<tarnolite_doc::appearance::Effect>> effects(
    const std::vector<std::shared_ptr<const tree::Filter>>& filters, const tarnolite_geom::Affine& m,
    const std::unordered_map<std::string, std::string>& blends);

// v × 1000 to the nearest whole number (halves away from zero), ÷ 1000.
double round3(double v);

}  // namespace tarnolite_svg::import::fx
