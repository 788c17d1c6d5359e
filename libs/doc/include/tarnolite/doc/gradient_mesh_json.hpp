// The JSON form of a gradient mesh: "rows", "cols" and "points", each point
// {"p", "color", "opacity", "handles"} with every key always written (the
// position and the four handle offsets as {"x", "y"}, the opacity as a
// single-precision number). Read also from arrays of the fields in order.
#pragma once

#include "tarnolite/doc/gradient_mesh.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::live {

// `GradientMesh::deserialize`: the payload of a mesh node kind.
[[nodiscard]] tarnolite_json::Result<GradientMesh> read_gradient_mesh(tarnolite_json::ValueRef v);
// The mesh's keys inside the kind object the caller has opened.
void write_gradient_mesh_fields(tarnolite_json::Writer& w, const GradientMesh& mesh);

[[nodiscard]] tarnolite_json::Result<MeshPoint> read_mesh_point(tarnolite_json::ValueRef v);
void write_mesh_point(tarnolite_json::Writer& w, const MeshPoint& point);

}  // namespace tarnolite_doc::live
