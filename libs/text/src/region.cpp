#include "tarnolite/text/region.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnolite_text::layout {

namespace {

using tarnolite_geom::Point;

int total_cmp(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) - std::isnan(b);
    return (a > b) - (a < b);
}

std::vector<Interval> intersect(const std::vector<Interval>& a, const std::vector<Interval>& b) {
    std::vector<Interval> out;
    for (const auto& [s0, e0] : a)
        for (const auto& [s1, e1] : b) {
            const double s = std::max(s0, s1), e = std::min(e0, e1);
            if (e > s) out.emplace_back(s, e);
        }
    return out;
}

std::vector<Interval> subtract(const std::vector<Interval>& current, const std::vector<Interval>& blocked) {
    std::vector<Interval> out;
    for (auto [s, e] : current) {
        for (const auto& [bs, be] : blocked) {
            if (e <= bs || s >= be) continue;
            if (s < bs) out.emplace_back(s, bs);
            s = std::max(s, be);
        }
        if (e > s) out.emplace_back(s, e);
    }
    return out;
}

}  // namespace

std::vector<Polygon> polygons(std::span<const tarnolite_geom::PathEl> path) {
    tarnolite_geom::BezPath flat;
    tarnolite_geom::flatten(path, 0.1, flat);
    std::vector<Polygon> out;
    for (const auto& el : flat) {
        if (const auto* m = std::get_if<tarnolite_geom::MoveTo>(&el)) {
            out.push_back({m->p});
        } else if (const auto* l = std::get_if<tarnolite_geom::LineTo>(&el)) {
            if (!out.empty()) out.back().push_back(l->p);
        }
    }
    std::erase_if(out, [](const Polygon& p) { return p.size() < 3; });
    return out;
}

std::vector<Interval> poly_intervals(std::span<const Polygon> polys, double y) {
    std::vector<double> xs;
    for (const Polygon& poly : polys) {
        for (std::size_t j = 0; j < poly.size(); ++j) {
            const Point a = poly[j == 0 ? poly.size() - 1 : j - 1];
            const Point b = poly[j];
            if ((y >= a.y) != (y >= b.y)) xs.push_back(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
        }
    }
    std::sort(xs.begin(), xs.end(), [](double a, double b) { return total_cmp(a, b) < 0; });
    std::vector<Interval> out;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) out.emplace_back(xs[i], xs[i + 1]);
    return out;
}

std::vector<Interval> union_intervals(std::vector<Interval> intervals) {
    std::stable_sort(intervals.begin(), intervals.end(),
                     [](const Interval& a, const Interval& b) { return total_cmp(a.first, b.first) < 0; });
    std::vector<Interval> out;
    for (const Interval& iv : intervals) {
        if (!out.empty() && iv.first <= out.back().second) out.back().second = std::max(out.back().second, iv.second);
        else out.push_back(iv);
    }
    return out;
}

std::vector<WrapCell> Region::cells_of(std::span<const tarnolite_doc::text::WrapShape> shapes) {
    std::vector<WrapCell> out;
    for (const auto& shape : shapes) {
        tarnolite_geom::BezPath path;
        for (const auto& sp : shape.path.subpaths) sp.to_bezpath_into(path);
        auto polys = layout::polygons(path);
        if (polys.empty()) continue;
        out.push_back({std::move(polys), shape.offset > 0.0 ? shape.offset : 0.0, shape.invert});
    }
    return out;
}

