#include "tarnolite/doc/text_object.hpp"

#include <algorithm>
#include <cmath>

#include "text_util.hpp"

namespace tarnolite_doc::text {

using tarnolite_geom::Affine;
using tarnolite_geom::path::PathData;

namespace {

// A map from local to document space whose inverse is worth using.
bool invertible(const Affine& xf) {
    const double det = xf.determinant();
    return std::isfinite(det) && std::fabs(det) >= 1e-12;
}

bool all_finite(const PathData& path) {
    auto finite = [](tarnolite_geom::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    for (const auto& sp : path.subpaths) {
        for (const auto& a : sp.anchors) {
            if (!finite(a.p) || !finite(a.in) || !finite(a.out)) return false;
        }
    }
    return true;
}

double unit_fraction(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// The remainder of v divided by 1, in [0, 1).
double wrap_unit(double v) {
    double r = std::fmod(v, 1.0);
    if (r < 0.0) r += 1.0;
    return r;
}

}  // namespace

std::optional<std::pair<double, double>> TextKind::path_span() const {
    const auto* on = std::get_if<OnPath>(&value);
    if (!on) return std::nullopt;
    const double s = unit_fraction(on->start);
    if (on->path.is_closed()) {
        double d = on->end ? wrap_unit(unit_fraction(*on->end) - s) : 0.0;
        if (d < 1e-9) d = 1.0;
        return std::pair{s, s + d};
    }
    if (!on->end) return std::pair{s, 1.0};
    return std::pair{s, std::max(unit_fraction(*on->end), s)};
}

TextObject TextObject::point(double x, double y, std::string text, CharStyle style) {
    TextObject t;
    t.xf = Affine{1.0, 0.0, 0.0, 1.0, x, y};
    t.runs.push_back(TextRun{std::move(text), std::move(style), std::nullopt});
    return t;
}

tarnolite_geom::Rect TextObject::estimate_bounds() const {
    const CharStyle style = first_style();
    const double s = style.size;
    const double leading = style.leading ? *style.leading : 1.2 * s;
    // Characters are counted as Unicode scalars, not bytes.
    const std::string text = plain_text();
    std::size_t lines = 1, widest = 0, current = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = detail::next_scalar(text, pos);
        if (c == U'\n') {
            ++lines;
            current = 0;
        } else {
            widest = std::max(widest, ++current);
        }
    }
    const double w = static_cast<double>(widest) * s * 0.55;
    const double x1 = std::isnan(w) ? 1.0 : std::max(w, 1.0);
    return {0.0, -0.8 * s, x1, static_cast<double>(lines) * leading - 0.8 * s};
}

tarnolite_geom::Rect TextObject::local_bounds() const { return layout_bounds ? *layout_bounds : estimate_bounds(); }

std::optional<tarnolite_geom::Rect> TextObject::bounds() const {
    std::optional<tarnolite_geom::Rect> local;
    if (std::holds_alternative<TextKind::Point>(kind.value)) {
        local = local_bounds();
    } else if (const auto* area = std::get_if<TextKind::Area>(&kind.value)) {
        local = area->frame.bounds();
    } else {
        local = std::get<TextKind::OnPath>(kind.value).path.bounds();
    }
    if (!local) return std::nullopt;
    return xf.transform_rect_bbox(*local);
}

std::optional<PathData> TextObject::area_frame() const {
    const auto* area = std::get_if<TextKind::Area>(&kind.value);
    if (!area) return std::nullopt;
    return area->frame.transformed(xf);
}

void TextObject::transform(const Affine& t) { xf = t * xf; }

bool TextObject::transform_area(const Affine& t) {
    auto* area = std::get_if<TextKind::Area>(&kind.value);
    if (!area || !invertible(xf)) return false;
    const auto inverse = xf.inverse();
    if (!inverse) return false;
    // To the document, through t, and back to local space.
    PathData frame = area->frame.transformed(*inverse * t * xf);
    if (!all_finite(frame)) return false;
    area->frame = std::move(frame);
    return true;
}

bool TextObject::move_area_anchors(std::span<const std::pair<std::size_t, std::size_t>> anchors, double dx, double dy) {
    auto* area = std::get_if<TextKind::Area>(&kind.value);
    if (!area || !invertible(xf)) return false;
    // The offset through the inverse of xf's linear part: a translation of
    // the text does not change how far its anchors move.
    const double det = xf.determinant();
    const tarnolite_geom::Vec2 local{(xf.d * dx - xf.c * dy) / det, (xf.a * dy - xf.b * dx) / det};
    PathData frame = area->frame;
    for (const auto& [sub, index] : anchors) {
        if (sub >= frame.subpaths.size() || index >= frame.subpaths[sub].anchors.size()) return false;
        auto& a = frame.subpaths[sub].anchors[index];
        a.p = a.p + local;
        a.in = a.in + local;
        a.out = a.out + local;
    }
    if (!all_finite(frame)) return false;
    area->frame = std::move(frame);
    return true;
}

bool TextObject::flip_on_path() {
    auto* on = std::get_if<TextKind::OnPath>(&kind.value);
    if (!on) return false;
    const auto [s, e] = *kind.path_span();
    const bool closed = on->path.is_closed();
    auto& subpaths = on->path.subpaths;
    std::reverse(subpaths.begin(), subpaths.end());
    for (auto& sp : subpaths) {
        sp.reverse();
        // A closed contour keeps the anchor it started with: only its
        // direction changes, so flipping twice gives the path back exactly.
        if (sp.closed && sp.anchors.size() >= 2) std::rotate(sp.anchors.begin(), sp.anchors.end() - 1, sp.anchors.end());
    }
    if (closed) {
        on->start = wrap_unit(1.0 - e);
        if (e - s >= 0.999999999) {
            on->end.reset();
        } else {
            on->end = wrap_unit(1.0 - s);
        }
    } else {
        on->start = 1.0 - e;
        if (s > 1e-9) {
            on->end = 1.0 - s;
        } else {
            on->end.reset();
        }
    }
    return true;
}

void TextObject::scale_char_strokes(double k) {
    for (auto& run : runs) {
        run.style.stroke_width *= k;
        if (run.style.stroke_dash) {
            for (double& len : run.style.stroke_dash->pattern) len *= k;
            run.style.stroke_dash->offset *= k;
        }
    }
}

}  // namespace tarnolite_doc::text
