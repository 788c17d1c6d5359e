// Paragraph shaping: style spans, inline art, a face for every character
// (with fallback faces), segments, logical order and the vertical-text
// adjustments.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "cmap.hpp"
#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/japanese.hpp"
#include "tarnolite/text/layout.hpp"
#include "unicode.hpp"

namespace tarnolite_text::layout {

namespace {

using tarnolite_doc::text::CharStyle;
using tarnolite_doc::text::InlineArt;

constexpr std::string_view OBJECT_REPLACEMENT = "\xEF\xBF\xBC";
// Records reserved up front; a longer paragraph grows its list as it goes.
constexpr std::size_t RESERVE_LIMIT = 4096;

struct Span {
    const CharStyle* style;
    std::size_t start, end;
    std::size_t first_run, run_end;
    const InlineArt* art;
};

double safe_shift(const InlineArt& art) {
    if (!std::isfinite(art.baseline_shift)) return 0.0;
    return std::clamp(art.baseline_shift, -100000.0, 100000.0);
}

std::optional<fontdb::cmap::Choice> open_cmap(const fontdb::FontFace& face, bool& opened) {
    auto f = sfnt::Face::open(face.bytes(), face.index);
    opened = f.has_value();
    if (!f) return std::nullopt;
    auto t = f->table(sfnt::tag("cmap"));
    if (!t || t->size() < 4) return std::nullopt;
    return fontdb::cmap::choose(*t);
}

void inline_glyph(Ctx& ctx, const Span& span, std::uint8_t level, std::vector<shape::SGlyph>& out) {
    const CharStyle& style = *span.style;
    fontdb::FontFacePtr face = ctx.face_of(style);
    if (!face) face = ctx.db.fallback_for(U'a', 0);
    if (!face) return;
    const InlineArt& art = *span.art;
    const double size = std::isfinite(style.size) ? std::max(style.size, 0.0) : 0.0;
    const double vs = std::isfinite(style.v_scale) ? style.v_scale / 100.0 : 1.0;
    const double u = size / face->units_per_em;
    const double cap = face->cap_height * u * vs;
    const double k = std::isfinite(art.scale) && art.scale > 0.0 ? std::min(art.scale, 100.0) : 1.0;
    const double I = size * k;
    const double J = cap * 0.5 + safe_shift(art);
    shape::InlinePlacement place;
    double P = I;
    if (art.symbol_bounds) {
        const auto& b = *art.symbol_bounds;
        const double h = b.y1 - b.y0, w = b.x1 - b.x0;
        if (h > 1e-9 && std::isfinite(h) && std::isfinite(w) && I > 0.0) {
            const double Q = I / h;
            place.fitted = true;
            place.bounds = b;
            place.transform = {Q, 0.0, 0.0, Q, -Q * b.x0, -J - Q * (b.y0 + b.y1) / 2.0};
            P = w * Q;
        }
    }
    shape::SGlyph g;
    g.inline_art = place;
    g.face = face;
    double advance = P + (std::isfinite(style.tracking) ? size * style.tracking / 1000.0 : 0.0);
    g.advance = std::isfinite(advance) ? advance : 0.0;
    g.scale_x = g.scale_y = u * vs;
    g.baseline_shift = std::isfinite(style.baseline_shift) ? style.baseline_shift : 0.0;
    const double fa = face->ascent * u * vs, fd = face->descent * u * vs;
    const double ia = I / 2.0 + J, id = I / 2.0 - J;
    g.ascent = std::isnan(ia) ? fa : std::max(fa, ia);
    g.descent = std::isnan(id) ? fd : std::max(fd, id);
    g.leading = style.leading ? *style.leading : style.size * 1.2;
    g.cap_height = cap;
    g.x_height = face->x_height * u * vs;
    g.cluster = span.start;
    g.cluster_len = std::max<std::size_t>(span.end - span.start, 1);
    g.run = span.first_run;
    g.ch = unicode::decode(ctx.text, span.start).first;
    g.glyph_id = 0;
    g.level = level;
    out.push_back(std::move(g));
}

}  // namespace

Ctx::Ctx(fontdb::FontDb& database, const tarnolite_doc::text::TextObject& object, LayoutOptions opts)
    : db(database), options(std::move(opts)) {
    vertical = object.vertical;
    on_path = std::holds_alternative<tarnolite_doc::text::TextKind::OnPath>(object.kind.value);
    std::size_t total = 0;
    for (const auto& r : object.runs) total += r.text.size();
    text.reserve(total);
    runs.reserve(object.runs.size());
    inlines.reserve(object.runs.size());
    for (const auto& r : object.runs) {
        const std::size_t start = text.size();
        text += r.text;
        runs.push_back({start, text.size(), &r});
        inlines.push_back(r.inline_art && r.text == OBJECT_REPLACEMENT ? &*r.inline_art : nullptr);
    }
}

const CharStyle& Ctx::style_at(std::size_t t) const {
    if (runs.empty()) return style;
    // Runs are consecutive: the first whose end lies past b holds b.
    auto containing = [&](std::size_t b) -> const RunRef* {
        auto it = std::upper_bound(runs.begin(), runs.end(), b, [](std::size_t v, const RunRef& r) { return v < r.end; });
        return it != runs.end() && it->start <= b ? &*it : nullptr;
    };
    if (const RunRef* r = containing(t)) return r->run->style;
    if (t > 0)
        if (const RunRef* r = containing(t - 1)) return r->run->style;
    return runs.front().run->style;
}

fontdb::FontFacePtr Ctx::face_of(const CharStyle& s) {
    auto key = std::tuple{s.font_family, s.font_style, s.font_version};
    auto it = m_faces.find(key);
    if (it != m_faces.end()) return it->second;
    auto face = db.face_version(s.font_family, s.font_style, s.font_version);
    m_faces.emplace(std::move(key), face);
    return face;
}

void shape_range(Ctx& ctx, std::size_t start, std::size_t end, const BidiAnalysis* analysis,
                 std::vector<shape::SGlyph>& out) {
    const std::string_view text = ctx.text;
    auto level_of = [&](std::size_t t) -> std::uint8_t {
        return analysis && t >= start ? analysis->level_at(t - start) : 0;
    };

    std::vector<Span> spans;
    for (std::size_t i = 0; i < ctx.runs.size(); ++i) {
        const RunRef& r = ctx.runs[i];
        const std::size_t lo = std::max(r.start, start), hi = std::min(r.end, end);
        if (!(lo < hi) || !unicode::is_boundary(text, lo) || !unicode::is_boundary(text, hi)) continue;
        const InlineArt* art = ctx.inlines[i];
        if (!art && !spans.empty() && !spans.back().art && spans.back().end == lo &&
            *spans.back().style == r.run->style) {
            spans.back().end = hi;
            spans.back().run_end = i + 1;
        } else {
            spans.push_back({&r.run->style, lo, hi, i, i + 1, art});
        }
    }

    for (const Span& span : spans) {
        const std::size_t first_glyph = out.size();
        if (span.art) {
            inline_glyph(ctx, span, level_of(span.start), out);
            continue;
        }
        const CharStyle& style = *span.style;
        const fontdb::FontFacePtr primary = ctx.face_of(style);
        if (!primary) continue;
        bool opened = false;
        const auto cmap = open_cmap(*primary, opened);
        const bool lower_on = style.small_caps.has_value() && !style.all_caps;
        std::unordered_map<char32_t, fontdb::FontFacePtr> fallback;

        shape::ShapeSegment seg{span.start, span.start, span.first_run, &style, primary, level_of(span.start), false};
        int seg_script = -1;
        auto flush = [&](std::size_t at) {
            seg.end = at;
            if (seg.end > seg.start)
                shape::shape_segment(text, start, end, seg, ctx.options.features, out);
        };
        for (std::size_t t = span.start; t < span.end;) {
            const auto [c, len] = unicode::decode(text, t);
            fontdb::FontFacePtr face;
            if (!opened || c <= 0x20 || (c >= 0x7F && c <= 0x9F) || unicode::is_white_space(c)) {
                face = primary;
            } else if (cmap && fontdb::cmap::glyph_of(*cmap, c) != 0) {
                face = primary;
            } else if (auto it = fallback.find(c); it != fallback.end()) {
                face = it->second;
            } else {
                face = ctx.db.fallback_for(c, primary->id);
                if (!face) face = primary;
                fallback.emplace(c, face);
            }
            const bool lower = lower_on && unicode::is_lowercase(c);
            const int script = unicode::script_of(c);
            const std::uint8_t level = level_of(t);
            const bool joins = face->id == seg.face->id && lower == seg.lower && level == seg.level &&
                               (script < 0 || seg_script < 0 || script == seg_script);
            const bool never_starts = unicode::is_mark(c) || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
            if (!joins && !never_starts) {
                flush(t);
                seg = {t, t, span.first_run, &style, face, level, lower};
            }
            if (script >= 0) seg_script = script;
            t += len;
        }
        flush(span.end);

        if (span.run_end - span.first_run > 1 && span.run_end <= ctx.runs.size()) {
            for (std::size_t k = first_glyph; k < out.size(); ++k) {
                const std::size_t cl = out[k].cluster;
                auto it = std::upper_bound(ctx.runs.begin() + std::ptrdiff_t(span.first_run),
                                           ctx.runs.begin() + std::ptrdiff_t(span.run_end), cl,
                                           [](std::size_t v, const RunRef& r) { return v < r.end; });
                if (it != ctx.runs.begin() + std::ptrdiff_t(span.run_end) && it->start <= cl)
                    out[k].run = std::size_t(it - ctx.runs.begin());
                else
                    out[k].run = span.first_run;
            }
        }
    }

    if (analysis && analysis->any_odd() && out.size() >= 2)
        std::stable_sort(out.begin(), out.end(),
                         [](const shape::SGlyph& a, const shape::SGlyph& b) { return a.cluster < b.cluster; });
}

std::vector<shape::SGlyph> Ctx::shape_para(std::size_t start, std::size_t end, const BidiAnalysis* analysis) {
    std::vector<shape::SGlyph> out;
    if (start > end || end > text.size() || !unicode::is_boundary(text, start) || !unicode::is_boundary(text, end))
        return out;
    out.reserve(std::min(end - start, RESERVE_LIMIT));
    shape_range(*this, start, end, analysis, out);
    if (!vertical) return out;

    // Two- and three-digit numbers set horizontally in one em.
    for (std::size_t i = 0; i < out.size();) {
        auto digit = [&](std::size_t k) { return out[k].ch >= '0' && out[k].ch <= '9'; };
        if (!digit(i)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < out.size() && digit(j)) ++j;
        const std::size_t n = j - i;
        if (n == 2 || n == 3) {
            const double em = style_at(out[i].cluster).size;
            double total = 0.0;
            for (std::size_t k = i; k < j; ++k) total += out[k].advance;
            const double squeeze = total > 0.0 && em < total ? em / total : 1.0;
            double shift = 0.0;
            for (std::size_t k = i; k < j; ++k) {
                const double before = out[k].advance;
                out[k].tcy = shape::TcyPlacement{k == i ? 0.0 : em, shift, total, squeeze};
                out[k].advance = k == i ? em : 0.0;
                shift += before;
            }
        }
        i = j;
    }
    // Upright glyphs take their vertical advance.
    for (shape::SGlyph& g : out) {
        if (!(g.advance > 0.0) || !g.face || !stands_upright(g)) continue;
        const fontdb::FontFace& face = *g.face;
        const double h_adv = face.advance(g.glyph_id);
        double v;
        if (const auto vg = face.vertical_glyph(g.glyph_id)) {
            v = vg->advance * g.scale_y;
        } else {
            const double a = h_adv * g.scale_x, b = face.units_per_em * g.scale_x;
            v = std::isnan(b) ? a : std::max(a, b);
        }
        const double d = v - h_adv * g.scale_x;
        g.advance += d;
        g.offset_x += d / 2.0;
    }
    return out;
}

}  // namespace tarnolite_text::layout
