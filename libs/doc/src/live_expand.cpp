// Live objects as the node operations need them. The full expansions of
// blends (interpolated steps), envelopes (distorted content) and placed
// documents (their art) come with those subsystems; until then a blend
// expands to its key objects, an envelope to its undistorted content and a
// placed document to nothing, while repeats and meshes expand exactly.
#include "tarnolite/doc/live_expand.hpp"

#include <algorithm>
#include <cmath>

namespace tarnolite_doc::live {

using node::KindTag;
using node::Node;
using node::NodeKind;
using tarnolite_geom::Point;
using tarnolite_geom::Rect;

namespace {

void add_point(std::optional<Rect>& box, Point p) {
    if (!box) {
        box = Rect{p.x, p.y, p.x, p.y};
        return;
    }
    if (!std::isnan(p.x)) {
        box->x0 = std::min(box->x0, p.x);
        box->x1 = std::max(box->x1, p.x);
    }
    if (!std::isnan(p.y)) {
        box->y0 = std::min(box->y0, p.y);
        box->y1 = std::max(box->y1, p.y);
    }
}

Node group_of(const Node& source, node::ChildList children) {
    Node g;
    g.id = source.id;
    g.name = source.name;
    g.visible = source.visible;
    NodeKind::Group group;
    group.children = std::move(children);
    g.kind.value = std::move(group);
    return g;
}

bool holds_live(const Node& n) {
    bool found = false;
    n.walk([&found](const Node& m) {
        const KindTag t = m.kind.tag();
        found = found || t == KindTag::Blend || t == KindTag::Envelope || t == KindTag::Mesh || t == KindTag::Repeat ||
                t == KindTag::PlacedDocument;
    });
    return found;
}

// The outline of a mesh's grid: its four boundary curves.
tarnolite_geom::path::PathData mesh_outline(const GradientMesh& mesh) {
    using tarnolite_geom::path::Anchor;
    tarnolite_geom::path::PathData out;
    const std::size_t cols = mesh.cols + 1, rows = mesh.rows + 1;
    if (mesh.points.size() < rows * cols || mesh.points.empty()) return out;
    auto at = [&](std::size_t r, std::size_t c) -> const MeshPoint& { return mesh.points[r * cols + c]; };
    // Boundary grid points clockwise, each with the handle slot toward the
    // next point along the boundary.
    struct Step {
        std::size_t r, c;
        int out_slot;
    };
    std::vector<Step> steps;
    for (std::size_t c = 0; c + 1 < cols; ++c) steps.push_back({0, c, 0});
    for (std::size_t r = 0; r + 1 < rows; ++r) steps.push_back({r, cols - 1, 2});
    for (std::size_t c = cols - 1; c > 0; --c) steps.push_back({rows - 1, c, 1});
    for (std::size_t r = rows - 1; r > 0; --r) steps.push_back({r, 0, 3});
    tarnolite_geom::path::SubPath sp;
    sp.closed = true;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const Step& prev = steps[(i + steps.size() - 1) % steps.size()];
        const MeshPoint& p = at(s.r, s.c);
        // The incoming handle is the one toward the previous boundary point.
        const int in_slot = prev.r == s.r ? (prev.c < s.c ? 1 : 0) : (prev.r < s.r ? 3 : 2);
        Anchor a{p.p, p.p + p.handles[static_cast<std::size_t>(in_slot)],
                 p.p + p.handles[static_cast<std::size_t>(s.out_slot)], tarnolite_geom::path::AnchorKind::Corner};
        sp.anchors.push_back(a);
    }
    out.subpaths.push_back(std::move(sp));
    return out;
}

}  // namespace

std::optional<Rect> envelope_bounds(const node::ChildList& content, const EnvelopeKind& kind,
                                    const tarnolite_geom::Affine& frame) {
    if (const auto* mesh = std::get_if<EnvelopeKind::Mesh>(&kind.value)) {
        std::optional<Rect> box;
        for (const Point& p : mesh->points) add_point(box, p);
        // The grid's curves lie within the hull of its points and handle ends.
        if (!mesh->handles.empty()) {
            for (std::size_t i = 0; i < mesh->points.size() && i < mesh->handles.size(); ++i) {
                for (const auto& h : mesh->handles[i]) add_point(box, mesh->points[i] + h);
            }
        }
        return box;
    }
    if (const auto* top = std::get_if<EnvelopeKind::TopObject>(&kind.value)) return top->path.bounds();
    // A warp bends the content within the frame; without the warp surface the
    // content's own box in the frame stands for it.
    std::optional<Rect> u;
    for (const auto& c : content) node::union_into(u, c->geometric_bounds());
    if (!u) return std::nullopt;
    return frame.transform_rect_bbox(*u);
}

void max_outset(const Node& n, double& running) {
    n.walk([&running](const Node& m) { running = std::max(running, m.own_stroke_reach()); });
}

Node expand_deep_hooks(const Node& n, const ExpandHooks& hooks) {
    switch (n.kind.tag()) {
        case KindTag::Repeat: {
            const auto& r = *n.kind.get_if<NodeKind::Repeat>();
            std::optional<Rect> u;
            for (const auto& c : r.source) node::union_into(u, c->geometric_bounds());
            node::ChildList copies;
            for (const auto& t : pattern::repeat_transforms(r.kind, u)) {
                for (const auto& c : r.source) {
                    Node copy = expand_deep_hooks(*c, hooks);
                    copy.transform_scaled(t, node::ScaleOptions{});
                    copies.push_back(std::make_shared<Node>(std::move(copy)));
                }
            }
            return group_of(n, std::move(copies));
        }
        case KindTag::Blend:
        case KindTag::Envelope: {
            node::ChildList children;
            for (const auto& c : *n.kind.children()) children.push_back(std::make_shared<Node>(expand_deep_hooks(*c, hooks)));
            return group_of(n, std::move(children));
        }
        case KindTag::Mesh: {
            Node path = Node::path(n.id, mesh_outline(*n.kind.get_if<NodeKind::Mesh>()), {});
            return group_of(n, {std::make_shared<Node>(std::move(path))});
        }
        case KindTag::PlacedDocument: return group_of(n, {});
        default: break;
    }
    Node copy = n.clone();
    if (node::ChildList* children = copy.kind.children_mut()) {
        for (auto& c : *children) {
            if (holds_live(*c)) c = std::make_shared<Node>(expand_deep_hooks(*c, hooks));
        }
    }
    return copy;
}

}  // namespace tarnolite_doc::live
