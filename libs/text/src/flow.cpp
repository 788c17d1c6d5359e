// Flowing paragraphs into lines: shaping, Japanese spacing, breaking (greedy
// or by the composer), placing, aligning, justifying and emitting each line.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tarnolite/text/composer.hpp"
#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/hyphen.hpp"
#include "tarnolite/text/japanese.hpp"
#include "tarnolite/text/layout.hpp"
#include "text_classes.hpp"
#include "unicode.hpp"

namespace tarnolite_text::layout {

namespace {

using namespace tarnolite_doc::text;
using shape::SGlyph;

constexpr std::size_t COMPOSER_MAX_GLYPHS = 200'000;

double em_top_of(const SGlyph& g) {
    if (!g.face) return 0.0;
    return (g.face->ideographic_centre() + 0.5) * g.face->units_per_em * g.scale_y;
}

Metrics glyph_metrics(const SGlyph& g) {
    return {g.ascent, g.descent, g.leading, g.cap_height, g.x_height, em_top_of(g)};
}

bool same_metrics(const SGlyph& a, const SGlyph& b) {
    return a.ascent == b.ascent && a.descent == b.descent && a.leading == b.leading && a.cap_height == b.cap_height &&
           a.x_height == b.x_height && em_top_of(a) == em_top_of(b);
}

bool is_tab(const SGlyph& g) { return !g.is_inline() && g.ch == 0x09; }

bool later_tcy(const SGlyph& g) { return g.tcy && g.tcy->back > 0.0; }

// Break-after glyph: white space, a break-after character or CJK.
bool breaks_after(const SGlyph& g) {
    return classes::is_whitespace(g) || classes::is_break_after(g.ch) || classes::is_cjk(g.ch);
}

struct Paragraph {
    Ctx& ctx;
    const ParaStyle& ps;
    std::size_t start, end;
    std::optional<BidiAnalysis> bidi;
    bool rtl = false;
    std::vector<SGlyph> glyphs;
    std::vector<bool> squeezed;
    std::vector<double> extra;
    Metrics defaults;

