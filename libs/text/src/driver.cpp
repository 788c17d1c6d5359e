// The layout driver: one pass per road (point, area, on a path), the
// vertical turn, the bounds, and the shrink-to-fit search.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/layout.hpp"

namespace tarnolite_text {

namespace {

using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using namespace tarnolite_doc::text;

// Area grids from files may ask for any number of rows and columns; layout
// never builds more than this many of either.
constexpr std::uint64_t MAX_GRID = 1000;
constexpr int MAX_SHRINK_PROBES = 10;

}  // namespace

LayoutOptions LayoutOptions::of(const TextObject& text) {
    LayoutOptions o;
    o.fit = text.area.fit;
    o.rows = std::clamp<std::uint64_t>(text.area.rows, 1, MAX_GRID);
    o.columns = std::clamp<std::uint64_t>(text.area.columns, 1, MAX_GRID);
    o.gutter = text.area.gutter;
    o.inset = text.area.inset;
    o.first_baseline_min = text.area.first_baseline_min;
    o.vertical_align = text.area.vertical_align;
    o.first_baseline = text.area.first_baseline;
    return o;
}

tarnolite_geom::BezPath TextLayout::to_bezpath() const {
    tarnolite_geom::BezPath out;
    for (const auto& g : glyphs) out.insert(out.end(), g.outline.begin(), g.outline.end());
    return out;
}

Point TextLayout::logical_point(Point p) const {
    if (!vertical) return p;
    const auto inv = transform.inverse();
    return inv ? *inv * p : p;
}

bool TextLayout::snap_to_pixels(const Affine& dev) {
    if (std::fabs(dev.b) > 1e-9 || std::fabs(dev.c) > 1e-9 || std::fabs(dev.a) < 1e-12 || std::fabs(dev.d) < 1e-12 ||
        vertical || on_path)
        return false;
    std::vector<std::pair<double, double>> moved(glyphs.size(), {0.0, 0.0});
    bool any = false;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        auto& g = glyphs[i];
        if (g.angle != 0.0) continue;
        const Point X = dev * g.origin;
        const double dx = (std::round(X.x) - X.x) / dev.a, dy = (std::round(X.y) - X.y) / dev.d;
        if (dx == 0.0 && dy == 0.0) continue;
        g.origin.x += dx;
        g.origin.y += dy;
        g.transform.e += dx;
        g.transform.f += dy;
        tarnolite_geom::transform(g.outline, Affine::translate({dx, dy}));
        moved[i] = {dx, dy};
        any = true;
    }
    for (auto& ig : inlines) {
        if (ig.glyph >= moved.size()) continue;
        const auto [dx, dy] = moved[ig.glyph];
        if (dx == 0.0 && dy == 0.0) continue;
        ig.bounds = {ig.bounds.x0 + dx, ig.bounds.y0 + dy, ig.bounds.x1 + dx, ig.bounds.y1 + dy};
        ig.transform.e += dx;
        ig.transform.f += dy;
    }
    return any;
}

std::vector<std::pair<Point, Point>> TextLayout::baselines() const {
    std::vector<std::pair<Point, Point>> out;
    if (on_path) return out;
    for (const auto& l : lines) {
        if (!(l.right > l.left)) continue;
        const double y = vertical ? l.baseline + (l.descent - l.ascent) * 0.5 : l.baseline;
        out.emplace_back(transform * Point{l.left, y}, transform * Point{l.right, y});
    }
    return out;
}

namespace layout {

std::vector<std::pair<std::size_t, std::size_t>> paragraphs(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            out.emplace_back(start, i);
            start = i + 1;
        }
    out.emplace_back(start, text.size());
    return out;
}

const ParaStyle& para_style(const TextObject& object, std::size_t i) {
    if (object.paras.empty()) return object.para;
    return object.paras[std::min(i, object.paras.size() - 1)];
}

