// Type on a path: every paragraph set on one line along the object's path.
#include <algorithm>
#include <cmath>

#include "tarnolite/text/layout.hpp"
#include "unicode.hpp"

namespace tarnolite_text::layout {

namespace {

using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Vec2;
using namespace tarnolite_doc::text;

double fraction(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

}  // namespace

std::vector<double> path_steps(const tarnolite_geom::arc::ArcPath& path, std::span<const shape::SGlyph> glyphs,
                               double start, double spacing) {
    std::vector<double> out;
    out.reserve(glyphs.size());
    double c = start;
    for (const auto& g : glyphs) {
        const double e = g.advance;
        double step = e;
        if (spacing != 0.0 && e > 1e-9) {
            const Vec2 t0 = path.at(c).tangent, t1 = path.at(c + e).tangent;
            const double phi = std::atan2(t0.x * t1.y - t0.y * t1.x, t0.x * t1.x + t0.y * t1.y);
            const double f = std::clamp(phi / e * spacing + 1.0, 0.25, 4.0);
            step = e / f;
        }
        out.push_back(step);
        c += step;
    }
    return out;
}

void layout_on_path(Ctx& ctx, std::span<const std::pair<std::size_t, std::size_t>> paras, const TextObject& object) {
    const auto& kind = std::get<TextKind::OnPath>(object.kind.value);
    const ParaStyle& first = object.paras.empty() ? object.para : object.paras.front();
    const std::string_view text = ctx.text;

    std::vector<shape::SGlyph> glyphs;
    bool rtl = false;
    for (std::size_t i = 0; i < paras.size(); ++i) {
        const auto [start, end] = paras[i];
        const bool valid = start <= end && end <= text.size() && unicode::is_boundary(text, start) &&
                           unicode::is_boundary(text, end);
        const auto bidi = para_bidi(valid ? text.substr(start, end - start) : std::string_view{}, first.direction);
        if (i == 0) rtl = bidi && !bidi->paragraphs.empty() && (bidi->paragraphs.front().level & 1) && !ctx.vertical;
        auto shaped = ctx.shape_para(start, end, bidi ? &*bidi : nullptr);
        const auto order = visual_order(ctx.vertical || !bidi ? nullptr : &*bidi, start, start, end, shaped);
        for (std::size_t k : order) glyphs.push_back(std::move(shaped[k]));
    }

    double A, E;
    if (const auto m = Metrics::max(glyphs)) {
        A = m->ascent;
        E = m->descent;
    } else {
        const CharStyle* style = &ctx.style;
        if (!object.runs.empty()) {
            style = &object.runs.front().style;
            for (const auto& r : object.runs)
                if (!r.text.empty()) {
                    style = &r.style;
                    break;
                }
        }
        const auto sm = shape::style_metrics(ctx.db, *style);
        A = sm.ascent;
        E = sm.descent;
    }

    const tarnolite_geom::arc::ArcPath arc(kind.path);
    LineInfo line;
    line.ascent = A;
    line.descent = E;
    line.byte_end = text.size();
    line.rtl = rtl;
    if (arc.segments.empty()) {
        if (!glyphs.empty()) ctx.out.overflow = true;
        ctx.out.lines.push_back(line);
        return;
    }
    const double L = arc.total;
    const double a = fraction(kind.start);
    const bool all_closed = !kind.path.subpaths.empty() &&
                            std::all_of(kind.path.subpaths.begin(), kind.path.subpaths.end(),
                                        [](const auto& sp) { return sp.closed; });
    double b;
    if (all_closed) {
        if (kind.end) {
            double r = std::fmod(fraction(*kind.end) - a, 1.0);
            if (r < 0.0) r += 1.0;
            b = a + (r < 1e-9 ? 1.0 : r);
        } else {
            b = a + 1.0;
        }
    } else {
        b = kind.end ? std::max(fraction(*kind.end), a) : 1.0;
    }
    const double S0 = a * L, W = (b - a) * L;
    const auto bounds = kind.path.bounds();
    const Point centre = bounds ? Point{(bounds->x0 + bounds->x1) / 2.0, (bounds->y0 + bounds->y1) / 2.0} : Point{};
    const double k = std::isfinite(object.path_spacing) ? object.path_spacing : 0.0;
    auto steps = path_steps(arc, glyphs, S0, k);
    double T = 0.0;
    for (double s : steps) T += s;
    const double D = W - T;
    double P0 = S0;
    switch (first.justify) {
        case Justify::Auto: P0 = rtl ? S0 + std::max(D, 0.0) : S0; break;
        case Justify::Center: case Justify::JustifyCenter: P0 = S0 + std::max(D * 0.5, 0.0); break;
        case Justify::Right: case Justify::JustifyRight: P0 = S0 + std::max(D, 0.0); break;
        default: break;
    }
    if (k != 0.0 && P0 != S0) steps = path_steps(arc, glyphs, P0, k);
    double q = 0.0;
    switch (object.path_align) {
        case PathAlign::Ascender: q = A; break;
        case PathAlign::Descender: q = -E; break;
        case PathAlign::Center: q = (A - E) * 0.5; break;
        case PathAlign::Baseline: q = 0.0; break;
    }
    double s0 = P0;
    std::size_t placed = 0;
    for (std::size_t i = 0; i < glyphs.size() && i < steps.size(); ++i) {
        const double w = steps[i];
        if (s0 + w - S0 > W + 1e-6) {
            ctx.out.overflow = true;
            break;
        }
        const auto at = arc.at(s0 + w * 0.5);
        const Point p = at.point;
        const Vec2 t = at.tangent;
        const Vec2 nrm{-t.y, t.x};
        const double th = std::atan2(t.y, t.x);
        const double co = std::cos(th), si = std::sin(th);
        const double adv = glyphs[i].advance;
        Affine T2;
        switch (object.path_effect) {
            case PathEffect::Rainbow:
                T2 = {co, si, -si, co, p.x - adv / 2.0 * co + q * -si, p.y - adv / 2.0 * si + q * co};
                break;
            case PathEffect::Skew:
                T2 = {t.x, t.y, 0.0, 1.0, p.x - adv / 2.0 * t.x, p.y - adv / 2.0 * t.y + q};
                break;
            case PathEffect::Ribbon3d: {
                const double sg = t.x < 0.0 ? -1.0 : 1.0;
                T2 = {sg, 0.0, sg * nrm.x, sg * nrm.y, p.x + q * sg * nrm.x - adv / 2.0 * sg, p.y + q * sg * nrm.y};
                break;
            }
            case PathEffect::StairStep: {
                const Point ps = arc.at(s0).point;
                T2 = {1.0, 0.0, 0.0, 1.0, ps.x, ps.y + q};
                break;
            }
            case PathEffect::Gravity: {
                Vec2 v{p.x - centre.x, p.y - centre.y};
                const double len = std::hypot(v.x, v.y);
                if (len <= 1e-9) v = nrm;
                else v = {v.x / len, v.y / len};
                if (v.x * nrm.x + v.y * nrm.y < 0.0) v = {-v.x, -v.y};
                if (v.x * nrm.x + v.y * nrm.y < 0.3) {
                    const double along = v.x * t.x + v.y * t.y;
                    Vec2 u{along * t.x, along * t.y};
                    const double ul = std::hypot(u.x, u.y);
                    u = ul > 0.0 ? Vec2{u.x / ul, u.y / ul} : Vec2{0.0, 0.0};
                    v = {0.9539392014169457 * u.x + 0.3 * nrm.x, 0.9539392014169457 * u.y + 0.3 * nrm.y};
                }
                T2 = {t.x, t.y, v.x, v.y, p.x - adv / 2.0 * t.x + q * v.x, p.y - adv / 2.0 * t.y + q * v.y};
                break;
            }
        }
        const Point pen{p.x - adv / 2.0 * t.x + q * nrm.x, p.y - adv / 2.0 * t.y + q * nrm.y};
        ctx.emit(glyphs[i], T2, pen.x, pen.y, th, adv, 0);
        s0 += w;
        ++placed;
    }
    const Point p0 = arc.at(P0).point;
    const Point p1 = arc.at(s0).point;
    line.baseline = p0.y;
    line.left = p0.x;
    line.right = p1.x;
    line.glyph_end = ctx.out.glyphs.size();
    line.span_right = L;
    ctx.out.lines.push_back(line);
}

}  // namespace tarnolite_text::layout