    double width(std::size_t a, std::size_t b) const {
        double w = 0.0;
        for (std::size_t k = a; k < b; ++k) w += glyphs[k].advance;
        return w;
    }
    bool kinsoku(std::size_t i) const { return kinsoku_allows(glyphs, i, ps.kinsoku); }
};

Metrics default_metrics(Ctx& ctx, const CharStyle& style) {
    Metrics m;
    const auto face = ctx.face_of(style);
    const double vs = style.v_scale / 100.0;
    m.leading = style.leading ? *style.leading : style.size * 1.2;
    if (face) {
        const double k = style.size / face->units_per_em * vs;
        m.ascent = face->ascent * k;
        m.descent = face->descent * k;
        m.cap_height = face->cap_height * k;
        m.x_height = face->x_height * k;
        m.em_top = (face->ideographic_centre() + 0.5) * style.size * vs;
    } else {
        m.ascent = 0.8 * style.size * vs;
        m.descent = 0.2 * style.size * vs;
        m.cap_height = 0.7 * style.size * vs;
        m.x_height = 0.5 * style.size * vs;
        m.em_top = 0.88 * style.size * vs;
    }
    return m;
}

struct LineEnd {
    std::size_t e = 0;
    bool hyphenated = false;
};

LineEnd greedy(const Paragraph& p, std::size_t s, double available) {
    const auto& gl = p.glyphs;
    const std::size_t n = gl.size();
    const double W = available + 0.000001;
    if (!std::isfinite(W)) return {n, false};
    double running = 0.0;
    std::optional<LineEnd> last_op;
    std::size_t c = s;
    std::size_t overflow_at = n;
    bool overflowed = false;
    while (c < n) {
        std::size_t ce = c + 1;
        while (ce < n && gl[ce].cluster == gl[c].cluster) ++ce;
        for (std::size_t k = c; k < ce; ++k) running += gl[k].advance;
        if (c != s) {
            const SGlyph& g = gl[c];
            if (g.is_inline()) {
                if (running > W) overflowed = true;
            } else if (!classes::is_whitespace(g) && running > W) {
                if (p.ps.burasagari != Burasagari::None && classes::is_hanging(g.ch) && !g.tcy && p.kinsoku(ce - 1)) {
                    std::size_t e = ce;
                    while (e < n && classes::is_whitespace(gl[e])) ++e;
                    return {e, false};
                }
                overflowed = true;
            }
            if (overflowed) {
                overflow_at = c;
                break;
            }
        }
        const SGlyph& last = gl[ce - 1];
        if (last.ch == 0xAD && !last.is_inline()) {
            if (running + shape::hyphen_glyph(last).advance <= W && p.kinsoku(ce - 1)) last_op = LineEnd{ce, true};
        } else if (breaks_after(last) && p.kinsoku(ce - 1)) {
            last_op = LineEnd{ce, false};
        }
        if (ce >= n) return {n, false};
        c = ce;
    }
    if (!overflowed) return {n, false};
    c = overflow_at;
    const std::size_t b = last_op ? last_op->e : s;
    if (p.ps.hyphenate && classes::is_word_letter(gl[c].ch)) {
        std::size_t word_end = c;
        while (word_end < n && !breaks_after(gl[word_end])) ++word_end;
        auto points = hyphen_breaks(p.ctx.text, gl, b, word_end);
        std::erase_if(points, [&](std::size_t k) { return k == 0 || !p.kinsoku(k - 1); });
        for (auto it = points.rbegin(); it != points.rend(); ++it) {
            const std::size_t k = *it;
            if (!(s < k && k <= c)) continue;
            if (p.width(s, k) + shape::hyphen_glyph(gl[k - 1]).advance <= W) return {k, true};
        }
    }
    if (last_op && last_op->e > s) return *last_op;
    return {c, false};
}

std::optional<composer::LineEnds> compose_paragraph(Paragraph& p, const Pen& pen, bool area) {
    const auto& gl = p.glyphs;
    const std::size_t n = gl.size();
    const Composer which = p.ctx.options.composer.value_or(p.ps.composer);
    if (which != Composer::EveryLine || n < 2 || n > COMPOSER_MAX_GLYPHS || !area) return std::nullopt;
    if (p.ps.burasagari != Burasagari::None)
        for (const SGlyph& g : gl)
            if (!g.is_inline() && !g.tcy && classes::is_hanging(g.ch)) return std::nullopt;
    for (const SGlyph& g : gl)
        if (!same_metrics(g, gl.front())) return std::nullopt;

    const Metrics m = glyph_metrics(gl.front());
    const double total = p.width(0, n);
    Pen probe = pen;
    std::vector<double> widths;
    double sum = 0.0;
    while (widths.size() < n) {
        const double left = p.ps.left_indent + (widths.empty() ? p.ps.first_line_indent : 0.0);
        const Slot slot = probe.place(m, left, p.ps.right_indent);
        if (slot.kind == Slot::Kind::NoRoom) break;
        const double w = (slot.x1 - slot.x0) - left - p.ps.right_indent;
        widths.push_back(w);
        probe.started = true;
        probe.baseline = slot.y;
        probe.em_line = slot.y - m.em_top + m.leading;
        probe.pending = 0.0;
        sum += std::max(w, 1.0);
        if (sum > 4.0 * std::max(w, 1.0) + 1.6 * total) break;
    }
    if (widths.empty()) return std::nullopt;
    const double last = widths.back();
    std::size_t distinct = widths.size();
    while (distinct > 0 && std::fabs(widths[distinct - 1] - last) <= 0.000001) --distinct;

    const auto cands = candidates(p.ctx.text, gl, p.ps.hyphenate, p.ps.kinsoku);
    std::vector<composer::Breakpoint> bps;
    bps.reserve(cands.size());
    for (const auto& c : cands) bps.push_back({c.index, c.hyphen_width});
    composer::ComposeParams params;
    params.distinct_widths = distinct;
    params.ragged = p.ps.justify == Justify::Auto || p.ps.justify == Justify::Left ||
                    p.ps.justify == Justify::Center || p.ps.justify == Justify::Right;
    params.justify_last = p.ps.justify == Justify::JustifyAll;
    const composer::SqueezeContext sq{p.rtl, p.ps.mojikumi};
    params.tolerance = 1.0;
    if (auto r = composer::compose(gl, widths, last, sq, bps, params)) return r;
    params.tolerance = params.ragged ? std::numeric_limits<double>::infinity() : 4.0;
    return composer::compose(gl, widths, last, sq, bps, params);
}

// The tab's advance at pen position `p` (from the slot's left edge).
double tab_advance(const Paragraph& para, std::span<const std::size_t> order, std::size_t at, double p,
                   std::size_t s, std::size_t v) {
    const double eps = p + 0.000001;
    const auto& tabs = para.ps.tabs;
    const auto& gl = para.glyphs;
    const std::size_t idx = s + order[at];
    // The segment: the glyphs after the tab up to the next tab or the
    // visible end.
    std::vector<std::size_t> segment;
    for (std::size_t k = at + 1; k < order.size(); ++k) {
        const std::size_t g = s + order[k];
        if (g >= v || is_tab(gl[g])) break;
        segment.push_back(g);
    }
    const bool empty = idx + 1 >= v || (idx + 1 < gl.size() && is_tab(gl[idx + 1]));
    std::optional<double> target;
    if (empty) {
        for (const TabStop& t : tabs)
            if (t.position > eps) {
                target = t.position;
                break;
            }
    } else {
        double w = 0.0;
        for (std::size_t g : segment) w += gl[g].advance;
        for (const TabStop& t : tabs) {
            double pos = t.position;
            switch (t.align) {
                case TabAlign::Left: break;
                case TabAlign::Center: pos -= w / 2.0; break;
                case TabAlign::Right: pos -= w; break;
                case TabAlign::Decimal: {
                    double before = 0.0;
                    bool found = false;
                    for (std::size_t g : segment) {
                        if (gl[g].ch == t.align_on) {
                            found = true;
                            break;
                        }
                        before += gl[g].advance;
                    }
                    pos -= found ? before : w;
                    break;
                }
            }
            if (pos > eps) {
                target = pos;
                break;
            }
        }
    }
    if (!target) {
        double D = 0.0;
        for (const TabStop& t : tabs) D = std::max(D, t.position);
        target = (std::floor(std::max(p, D) / 36.0) + 1.0) * 36.0;
    }
    return std::max(*target - p, 0.0);
}

double align_shift(Ctx& ctx, const SGlyph& g, double E) {
    const CharAlign kind = ctx.style_at(g.cluster).char_align;
    if (kind == CharAlign::RomanBaseline || !g.face) return 0.0;
    const double e = g.face->units_per_em * g.scale_y;
    const double c = g.face->ideographic_centre();
    double k = 0.0;
    const auto icf = g.face->icf_margins();
    switch (kind) {
        case CharAlign::EmBoxTop: k = 0.5; break;
        case CharAlign::EmBoxCenter: k = 0.0; break;
        case CharAlign::EmBoxBottom: k = -0.5; break;
        case CharAlign::IcfTop: k = 0.5 - (ctx.vertical ? icf.right : icf.top); break;
        case CharAlign::IcfBottom: k = (ctx.vertical ? icf.left : icf.bottom) - 0.5; break;
        default: break;
    }
    return std::max(E - e, 0.0) * (k + c);
}

}  // namespace

std::vector<Candidate> candidates(std::string_view text, std::span<const SGlyph> glyphs, bool hyphenate,
                                  Kinsoku kinsoku) {
    std::vector<Candidate> out;
    const std::size_t n = glyphs.size();
    std::size_t w = 0;
    auto add_hyphen_points = [&](std::size_t from, std::size_t to) {
        for (std::size_t k : hyphen_breaks(text, glyphs, from, to))
            if (k > 0 && kinsoku_allows(glyphs, k - 1, kinsoku))
                out.push_back({k, shape::hyphen_glyph(glyphs[k - 1]).advance});
    };
    for (std::size_t g = 0; g < n; ++g) {
        if (!breaks_after(glyphs[g])) continue;
        if (hyphenate && w < g) add_hyphen_points(w, g);
        const double hw = glyphs[g].ch == 0xAD ? shape::hyphen_glyph(glyphs[g]).advance : 0.0;
        if (g + 1 < n && glyphs[g + 1].cluster != glyphs[g].cluster && kinsoku_allows(glyphs, g, kinsoku))
            out.push_back({g + 1, hw});
        w = g + 1;
    }
    if (hyphenate && w < n) add_hyphen_points(w, n);
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.index < b.index; });
    out.erase(std::unique(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.index == b.index; }),
              out.end());
    return out;
}

