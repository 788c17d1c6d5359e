#include "tarnolite/color/harmony/guide.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tarnolite/color/cms/lab.hpp"

namespace tarnolite_color::harmony {
namespace {

constexpr std::uint32_t MAX_STEPS = 20;

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The IEEE total order: -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
std::int32_t total_order_key(float v) {
    const auto bits = std::bit_cast<std::int32_t>(v);
    return bits < 0 ? bits ^ 0x7fffffff : bits;
}

bool total_less(float a, float b) { return total_order_key(a) < total_order_key(b); }

Rgb toward(const Rgb& from, const Rgb& target, float t) {
    return {from.r + t * (target.r - from.r), from.g + t * (target.g - from.g), from.b + t * (target.b - from.b)};
}

}  // namespace

std::optional<Variation> Variation::parse(std::string_view text) {
    for (const Kind kind : {Kind::TintsShades, Kind::WarmCool, Kind::VividMuted}) {
        const Variation v(kind);
        if (equals_ignoring_ascii_case(text, v.id())) return v;
    }
    return std::nullopt;
}

std::string_view Variation::id() const {
    switch (m_kind) {
        case Kind::TintsShades: return "tintsShades";
        case Kind::WarmCool: return "warmCool";
        case Kind::VividMuted: return "vividMuted";
    }
    return {};
}

Color variation(const Color& color, const GuideOptions& options, std::int32_t step) {
    if (step == 0) return color;
    // In float, so that the most negative step cannot overflow an absolute value.
    const float distance = std::fabs(static_cast<float>(step));
    const float reach = distance / static_cast<float>(std::max<std::uint32_t>(options.steps, 1));
    const float amount = std::clamp(options.amount, 0.0f, 100.0f);
    const float t = std::min(reach, 1.0f) * (amount * 0.8f / 100.0f + 0.1f);
    const bool positive = step > 0;

    Rgb out;
    switch (options.variation) {
        case Variation::TintsShades: {
            const Color target = positive ? Color::rgb(1.0f, 1.0f, 1.0f) : Color::rgb(0.0f, 0.0f, 0.0f);
            out = toward(color.to_rgb(), target.to_rgb(), t);
            break;
        }
        case Variation::WarmCool: {
            const Color target = positive ? Color::rgb(1.0f, 0.55f, 0.1f) : Color::rgb(0.2f, 0.45f, 1.0f);
            out = toward(color.to_rgb(), target.to_rgb(), 0.6f * t);
            break;
        }
        case Variation::VividMuted: {
            const Hsb hsb = color.to_hsb();
            const float s = positive ? hsb.s + t * (1.0f - hsb.s) : hsb.s * (1.0f - t);
            return Color::from_hsb(hsb.h, std::clamp(s, 0.0f, 1.0f), hsb.b).in_model(color.model());
        }
    }
    return Color(out).in_model(color.model());
}

Guide Guide::create(const Color& base, Harmony rule, const GuideOptions& options) {
    GuideOptions clamped = options;
    clamped.steps = std::clamp<std::uint32_t>(options.steps, 1, MAX_STEPS);
    clamped.amount = std::clamp(options.amount, 0.0f, 100.0f);
    const auto steps = static_cast<std::int32_t>(clamped.steps);

    Guide guide;
    guide.colors = rule.apply(base);
    guide.grid.reserve(guide.colors.size());
    for (const Color& color : guide.colors) {
        std::vector<Color> row;
        row.reserve(static_cast<std::size_t>(2 * steps + 1));
        for (std::int32_t step = -steps; step <= steps; ++step) row.push_back(variation(color, clamped, step));
        guide.grid.push_back(std::move(row));
    }
    return guide;
}

Guide Guide::limited(Guide guide, std::span<const SwatchSetEntry> set) {
    if (set.empty()) return guide;
    const std::size_t centre = guide.grid.empty() ? 0 : guide.grid.front().size() / 2;
    const std::size_t rows = std::min(guide.colors.size(), guide.grid.size());
    for (std::size_t i = 0; i < rows; ++i) {
        std::vector<Color>& row = guide.grid[i];
        for (Color& color : row) {
            if (set.size() == 1) {
                color = set.front().color;
                continue;
            }
            // Each colour takes its own handle on the active colour management.
            const Lab lab = color.to_lab();
            std::size_t best = 0;
            float best_difference = cms::lab::delta_e2000(set[0].lab, lab);
            for (std::size_t e = 1; e < set.size(); ++e) {
                const float difference = cms::lab::delta_e2000(set[e].lab, lab);
                if (total_less(difference, best_difference)) {
                    best = e;
                    best_difference = difference;
                }
            }
            color = set[best].color;
        }
        // A row shorter than the first has no centre to take.
        if (centre < row.size()) guide.colors[i] = row[centre];
    }
    return guide;
}

}  // namespace tarnolite_color::harmony
