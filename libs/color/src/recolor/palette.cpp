#include "tarnolite/color/recolor/palette.hpp"

#include <memory>

#include "recolor/recolor_math.hpp"
#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/cms/lab.hpp"

namespace tarnolite_color::recolor {

void Palette::add(const Color& color) { entries.push_back({color, cms::active()->lab(color)}); }

Color Palette::nearest(const Color& color) const {
    if (entries.empty()) return color;
    const Lab query = cms::active()->lab(color);
    std::size_t best = 0;
    float best_d = cms::lab::delta_e2000(entries[0].lab, query);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const float d = cms::lab::delta_e2000(entries[i].lab, query);
        if (detail::total_less(d, best_d)) {
            best = i;
            best_d = d;
        }
    }
    return entries[best].color;
}

}  // namespace tarnolite_color::recolor
