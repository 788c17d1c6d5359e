#include "tarnolite/doc/char_position.hpp"

#include <iterator>

namespace tarnolite_doc::text {

namespace {

constexpr std::string_view ALIGN_NAMES[] = {"romanBaseline", "emBoxTop", "emBoxCenter",
                                            "emBoxBottom",   "icfTop",   "icfBottom"};

const ScriptMetrics* metrics_of(const CharPosition& p) {
    if (const auto* sup = std::get_if<CharPosition::Superscript>(&p.value)) return &sup->metrics;
    if (const auto* sub = std::get_if<CharPosition::Subscript>(&p.value)) return &sub->metrics;
    return nullptr;
}

}  // namespace

double CharPosition::glyph_size(double size) const {
    const double s = size < 0.0 ? 0.0 : size;
    const ScriptMetrics* m = metrics_of(*this);
    return m ? s * m->size / 100.0 : s;
}

double CharPosition::baseline_offset(double size) const {
    const double s = size < 0.0 ? 0.0 : size;
    const ScriptMetrics* m = metrics_of(*this);
    if (!m) return 0.0;
    const double offset = s * m->position / 100.0;
    return std::holds_alternative<Superscript>(value) ? offset : -offset;
}

std::string_view char_align_name(CharAlign align) { return ALIGN_NAMES[static_cast<std::size_t>(align)]; }

std::optional<CharAlign> char_align_named(std::string_view name) {
    for (std::size_t i = 0; i < std::size(ALIGN_NAMES); ++i) {
        if (ALIGN_NAMES[i] == name) return static_cast<CharAlign>(i);
    }
    return std::nullopt;
}

}  // namespace tarnolite_doc::text
