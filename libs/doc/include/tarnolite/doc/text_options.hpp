// The options every text object carries whatever its kind: the area options
// (text grid, spacing, first baseline, vertical alignment and fitting of area
// type) and the two type-on-a-path settings. Plain values; the records hold
// what they are given, unbounded, and whoever sets text by them clamps.
//
// The lenient parsers read user input for the type commands: case folded for
// ASCII letters only, and (except the path alignment) spaces, hyphens and
// underscores dropped. The JSON readers stay strict (text_json.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace tarnolite_doc::text {

// "ascent", "capHeight", "xHeight", "leading", "fixed".
enum class FirstBaseline : std::uint8_t { Ascent, CapHeight, XHeight, Leading, Fixed };
// "top", "center", "bottom", "justify".
enum class VerticalAlign : std::uint8_t { Top, Center, Bottom, Justify };

// What happens to area text that does not fit its frame: "none",
// "autoHeight", or "shrinkText" down to `min_percent` of its size.
struct AreaFit {
    struct None {
        bool operator==(const None&) const = default;
    };
    struct AutoHeight {
        bool operator==(const AutoHeight&) const = default;
    };
    struct ShrinkText {
        // Stored as given; clamped where it is used (clamp_percent).
        double min_percent = 50.0;
        bool operator==(const ShrinkText&) const = default;
    };
    std::variant<None, AutoHeight, ShrinkText> value{None{}};
    bool operator==(const AreaFit&) const = default;

    // "none"/"off", "autoHeight"/"autoSize", "shrinkText"/"shrink"/
    // "shrinkTextToFit" after folding; a shrink takes `percent` clamped (50
    // when none is given), the other modes ignore it. None for other words.
    static std::optional<AreaFit> parse(std::string_view text, std::optional<double> percent = std::nullopt);
    // The shrink percentage honoured: 10 to 100, 50 for a value that is not finite.
    static double clamp_percent(double percent);
    // For a shrink, the smallest scale the text may take (0.1 to 1); none otherwise.
    static std::optional<double> min_scale(const AreaFit& fit);
};

// Rows and columns of area text bounded for whoever allocates by them.
struct AreaGrid {
    std::uint32_t rows = 1;
    std::uint32_t columns = 1;
    bool operator==(const AreaGrid&) const = default;
};
inline constexpr std::uint64_t MAX_AREA_GRID = 1000;

// The options of area type; every text object carries one, whatever its kind.
struct AreaOptions {
    // As read from files: any count, 0 included, so that files round-trip.
    // Use grid() before sizing anything by them.
    std::uint64_t rows = 1;
    std::uint64_t columns = 1;
    // Points.
    double gutter = 18.0;
    double inset = 0.0;
    FirstBaseline first_baseline = FirstBaseline::Ascent;
    double first_baseline_min = 0.0;
    VerticalAlign vertical_align = VerticalAlign::Top;
    AreaFit fit;
    bool operator==(const AreaOptions&) const = default;

    // `rows` and `columns` each limited to 1 … MAX_AREA_GRID.
    AreaGrid grid() const;
};

// "rainbow", "skew", "3dRibbon", "stairStep", "gravity".
enum class PathEffect : std::uint8_t { Rainbow, Skew, Ribbon3d, StairStep, Gravity };
// "ascender", "descender", "center", "baseline".
enum class PathAlign : std::uint8_t { Ascender, Descender, Center, Baseline };

// The effect named by user input: "3D Ribbon", "ribbon-3d", "stair_step"
// and "GRAVITY" are all accepted; a tab or a non-breaking space is not
// dropped and makes the word unknown.
std::optional<PathEffect> parse_path_effect(std::string_view text);
// The alignment named by user input, trimmed of white space at both ends and
// compared without regard to ASCII case; inner separators count ("base-line"
// and "centre" are unknown).
std::optional<PathAlign> parse_path_align(std::string_view text);

}  // namespace tarnolite_doc::text
