#include <cmath>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/orient.hpp"

namespace tarnolite_doc::orient {

using tarnolite_geom::Affine;

namespace {

constexpr double RAD = 0.017453292519943295;

// The angle difference brought into (−180, 180].
double wrapped(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r <= -180.0) r += 360.0;
    if (r > 180.0) r -= 360.0;
    return r;
}

}  // namespace

Affine OrientedBox::to_document() const {
    if (angle == 0.0) return Affine::identity();
    const double c = std::cos(angle * RAD);
    const double s = std::sin(angle * RAD);
    // x = lx·cos + ly·sin, y = −lx·sin + ly·cos
    return Affine{c, -s, s, c, 0.0, 0.0};
}

Affine OrientedBox::to_frame() const {
    if (angle == 0.0) return Affine::identity();
    const double c = std::cos(angle * RAD);
    const double s = std::sin(angle * RAD);
    return Affine{c, s, -s, c, 0.0, 0.0};
}

Affine OrientedBox::conjugate(const Affine& local) const {
    if (angle == 0.0) return local;
    return to_document() * local * to_frame();
}

std::optional<OrientedBox> oriented_bounds(const Document& doc, std::span<const node::NodeId> ids, BoundsKind kind) {
    std::vector<const node::Node*> nodes;
    nodes.reserve(ids.size());
    for (node::NodeId id : ids) {
        if (const node::Node* n = doc.node(id)) nodes.push_back(n);
    }
    if (nodes.empty()) return std::nullopt;
    double angle = nodes.front()->bbox_angle;
    for (const node::Node* n : nodes) {
        if (std::fabs(wrapped(n->bbox_angle - angle)) > 1e-6) {
            angle = 0.0;
            break;
        }
    }
    OrientedBox box{{}, angle};
    std::optional<tarnolite_geom::Rect> acc;
    if (angle == 0.0) {
        for (const node::Node* n : nodes) node::union_into(acc, kind == BoundsKind::Visual ? n->visual_bounds() : n->geometric_bounds());
    } else {
        const Affine into = box.to_frame();
        for (const node::Node* n : nodes) node::union_into(acc, n->bounds_in(into, kind));
    }
    if (!acc) return std::nullopt;
    box.rect = *acc;
    return box;
}

}  // namespace tarnolite_doc::orient
