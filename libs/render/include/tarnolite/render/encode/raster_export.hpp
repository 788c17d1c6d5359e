// The front door of the raster encoders: the one record of every raster
// export setting, the format tag beside it, the dispatch of a rendered pixmap
// to the writer of its format, and the bounds of what a node or document
// actually draws (for exports of the visible art).
//
// The writers' own limits are checked before any pixel is copied; the general
// raster limits (`raster_size`) are the caller's check.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "tarnolite/doc/node_fwd.hpp"
#include "tarnolite/geom/rect.hpp"
#include "tarnolite/render/anti_alias.hpp"
#include "tarnolite/render/encode/bmp.hpp"
#include "tarnolite/render/encode/encode_error.hpp"
#include "tarnolite/render/encode/jpeg.hpp"
#include "tarnolite/render/encode/psd.hpp"
#include "tarnolite/render/encode/quantize.hpp"
#include "tarnolite/render/encode/tga.hpp"
#include "tarnolite/render/encode/tiff.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_render {
struct Rendered;
}

namespace tarnolite_render::encode {

enum class RasterFileFormat : std::uint8_t {
    Png = 0,
    Jpeg = 1,
    WebP = 2,
    // An indexed PNG.
    Png8 = 3,
    Gif = 4,
    Tiff = 5,
    Bmp = 6,
    Tga = 7,
    Psd = 8,
};

// The largest side the WebP encoder accepts.
inline constexpr std::uint32_t WEBP_MAX_SIDE = 16383;

struct RasterExportOptions {
    // Pixels per inch: the render scale is ppi / 72, and writers store it.
    double ppi = 72.0;
    // JPEG quality, 0..100.
    std::uint8_t quality = 90;
    AntiAlias anti_alias = AntiAlias::Art;
    // The opaque colour the image is drawn on; none keeps transparency.
    std::optional<quantize::Rgb8> background;
    // PNG and PNG-8: Adam7; GIF: interlaced rows.
    bool interlaced = false;
    quantize::PaletteOptions palette;
    jpeg::JpegOptions jpeg;
    tiff::TiffOptions tiff;
    psd::PsdOptions psd;
    bmp::BmpOptions bmp;
    tga::TgaOptions tga;

    bool operator==(const RasterExportOptions&) const = default;

    // The file of an already rendered pixmap in `format`: the pixmap goes to
    // the writer of the format, straight or premultiplied as it wants it. The
    // background and anti-aliasing act only through the rendering.
    [[nodiscard]] EncodeResult<Bytes> encode(const Rendered& rendered, RasterFileFormat format) const;
};

// A lossless WebP ("RIFF", "WEBP", one "VP8L" chunk) of straight RGBA pixels.
[[nodiscard]] EncodeResult<Bytes> encode_webp(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                              std::uint32_t height);

// A straight RGBA pixel composited on white, rounding.
quantize::Rgb8 on_white(const std::array<std::uint8_t, 4>& pixel);

// The rectangle a node actually draws: none for hidden nodes, template layers,
// guides and containers whose children draw nothing; a clipped layer or group
// gives its own visual bounds, a path with effects the bounds with them.
std::optional<tarnolite_geom::Rect> drawn_bounds(const tarnolite_doc::node::Node& node);

// The union of the drawn bounds of the document's top-level layers.
std::optional<tarnolite_geom::Rect> art_bounds(const tarnolite_doc::Document& document);

}  // namespace tarnolite_render::encode
