#include "tarnolite/text/caret.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarnolite_text {

namespace {

using tarnolite_geom::Point;

double logical_x(const TextLayout& l, const PositionedGlyph& g) {
    return l.vertical ? l.logical_point(g.origin).x : g.origin.x;
}

Point to_object(const TextLayout& l, Point p) { return l.vertical ? l.transform * p : p; }

// The glyph of the line containing the byte, or else the one whose cluster
// ends last.
struct Pick {
    const PositionedGlyph* glyph = nullptr;
    bool contains = false;
    double fraction = 0.0;
};

Pick pick(const TextLayout& layout, const LineInfo& line, std::size_t byte) {
    Pick p;
    const std::size_t end = std::min(line.glyph_end, layout.glyphs.size());
    for (std::size_t i = line.glyph_start; i < end; ++i) {
        const auto& g = layout.glyphs[i];
        if (g.byte <= byte && byte < g.byte + g.byte_len) {
            p.glyph = &g;
            p.contains = true;
            const double len = g.byte_len == 0 ? 1.0 : double(g.byte_len);
            double f = byte == g.byte ? 0.0 : double(byte - g.byte) / len;
            if (g.rtl) f = 1.0 - f;
            p.fraction = f;
            return p;
        }
    }
    std::size_t best_end = 0;
    for (std::size_t i = line.glyph_start; i < end; ++i) {
        const auto& g = layout.glyphs[i];
        if (!p.glyph || g.byte + g.byte_len >= best_end) {
            p.glyph = &g;
            best_end = g.byte + g.byte_len;
        }
    }
    return p;
}

std::int64_t round_half_away(double v) { return std::int64_t(std::round(v)); }

}  // namespace

std::size_t line_of(const TextLayout& layout, std::size_t byte) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < layout.lines.size(); ++i)
        if (layout.lines[i].byte_start <= byte) found = i;
    return found;
}

CaretSegment caret_position(const TextLayout& layout, std::size_t byte) {
    if (layout.lines.empty()) return {{0, 0}, {0, 0}};
    const LineInfo& L = layout.lines[line_of(layout, byte)];
    Point base;
    double angle;
    const Pick p = pick(layout, L, byte);
    if (!p.glyph) {
        base = to_object(layout, {L.left, L.baseline});
        angle = layout.vertical ? std::numbers::pi / 2.0 : 0.0;
    } else {
        const auto& g = *p.glyph;
        angle = g.angle;
        const double c = std::cos(angle), s = std::sin(angle);
        const double k = p.contains ? p.fraction * g.advance : (g.rtl ? 0.0 : g.advance);
        base = {g.origin.x + k * c, g.origin.y + k * s};
    }
    const double s = std::sin(angle), c = std::cos(angle);
    const double A = L.ascent, D = L.descent;
    return {{base.x + s * A, base.y - c * A}, {base.x - s * D, base.y + c * D}};
}

double x_in_line(const TextLayout& layout, std::size_t line, std::size_t byte) {
    const LineInfo& L = layout.lines[line];
    const Pick p = pick(layout, L, byte);
    if (!p.glyph) return L.left;
    const double x = logical_x(layout, *p.glyph);
    if (p.contains) return x + p.fraction * p.glyph->advance;
    return p.glyph->rtl ? x : x + p.glyph->advance;
}

std::size_t byte_in_line(const TextLayout& layout, std::size_t line, double x) {
    if (line >= layout.lines.size()) return 0;
    const LineInfo& L = layout.lines[line];
    const std::size_t end = std::min(L.glyph_end, layout.glyphs.size());
    if (L.glyph_start >= end) return L.byte_start;
    std::size_t best = 0;
    double best_d = 0.0;
    bool have = false;
    for (std::size_t i = L.glyph_start; i < end; ++i) {
        const auto& g = layout.glyphs[i];
        const double lx = logical_x(layout, g);
        const double start_x = g.rtl ? lx + g.advance : lx;
        const double end_x = g.rtl ? lx : lx + g.advance;
        const double ds = std::fabs(start_x - x), de = std::fabs(end_x - x);
        if (!have) {
            best = g.byte;
            best_d = ds;
            have = true;
            if (de < best_d) {
                best = g.byte + g.byte_len;
                best_d = de;
            }
            continue;
        }
        if (ds < best_d) {
            best = g.byte;
            best_d = ds;
        }
        if (de < best_d) {
            best = g.byte + g.byte_len;
            best_d = de;
        }
    }
    return best;
}

