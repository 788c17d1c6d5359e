#include "tarnolite/color/libraries/swatch_library.hpp"

namespace tarnolite_color::libraries {

std::size_t SwatchLibrary::len() const {
    std::size_t n = swatches.size();
    for (const auto& g : groups) n += g.swatches.size();
    return n;
}

std::vector<const swatch::Swatch*> SwatchLibrary::iter() const {
    std::vector<const swatch::Swatch*> out;
    out.reserve(len());
    for (const auto& s : swatches) out.push_back(&s);
    for (const auto& g : groups) {
        for (const auto& s : g.swatches) out.push_back(&s);
    }
    return out;
}

const swatch::SwatchGroup* SwatchLibrary::group(std::string_view name) const {
    for (const auto& g : groups) {
        if (g.name == name) return &g;
    }
    return nullptr;
}

const swatch::Swatch* SwatchLibrary::swatch(std::string_view name) const {
    for (const auto* s : iter()) {
        if (s->name == name) return s;
    }
    return nullptr;
}

}  // namespace tarnolite_color::libraries
