// Line metrics, line placement and glyph emission.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/japanese.hpp"
#include "tarnolite/text/layout.hpp"

namespace tarnolite_text::layout {

namespace {

using tarnolite_geom::Affine;
using tarnolite_geom::Point;

// Band steps tried in one region before it is given up, for frames whose
// spans change with the height (shaped frames, wrapped text). A plain
// rectangle without wrap shapes has the same spans at every height and is
// given up at once.
constexpr std::size_t MAX_BAND_STEPS = 100'000;

double keep_number(double current, double v) {
    if (std::isnan(v)) return current;
    if (std::isnan(current)) return v;
    return std::max(current, v);
}

int total_cmp(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) - std::isnan(b);
    return (a > b) - (a < b);
}

bool empty_outline_char(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD; }

}  // namespace

std::optional<Metrics> Metrics::max(std::span<const shape::SGlyph> glyphs) {
    if (glyphs.empty()) return std::nullopt;
    const auto em_top = [](const shape::SGlyph& g) {
        if (!g.face) return std::numeric_limits<double>::quiet_NaN();
        return (g.face->ideographic_centre() + 0.5) * g.face->units_per_em * g.scale_y;
    };
    const shape::SGlyph& f = glyphs.front();
    Metrics m{f.ascent, f.descent, f.leading, f.cap_height, f.x_height, em_top(f)};
    for (const auto& g : glyphs.subspan(1)) {
        m.ascent = keep_number(m.ascent, g.ascent);
        m.descent = keep_number(m.descent, g.descent);
        m.leading = keep_number(m.leading, g.leading);
        m.cap_height = keep_number(m.cap_height, g.cap_height);
        m.x_height = keep_number(m.x_height, g.x_height);
        m.em_top = keep_number(m.em_top, em_top(g));
    }
    return m;
}

void Pen::next_region() {
    ++region;
    started = false;
    pending = 0.0;
    slots.clear();
}

Slot Pen::place(const Metrics& m, double left_indent, double right_indent) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    const double step = std::max(m.leading, 1.0);
    const double min_width = std::max(m.ascent, 1.0);
    auto usable = [&](double x0, double x1) { return (x1 - x0) - left_indent - right_indent > min_width; };

    if (!regions) {
        double y = 0.0;
        if (started) y = (em_box_top && em_line) ? *em_line + m.em_top : baseline + m.leading;
        if (started) y += pending;
        return {y, -INF, INF, Slot::Kind::NewLine};
    }
    if (!slots.empty()) {
        const auto [y, x0, x1] = slots.front();
        slots.erase(slots.begin());
        return {y, x0, x1, Slot::Kind::Further};
    }
    while (region < regions->size()) {
        const Region& R = (*regions)[region];
        double y;
        if (started) {
            y = (em_box_top && em_line) ? *em_line + m.em_top : baseline + m.leading;
            y += pending + R.line_gap;
        } else {
            double v;
            if (em_box_top) {
                v = m.em_top;
            } else {
                switch (first_baseline) {
                    case tarnolite_doc::text::FirstBaseline::Ascent: v = m.ascent; break;
                    case tarnolite_doc::text::FirstBaseline::CapHeight: v = m.cap_height; break;
                    case tarnolite_doc::text::FirstBaseline::XHeight: v = m.x_height; break;
                    case tarnolite_doc::text::FirstBaseline::Leading: v = m.leading; break;
                    default: v = 0.0; break;
                }
            }
            y = R.y0 + R.inset + R.first_shift + (std::isnan(first_baseline_min) ? v : std::max(v, first_baseline_min));
        }
        const bool constant_spans = (R.polygons->empty() || R.is_rect) && R.cells->empty();
        bool placed = false;
        for (std::size_t steps = 0;; ++steps) {
            if (!(y + m.descent <= R.y1 - R.inset + 0.01)) break;
            const auto spans = R.spans(y - m.ascent, y + m.descent);
            if (!R.cells->empty()) {
                std::vector<Interval> ok;
                for (const auto& s : spans)
                    if (usable(s.first, s.second)) ok.push_back(s);
                if (!ok.empty()) {
                    slots.clear();
                    for (std::size_t k = 1; k < ok.size(); ++k) slots.emplace_back(y, ok[k].first, ok[k].second);
                    return {y, ok.front().first, ok.front().second, Slot::Kind::NewLine};
                }
            } else if (!spans.empty()) {
                const Interval* widest = &spans.front();
                for (const auto& s : spans)
                    if (total_cmp(s.second - s.first, widest->second - widest->first) >= 0) widest = &s;
                if (usable(widest->first, widest->second)) return {y, widest->first, widest->second, Slot::Kind::NewLine};
            }
            if (constant_spans || steps >= MAX_BAND_STEPS) break;
            y += step;
        }
        (void)placed;
        next_region();
    }
    return {0.0, 0.0, 0.0, Slot::Kind::NoRoom};
}

