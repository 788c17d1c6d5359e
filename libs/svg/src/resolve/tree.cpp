#include "resolve/tree.hpp"

namespace tarnolite_svg::tree {

using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::Point;

Outline Outline::from(const BezPath& path) {
    Outline o;
    o.verbs.reserve(path.size());
    o.coords.reserve(path.size() * 3);
    auto put = [&](Point p) {
        o.coords.push_back(static_cast<float>(p.x));
        o.coords.push_back(static_cast<float>(p.y));
    };
    for (const auto& el : path) {
        if (const auto* m = std::get_if<tarnolite_geom::MoveTo>(&el)) {
            o.verbs.push_back(Verb::Move);
            put(m->p);
        } else if (const auto* l = std::get_if<tarnolite_geom::LineTo>(&el)) {
            o.verbs.push_back(Verb::Line);
            put(l->p);
        } else if (const auto* q = std::get_if<tarnolite_geom::QuadTo>(&el)) {
            o.verbs.push_back(Verb::Quad);
            put(q->c);
            put(q->p);
        } else if (const auto* c = std::get_if<tarnolite_geom::CurveTo>(&el)) {
            o.verbs.push_back(Verb::Cubic);
            put(c->c1);
            put(c->c2);
            put(c->p);
        } else {
            o.verbs.push_back(Verb::Close);
        }
    }
    return o;
}

BezPath Outline::to_bezpath(const Affine& m) const {
    BezPath out;
    out.reserve(verbs.size());
    std::size_t i = 0;
    auto pt = [&] {
        const Point p{static_cast<double>(coords[i]), static_cast<double>(coords[i + 1])};
        i += 2;
        return m * p;
    };
    for (const Verb v : verbs) {
        switch (v) {
            case Verb::Move: out.emplace_back(tarnolite_geom::MoveTo{pt()}); break;
            case Verb::Line: out.emplace_back(tarnolite_geom::LineTo{pt()}); break;
            case Verb::Quad: {
                const Point c = pt();
                out.emplace_back(tarnolite_geom::QuadTo{c, pt()});
                break;
            }
            case Verb::Cubic: {
                const Point c1 = pt();
                const Point c2 = pt();
                out.emplace_back(tarnolite_geom::CurveTo{c1, c2, pt()});
                break;
            }
            case Verb::Close: out.emplace_back(tarnolite_geom::ClosePath{}); break;
        }
    }
    return out;
}

std::optional<tarnolite_geom::Rect> Outline::bounds() const {
    if (verbs.empty()) return std::nullopt;
    const BezPath p = to_bezpath(Affine::identity());
    return tarnolite_geom::bounding_box(p);
}

const std::string& Node::id() const {
    return std::visit([](const auto& n) -> const std::string& { return n.id; }, value);
}

}  // namespace tarnolite_svg::tree
