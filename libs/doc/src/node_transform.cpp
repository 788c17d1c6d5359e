// Transforming a node and everything it owns, and measuring a node as it
// would be after a transform.
#include <cmath>

#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/orient.hpp"

namespace tarnolite_doc::node {

using tarnolite_geom::Affine;

namespace {

void map_path(tarnolite_geom::path::PathData& path, const Affine& a) { path.transform(a); }

void transform_children(ChildList& children, const Affine& a, const ScaleOptions& options) {
    for (auto& child : children) make_mut(child).transform_scaled(a, options);
}

}  // namespace

void Node::transform_scaled(const Affine& a, const ScaleOptions& options) {
    const double j = std::sqrt(std::fabs(a.a * a.d - a.b * a.c));
    const bool scales = std::fabs(j - 1.0) > 1e-9;

    // 1. The bounding-box frame turns with the art; layers keep theirs.
    if (kind.tag() != KindTag::Layer) bbox_angle = orient::transformed_angle(bbox_angle, a);

    // 2. A projection moves with the transform.
    if (perspective && perspective->projection) {
        if (const auto h = tarnolite_geom::projective::Homography::from_array(*perspective->projection)) {
            if (const auto conj = h->conjugated(a)) perspective->projection = conj->m;
        }
    }

    // 3. Gradients that follow the object's bounds are pinned before a
    // transform that is not a uniform positive scale, so they keep their look.
    const double tol = std::max(std::fabs(a.a), 1.0) * 1e-12;
    const bool uniform_positive =
        std::fabs(a.c) <= tol && a.a > 0.0 && std::fabs(a.b) <= tol && std::fabs(a.a - a.d) <= tol;
    if (!uniform_positive) pin_gradients();

    // 4. Stroke widths and live effects follow the scale when asked.
    if (scales && options.scale_stroke_widths) {
        appearance.scale_strokes(j);
        if (options.effect_scaler) {
            for (auto& e : appearance.effects) options.effect_scaler(e, j);
            for (auto& item : appearance.items) {
                for (auto& e : appearance::item_effects(item)) options.effect_scaler(e, j);
            }
        }
    }

    // 5. Placed gradient geometry always moves.
    for (auto& item : appearance.items) {
        if (auto* g = appearance::item_paint(item).if_gradient()) {
            if (g->geom) g->geom->transform(a, g->gradient.kind);
            if (g->freeform) {
                for (auto& p : g->freeform->points) p.at = a * p.at;
            }
        }
    }

    // 6. Pattern tiles move with the art when asked.
    if (options.transform_pattern_tiles) pattern::transform_pattern_paints(appearance, a);

    // 7. The kind's own geometry.
    switch (kind.tag()) {
        case KindTag::Layer:
        case KindTag::Group:
        case KindTag::Compound: transform_children(*kind.children_mut(), a, options); break;
        case KindTag::Path: {
            auto& p = *kind.get_if<NodeKind::Path>();
            map_path(p.path, a);
            if (p.live) {
                bool rebuild = p.live->transform(a);
                if (scales && options.keep_corner_radii && j > 1e-12 && p.live->any_radius_positive()) {
                    if (auto* rect = std::get_if<LiveShape::Rectangle>(&p.live->value)) {
                        for (double& r : rect->radii) r /= j;
                    } else if (auto* radii = p.live->corner_radii()) {
                        for (double& r : *radii) r /= j;
                    }
                    rebuild = true;
                }
                if (rebuild) p.path = p.live->to_path();
            }
            break;
        }
        case KindTag::Text: {
            auto& t = *kind.if_text_mut();
            t.transform(a);
            if (scales && options.keep_type_strokes && j > 1e-12) t.scale_char_strokes(1.0 / j);
            break;
        }
        case KindTag::Image: {
            auto& img = *kind.get_if<NodeKind::Image>();
            img.xf = a * img.xf;
            break;
        }
        case KindTag::SymbolInstance: {
            auto& s = *kind.get_if<NodeKind::SymbolInstance>();
            s.xf = a * s.xf;
            break;
        }
        case KindTag::Blend: {
            auto& b = *kind.get_if<NodeKind::Blend>();
            transform_children(b.children, a, options);
            if (b.spec.spine) map_path(*b.spec.spine, a);
            break;
        }
        case KindTag::Envelope: {
            auto& e = *kind.get_if<NodeKind::Envelope>();
            transform_children(e.content, a, options);
            e.frame = a * e.frame;
            // A frame left without rotation, shear or mirroring is reset.
            if (std::fabs(e.frame.b) < 1e-12 && std::fabs(e.frame.c) < 1e-12 && e.frame.a > 0.0 && e.frame.d > 0.0) {
                e.frame = Affine::identity();
            }
            if (auto* mesh = std::get_if<live::EnvelopeKind::Mesh>(&e.kind.value)) {
                for (auto& p : mesh->points) p = a * p;
                for (auto& hs : mesh->handles) {
                    for (auto& h : hs) h = a.apply_vec(h);
                }
            } else if (auto* top = std::get_if<live::EnvelopeKind::TopObject>(&e.kind.value)) {
                map_path(top->path, a);
            }
            break;
        }
        case KindTag::Mesh: {
            for (auto& p : kind.get_if<NodeKind::Mesh>()->points) {
                p.p = a * p.p;
                for (auto& h : p.handles) h = a.apply_vec(h);
            }
            break;
        }
        case KindTag::Repeat: {
            auto& r = *kind.get_if<NodeKind::Repeat>();
            transform_children(r.source, a, options);
            if (auto* radial = std::get_if<pattern::RepeatKind::Radial>(&r.kind.value)) {
                radial->radius *= j;
                radial->center = a * radial->center;
            } else if (auto* grid = std::get_if<pattern::RepeatKind::Grid>(&r.kind.value)) {
                grid->h_spacing *= j;
                grid->v_spacing *= j;
            } else if (auto* mirror = std::get_if<pattern::RepeatKind::Mirror>(&r.kind.value)) {
                mirror->center = a * mirror->center;
                const double t = mirror->angle * 0.017453292519943295;
                mirror->angle = std::atan2(a.b * std::cos(t) + a.d * std::sin(t), a.a * std::cos(t) + a.c * std::sin(t)) *
                                57.29577951308232;
            }
            break;
        }
        case KindTag::PlacedDocument: {
            auto& p = *kind.if_placed_mut();
            p.xf = a * p.xf;
            break;
        }
    }

    // 8. A linked mask moves with its object.
    if (mask && mask->linked && mask->art) make_mut(mask->art).transform_scaled(a, options);
}

std::optional<tarnolite_geom::Rect> Node::bounds_in(const Affine& a, BoundsKind kind) const {
    bool visual = kind == BoundsKind::Visual;
    const Node* n = this;
    while (const auto* g = n->kind.get_if<NodeKind::Group>()) {
        if (g->clip) {
            if (g->children.empty()) return std::nullopt;
            n = g->children.front().get();
            const KindTag t = n->kind.tag();
            visual = visual && (t == KindTag::Path || t == KindTag::Compound || t == KindTag::Text);
            continue;
        }
        std::optional<tarnolite_geom::Rect> acc;
        for (const auto& c : g->children) union_into(acc, c->bounds_in(a, bounds_kind(visual)));
        if (!acc) return std::nullopt;
        return visual ? grow(*acc, n->own_stroke_reach()) : *acc;
    }
    Node copy = n->clone();
    copy.transform_scaled(a, ScaleOptions{});
    return visual ? copy.visual_bounds() : copy.geometric_bounds();
}

}  // namespace tarnolite_doc::node