std::size_t caret_vertical(const TextLayout& layout, std::size_t byte, std::int64_t delta, double x) {
    if (layout.lines.empty()) return byte;
    const std::int64_t target = std::int64_t(line_of(layout, byte)) + delta;
    if (target < 0) return layout.lines.front().byte_start;
    if (target >= std::int64_t(layout.lines.size())) return layout.lines.back().byte_end;
    return byte_in_line(layout, std::size_t(target), x);
}

std::size_t line_home(const TextLayout& layout, std::size_t byte) {
    if (layout.lines.empty()) return 0;
    return layout.lines[line_of(layout, byte)].byte_start;
}

std::size_t line_end(const TextLayout& layout, std::size_t line) {
    if (line >= layout.lines.size()) return 0;
    const LineInfo& L = layout.lines[line];
    const std::size_t end = std::min(L.glyph_end, layout.glyphs.size());
    const PositionedGlyph* last = nullptr;
    for (std::size_t i = L.glyph_start; i < end; ++i) {
        const auto& g = layout.glyphs[i];
        if (g.byte_len == 0) continue;
        if (!last || g.byte >= last->byte) last = &g;
    }
    if (!last) return L.byte_end;
    const bool wrapped = line + 1 < layout.lines.size() && layout.lines[line + 1].byte_start == L.byte_end;
    if (wrapped && last->byte + last->byte_len == L.byte_end) return last->byte;
    return L.byte_end;
}

std::size_t line_end_of(const TextLayout& layout, std::size_t byte) {
    if (layout.lines.empty()) return 0;
    return line_end(layout, line_of(layout, byte));
}

std::size_t caret_horizontal(const TextLayout& layout, std::size_t byte, bool rightward) {
    if (layout.lines.empty()) return byte;
    const std::size_t li = line_of(layout, byte);
    const LineInfo& L = layout.lines[li];
    auto caret_x = [&](std::size_t b) {
        const Point top = caret_position(layout, b).first;
        return layout.vertical ? layout.logical_point(top).x : top.x;
    };
    const double cur = caret_x(byte);
    std::vector<std::size_t> cands;
    const std::size_t end = std::min(L.glyph_end, layout.glyphs.size());
    for (std::size_t i = L.glyph_start; i < end; ++i) {
        cands.push_back(layout.glyphs[i].byte);
        cands.push_back(layout.glyphs[i].byte + layout.glyphs[i].byte_len);
    }
    std::sort(cands.begin(), cands.end());
    cands.erase(std::unique(cands.begin(), cands.end()), cands.end());
    std::optional<std::size_t> best;
    double best_d = 0.0;
    for (std::size_t c : cands) {
        const double x = caret_x(c);
        const double d = rightward ? x - cur : cur - x;
        if (!(d > 1e-6)) continue;
        if (!best || d < best_d) {
            best = c;
            best_d = d;
        }
    }
    if (best) return *best;
    if (rightward == L.rtl) {
        if (li > 0) return layout.lines[li - 1].byte_end;
    } else if (li + 1 < layout.lines.size()) {
        return layout.lines[li + 1].byte_start;
    }
    return byte;
}

