#include "import/text/onpath.hpp"

#include <cmath>

#include <fmt/format.h>

#include "import/prepass.hpp"
#include "syntax/syntax.hpp"
#include "tarnolite/geom/segment.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::import::text {

namespace {

using tarnolite_geom::BezPath;
using tarnolite_geom::Point;

// Closed form of a quadratic Bézier's length.
double quad_length(Point p0, Point p1, Point p2) {
    const double ax = p0.x - 2.0 * p1.x + p2.x, ay = p0.y - 2.0 * p1.y + p2.y;
    const double bx = 2.0 * (p1.x - p0.x), by = 2.0 * (p1.y - p0.y);
    const double A = 4.0 * (ax * ax + ay * ay);
    const double B = 4.0 * (ax * bx + ay * by);
    const double C = bx * bx + by * by;
    if (A < 1e-12) return std::hypot(p2.x - p0.x, p2.y - p0.y);
    const double sabc = 2.0 * std::sqrt(A + B + C);
    const double a2 = std::sqrt(A);
    const double a32 = 2.0 * A * a2;
    const double c2 = 2.0 * std::sqrt(C);
    const double ba = B / a2;
    const double num = 2.0 * a2 + ba + sabc;
    const double den = ba + c2;
    if (!(num > 0.0) || !(den > 0.0)) {
        // Degenerate (a straight line folded back on itself): sample it.
        double len = 0.0;
        Point prev = p0;
        for (int i = 1; i <= 64; ++i) {
            const double t = i / 64.0, u = 1.0 - t;
            const Point q{u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y};
            len += prev.distance(q);
            prev = q;
        }
        return len;
    }
    return (a32 * sabc + a2 * B * (sabc - c2) + (4.0 * C * A - B * B) * std::log(num / den)) / (4.0 * a32);
}

double cubic_length(Point p0, Point p1, Point p2, Point p3, double accuracy, int depth = 0) {
    const double chord = p0.distance(p3);
    const double poly = p0.distance(p1) + p1.distance(p2) + p2.distance(p3);
    if (poly - chord <= accuracy || depth > 24) return (chord + poly) / 2.0;
    const Point a = p0.midpoint(p1), b = p1.midpoint(p2), c = p2.midpoint(p3);
    const Point d = a.midpoint(b), e = b.midpoint(c), m = d.midpoint(e);
    return cubic_length(p0, a, d, m, accuracy / 2.0, depth + 1) + cubic_length(m, e, c, p3, accuracy / 2.0, depth + 1);
}

// The path with every subpath running the other way.
BezPath reversed(const BezPath& path) {
    BezPath out;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = i + 1;
        while (j < path.size() && !std::holds_alternative<tarnolite_geom::MoveTo>(path[j])) ++j;
        // Elements i..j-1 form one subpath starting with a move.
        std::vector<Point> ends;
        std::vector<const tarnolite_geom::PathEl*> segs;
        bool closed = false;
        Point start{};
        if (const auto* m = std::get_if<tarnolite_geom::MoveTo>(&path[i])) start = m->p;
        ends.push_back(start);
        for (std::size_t k = i + 1; k < j; ++k) {
            const auto& el = path[k];
            if (std::holds_alternative<tarnolite_geom::ClosePath>(el)) {
                closed = true;
                continue;
            }
            segs.push_back(&el);
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (!std::is_same_v<T, tarnolite_geom::ClosePath>) ends.push_back(v.p);
                },
                el);
        }
        out.emplace_back(tarnolite_geom::MoveTo{ends.back()});
        for (std::size_t s = segs.size(); s-- > 0;) {
            const Point to = ends[s];
            if (const auto* l = std::get_if<tarnolite_geom::LineTo>(segs[s])) {
                (void)l;
                out.emplace_back(tarnolite_geom::LineTo{to});
            } else if (const auto* q = std::get_if<tarnolite_geom::QuadTo>(segs[s])) {
                out.emplace_back(tarnolite_geom::QuadTo{q->c, to});
            } else if (const auto* c = std::get_if<tarnolite_geom::CurveTo>(segs[s])) {
                out.emplace_back(tarnolite_geom::CurveTo{c->c2, c->c1, to});
            } else if (const auto* m = std::get_if<tarnolite_geom::MoveTo>(segs[s])) {
                (void)m;
            }
        }
        if (closed) out.emplace_back(tarnolite_geom::ClosePath{});
        i = j;
    }
    return out;
}

}  // namespace

tarnolite_geom::Affine parse_transform(std::optional<std::string_view> value) {
    if (!value) return {};
    auto t = syntax::parse_transform(*value);
    return t ? *t : tarnolite_geom::Affine{};
}

