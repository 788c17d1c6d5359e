// Shading dictionaries: the kind, colour space and function of every type;
// the axis or circles of axial and radial shadings; and the triangles and
// patches of mesh shadings (types 4 to 7) read from their packed streams.
// Meshes are read up to MAX_MESH_ITEMS + 1 items: past the limit the
// import treats the shading as an ordinary one, so reading further would be
// wasted work on a hostile file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "interp/color_space.hpp"
#include "interp/function.hpp"
#include "tarnolite/geom/point.hpp"

namespace tarnolite_pdf::interp {

inline constexpr std::size_t MAX_MESH_ITEMS = 4096;

struct MeshVertex {
    tarnolite_geom::Point p;
    // Components, or the one parameter of the function.
    std::vector<float> values;
};

struct MeshTriangle {
    std::array<MeshVertex, 3> v;
};

struct MeshPatch {
    // The 12 boundary points in the file's order, then (tensor patches) the
    // 4 interior points.
    std::vector<tarnolite_geom::Point> points;
    std::array<std::vector<float>, 4> colors;
};

class Shading {
public:
    int type = 0;
    ColorSpacePtr space;
    FunctionPtr function;
    // Axial: x0 y0 x1 y1; radial: x0 y0 r0 x1 y1 r1.
    std::array<float, 6> coords{};
    float t0 = 0.0f;
    float t1 = 1.0f;
    bool extend_start = false;
    bool extend_end = false;
    std::vector<MeshTriangle> triangles;
    std::vector<MeshPatch> patches;
    // The mesh held more than MAX_MESH_ITEMS items (reading stopped).
    bool too_many = false;

    bool is_mesh() const { return type >= 4 && type <= 7; }
    std::size_t items() const { return triangles.size() + patches.size(); }
    // The colour components at parameter or component values (through the
    // function when there is one).
    bool components(std::span<const float> values, std::vector<float>& out) const;
};

using ShadingPtr = std::shared_ptr<const Shading>;

ShadingPtr parse_shading(Obj o, Obj resources, Cache& cache);

}  // namespace tarnolite_pdf::interp