TextLayout layout_once(fontdb::FontDb& db, const TextObject& object, const LayoutOptions& given) {
    LayoutOptions options = given;
    if (object.vertical) options.features.vert = true;
    Ctx ctx(db, object, options);
    const auto paras = paragraphs(ctx.text);
    TextLayout& out = ctx.out;

    auto turn = [&](const Affine& M) {
        for (auto& g : out.glyphs) {
            tarnolite_geom::transform(g.outline, M);
            g.transform = M * g.transform;
            g.origin = M * g.origin;
            g.angle += std::numbers::pi / 2.0;
        }
        for (auto& ig : out.inlines) {
            ig.transform = M * ig.transform;
            ig.bounds = M.transform_rect_bbox(ig.bounds);
        }
        out.vertical = true;
        out.transform = M;
    };

    if (const auto* area = std::get_if<TextKind::Area>(&object.kind.value)) {
        const Affine logical = object.vertical ? Affine{0.0, -1.0, 1.0, 0.0, 0.0, 0.0} : Affine{};
        tarnolite_geom::BezPath frame;
        for (const auto& sp : area->frame.subpaths) sp.to_bezpath_into(frame);
        tarnolite_geom::transform(frame, logical);
        std::vector<WrapCell> cells;
        if (object.vertical) {
            std::vector<WrapShape> mapped = object.wrap;
            for (auto& w : mapped) w.path = w.path.transformed(logical);
            cells = Region::cells_of(mapped);
        } else {
            cells = Region::cells_of(object.wrap);
        }
        std::vector<Region> regions =
            build_regions(frame, std::move(cells), options.rows, options.columns, options.gutter, options.inset);
        const Affine M = object.vertical ? Affine{0.0, 1.0, -1.0, 0.0, 0.0, 0.0} : Affine{};
        out.cells.reserve(regions.size());
        for (const Region& r : regions) out.cells.push_back(M.transform_rect_bbox({r.x0, r.y0, r.x1, r.y1}));
        flow(ctx, paras, object, &regions);
        align_cells(ctx, paras, object, regions);
        if (object.vertical) turn(M);
    } else if (std::holds_alternative<TextKind::OnPath>(object.kind.value)) {
        out.on_path = true;
        layout_on_path(ctx, paras, object);
    } else {
        flow(ctx, paras, object, nullptr);
        if (object.vertical) {
            const CharStyle* style = &ctx.style;
            if (!object.runs.empty()) {
                style = &object.runs.front().style;
                for (const auto& r : object.runs)
                    if (!r.text.empty()) {
                        style = &r.style;
                        break;
                    }
            }
            const auto face = ctx.face_of(*style);
            const double c = face ? face->ideographic_centre() : 0.38;
            turn(Affine{0.0, 1.0, -1.0, 0.0, -c * style->size, 0.0});
        }
    }

    bool any = false;
    Rect b;
    auto add = [&](const Rect& r) {
        b = any ? b.union_with(r) : r;
        any = true;
    };
    for (const auto& g : out.glyphs)
        if (!g.outline.empty()) add(tarnolite_geom::bounding_box(g.outline));
    for (const auto& ig : out.inlines) add(ig.bounds);
    if (!out.on_path)
        for (const auto& l : out.lines)
            add(out.transform.transform_rect_bbox(
                {std::min(l.left, l.right), l.baseline - l.ascent, std::max(l.left, l.right), l.baseline + l.descent}));
    out.bounds = any ? b : Rect{};
    return std::move(ctx.out);
}

TextLayout layout_with(fontdb::FontDb& db, const TextObject& object, const LayoutOptions& options) {
    TextLayout first = layout_once(db, object, options);
    const auto* shrink = std::get_if<AreaFit::ShrinkText>(&options.fit.value);
    if (!shrink || !std::holds_alternative<TextKind::Area>(object.kind.value) || !first.overflow ||
        object.runs.empty())
        return first;
    const double s = object.runs.front().style.size;
    if (!std::isfinite(s) || s < 0.1) return first;
    const double m = std::isfinite(shrink->min_percent) ? std::clamp(shrink->min_percent, 10.0, 100.0) : 50.0;
    const double f = m / 100.0;
    if (!(f < 1.0)) return first;

    const double F = s * 10.0;
    double lo = std::max(std::ceil(f * F), 1.0);
    double hi = std::max(lo, std::floor(F));
    auto probe = [&](double t) {
        const double k = std::clamp(t / F, f, 1.0);
        TextObject copy = object;
        for (auto& r : copy.runs) {
            r.style.size *= k;
            if (r.style.leading) *r.style.leading *= k;
            r.style.baseline_shift *= k;
            if (r.inline_art) r.inline_art->baseline_shift *= k;
        }
        TextLayout out = layout_once(db, copy, options);
        out.fit_scale = k;
        return out;
    };
    int probes = 0;
    std::optional<TextLayout> best;
    if (F > hi && hi > lo) {
        TextLayout r = probe(hi);
        ++probes;
        if (!r.overflow) return r;
    }
    while (hi - lo > 1.0 && probes < MAX_SHRINK_PROBES) {
        const double mid = std::floor((lo + hi) * 0.5);
        TextLayout r = probe(mid);
        ++probes;
        if (r.overflow) {
            hi = mid;
        } else {
            best = std::move(r);
            lo = mid;
        }
    }
    if (best) return std::move(*best);
    return probe(lo);
}

TextLayout layout(fontdb::FontDb& db, const TextObject& object) {
    return layout_with(db, object, LayoutOptions::of(object));
}

}  // namespace layout

}  // namespace tarnolite_text
