#include "tarnolite/doc/swatch_names.hpp"

#include <fmt/format.h>

#include "tarnolite/doc/document.hpp"

namespace tarnolite_doc {

using tarnolite_color::swatch::Swatch;

std::vector<const Swatch*> swatches_iter(const Document& doc) {
    std::vector<const Swatch*> out;
    for (const Swatch& s : doc.swatches) out.push_back(&s);
    for (const auto& group : doc.swatch_groups) {
        for (const Swatch& s : group.swatches) out.push_back(&s);
    }
    return out;
}

bool swatch_name_taken(const Document& doc, std::string_view name) {
    if (doc.swatch(name)) return true;
    for (const auto& group : doc.swatch_groups) {
        if (group.name == name) return true;
    }
    return false;
}

std::string free_swatch_name(const Document& doc, std::string_view name) {
    if (!swatch_name_taken(doc, name)) return std::string(name);
    return numbered_swatch_name(doc, name, 2);
}

std::string numbered_swatch_name(const Document& doc, std::string_view name, std::uint64_t first) {
    for (std::uint64_t n = first;; ++n) {
        std::string candidate = fmt::format("{} {}", name, n);
        if (candidate != tarnolite_color::swatch::REGISTRATION_NAME && !swatch_name_taken(doc, candidate)) return candidate;
    }
}

std::optional<tarnolite_color::Color> global_color(const Document& doc, std::string_view name) {
    const Swatch* s = doc.swatch(name);
    if (!s || !s->global) return std::nullopt;
    const auto* solid = s->paint.if_solid();
    if (!solid || solid->swatch) return std::nullopt;
    if (s->spot && !doc.spot_use_lab && solid->color.model() == tarnolite_color::Model::Lab) {
        return solid->color.in_model(tarnolite_color::Model::Cmyk);
    }
    return solid->color;
}

}  // namespace tarnolite_doc
