// The format limits of a raster export, checked from the size alone.
#pragma once

#include <optional>

#include "tarnolite/render/encode/raster_export.hpp"

namespace tarnolite_render::encode {

// The message the writer of `format` gives for an image of this size when the
// size alone is beyond the format (or its options are unusable); none when
// the size is fine.
std::optional<EncodeError> size_refusal(const RasterExportOptions& options, RasterFileFormat format, std::uint32_t width,
                                        std::uint32_t height);

}  // namespace tarnolite_render::encode
