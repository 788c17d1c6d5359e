// Raster image import: routing the bytes to the codec library's readers.
// Formats every consumer of image data understands are kept byte for byte
// after reading only their headers; BMP, TIFFs that are not plain CMYK, PSD
// and PSB are decoded to straight 8-bit RGBA and stored as PNG.
#include "tarnolite/engine/cmd/fileio/raster_import.hpp"

#include <memory>

#include <fmt/format.h>

#include "cmd/fileio/load.hpp"
#include "tarnolite/codec/bmp.hpp"
#include "tarnolite/codec/image_size.hpp"
#include "tarnolite/codec/psd.hpp"
#include "tarnolite/codec/resolution.hpp"
#include "tarnolite/codec/tiff.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/render/encode/png.hpp"

namespace tarnolite_engine::cmd::fileio::load {

namespace {

using Bytes = std::span<const std::uint8_t>;
using Resolution = std::optional<std::pair<double, double>>;

std::unexpected<EngineError> message(std::string text) {
    return std::unexpected(EngineError::message_text(std::move(text)));
}

std::unexpected<EngineError> refused(const tarnolite_base::ReaderError& error) { return message(error.message()); }

EngineResult<RasterImage> decoded_png(tarnolite_base::ReadResult<tarnolite_codec::DecodedImage> decoded,
                                      Resolution resolution) {
    if (!decoded) return refused(decoded.error());
    return as_png(decoded->rgba, decoded->width, decoded->height, resolution);
}

}  // namespace

std::string content_key(Bytes bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const std::uint8_t b : bytes) {
        hash ^= b;
        hash *= 0x100000001B3ULL;
    }
    return fmt::format("{:x}", hash);
}

EngineResult<RasterImage> stored(std::vector<std::uint8_t> bytes, std::string_view mime, std::uint32_t width,
                                 std::uint32_t height, Resolution resolution) {
    if (width == 0 || height == 0) return message("the image is empty");
    RasterImage out;
    out.resolution = resolution;
    out.key = content_key(bytes);
    out.blob = tarnolite_doc::ImageBlob{std::string(mime), std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)),
                                        nullptr};
    out.width = width;
    out.height = height;
    return out;
}

EngineResult<RasterImage> as_png(Bytes rgba, std::uint32_t width, std::uint32_t height, Resolution resolution) {
    auto png = tarnolite_render::encode::png::encode(rgba, width, height, {});
    if (!png) return message(png.error().message());
    std::vector<std::uint8_t> bytes = std::move(*png);
    if (resolution) bytes = tarnolite_codec::ppi::with_png_resolution(bytes, resolution->first, resolution->second);
    return stored(std::move(bytes), "image/png", width, height, resolution);
}

EngineResult<RasterImage> raster_image(Bytes bytes, const RasterLimits& limits) {
    const Resolution resolution = tarnolite_codec::ppi::resolution(bytes);
    if (tarnolite_codec::psd::is_psd(bytes)) return decoded_png(tarnolite_codec::psd::decode(bytes, limits), resolution);

    const auto guessed = guess_image_format(bytes);
    if (!guessed) return message("not an image Tarnolite reads (see document.formats)");
    const Format* record = image_format(*guessed);
    if (!record) return message(fmt::format("{} images can't be opened (see document.formats)", guessed->name));

    const std::string_view id = record->id;
    if (id == "png" || id == "jpg" || id == "gif" || id == "webp") {
        tarnolite_base::ReadResult<tarnolite_codec::ImageSize> size;
        if (id == "png") size = tarnolite_codec::png_size(bytes);
        if (id == "jpg") size = tarnolite_codec::jpeg_size(bytes);
        if (id == "gif") size = tarnolite_codec::gif_size(bytes);
        if (id == "webp") size = tarnolite_codec::webp_size(bytes);
        if (!size) return refused(size.error());
        return stored({bytes.begin(), bytes.end()}, record->mime, size->width, size->height, resolution);
    }
    if (id == "tiff") {
        auto tiff = tarnolite_codec::read_tiff(bytes, limits);
        if (!tiff) return refused(tiff.error());
        // Plain CMYK is understood by every consumer of image data: keep it.
        if (!tiff->decoded) {
            return stored({bytes.begin(), bytes.end()}, "image/tiff", tiff->size.width, tiff->size.height, resolution);
        }
        return as_png(tiff->decoded->rgba, tiff->decoded->width, tiff->decoded->height, resolution);
    }
    return decoded_png(tarnolite_codec::decode_bmp(bytes, limits), resolution);
}

EngineResult<tarnolite_doc::Document> raster_doc(std::string_view file_name, Bytes bytes) {
    auto image = raster_image(bytes);
    if (!image) return std::unexpected(std::move(image).error());
    double sx = 1.0;
    double sy = 1.0;
    if (image->resolution) {
        sx = 72.0 / image->resolution->first;
        sy = 72.0 / image->resolution->second;
    }
    tarnolite_doc::Document doc = tarnolite_doc::Document::new_with_mode(image->width * sx, image->height * sy,
                                                                         tarnolite_doc::ColorMode::Rgb);
    auto id = doc.allocate_id();
    if (!id) return message(id.error().message());
    tarnolite_doc::node::Node node;
    node.id = *id;
    node.name = std::string(file_name);
    tarnolite_doc::node::ImageObject object;
    object.key = image->key;
    object.width = image->width;
    object.height = image->height;
    object.xf = tarnolite_geom::Affine{sx, 0.0, 0.0, sy, 0.0, 0.0};
    node.kind.value = tarnolite_doc::node::NodeKind::Stored<tarnolite_doc::node::ImageObject>::type(std::move(object));
    doc.images.mut()[image->key] = std::move(image->blob);
    const auto layer = doc.layers.empty() ? std::nullopt : std::optional(doc.layers.front()->id);
    if (auto inserted = doc.insert(layer, 0, std::move(node)); !inserted) return message(inserted.error().message());
    return doc;
}

}  // namespace tarnolite_engine::cmd::fileio::load