std::vector<Quad> selection_quads(const TextLayout& layout, std::size_t a, std::size_t b) {
    std::vector<Quad> out;
    if (a == b) return out;
    const std::size_t lo = std::min(a, b), hi = std::max(a, b);
    if (layout.on_path) {
        if (layout.lines.empty()) return out;
        const double A = layout.lines.front().ascent, D = layout.lines.front().descent;
        for (const auto& g : layout.glyphs) {
            if (!(lo <= g.byte && g.byte < hi)) continue;
            const double s = std::sin(g.angle), c = std::cos(g.angle), w = g.advance;
            const double x = g.origin.x, y = g.origin.y;
            out.push_back({Point{x + s * A, y - c * A}, Point{x + c * w + s * A, y + s * w - c * A},
                           Point{x + c * w - s * D, y + s * w + c * D}, Point{x - s * D, y + c * D}});
        }
        return out;
    }
    auto rect = [&](double x0, double x1, double top, double bottom) {
        return Quad{to_object(layout, {x0, top}), to_object(layout, {x1, top}), to_object(layout, {x1, bottom}),
                    to_object(layout, {x0, bottom})};
    };
    const bool any_rtl = std::any_of(layout.glyphs.begin(), layout.glyphs.end(), [](const auto& g) { return g.rtl; });
    if (any_rtl) {
        for (const auto& g : layout.glyphs) {
            if (!(g.byte < hi && lo < g.byte + g.byte_len) || g.line >= layout.lines.size()) continue;
            const LineInfo& L = layout.lines[g.line];
            const double x = logical_x(layout, g);
            out.push_back(rect(x, x + g.advance, L.baseline - L.ascent, L.baseline + L.descent));
        }
        return out;
    }
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const LineInfo& L = layout.lines[i];
        if (!(L.byte_start <= hi && L.byte_end >= lo)) continue;
        if (L.byte_start < lo && L.byte_end == lo && i + 1 < layout.lines.size() &&
            layout.lines[i + 1].byte_start == lo)
            continue;
        const double left = L.byte_start < lo ? x_in_line(layout, i, lo)
                                              : std::min(L.left, x_in_line(layout, i, L.byte_start));
        double right;
        if (L.byte_end < hi) {
            double edge = L.right;
            const std::size_t end = std::min(L.glyph_end, layout.glyphs.size());
            if (end > L.glyph_start) {
                const auto& g = layout.glyphs[end - 1];
                edge = std::max(edge, logical_x(layout, g) + g.advance);
            }
            right = edge + (L.ascent + L.descent) * 0.25;
        } else {
            right = x_in_line(layout, i, std::min(L.byte_end, hi));
        }
        if (!(right - left > 1e-9)) continue;
        out.push_back(rect(left, right, L.baseline - L.ascent, L.baseline + L.descent));
    }
    return out;
}

std::size_t hit_byte(const TextLayout& layout, double x, double y) {
    if (layout.on_path) {
        if (layout.glyphs.empty()) return layout.lines.empty() ? 0 : layout.lines.front().byte_start;
        const PositionedGlyph* best = nullptr;
        double best_d = 0.0;
        for (const auto& g : layout.glyphs) {
            const double c = std::cos(g.angle), s = std::sin(g.angle);
            const double cx = g.origin.x + g.advance / 2.0 * c, cy = g.origin.y + g.advance / 2.0 * s;
            const double d = (cx - x) * (cx - x) + (cy - y) * (cy - y);
            if (!best || d < best_d) {
                best = &g;
                best_d = d;
            }
        }
        const double c = std::cos(best->angle), s = std::sin(best->angle);
        const double t = (x - best->origin.x) * c + (y - best->origin.y) * s;
        return (t < best->advance / 2.0) == best->rtl ? best->byte + best->byte_len : best->byte;
    }
    const Point p = layout.logical_point({x, y});
    if (layout.lines.empty()) return 0;
    std::size_t chosen = 0;
    std::int64_t best_v = 0;
    double best_h = 0.0;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const LineInfo& L = layout.lines[i];
        const double top = L.baseline - L.ascent, bottom = L.baseline + L.descent;
        const double dv = p.y < top ? top - p.y : p.y > bottom ? p.y - bottom : 0.0;
        const double lx = std::min(L.span_left, L.left), rx = std::max(L.right, L.span_right);
        const double dh = p.x < lx ? lx - p.x : p.x > rx ? p.x - rx : 0.0;
        const std::int64_t v = round_half_away(dv * 100.0);
        if (i == 0 || v < best_v || (v == best_v && dh < best_h)) {
            chosen = i;
            best_v = v;
            best_h = dh;
        }
    }
    return byte_in_line(layout, chosen, p.x);
}

}  // namespace tarnolite_text
