// The soft-proof tables depend on what profile names mean: registering a
// profile empties them.
#pragma once

namespace tarnolite_color::cms {

void clear_proof_cache();

}  // namespace tarnolite_color::cms
