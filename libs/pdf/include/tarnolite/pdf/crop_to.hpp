// Which page box bounds an imported page.
#pragma once

#include <cstdint>

namespace tarnolite_pdf {

// In this order; `Bounding` takes the crop box and then fits the artboard to
// the art.
enum class CropTo : std::uint8_t { Bounding, Art, Crop, Trim, Bleed, Media };

}  // namespace tarnolite_pdf
