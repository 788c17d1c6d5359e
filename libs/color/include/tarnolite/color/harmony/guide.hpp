// The colour guide: for every colour of a harmony, a row of graded variations
// (tints to shades, warm to cool, or vivid to muted) around the colour itself,
// optionally snapped to the nearest colours of a swatch set by CIEDE2000.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tarnolite/color/color.hpp"
#include "tarnolite/color/harmony/harmony.hpp"

namespace tarnolite_color::harmony {

class Variation {
public:
    enum class Kind : std::uint8_t { TintsShades, WarmCool, VividMuted };
    using enum Kind;

    constexpr Variation() = default;
    constexpr Variation(Kind kind) : m_kind(kind) {}
    constexpr operator Kind() const { return m_kind; }

    // One of the ids, compared without regard to ASCII case only.
    static std::optional<Variation> parse(std::string_view text);
    // "tintsShades", "warmCool" or "vividMuted".
    std::string_view id() const;

private:
    Kind m_kind = Kind::TintsShades;
};

struct GuideOptions {
    // Variations on each side of a colour.
    std::uint32_t steps = 0;
    // How far the outermost variation goes, as a percentage.
    float amount = 0.0f;
    Variation variation{};
};

// One colour of a swatch set to snap to, with its Lab value as the active
// colour management computes it.
struct SwatchSetEntry {
    Color color{};
    Lab lab{};
};

// One variation of a colour, in the colour's model; step 0 is the colour itself.
Color variation(const Color& color, const GuideOptions& options, std::int32_t step);

struct Guide {
    // The harmony colours, base first.
    std::vector<Color> colors;
    // One row per colour: its variations from step -steps to +steps.
    std::vector<std::vector<Color>> grid;

    // Steps are clamped to 1..20 and the amount to 0..100.
    static Guide create(const Color& base, Harmony rule, const GuideOptions& options);
    // Every colour replaced by the nearest entry of the set (the first of
    // equally near ones); each harmony colour becomes its row's centre.
    static Guide limited(Guide guide, std::span<const SwatchSetEntry> set);
};

}  // namespace tarnolite_color::harmony