double path_length(const BezPath& path) {
    double total = 0.0;
    Point start{}, current{};
    for (const auto& el : path) {
        if (const auto* m = std::get_if<tarnolite_geom::MoveTo>(&el)) {
            start = current = m->p;
        } else if (const auto* l = std::get_if<tarnolite_geom::LineTo>(&el)) {
            total += current.distance(l->p);
            current = l->p;
        } else if (const auto* q = std::get_if<tarnolite_geom::QuadTo>(&el)) {
            total += quad_length(current, q->c, q->p);
            current = q->p;
        } else if (const auto* c = std::get_if<tarnolite_geom::CurveTo>(&el)) {
            total += cubic_length(current, c->c1, c->c2, c->p, 0.0001);
            current = c->p;
        } else {
            if (current != start) total += current.distance(start);
            current = start;
        }
    }
    return total;
}

std::optional<BezPath> resolve_text_path(xml::NodeId tp, const xml::Document& doc, std::string_view label,
                                         std::vector<std::string>& warnings) {
    std::optional<BezPath> path;
    if (const xml::Attr* p = doc.attr(tp, "path")) {
        bool complete = false;
        BezPath parsed = syntax::parse_path_checked(p->value, complete);
        if (complete) path = std::move(parsed);
    } else if (auto h = href(doc, tp)) {
        const std::string_view link = util::trim(*h);
        if (link.starts_with('#')) {
            const std::string_view id = link.substr(1);
            for (xml::NodeId e = 0; e < doc.size(); ++e) {
                if (!doc.is_element(e)) continue;
                const xml::Attr* a = doc.attr(e, "id");
                if (a == nullptr || a->value != id) continue;
                if (doc.node(e).local == "path") {
                    if (const xml::Attr* d = doc.attr(e, "d")) {
                        bool complete = false;
                        BezPath parsed = syntax::parse_path_checked(d->value, complete);
                        if (complete) {
                            const xml::Attr* t = doc.attr(e, "transform");
                            tarnolite_geom::transform(
                                parsed, parse_transform(t ? std::optional<std::string_view>(t->value) : std::nullopt));
                            path = std::move(parsed);
                        }
                    }
                }
                break;
            }
        }
    }
    if (path) {
        if (const xml::Attr* side = doc.attr(tp, "side"); side != nullptr && side->value == "right") {
            path = reversed(*path);
        }
        bool draws = false;
        for (const auto& el : *path) {
            draws = draws || std::holds_alternative<tarnolite_geom::LineTo>(el) ||
                    std::holds_alternative<tarnolite_geom::QuadTo>(el) ||
                    std::holds_alternative<tarnolite_geom::CurveTo>(el);
        }
        if (!draws) path.reset();
    }
    if (!path) warnings.push_back(fmt::format("{}: textPath has no usable path; imported as point type", label));
    return path;
}

double place_on_path(std::vector<Cell>& cells, const std::vector<double>& dx, const std::vector<double>& dy,
                     double anchor, xml::NodeId text_path, const Ctx& ctx, const BezPath& path) {
    double sum = 0.0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        sum -= dy[i];
        cells[i].style.baseline_shift += sum;
    }
    for (std::size_t i = 1; i < cells.size(); ++i) cells[i - 1].extra += dx[i];
    const double length = path_length(path);
    const double f = ctx.font_size(text_path);
    double offset = 0.0;
    if (const xml::Attr* so = ctx.styles.doc().attr(text_path, "startOffset")) {
        offset = ctx.length(so->value, f, length).value_or(0.0);
    }
    offset += dx.empty() ? 0.0 : dx[0];
    double width = 0.0;
    if (anchor > 0.0) {
        for (const LaidGlyph& g : layout(point_text(cells)).glyphs) width += g.advance;
    }
    const double start = (offset - anchor * width) / length;
    if (!std::isfinite(start)) return 0.0;
    return std::clamp(start, 0.0, 1.0);
}

BezPath place_vertical(std::vector<Cell>& cells, std::optional<double> x0, std::optional<double> y0,
                       const std::vector<double>& dx, const std::vector<double>& dy, double anchor) {
    double sum = 0.0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        sum += dx[i];
        cells[i].style.baseline_shift += sum;
    }
    for (std::size_t i = 1; i < cells.size(); ++i) cells[i - 1].extra += dy[i];
    const TextLayout laid = layout(point_text(cells));
    double w = 0.0;
    for (const LaidGlyph& g : laid.glyphs) w += g.advance;
    const double h = laid.lines.empty() ? 0.0 : (laid.lines.front().ascent - laid.lines.front().descent) * 0.5;
    double x = x0.value_or(0.0) - h;
    double y = y0.value_or(0.0) + (dy.empty() ? 0.0 : dy[0]) - anchor * w;
    if (!std::isfinite(x)) x = 0.0;
    if (!std::isfinite(y)) y = 0.0;
    BezPath p;
    p.emplace_back(tarnolite_geom::MoveTo{{x, y}});
    p.emplace_back(tarnolite_geom::LineTo{{x, y + w + 1.0}});
    return p;
}

}  // namespace tarnolite_svg::import::text
