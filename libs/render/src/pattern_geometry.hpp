// The pattern tiling the renderer draws by lives with the pattern records.
#pragma once

#include "tarnolite/doc/pattern_tiling.hpp"

namespace tarnolite_render::pattern_geometry {

using tarnolite_doc::pattern::brick_repeat;
using tarnolite_doc::pattern::cell_size;
using tarnolite_doc::pattern::offsets_covering;

}  // namespace tarnolite_render::pattern_geometry
