#include "import/text/lines.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_svg::import::text {

namespace {

double effective_leading(const Cell& c) { return c.style.leading.value_or(1.2 * c.style.size); }

double half_away(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// The line that holds cell i: the last start at or before it.
std::size_t line_of(const Lines& lines, std::size_t i) {
    auto it = std::upper_bound(lines.starts.begin(), lines.starts.end(), i,
                               [](std::size_t v, const auto& s) { return v < s.first; });
    return it == lines.starts.begin() ? 0 : static_cast<std::size_t>(it - lines.starts.begin()) - 1;
}

}  // namespace

tarnolite_doc::text::Justify justify_of(double anchor) {
    using tarnolite_doc::text::Justify;
    if (anchor >= 1.0) return Justify::Right;
    if (anchor > 0.0) return Justify::Center;
    return Justify::Left;
}

Lines place_lines(std::vector<Cell>& cells, const std::vector<std::optional<double>>& x,
                  const std::vector<std::optional<double>>& y, const std::vector<double>& dx,
                  const std::vector<double>& dy) {
    Lines out;
    out.x0 = x[0].value_or(0.0) + dx[0];
    out.y0 = y[0].value_or(0.0) + dy[0];
    out.starts.emplace_back(0, out.x0);
    double running = out.y0;
    double baseline = out.y0;
    for (std::size_t i = 1; i < cells.size(); ++i) {
        if (y[i]) running = *y[i];
        const double leading = effective_leading(cells[i]);
        running += dy[i];
        if (x[i]) {
            const double d = running - baseline;
            if (std::isfinite(d) && d > 0.5 * leading) {
                double m = std::clamp(half_away(d / leading), 1.0, 10000.0);
                if (!(std::fabs(d / m - leading) <= 0.05 * leading)) m = 1.0;
                out.breaks.push_back(Break{i, static_cast<std::size_t>(m), d / m});
                out.starts.emplace_back(i, *x[i] + dx[i]);
                baseline = running;
                continue;
            }
            out.targets.emplace_back(i, *x[i] + dx[i]);
        } else {
            cells[i - 1].extra += dx[i];
        }
        cells[i].style.baseline_shift += baseline - running;
    }
    // Lines after the first keep the distance of their break.
    for (std::size_t k = 0; k < out.breaks.size(); ++k) {
        const Break& b = out.breaks[k];
        const std::size_t end = k + 1 < out.breaks.size() ? out.breaks[k + 1].index : cells.size();
        bool differs = false;
        for (std::size_t i = b.index; i < end; ++i) {
            if (std::fabs(effective_leading(cells[i]) - b.leading) > 0.01) differs = true;
        }
        if (differs) {
            for (std::size_t i = b.index; i < end; ++i) cells[i].style.leading = b.leading;
        }
    }
    return out;
}

void fit_positions(std::vector<Cell>& cells, Lines& lines, double anchor) {
    if (anchor > 0.0) {
        const Assembled a = assemble(cells, lines.breaks);
        const TextLayout laid = layout(with_runs(a.runs));
        const auto [starts, ends] = pens(laid.glyphs, a.offsets);
        std::vector<std::size_t> chunks;
        for (const auto& s : lines.starts) chunks.push_back(s.first);
        for (const auto& t : lines.targets) chunks.push_back(t.first);
        std::sort(chunks.begin(), chunks.end());
        auto width = [&](std::size_t s) {
            const auto it = std::upper_bound(chunks.begin(), chunks.end(), s);
            const std::size_t next = it == chunks.end() ? cells.size() : *it;
            if (!starts[s]) return 0.0;
            std::optional<double> far;
            for (std::size_t i = s; i < next; ++i) {
                if (ends[i] && (!far || *ends[i] > *far)) far = ends[i];
            }
            return far ? *far - *starts[s] : 0.0;
        };
        for (auto& s : lines.starts) s.second -= width(s.first) * anchor;
        for (auto& t : lines.targets) t.second -= width(t.first) * anchor + lines.starts[line_of(lines, t.first)].second;
        lines.x0 = lines.starts.front().second;
    } else {
        for (auto& t : lines.targets) t.second -= lines.starts[line_of(lines, t.first)].second;
    }
    for (int pass = 0; pass < 4; ++pass) {
        const Assembled a = assemble(cells, lines.breaks);
        const TextLayout laid = layout(with_runs(a.runs));
        const auto [starts, ends] = pens(laid.glyphs, a.offsets);
        (void)ends;
        double worst = 0.0;
        double correction = 0.0;
        std::optional<std::size_t> previous_line;
        for (const auto& [i, t] : lines.targets) {
            const std::size_t line = line_of(lines, i);
            if (previous_line != line) correction = 0.0;
            previous_line = line;
            const std::size_t s = lines.starts[line].first;
            if (!starts[i] || !starts[s]) continue;
            const double error = t - ((*starts[i] - *starts[s]) + correction);
            cells[i - 1].extra += error;
            correction += error;
            if (!std::isnan(error)) worst = std::max(worst, std::fabs(error));
        }
        if (worst < 0.01) break;
    }
}

std::vector<tarnolite_doc::text::ParaStyle> line_styles(const Lines& lines, const std::vector<double>& line_anchors,
                                                         double anchor) {
    using tarnolite_doc::text::Justify;
    bool same = true;
    for (double a : line_anchors) same = same && a == anchor;
    if (same) return {};
    std::vector<tarnolite_doc::text::ParaStyle> out;
    for (std::size_t k = 0; k < lines.starts.size(); ++k) {
        tarnolite_doc::text::ParaStyle p;
        const double a = k < line_anchors.size() ? line_anchors[k] : anchor;
        p.justify = justify_of(a);
        double d = lines.starts[k].second - lines.x0;
        if (!std::isfinite(d)) d = 0.0;
        if (p.justify == Justify::Right) {
            p.right_indent = -d;
        } else if (p.justify == Justify::Center) {
            if (d >= 0.0) {
                p.left_indent = 2.0 * d;
            } else {
                p.right_indent = -2.0 * d;
            }
        } else {
            p.left_indent = d;
        }
        const std::size_t repeat = k == 0 ? 1 : lines.breaks[k - 1].count;
        for (std::size_t r = 0; r < repeat; ++r) out.push_back(p);
    }
    return out;
}

}  // namespace tarnolite_svg::import::text