std::vector<Interval> Region::spans(double top, double bottom) const {
    const auto& polygons = *this->polygons;
    const auto& cells = *this->cells;
    const bool rect_mode = polygons.empty() || is_rect;
    if (rect_mode && cells.empty()) {
        if (x0 < x1 && (x1 - inset) > (x0 + inset)) return {{x0 + inset, x1 - inset}};
        return {};
    }
    double lo = 0.0, hi = 0.0;
    if (!rect_mode) {
        double ymin = std::numeric_limits<double>::infinity(), ymax = -ymin;
        for (const Polygon& p : polygons)
            for (const Point& q : p) {
                if (std::isnan(q.y)) continue;
                ymin = std::min(ymin, q.y);
                ymax = std::max(ymax, q.y);
            }
        lo = ymin + 0.0001;
        hi = ymax - 0.0001;
        // A frame flatter than the margins has no band to clamp into.
        if (!(lo <= hi)) return {};
    }
    std::vector<Interval> samples[5];
    for (int m = 0; m < 5; ++m) {
        double y = top + m * (bottom - top) / 4.0;
        std::vector<Interval> list;
        if (rect_mode) {
            list = {{x0, x1}};
        } else {
            y = std::clamp(y, lo, hi);
            list = poly_intervals(polygons, y);
        }
        for (const WrapCell& cell : cells) {
            const double d = cell.offset;
            std::vector<Interval> widened;
            auto probe = [&](double py) {
                for (auto [a, b] : poly_intervals(cell.polygons, py)) widened.emplace_back(a - d, b + d);
            };
            if (d > 0.0) {
                for (double k : {-1.0, -0.5, 0.0, 0.5, 1.0}) probe(y + k * d);
            } else {
                probe(y);
            }
            const auto blocked = union_intervals(std::move(widened));
            list = cell.invert ? intersect(list, blocked) : subtract(list, blocked);
        }
        samples[m] = std::move(list);
    }
    std::vector<Interval> result = samples[2];
    if (!cells.empty()) {
        for (int m : {0, 1, 4, 3}) result = intersect(result, samples[m]);
    } else {
        std::vector<Interval> narrowed;
        for (Interval iv : result) {
            bool keep = true;
            for (int m : {0, 1, 4, 3}) {
                const Interval* best = nullptr;
                for (const Interval& o : samples[m]) {
                    if (!(o.second > iv.first && o.first < iv.second)) continue;
                    if (!best || total_cmp(o.second - o.first, best->second - best->first) >= 0) best = &o;
                }
                if (!best) {
                    keep = false;
                    break;
                }
                iv = {std::max(iv.first, best->first), std::min(iv.second, best->second)};
            }
            if (keep) narrowed.push_back(iv);
        }
        result = std::move(narrowed);
    }
    std::vector<Interval> out;
    for (const auto& [s, e] : result) {
        const double a = std::max(s, x0) + inset, b = std::min(e, x1) - inset;
        if (b > a) out.emplace_back(a, b);
    }
    return out;
}

std::vector<Region> build_regions(const tarnolite_geom::BezPath& frame, std::vector<WrapCell> cells,
                                  std::uint64_t rows, std::uint64_t columns, double gutter, double inset) {
    std::vector<Polygon> polys = polygons(frame);
    double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    bool any = false;
    for (const Polygon& p : polys)
        for (const Point& q : p) {
            if (!any) {
                bx0 = bx1 = q.x;
                by0 = by1 = q.y;
                any = true;
            } else {
                bx0 = std::min(bx0, q.x);
                bx1 = std::max(bx1, q.x);
                by0 = std::min(by0, q.y);
                by1 = std::max(by1, q.y);
            }
        }
    if (!any) {
        const auto box = tarnolite_geom::bounding_box(frame);
        bx0 = box.x0, by0 = box.y0, bx1 = box.x1, by1 = box.y1;
    }
    const double W = bx1 - bx0, H = by1 - by0;
    bool is_rect = false;
    if (polys.size() == 1) {
        double area = 0.0;
        const Polygon& p = polys.front();
        for (std::size_t j = 0; j < p.size(); ++j) {
            const Point a = p[j == 0 ? p.size() - 1 : j - 1], b = p[j];
            area += a.x * b.y - b.x * a.y;
        }
        area = std::fabs(area) * 0.5;
        is_rect = std::fabs(area - W * H) <= W * H * 1e-6 + 1e-9;
    }
    const std::uint64_t nr = std::max<std::uint64_t>(rows, 1), nc = std::max<std::uint64_t>(columns, 1);
    const double g = std::isnan(gutter) ? 0.0 : std::max(gutter, 0.0);
    const double w = std::max((W - g * double(nc - 1)) / double(nc), 0.0);
    const double h = std::max((H - g * double(nr - 1)) / double(nr), 0.0);
    const double in = std::isnan(inset) ? 0.0 : std::max(inset, 0.0);
    const auto shared_polys = std::make_shared<const std::vector<Polygon>>(std::move(polys));
    const auto shared_cells = std::make_shared<const std::vector<WrapCell>>(std::move(cells));
    std::vector<Region> out;
    out.reserve(nr * nc);
    for (std::uint64_t c = 0; c < nc; ++c)
        for (std::uint64_t r = 0; r < nr; ++r) {
            Region reg;
            if (nr == 1 && nc == 1) {
                reg.x0 = bx0, reg.y0 = by0, reg.x1 = bx1, reg.y1 = by1;
            } else {
                reg.x0 = bx0 + double(c) * (w + g);
                reg.x1 = reg.x0 + w;
                reg.y0 = by0 + double(r) * (h + g);
                reg.y1 = reg.y0 + h;
            }
            reg.polygons = shared_polys;
            reg.cells = shared_cells;
            reg.inset = in;
            reg.is_rect = is_rect;
            out.push_back(std::move(reg));
        }
    return out;
}

}  // namespace tarnolite_text::layout
