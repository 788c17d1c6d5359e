#include "tarnolite/doc/stroke.hpp"

#include <cmath>

namespace tarnolite_doc::appearance {
namespace {

constexpr double SQRT_2 = 1.4142135623730951;

}  // namespace

// ---- gradient mode command word

std::optional<StrokeGradientMode> parse_stroke_gradient_mode(std::string_view text) {
    constexpr std::string_view WORDS[] = {"within", "along", "across"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string_view word = WORDS[i];
        if (text.size() != word.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < text.size() && same; ++k) {
            char c = text[k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == word[k];
        }
        if (same) return static_cast<StrokeGradientMode>(i);
    }
    return std::nullopt;
}

// ---- dashes

bool Dash::is_dashed() const {
    if (pattern.empty()) return false;
    bool any_positive = false;
    for (double len : pattern) {
        if (!std::isfinite(len) || len < 0.0) return false;
        any_positive = any_positive || len > 0.0;
    }
    return any_positive;
}

// ---- stroke item

StrokeLayer StrokeLayer::with(tarnolite_color::Paint paint, double width) {
    StrokeLayer s;
    s.paint = std::move(paint);
    s.width = width;
    return s;
}

double StrokeLayer::head_reach(StrokeEnd end) const {
    const std::size_t i = end == StrokeEnd::Start ? 0 : 1;
    const bool has_head = i == 0 ? start_arrow.has_value() : end_arrow.has_value();
    if (!has_head) return 0.0;
    const double size = std::fmax(width * arrow_scale[i] / 100.0, 0.25);
    return width / 2.0 + 4.6 * size;
}

double StrokeLayer::profile_max() const { return profile ? profile->max_factor() : 1.0; }

// Covers open subpaths (always centred) and closed ones (aligned), grown at
// the worst corner the join or cap allows, and the arrowheads.
double StrokeLayer::reach() const {
    const double p = profile_max();
    double aligned = 0.0;
    switch (align) {
        case StrokeAlign::Center: aligned = width / 2.0 * p; break;
        case StrokeAlign::Outside: aligned = width * p; break;
        case StrokeAlign::Inside: aligned = 0.0; break;
    }
    const double centred = width / 2.0 * p;
    const double join_factor = join == LineJoin::Miter && miter_limit > 1.0 ? miter_limit : 1.0;
    const double cap_factor = cap == LineCap::Square ? SQRT_2 : 1.0;
    const double body = std::fmax(aligned, centred) * std::fmax(join_factor, cap_factor);
    return std::fmax(body, std::fmax(head_reach(StrokeEnd::Start), head_reach(StrokeEnd::End)));
}

}  // namespace tarnolite_doc::appearance
