#include "tarnolite/geom/stroker.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_geom::stroke {
namespace {

Vec2 normal_of(const Style& style, Vec2 t) {
    const double len = t.hypot();
    if (!(len > 0.0)) return {0.0, 0.0};
    const double s = 0.5 * style.width / len;
    return {-t.y * s, t.x * s};
}

Point current_point(const BezPath& side) {
    if (side.empty()) return {};
    return std::visit(
        [](const auto& e) -> Point {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, ClosePath>)
                return {};
            else
                return e.p;
        },
        side.back());
}

// A circular arc of radius r around c from `from` to `to`, turning by
// `angle` radians (the sign gives the direction), as cubics of at most a
// quarter turn each.
void arc(BezPath& out, Point c, Point from, Point to, double angle, double r) {
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(angle) / (0.5 * M_PI) - 1e-9)));
    const double step = angle / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    double a0 = (from - c).atan2();
    Point p = from;
    for (int i = 0; i < pieces; ++i) {
        const double a1 = a0 + step;
        const Point q = i + 1 == pieces ? to : c + Vec2::from_angle(a1, r);
        const Vec2 t0 = Vec2::from_angle(a0 + 0.5 * M_PI, r * k);
        const Vec2 t1 = Vec2::from_angle(a1 + 0.5 * M_PI, r * k);
        out.emplace_back(CurveTo{p + t0, q - t1, q});
        p = q;
        a0 = a1;
    }
}

Vec2 unit_tangent(const CubicBez& c, double t) {
    Vec2 d = c.deriv_at(t);
    if (d.hypot2() > 1e-24 && d.is_finite()) return d / d.hypot();
    d = c.eval(std::min(t + 1e-3, 1.0)) - c.eval(std::max(t - 1e-3, 0.0));
    if (d.hypot2() > 0.0 && d.is_finite()) return d / d.hypot();
    d = c.p3 - c.p0;
    if (d.hypot2() > 0.0 && d.is_finite()) return d / d.hypot();
    return {1.0, 0.0};
}

// The parallel curve of c at signed distance d (along (−t.y, t.x)) as
// cubics: each fitted by least squares to the exact offset at fixed
// parameters, checked against it there, and halved where it strays.
void offset_curve(const CubicBez& c, double d, double tolerance, BezPath& out, int depth) {
    constexpr int N = 8;
    const Vec2 u0 = unit_tangent(c, 0.0), u3 = unit_tangent(c, 1.0);
    const Point q0 = c.p0 + Vec2{-u0.y, u0.x} * d, q3 = c.p3 + Vec2{-u3.y, u3.x} * d;
    Point samples[N + 1];
    double params[N + 1];
    for (int i = 0; i <= N; ++i) {
        const double t = static_cast<double>(i) / N;
        const Vec2 u = unit_tangent(c, t);
        params[i] = t;
        samples[i] = c.eval(t) + Vec2{-u.y, u.x} * d;
    }
    samples[0] = q0;
    samples[N] = q3;
    double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
    for (int i = 1; i < N; ++i) {
        const double t = params[i], mt = 1.0 - t;
        const double b0 = mt * mt * mt, b1 = 3 * t * mt * mt, b2 = 3 * t * t * mt, b3 = t * t * t;
        const Vec2 a1 = u0 * b1, a2 = u3 * -b2;
        const Vec2 r = samples[i] - Point{(b0 + b1) * q0.x + (b2 + b3) * q3.x, (b0 + b1) * q0.y + (b2 + b3) * q3.y};
        c11 += a1.dot(a1);
        c12 += a1.dot(a2);
        c22 += a2.dot(a2);
        x1 += a1.dot(r);
        x2 += a2.dot(r);
    }
    const double chord = (q3 - q0).hypot();
    double al1 = chord / 3.0, al2 = chord / 3.0;
    const double det = c11 * c22 - c12 * c12;
    if (std::fabs(det) > 1e-12 * std::max(1.0, c11 * c22)) {
        const double s1 = (x1 * c22 - x2 * c12) / det, s2 = (c11 * x2 - c12 * x1) / det;
        if (std::isfinite(s1) && std::isfinite(s2) && s1 >= 0.0 && s2 >= 0.0 && s1 <= 4.0 * chord + 1e-9 &&
            s2 <= 4.0 * chord + 1e-9) {
            al1 = s1;
            al2 = s2;
        }
    }
    const CubicBez fit{q0, q0 + u0 * al1, q3 - u3 * al2, q3};
    double err = 0.0;
    for (int i = 1; i < N; ++i) err = std::max(err, (fit.eval(params[i]) - samples[i]).hypot());
    // The error is measured at matching parameters, which overstates it where
    // the parameterisations drift apart: a safe side to err on.
    if (err <= tolerance || depth >= 12 || !(err == err)) {
        out.emplace_back(CurveTo{fit.p1, fit.p2, fit.p3});
        return;
    }
    const auto [left, right] = c.split(0.5);
    offset_curve(left, d, tolerance, out, depth + 1);
    offset_curve(right, d, tolerance, out, depth + 1);
}

