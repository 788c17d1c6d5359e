// Orientation of an object's own bounding-box frame under transforms, and
// bounds measured in such a rotated frame.
#pragma once

#include <optional>
#include <span>

#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/doc/sides.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_doc::orient {

// The bounding-box angle (degrees) after `m`.
double transformed_angle(double angle, const tarnolite_geom::Affine& m);

// A rectangle in a frame turned by `angle` degrees (counter-clockwise on
// screen, y down): the frame point (lx, ly) lies in the document at
// (lx·cos φ + ly·sin φ, −lx·sin φ + ly·cos φ).
struct OrientedBox {
    tarnolite_geom::Rect rect;
    double angle = 0.0;

    bool operator==(const OrientedBox&) const = default;

    // Frame to document, and back.
    tarnolite_geom::Affine to_document() const;
    tarnolite_geom::Affine to_frame() const;
    tarnolite_geom::Point document_point(tarnolite_geom::Point local) const { return to_document() * local; }
    // A matrix given in the box's frame rewritten for document space;
    // unchanged when the angle is 0.
    tarnolite_geom::Affine conjugate(const tarnolite_geom::Affine& local) const;
};

// The common bounds of the objects in their shared rotated frame when all
// their bounding-box angles agree within 1e-6 degrees, else axis-aligned with
// angle 0; visual or geometric bounds as asked. None when no object named
// exists with bounds.
std::optional<OrientedBox> oriented_bounds(const Document& doc, std::span<const node::NodeId> ids, BoundsKind kind);

}  // namespace tarnolite_doc::orient