void flow(Ctx& ctx, std::span<const std::pair<std::size_t, std::size_t>> paras, const TextObject& object,
          std::vector<Region>* regions) {
    const bool area = regions != nullptr;
    Pen pen;
    pen.regions = regions;
    pen.first_baseline = ctx.options.first_baseline;
    pen.first_baseline_min = ctx.options.first_baseline_min;
    const double m_min = ctx.options.first_baseline_min;
    const std::string_view text = ctx.text;

    for (std::size_t pi = 0; pi < paras.size(); ++pi) {
        const auto [start, end] = paras[pi];
        const ParaStyle& ps = para_style(object, pi);
        if (pi > 0) pen.pending += ps.space_before;
        Paragraph p{ctx, ps, start, end, std::nullopt, false, {}, {}, {}, {}};
        const bool valid = start <= end && end <= text.size() && unicode::is_boundary(text, start) &&
                           unicode::is_boundary(text, end);
        p.bidi = para_bidi(valid ? text.substr(start, end - start) : std::string_view{}, ps.direction);
        p.rtl = p.bidi && !p.bidi->paragraphs.empty() && (p.bidi->paragraphs.front().level & 1) != 0;
        p.glyphs = ctx.shape_para(start, end, p.bidi ? &*p.bidi : nullptr);
        auto& gl = p.glyphs;
        const std::size_t n = gl.size();
        p.squeezed.assign(n, false);
        p.extra.assign(n, 0.0);
        const bool half = ps.mojikumi == Mojikumi::LineEndHalf;
        if (half && n > 0) {
            for (std::size_t k = 1; k < n; ++k) {
                SGlyph& a = gl[k - 1];
                SGlyph& b = gl[k];
                if (!classes::is_squeeze_trigger(b.ch)) continue;
                if (auto amount = punct_half(a, true)) {
                    a.advance -= *amount;
                    p.squeezed[k - 1] = true;
                } else if (classes::is_opening_bracket(a.ch)) {
                    if (auto lead = punct_half(b, false)) {
                        b.advance -= *lead;
                        b.lead_trim += *lead;
                    }
                }
            }
            for (std::size_t k = 1; k < n; ++k) {
                SGlyph& a = gl[k - 1];
                const SGlyph& b = gl[k];
                if (a.tcy || b.tcy) continue;
                const SGlyph* J = nullptr;
                if (is_japanese_letter(a.ch) && classes::is_latin_letter_or_digit(b.ch)) J = &a;
                else if (classes::is_latin_letter_or_digit(a.ch) && is_japanese_letter(b.ch)) J = &b;
                if (!J || !J->face) continue;
                const double amount = 0.25 * J->face->units_per_em * J->scale_x;
                a.advance += amount;
                p.extra[k - 1] = amount;
            }
        }
        p.defaults = default_metrics(ctx, ctx.style_at(start));
        pen.em_box_top = ps.leading_model == LeadingModel::EmBoxTop;

        const std::optional<composer::LineEnds> breaks = compose_paragraph(p, pen, area);
        const bool last_line_justified = ps.justify == Justify::JustifyAll;
        bool justify_mode = ps.justify == Justify::JustifyLeft || ps.justify == Justify::JustifyCenter ||
                            ps.justify == Justify::JustifyRight || ps.justify == Justify::JustifyAll;

        std::size_t s = 0;
        std::size_t line_no = 0;
        do {
            const Metrics est = s < n ? glyph_metrics(gl[s]) : p.defaults;
            const double left = ps.left_indent + (line_no == 0 ? ps.first_line_indent : 0.0);
            const double right = ps.right_indent;
            if (half && !p.rtl && s < n && gl[s].lead_trim == 0.0) {
                if (auto lead = punct_half(gl[s], false)) {
                    gl[s].advance -= *lead;
                    gl[s].lead_trim += *lead;
                }
            }
            bool moved = false;
            Slot slot;
            LineEnd le;
            Metrics actual;
            double y = 0.0;
            for (;;) {
                const bool was_started = pen.started;
                slot = pen.place(est, left, right);
                if (slot.kind == Slot::Kind::NoRoom) {
                    const std::size_t begin = s < n ? gl[s].cluster : end;
                    if (text.size() > begin) ctx.out.overflow = true;
                    return;
                }
                const double A = (slot.x1 - right) - (slot.x0 + left);
                if (breaks && line_no < breaks->size() && (*breaks)[line_no].first > s)
                    le = {(*breaks)[line_no].first, (*breaks)[line_no].second};
                else
                    le = greedy(p, s, A);
                actual = Metrics::max(std::span(gl).subspan(s, le.e - s)).value_or(p.defaults);
                y = slot.y;
                if (slot.kind != Slot::Kind::Further) {
                    const bool first_in_region = !was_started || moved;
                    if (area) {
                        if (pen.em_box_top) {
                            y += first_in_region ? std::max(actual.em_top, m_min) - std::max(est.em_top, m_min)
                                                 : actual.em_top - est.em_top;
                        } else if (first_in_region) {
                            auto pick = [&](const Metrics& mm) -> std::optional<double> {
                                switch (ctx.options.first_baseline) {
                                    case FirstBaseline::Ascent: return mm.ascent;
                                    case FirstBaseline::CapHeight: return mm.cap_height;
                                    case FirstBaseline::XHeight: return mm.x_height;
                                    case FirstBaseline::Leading: return mm.leading;
                                    default: return std::nullopt;
                                }
                            };
                            if (auto a = pick(actual)) y += std::max(*a, m_min) - std::max(*pick(est), m_min);
                        } else {
                            y += actual.leading - est.leading;
                        }
                    } else if (was_started) {
                        y += pen.em_box_top ? actual.em_top - est.em_top : actual.leading - est.leading;
                    }
                }
                if (area) {
                    const Region& R = (*regions)[pen.region];
                    if (y + actual.descent > R.y1 - R.inset + 0.01) {
                        pen.next_region();
                        moved = true;
                        continue;
                    }
                }
                break;
            }

            const std::size_t e = le.e;
            std::size_t v = e;
            while (v > s && classes::is_whitespace(gl[v - 1])) --v;
            std::optional<SGlyph> hyphen;
            if (le.hyphenated && e > 0) hyphen = shape::hyphen_glyph(gl[e - 1]);
            double q = 0.0;
            if (half && v > s) {
                q = (p.squeezed[v - 1] ? 0.0 : punct_half(gl[v - 1], true).value_or(0.0)) + p.extra[v - 1];
            }
            const double N = p.width(s, v);
            const double A = (slot.x1 - right) - (slot.x0 + left);
            std::optional<std::size_t> hanging;
            if (!hyphen && area && !p.rtl && ps.burasagari != Burasagari::None && v - s >= 2) {
                const SGlyph& lastv = gl[v - 1];
                if (classes::is_hanging(lastv.ch) && !lastv.is_inline() && !lastv.tcy &&
                    (ps.burasagari == Burasagari::Forced || N - q > A + 0.000001))
                    hanging = v - 1;
            }
            const double M = hyphen ? N + hyphen->advance - q : N - q - (hanging ? gl[*hanging].advance : 0.0);
            const std::size_t jend = hanging ? *hanging : v;

            // Alignment and justification.
            const bool last_line = e >= n;
            enum class Align { Left, Center, Right } align = Align::Left;
            switch (ps.justify) {
                case Justify::Auto: align = p.rtl ? Align::Right : Align::Left; break;
                case Justify::Center: case Justify::JustifyCenter: align = Align::Center; break;
                case Justify::Right: case Justify::JustifyRight: align = Align::Right; break;
                default: align = Align::Left; break;
            }
            const bool justified = area && justify_mode && (!last_line || last_line_justified);
            const double slack = A - M;
            double per_space = 0.0, per_gap = 0.0, per_letter = 0.0;
            auto gap_after = [&](std::size_t b) {
                if (!(b + 1 < jend)) return false;
                const SGlyph& g0 = gl[b];
                const SGlyph& g1 = gl[b + 1];
                if (classes::is_whitespace(g0) || classes::is_whitespace(g1) || is_tab(g0) || later_tcy(g1)) return false;
                return classes::is_cjk(g0.ch) || classes::is_cjk(g1.ch);
            };
            auto letter_follower = [&](std::size_t b) { return b + 1 < jend && !later_tcy(gl[b + 1]); };
            double x_start;
            if (justified) {
                if (std::fabs(slack) > 0.000001) {
                    std::size_t S = 0, G = 0, L = 0;
                    double min_space = std::numeric_limits<double>::infinity();
                    for (std::size_t k = s; k < jend; ++k) {
                        if (classes::is_whitespace(gl[k])) {
                            ++S;
                            min_space = std::min(min_space, gl[k].advance);
                        }
                        if (gap_after(k)) ++G;
                        if (letter_follower(k)) ++L;
                    }
                    if (G > 0 && slack > 0.0) {
                        per_space = per_gap = slack / double(S + G);
                    } else if (S > 0) {
                        per_space = std::max(slack / double(S), -min_space);
                    } else if (ps.justify == Justify::JustifyAll && slack > 0.0 && L > 0) {
                        per_letter = slack / double(L);
                    }
                }
                x_start = slot.x0 + left;
            } else if (area) {
                x_start = align == Align::Left     ? slot.x0 + left
                          : align == Align::Center ? slot.x0 + left + slack / 2.0
                                                   : (slot.x1 - right) - M;
            } else {
                x_start = align == Align::Left     ? left
                          : align == Align::Center ? (left - right - M) / 2.0
                                                   : -right - M;
            }

            // Emission in visual order.
            const std::size_t line_byte_start = s < n ? gl[s].cluster : end;
            const std::size_t line_byte_end = e < n ? gl[e].cluster : end;
            const auto order = visual_order(ctx.vertical ? nullptr : (p.bidi ? &*p.bidi : nullptr), start,
                                            line_byte_start, line_byte_end, std::span(gl).subspan(s, e - s));
            double x = x_start;
            for (std::size_t k = 0; k < order.size() && s + order[k] >= v; ++k) x -= gl[s + order[k]].advance;
            double E = 0.0;
            for (std::size_t k = s; k < e; ++k)
                if (gl[k].face) E = std::max(E, gl[k].face->units_per_em * gl[k].scale_y);
            const std::uint32_t line_index = std::uint32_t(ctx.out.lines.size());
            const std::size_t glyph_start = ctx.out.glyphs.size();
            double right_end = x_start;
            const double x0_edge = area ? slot.x0 : 0.0;
            for (std::size_t k = 0; k < order.size(); ++k) {
                const std::size_t idx = s + order[k];
                if (idx >= n) continue;
                const SGlyph& g = gl[idx];
                double adv = g.advance - (idx + 1 == v ? q : 0.0);
                if (is_tab(g)) adv = tab_advance(p, order, k, x - x0_edge, s, v);
                if (justified && idx >= s && idx < jend) {
                    if (classes::is_whitespace(g)) adv += per_space;
                    else if (gap_after(idx)) adv += per_gap;
                    else if (per_letter != 0.0 && letter_follower(idx)) adv += per_letter;
                }
                const double gy = y - align_shift(ctx, g, E);
                ctx.emit(g, tarnolite_geom::Affine::translate({x, gy}), x, gy, 0.0, adv, line_index);
                x += adv;
                if (idx < v) right_end = x;
            }
            if (hyphen) {
                ctx.emit(*hyphen, tarnolite_geom::Affine::translate({right_end, y}), right_end, y, 0.0, hyphen->advance,
                         line_index);
                right_end += hyphen->advance;
            }
            LineInfo info;
            info.baseline = y;
            info.left = x_start;
            info.right = right_end;
            info.ascent = actual.ascent;
            info.descent = actual.descent;
            info.byte_start = line_byte_start;
            info.byte_end = line_byte_end;
            info.glyph_start = glyph_start;
            info.glyph_end = ctx.out.glyphs.size();
            info.span_left = area ? slot.x0 + left : x_start;
            info.span_right = area ? slot.x1 - right : right_end;
            info.region = area ? std::uint32_t(pen.region) : 0;
            info.rtl = p.rtl && !ctx.vertical;
            ctx.out.lines.push_back(info);
            pen.started = true;
            pen.baseline = y;
            pen.em_line = y - actual.em_top + actual.leading;
            pen.pending = 0.0;
            s = e;
            ++line_no;
        } while (s < n);
        pen.pending += ps.space_after;
    }
}

}  // namespace tarnolite_text::layout
