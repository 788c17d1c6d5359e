// The every-line composer: chooses all line breaks of a paragraph at once by
// minimising total demerits over the paragraph (total fit), instead of filling
// lines one by one.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "tarnolite/doc/para_style.hpp"
#include "tarnolite/text/shape.hpp"

namespace tarnolite_text::composer {

struct Breakpoint {
    // The glyph that starts the next line.
    std::size_t index = 0;
    // Above 0 when breaking here inserts a hyphen this wide.
    double hyphen_width = 0.0;
};

struct ComposeParams {
    double tolerance = 1.0;
    // Lines numbered at or beyond this all have the last width.
    std::size_t distinct_widths = 0;
    bool justify_last = false;
    bool ragged = false;
};

struct SqueezeContext {
    bool rtl = false;
    tarnolite_doc::text::Mojikumi mojikumi = tarnolite_doc::text::Mojikumi::None;
};

// Demerits of the composer.
inline constexpr double HYPHEN_PENALTY_JUSTIFIED = 2500.0;
inline constexpr double HYPHEN_PENALTY_RAGGED = 625.0;
inline constexpr double FITNESS_PENALTY_JUSTIFIED = 10000.0;
inline constexpr double FITNESS_PENALTY_RAGGED = 1000.0;
inline constexpr double CONSECUTIVE_HYPHEN_PENALTY = 3000.0;
inline constexpr std::size_t MAX_ACTIVE = 4096;

using LineEnds = std::vector<std::pair<std::size_t, bool>>;

// The line ends (glyph index, hyphenated) or nothing when no acceptable set
// of breaks exists. `candidates` are sorted by index without duplicates.
std::optional<LineEnds> compose(std::span<const shape::SGlyph> glyphs, std::span<const double> widths,
                                double last_width, const SqueezeContext& squeeze,
                                std::span<const Breakpoint> candidates, const ComposeParams& params);

}  // namespace tarnolite_text::composer
