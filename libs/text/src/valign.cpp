// Vertical alignment of lines inside area cells.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tarnolite/text/layout.hpp"

namespace tarnolite_text::layout {

namespace {

using namespace tarnolite_doc::text;

constexpr int MAX_ALIGN_PASSES = 8;

void translate(tarnolite_geom::BezPath& path, double dy) {
    tarnolite_geom::transform(path, tarnolite_geom::Affine::translate({0.0, dy}));
}

}  // namespace

std::vector<CellSpace> cell_space(std::span<const LineInfo> lines, std::span<const Region> regions) {
    std::vector<CellSpace> out(regions.size());
    std::vector<double> top(regions.size(), std::numeric_limits<double>::infinity());
    std::vector<double> bottom(regions.size(), -std::numeric_limits<double>::infinity());
    std::vector<bool> seen(regions.size(), false);
    std::vector<std::vector<double>> baselines(regions.size());
    for (const LineInfo& l : lines) {
        if (l.region >= regions.size()) continue;
        const std::size_t r = l.region;
        seen[r] = true;
        const double t = l.baseline - l.ascent, b = l.baseline + l.descent;
        if (!std::isnan(t)) top[r] = std::min(top[r], t);
        if (!std::isnan(b)) bottom[r] = std::max(bottom[r], b);
        auto& bl = baselines[r];
        if (std::none_of(bl.begin(), bl.end(), [&](double v) { return std::fabs(v - l.baseline) <= 1e-6; }))
            bl.push_back(l.baseline);
    }
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const Region& R = regions[r];
        out[r].lines = baselines[r].size();
        if (seen[r] && std::isfinite(top[r]) && std::isfinite(bottom[r])) {
            out[r].present = true;
            out[r].top = std::max(top[r] - (R.y0 + R.inset), 0.0);
            out[r].bottom = std::max((R.y1 - R.inset) - bottom[r], 0.0);
        }
    }
    return out;
}

void align_cells(Ctx& ctx, std::span<const std::pair<std::size_t, std::size_t>> paras, const TextObject& object,
                 std::vector<Region>& regions) {
    const VerticalAlign va = ctx.options.vertical_align;
    if (va == VerticalAlign::Top) return;
    const bool plain = std::all_of(regions.begin(), regions.end(), [](const Region& r) {
        return (r.is_rect || r.polygons->empty()) && r.cells->empty();
    });
    TextLayout& out = ctx.out;
    if (plain) {
        const auto S = cell_space(out.lines, regions);
        std::vector<double> delta(out.lines.size(), 0.0);
        std::vector<std::vector<double>> ranks(regions.size());
        for (std::size_t i = 0; i < out.lines.size(); ++i) {
            LineInfo& l = out.lines[i];
            if (l.region >= S.size() || !S[l.region].present) continue;
            const CellSpace& c = S[l.region];
            double d = 0.0;
            switch (va) {
                case VerticalAlign::Center: d = c.bottom * 0.5; break;
                case VerticalAlign::Bottom: d = c.bottom; break;
                case VerticalAlign::Justify: {
                    auto& rk = ranks[l.region];
                    std::size_t r = rk.size();
                    for (std::size_t k = 0; k < rk.size(); ++k)
                        if (std::fabs(rk[k] - l.baseline) <= 1e-6) {
                            r = k;
                            break;
                        }
                    if (r == rk.size()) rk.push_back(l.baseline);
                    if (c.lines > 1) d = c.bottom * double(r) / double(c.lines - 1);
                    break;
                }
                default: break;
            }
            delta[i] = d;
        }
        for (std::size_t i = 0; i < out.lines.size(); ++i) out.lines[i].baseline += delta[i];
        std::vector<double> glyph_delta(out.glyphs.size(), 0.0);
        for (std::size_t gi = 0; gi < out.glyphs.size(); ++gi) {
            auto& g = out.glyphs[gi];
            if (g.line >= delta.size() || delta[g.line] == 0.0) continue;
            const double d = delta[g.line];
            translate(g.outline, d);
            g.origin.y += d;
            g.transform.f += d;
            glyph_delta[gi] = d;
        }
        for (auto& ig : out.inlines) {
            if (ig.glyph >= glyph_delta.size() || glyph_delta[ig.glyph] == 0.0) continue;
            const double d = glyph_delta[ig.glyph];
            ig.bounds = {ig.bounds.x0, ig.bounds.y0 + d, ig.bounds.x1, ig.bounds.y1 + d};
            ig.transform.f += d;
        }
        return;
    }

    double damping = 1.0;
    for (int pass = 0; pass < MAX_ALIGN_PASSES; ++pass) {
        const auto S = cell_space(out.lines, regions);
        if (S.empty()) return;
        std::vector<std::pair<double, double>> saved;
        saved.reserve(regions.size());
        for (const Region& r : regions) saved.emplace_back(r.first_shift, r.line_gap);
        bool changed = false;
        for (std::size_t i = 0; i < regions.size(); ++i) {
            if (!S[i].present) continue;
            Region& R = regions[i];
            const double h = std::max(R.y1 - R.y0, 0.0);
            switch (va) {
                case VerticalAlign::Center: R.first_shift += (S[i].bottom - S[i].top) * 0.5 * damping; break;
                case VerticalAlign::Bottom: R.first_shift += S[i].bottom * damping; break;
                case VerticalAlign::Justify:
                    if (S[i].lines >= 2) R.line_gap += S[i].bottom * damping / double(S[i].lines - 1);
                    break;
                default: break;
            }
            R.first_shift = std::clamp(R.first_shift, 0.0, h);
            R.line_gap = std::clamp(R.line_gap, 0.0, h);
            if (std::fabs(R.first_shift - saved[i].first) > 0.25 || std::fabs(R.line_gap - saved[i].second) > 0.01)
                changed = true;
        }
        if (!changed) return;
        const std::size_t p = out.lines.empty() ? 0 : out.lines.back().byte_end;
        auto glyphs = std::move(out.glyphs);
        auto lines = std::move(out.lines);
        auto inlines = std::move(out.inlines);
        const bool overflow = out.overflow;
        out.glyphs.clear();
        out.lines.clear();
        out.inlines.clear();
        out.overflow = false;
        flow(ctx, paras, object, &regions);
        const std::size_t now = out.lines.empty() ? 0 : out.lines.back().byte_end;
        if (now >= p) continue;
        out.glyphs = std::move(glyphs);
        out.lines = std::move(lines);
        out.inlines = std::move(inlines);
        out.overflow = overflow;
        for (std::size_t i = 0; i < regions.size(); ++i) {
            regions[i].first_shift = saved[i].first;
            regions[i].line_gap = saved[i].second;
        }
        damping *= 0.5;
        if (damping < 0.1) return;
    }
}

}  // namespace tarnolite_text::layout