// Appends the side's segments in reverse order, each reversed, without a
// move: the side must start with a move.
void append_reversed(BezPath& out, const BezPath& side) {
    if (side.empty()) return;
    std::vector<Point> starts;
    starts.reserve(side.size());
    Point p = current_point(BezPath{side.front()});
    for (const PathEl& el : side) {
        starts.push_back(p);
        std::visit(
            [&](const auto& e) {
                using T = std::decay_t<decltype(e)>;
                if constexpr (!std::is_same_v<T, ClosePath>) p = e.p;
            },
            el);
    }
    for (std::size_t i = side.size(); i-- > 1;) {
        const Point from = starts[i];
        if (const auto* l = std::get_if<LineTo>(&side[i])) {
            (void)l;
            out.emplace_back(LineTo{from});
        } else if (const auto* c = std::get_if<CurveTo>(&side[i])) {
            out.emplace_back(CurveTo{c->c2, c->c1, from});
        } else if (const auto* q = std::get_if<QuadTo>(&side[i])) {
            out.emplace_back(QuadTo{q->c, from});
        }
    }
}

void cap(BezPath& out, Cap kind, Point p, Vec2 n, Vec2 unit, double h) {
    // From p − n (forward side) around to p + n (backward side), beyond p along `unit`.
    switch (kind) {
        case Cap::Butt:
            out.emplace_back(LineTo{p + n});
            break;
        case Cap::Square:
            out.emplace_back(LineTo{p - n + unit * h});
            out.emplace_back(LineTo{p + n + unit * h});
            out.emplace_back(LineTo{p + n});
            break;
        case Cap::Round: {
            // Half a turn from −n, through `unit`.
            const double dir = (n * -1.0).cross(unit) >= 0.0 ? 1.0 : -1.0;
            arc(out, p, p - n, p + n, dir * M_PI, h);
            break;
        }
    }
}

}  // namespace

void Context::join(const Style& style, Vec2 t) {
    const Vec2 n = normal_of(style, t);
    const Point p0 = last_point;
    if (forward.empty()) {
        forward.emplace_back(MoveTo{p0 - n});
        backward.emplace_back(MoveTo{p0 + n});
        start_tangent = t;
        start_normal = n;
        return;
    }
    const Vec2 ab = last_tangent, cd = t;
    const double cross = ab.cross(cd), dot = ab.dot(cd);
    const double lengths = ab.hypot() * cd.hypot();
    if (dot > 0.0 && std::fabs(cross) < lengths * join_threshold) return;
    const Vec2 last_n = normal_of(style, ab);
    const double h = 0.5 * style.width;
    // Turning toward +n makes the backward side (p + n) the inner one.
    const bool forward_outer = cross >= 0.0;
    BezPath& outer = forward_outer ? forward : backward;
    BezPath& inner = forward_outer ? backward : forward;
    const double s = forward_outer ? -1.0 : 1.0;  // the outer side's offset sign
    // Inner side: through the pivot, which keeps the band whole however short
    // the segments are.
    inner.emplace_back(LineTo{p0});
    inner.emplace_back(LineTo{p0 - n * s});
    switch (style.join) {
        case Join::Bevel:
            outer.emplace_back(LineTo{p0 + n * s});
            break;
        case Join::Miter: {
            const double cos_theta = lengths > 0.0 ? dot / lengths : 1.0;
            const double limit = style.miter_limit;
            if (limit * limit * (1.0 + cos_theta) > 2.0) {
                const Vec2 m0 = last_n * (s / h), m1 = n * (s / h);  // unit outer normals
                const Point tip = p0 + (m0 + m1) * (h / (1.0 + m0.dot(m1)));
                outer.emplace_back(LineTo{tip});
            }
            outer.emplace_back(LineTo{p0 + n * s});
            break;
        }
        case Join::Round: {
            const Vec2 from = last_n * s, to = n * s;
            const double angle = std::atan2(from.cross(to), from.dot(to));
            arc(outer, p0, p0 + from, p0 + to, angle, h);
            break;
        }
    }
}

void Context::line(const Style& style, Vec2 t, Point p1) {
    const Vec2 n = normal_of(style, t);
    forward.emplace_back(LineTo{p1 - n});
    backward.emplace_back(LineTo{p1 + n});
    last_point = p1;
}

void Context::curve(const Style& style, const CubicBez& c, double tolerance) {
    const double h = 0.5 * style.width;
    offset_curve(c, -h, tolerance, forward, 0);
    offset_curve(c, h, tolerance, backward, 0);
    last_point = c.p3;
}

void Context::finish(const Style& style) {
    if (forward.empty()) return;
    const double h = 0.5 * style.width;
    output.insert(output.end(), forward.begin(), forward.end());
    const Vec2 n_end = normal_of(style, last_tangent);
    const Vec2 u_end = last_tangent.hypot() > 0.0 ? last_tangent / last_tangent.hypot() : Vec2{1.0, 0.0};
    cap(output, style.end_cap, last_point, n_end, u_end, h);
    append_reversed(output, backward);
    const Vec2 u_start = start_tangent.hypot() > 0.0 ? start_tangent / start_tangent.hypot() : Vec2{1.0, 0.0};
    // The start cap runs from start + n back to start − n, beyond the start
    // against the tangent: the end cap's geometry seen from the other side.
    cap(output, style.start_cap, start_point, start_normal * -1.0, u_start * -1.0, h);
    if (style.start_cap != Cap::Round) {
        // The cap's last line is the closing one.
        if (style.start_cap == Cap::Butt) output.pop_back();
        output.emplace_back(ClosePath{});
    }
    forward.clear();
    backward.clear();
}

void Context::finish_closed(const Style& style) {
    if (forward.empty()) return;
    join(style, start_tangent);
    output.insert(output.end(), forward.begin(), forward.end());
    output.emplace_back(ClosePath{});
    const Point b_end = current_point(backward);
    output.emplace_back(MoveTo{b_end});
    append_reversed(output, backward);
    output.emplace_back(ClosePath{});
    forward.clear();
    backward.clear();
}

}  // namespace tarnolite_geom::stroke