void Ctx::emit(const shape::SGlyph& g, const Affine& T, double x, double y, double angle, double advance,
               std::uint32_t line) {
    const bool upright = vertical && !on_path && !g.tcy && stands_upright(g);
    const double t = upright ? 0.0 : g.lead_trim;
    Affine L;
    if (g.inline_art) {
        L = g.inline_art->transform;
        L.e -= t;
        L.f -= g.baseline_shift;
    } else {
        const double th = -g.rotation * std::numbers::pi / 180.0;
        const double co = std::cos(th), si = std::sin(th);
        const Affine R{co, si, -si, co, 0.0, 0.0};
        L = R * Affine{g.scale_x, 0.0, 0.0, g.scale_y, g.offset_x - t, g.offset_y - g.baseline_shift};
    }
    const Affine G = T * L;
    Affine F = G;
    if (vertical && on_path) {
        F = Affine{0.0, 1.0, -1.0, 0.0, x + y, y - x} * G;
    } else if (vertical && g.tcy) {
        const double em = style_at(g.cluster).size;
        const double c = g.face ? g.face->ideographic_centre() : 0.38;
        const auto& p = *g.tcy;
        const Point C{x - p.back + em * 0.5, y - c * em};
        F = Affine{0.0, -p.squeeze, 1.0, 0.0, C.x - C.y, C.y + p.squeeze * (x - p.shift + p.width * 0.5)} * G;
    } else if (upright && g.face) {
        const fontdb::FontFace& face = *g.face;
        const auto vg = face.vertical_glyph(g.glyph_id);
        double l;
        if (g.advance > 0.0) {
            l = vg ? vg->advance * g.scale_y
                   : std::max(face.advance(g.glyph_id) * g.scale_x, face.units_per_em * g.scale_x);
        } else {
            l = advance;
        }
        const double h = vg ? vg->origin_y * g.scale_y - l * 0.5 : 0.38 * style_at(g.cluster).size;
        const Point C{x + l * 0.5, y - h};
        F = Affine{0.0, -1.0, 1.0, 0.0, C.x - C.y - g.lead_trim, C.y + C.x} * G;
    }

    PositionedGlyph pg;
    if (!g.inline_art && g.face && !empty_outline_char(g.ch)) {
        const auto source = db.outline(*g.face, g.glyph_id);
        if (source && !source->empty()) {
            pg.outline.reserve(source->size());
            for (const auto& el : *source) pg.outline.push_back(tarnolite_geom::transformed(el, F));
        }
    }
    if (g.inline_art && g.inline_art->fitted) {
        InlineGlyph ig;
        ig.bounds = F.transform_rect_bbox(g.inline_art->bounds);
        ig.transform = F;
        ig.run = std::uint32_t(g.run);
        ig.byte = g.cluster;
        ig.glyph = out.glyphs.size();
        out.inlines.push_back(ig);
    }
    pg.run = std::uint32_t(g.run);
    pg.byte = g.cluster;
    pg.origin = {x, y};
    pg.advance = advance;
    pg.byte_len = g.cluster_len;
    pg.angle = angle;
    pg.line = line;
    pg.transform = F;
    pg.face = g.face ? g.face->id : 0;
    pg.glyph_id = g.glyph_id;
    pg.rtl = (g.level & 1) != 0 && !vertical;
    out.glyphs.push_back(std::move(pg));
}

std::vector<Decoration> decorations(const TextLayout& layout, fontdb::FontDb& db,
                                    const tarnolite_doc::text::TextObject& object) {
    std::vector<Decoration> out;
    if (layout.vertical || layout.on_path) return out;
    const auto& glyphs = layout.glyphs;
    for (std::size_t i = 0; i < glyphs.size();) {
        std::size_t j = i + 1;
        while (j < glyphs.size() && glyphs[j].run == glyphs[i].run && glyphs[j].line == glyphs[i].line) ++j;
        const std::uint32_t run = glyphs[i].run;
        if (run < object.runs.size()) {
            const auto& style = object.runs[run].style;
            if (style.underline || style.strikethrough) {
                if (const auto face = db.face_by_id(glyphs[i].face)) {
                    double x0 = std::numeric_limits<double>::infinity(), x1 = -x0;
                    for (std::size_t k = i; k < j; ++k) {
                        const double a = glyphs[k].origin.x, b = a + glyphs[k].advance;
                        x0 = std::min({x0, a, b});
                        x1 = std::max({x1, a, b});
                    }
                    const double d = glyphs[i].transform.d, f = glyphs[i].transform.f;
                    auto band = [&](const fontdb::Decoration& dec) {
                        const double top = f - dec.first * d, bottom = f + (dec.second - dec.first) * d;
                        const double h = bottom - top;
                        const double w = x1 - x0;
                        if (!(w > 0.0 && std::isfinite(w) && h > 0.0 && std::isfinite(h))) return;
                        tarnolite_geom::BezPath p{tarnolite_geom::MoveTo{{x0, top}}, tarnolite_geom::LineTo{{x1, top}},
                                                  tarnolite_geom::LineTo{{x1, bottom}},
                                                  tarnolite_geom::LineTo{{x0, bottom}}, tarnolite_geom::ClosePath{}};
                        out.emplace_back(run, std::move(p));
                    };
                    if (style.underline) band(face->underline);
                    if (style.strikethrough) band(face->strikeout);
                }
            }
        }
        i = j;
    }
    return out;
}

}  // namespace tarnolite_text::layout
