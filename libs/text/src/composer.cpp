#include "tarnolite/text/composer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tarnolite/text/japanese.hpp"
#include "text_classes.hpp"

namespace tarnolite_text::composer {

namespace {

struct Node {
    std::size_t position = 0;
    std::size_t line = 0;
    double total = 0.0;
    int fitness = 1;
    bool hyphenated = false;
    std::int64_t prev = -1;
};

struct Candidate {
    std::size_t line;
    int fitness;
    double total;
    std::size_t from;
};

int total_cmp(double a, double b) {
    // The total order of doubles (NaN last).
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) - std::isnan(b);
    return (a > b) - (a < b);
}

}  // namespace

std::optional<LineEnds> compose(std::span<const shape::SGlyph> glyphs, std::span<const double> widths,
                                double last_width, const SqueezeContext& squeeze,
                                std::span<const Breakpoint> candidates, const ComposeParams& params) {
    const std::size_t n = glyphs.size();
    if (n == 0) return LineEnds{};
    std::vector<double> width(n + 1, 0.0), space(n + 1, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        width[j + 1] = width[j] + glyphs[j].advance;
        space[j + 1] = space[j] + (classes::is_whitespace(glyphs[j]) ? glyphs[j].advance : 0.0);
    }
    if (!std::isfinite(width[n])) return std::nullopt;

    std::vector<Breakpoint> breaks;
    for (const Breakpoint& b : candidates)
        if (b.index > 0 && b.index < n) breaks.push_back(b);
    breaks.push_back({n, 0.0});

    const double hyphen_penalty = params.ragged ? HYPHEN_PENALTY_RAGGED : HYPHEN_PENALTY_JUSTIFIED;
    const double fitness_penalty = params.ragged ? FITNESS_PENALTY_RAGGED : FITNESS_PENALTY_JUSTIFIED;

    std::vector<Node> nodes{Node{}};
    std::vector<std::size_t> active{0};
    std::vector<Candidate> found;
    std::vector<std::size_t> survivors;

    for (const Breakpoint& b : breaks) {
        const bool final_break = b.index == n;
        found.clear();
        survivors.clear();
        for (const std::size_t a : active) {
            const Node& from = nodes[a];
            const std::size_t s = from.position;
            std::size_t e = b.index;
            while (e > s && classes::is_whitespace(glyphs[e - 1])) --e;
            double q = 0.0;
            if (s > 0 && !squeeze.rtl && squeeze.mojikumi == tarnolite_doc::text::Mojikumi::LineEndHalf &&
                s < n && glyphs[s].lead_trim == 0.0)
                q = layout::punct_half(glyphs[s], false).value_or(0.0);
            const double L = width[e] - width[s] - q + b.hyphen_width;
            const double A = from.line < widths.size() ? widths[from.line] : last_width;
            double r = 0.0;
            if (params.ragged) {
                if (L > A + 0.000001) continue;
                if (final_break && !params.justify_last)
                    r = std::max((A / 3.0 - L) / std::max(A / 3.0, 1.0), 0.0);
                else
                    r = std::max(A - L, 0.0) / std::max(A / 6.0, 1.0);
            } else {
                const double S = space[e] - space[s];
                if (L > A) {
                    if (S <= 0.0) continue;
                    r = (A - L) / (0.2 * S);
                    if (r < -1.0) continue;
                } else if (L == A) {
                    r = 0.0;
                } else if (final_break && !params.justify_last) {
                    r = 0.0;
                } else if (S > 0.0) {
                    r = (A - L) / (0.5 * S);
                } else {
                    r = std::numeric_limits<double>::infinity();
                }
            }
            survivors.push_back(a);

            bool accepted;
            if (!final_break) accepted = r <= params.tolerance;
            else if (params.ragged) accepted = true;
            else accepted = r <= params.tolerance || (params.justify_last && std::isinf(r));
            if (!accepted) continue;

            double demerits;
            if (std::isinf(r) || std::isnan(r)) {
                demerits = 1.002001e8;
            } else {
                const double badness = std::min(100.0 * std::fabs(r) * std::fabs(r) * std::fabs(r), 10000.0);
                demerits = (badness + 10.0) * (badness + 10.0);
            }
            if (b.hyphen_width > 0.0) {
                demerits += hyphen_penalty;
                if (from.hyphenated) demerits += CONSECUTIVE_HYPHEN_PENALTY;
            }
            int fitness;
            if (!params.ragged) fitness = r < -0.5 ? 0 : r <= 0.5 ? 1 : r <= 1.0 ? 2 : 3;
            else if (final_break) fitness = from.fitness;
            else fitness = r < 0.15 ? 0 : r <= 0.4 ? 1 : r <= 0.75 ? 2 : 3;
            if (from.prev >= 0 && std::abs(from.fitness - fitness) > 1) demerits += fitness_penalty;
            const double total = demerits + from.total;
            const std::size_t line = std::min(params.distinct_widths, from.line + 1);
            auto it = std::find_if(found.begin(), found.end(),
                                   [&](const Candidate& c) { return c.line == line && c.fitness == fitness; });
            if (it == found.end()) found.push_back({line, fitness, total, a});
            else if (total < it->total) {
                it->total = total;
                it->from = a;
            }
        }
        active.swap(survivors);
        for (const Candidate& c : found) {
            nodes.push_back({b.index, c.line, c.total, c.fitness, b.hyphen_width > 0.0, std::int64_t(c.from)});
            active.push_back(nodes.size() - 1);
        }
        if (active.size() > MAX_ACTIVE) return std::nullopt;
    }

    if (nodes.size() <= 1) return std::nullopt;
    std::int64_t best = -1;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i].position != n || nodes[i].prev < 0) continue;
        if (best < 0 || total_cmp(nodes[i].total, nodes[std::size_t(best)].total) < 0) best = std::int64_t(i);
    }
    if (best < 0) return std::nullopt;
    LineEnds out;
    for (std::int64_t at = best; at > 0; at = nodes[std::size_t(at)].prev) {
        if (out.size() > n + 1) return std::nullopt;
        out.emplace_back(nodes[std::size_t(at)].position, nodes[std::size_t(at)].hyphenated);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace tarnolite_text::composer
