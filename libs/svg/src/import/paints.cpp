// Paints of the resolved tree into document paints: solid colours, gradient
// paints (spread methods as repeated stops over the painted area, focal
// radii dropped, midpoints read back from marked stops) and pattern paints
// with a pattern swatch made once per pattern.
#include <cmath>

#include <fmt/format.h>

#include "import/importer.hpp"
#include "tarnolite/doc/pattern_def.hpp"
#include "tarnolite/geom/shapes.hpp"

namespace tarnolite_svg::import {

namespace {

using tarnolite_color::Paint;
using tarnolite_color::gradient::Gradient;
using tarnolite_color::gradient::GradientGeom;
using tarnolite_color::gradient::GradientKind;
using tarnolite_color::gradient::GradientPaint;
using tarnolite_color::gradient::GradientStop;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::Affine;
using tarnolite_geom::Point;

constexpr double DEGREES = 57.29577951308232;
constexpr std::int64_t MAX_PERIODS = 64;

tarnolite_color::Color rgb(tree::Color c) {
    return tarnolite_color::Color::rgb(static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                                       static_cast<float>(c.b) / 255.0f);
}

GradientStop stop_of(const tree::Stop& s) {
    GradientStop g;
    g.offset = s.offset;
    g.color = rgb(s.color);
    g.opacity = s.opacity;
    return g;
}

}  // namespace

tarnolite_geom::BezPath bezpath(const tree::Outline& outline, const Affine& m) { return outline.to_bezpath(m); }

Paint Importer::paint(const tree::Paint& p, const Affine& m, const std::optional<tarnolite_geom::Rect>& box) {
    if (const auto* c = std::get_if<tree::Color>(&p.value)) return Paint::solid(rgb(*c));
    if (const auto* pat = std::get_if<std::shared_ptr<const tree::Pattern>>(&p.value)) {
        const tree::Pattern& pattern = **pat;
        const Affine xf = m * pattern.transform.affine() * Affine::translate({pattern.left, pattern.top});
        if (auto it = pattern_names.find(&pattern); it != pattern_names.end()) return Paint::pattern(it->second, xf);
        std::vector<NodePtr> content;
        if (pattern.root) content = children(*pattern.root, pattern.root->transform.affine());
        if (content.empty()) return Paint::none();
        const double w = static_cast<double>(pattern.right) - pattern.left;
        const double h = static_cast<double>(pattern.bottom) - pattern.top;
        Node tile;
        tile.id = next_id();
        NodeKind::Path tp;
        tp.path = tarnolite_geom::shapes::rectangle(tarnolite_geom::Rect{0.0, 0.0, w, h});
        tp.clipping = true;
        tile.kind.value = std::move(tp);
        Node art;
        art.id = next_id();
        NodeKind::Group ag;
        ag.clip = true;
        ag.children.push_back(std::make_shared<const Node>(std::move(tile)));
        for (NodePtr& c : content) ag.children.push_back(std::move(c));
        art.kind.value = std::move(ag);

        const std::string base = pattern.id.empty() ? std::string("Pattern") : pattern.id;
        auto taken = [&](const std::string& name) {
            for (const auto& def : std::as_const(doc).patterns) {
                if (def.name == name) return true;
            }
            return false;
        };
        std::string name = base;
        for (std::uint64_t k = 2; taken(name); ++k) name = fmt::format("{} {}", base, k);
        tarnolite_doc::pattern::PatternDef def =
            tarnolite_doc::pattern::PatternDef::with_art(name, {std::make_shared<const Node>(std::move(art))});
        def.tile = tarnolite_geom::Rect{0.0, 0.0, w, h};
        doc.patterns.push_back(std::move(def));
        pattern_names.emplace(&pattern, name);
        return Paint::pattern(name, xf);
    }

    // Gradients.
    const tree::LinearGradient* lin = nullptr;
    const tree::RadialGradient* rad = nullptr;
    if (const auto* l = std::get_if<std::shared_ptr<const tree::LinearGradient>>(&p.value)) lin = l->get();
    if (const auto* r = std::get_if<std::shared_ptr<const tree::RadialGradient>>(&p.value)) rad = r->get();
    if (lin == nullptr && rad == nullptr) return Paint::none();
    const bool radial = rad != nullptr;
    const std::string& id = radial ? rad->id : lin->id;
    const std::vector<tree::Stop>& source_stops = radial ? rad->stops : lin->stops;
    const tree::Spread spread = radial ? rad->spread : lin->spread;
    const GradientKind kind = radial ? GradientKind::Radial : GradientKind::Linear;

    GradientGeom geom;
    if (!radial) {
        geom.start = {lin->x1, lin->y1};
        geom.end = {lin->x2, lin->y2};
    } else {
        if (rad->fr > 0.0001f) warn(fmt::format("gradient '{}': focal radius ignored", id));
        const Point c{rad->cx, rad->cy};
        geom.start = c;
        geom.end = {static_cast<double>(rad->cx) + static_cast<double>(rad->r), rad->cy};
        const double r = rad->r;
        const Point f{rad->fx, rad->fy};
        if (r * r > 1e-18) {
            const double q = (f - c).hypot() / r;
            if (q > 1e-6) geom.focal = q <= 0.99 ? f : c + (f - c) * (0.99 / q);
        }
    }
    const Affine t = m * (radial ? rad->transform : lin->transform).affine();
    geom.transform(t, kind);

    // Stops, with midpoints folded in.
    std::vector<GradientStop> stops;
    const std::vector<std::optional<float>>* marks = nullptr;
    if (auto it = midpoints.find(id); it != midpoints.end() && it->second.size() == source_stops.size()) {
        marks = &it->second;
    }
    for (std::size_t i = 0; i < source_stops.size(); ++i) {
        if (marks != nullptr && (*marks)[i] && !stops.empty()) {
            stops.back().midpoint = std::clamp(*(*marks)[i], 0.0f, 1.0f);
            continue;
        }
        stops.push_back(stop_of(source_stops[i]));
    }

    if (spread != tree::Spread::Pad) {
        if (!box) {
            warn(fmt::format("gradient '{}': spreadMethod approximated as pad", id));
        } else if (!stops.empty()) {
            const double t1 = geom.param_at(kind, {box->x0, box->y0});
            const double t2 = geom.param_at(kind, {box->x1, box->y0});
            const double t3 = geom.param_at(kind, {box->x1, box->y1});
            const double t4 = geom.param_at(kind, {box->x0, box->y1});
            const bool finite = std::isfinite(t1) && std::isfinite(t2) && std::isfinite(t3) && std::isfinite(t4);
            if (finite) {
                const double tmin = std::min({t1, t2, t3, t4});
                const double tmax = std::max({t1, t2, t3, t4});
                // Parameters this far out are clamped before conversion.
                auto whole = [](double v) {
                    return static_cast<std::int64_t>(std::clamp(v, -9.0e15, 9.0e15));
                };
                std::int64_t lo = radial ? 0 : whole(std::floor(tmin));
                const std::int64_t hi = std::max(whole(std::ceil(tmax)), lo + 1);
                if (!(lo >= 0 && hi <= 1)) {
                    const std::int64_t span = hi - lo;
                    if (span > MAX_PERIODS) lo = std::max<std::int64_t>(lo, -MAX_PERIODS / 2);
                    const std::int64_t n = std::min<std::int64_t>(hi - lo, MAX_PERIODS);
                    std::vector<GradientStop> work = stops;
                    if (work.front().offset > 0.0f) {
                        GradientStop first = work.front();
                        first.offset = 0.0f;
                        work.insert(work.begin(), first);
                    }
                    if (work.back().offset < 1.0f) {
                        GradientStop last = work.back();
                        last.offset = 1.0f;
                        work.push_back(last);
                    }
                    std::vector<GradientStop> out;
                    out.reserve(static_cast<std::size_t>(n) * work.size());
                    for (std::int64_t k = 0; k < n; ++k) {
                        const std::int64_t period = lo + k;
                        const bool mirrored = spread == tree::Spread::Reflect && (period % 2 != 0);
                        for (std::size_t i = 0; i < work.size(); ++i) {
                            GradientStop s;
                            if (mirrored) {
                                const std::size_t j = work.size() - 1 - i;
                                s = work[j];
                                s.offset = 1.0f - work[j].offset;
                                s.midpoint = j >= 1 ? 1.0f - work[j - 1].midpoint : 0.5f;
                            } else {
                                s = work[i];
                            }
                            s.offset = static_cast<float>((static_cast<double>(s.offset) + static_cast<double>(k)) /
                                                          static_cast<double>(n));
                            out.push_back(s);
                        }
                    }
                    stops = std::move(out);
                    const tarnolite_geom::Vec2 d = geom.end - geom.start;
                    const double dn = static_cast<double>(n);
                    if (!radial) {
                        const Point start = geom.start;
                        geom.start = start + d * static_cast<double>(lo);
                        geom.end = start + d * (static_cast<double>(lo) + dn);
                    } else if (std::fabs(geom.aspect) * d.hypot2() > 1e-18) {
                        Point centre = geom.start;
                        if (geom.focal) centre = *geom.focal + (geom.start - *geom.focal) * dn;
                        geom.start = centre;
                        geom.end = centre + d * dn;
                    }
                    if (span > MAX_PERIODS) {
                        warn(fmt::format("gradient '{}': spreadMethod repeats more than {} times; it pads after that",
                                         id, MAX_PERIODS));
                    }
                }
            }
        }
    }

    GradientPaint gp;
    gp.gradient = Gradient{kind, std::move(stops)};
    gp.angle = std::atan2(-(geom.end.y - geom.start.y), geom.end.x - geom.start.x) * DEGREES;
    gp.geom = geom;
    return Paint::gradient(std::move(gp));
}

}  // namespace tarnolite_svg::import
