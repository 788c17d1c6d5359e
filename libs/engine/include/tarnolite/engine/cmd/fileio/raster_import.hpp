// Raster image import: the bytes of an image file become an image a document
// can embed, and the document an image file opens as. PNG, JPEG, GIF, WebP
// and CMYK TIFF files are kept byte for byte (only their headers are read);
// every other image, PSD and PSB included, is decoded to 8-bit RGBA by the
// codec library and stored as PNG. Failures are the readers' sentences.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnolite/codec/image.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/image_blob.hpp"
#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine::cmd::fileio::load {

// The memory a decode may use; lowerable in tests.
using tarnolite_codec::RasterLimits;

struct RasterImage {
    // Pixels per inch across and down, as the file declares them.
    std::optional<std::pair<double, double>> resolution;
    // The content key of the blob's bytes.
    std::string key;
    tarnolite_doc::ImageBlob blob;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The lower-case hexadecimal FNV-1a (64-bit) of the bytes, without leading zeros.
std::string content_key(std::span<const std::uint8_t> bytes);

[[nodiscard]] EngineResult<RasterImage> raster_image(std::span<const std::uint8_t> bytes,
                                                     const RasterLimits& limits = {});

// A new RGB document the size of the image at the resolution it declares
// (one pixel per point when it declares none) holding one image node named
// `file_name`. Opening an image gives no warnings.
[[nodiscard]] EngineResult<tarnolite_doc::Document> raster_doc(std::string_view file_name,
                                                               std::span<const std::uint8_t> bytes);

// Straight 8-bit RGBA pixels stored as PNG, with the resolution recorded.
[[nodiscard]] EngineResult<RasterImage> as_png(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                               std::uint32_t height,
                                               std::optional<std::pair<double, double>> resolution);

// The bytes as they are under the MIME type; "the image is empty" for a
// zero width or height.
[[nodiscard]] EngineResult<RasterImage> stored(std::vector<std::uint8_t> bytes, std::string_view mime,
                                               std::uint32_t width, std::uint32_t height,
                                               std::optional<std::pair<double, double>> resolution);

}  // namespace tarnolite_engine::cmd::fileio::load
