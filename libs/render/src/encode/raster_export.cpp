#include "tarnolite/render/encode/raster_export.hpp"

#include <webp/encode.h>

#include <fmt/format.h>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/render/encode/gif.hpp"
#include "tarnolite/render/encode/png.hpp"
#include "encode/effect_tests.hpp"
#include "encode/raster_export_internal.hpp"
#include "tarnolite/render/rendered.hpp"

namespace tarnolite_render::encode {
namespace {

bool png_side(std::uint32_t side) { return side != 0 && side <= 0x7FFFFFFFu; }

std::string webp_error_text(WebPEncodingError code, std::uint32_t width, std::uint32_t height) {
    switch (code) {
        case VP8_ENC_ERROR_OUT_OF_MEMORY: return "out of memory";
        case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY: return "out of memory while writing the bitstream";
        case VP8_ENC_ERROR_NULL_PARAMETER: return "a required parameter is missing";
        case VP8_ENC_ERROR_INVALID_CONFIGURATION: return "invalid encoder configuration";
        case VP8_ENC_ERROR_BAD_DIMENSION:
            return fmt::format("{} × {} pixels is outside the encoder's limit of 1 to {} pixels a side", width, height,
                               WEBP_MAX_SIDE);
        case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
        case VP8_ENC_ERROR_PARTITION_OVERFLOW: return "a partition is too large";
        case VP8_ENC_ERROR_BAD_WRITE: return "the output could not be written";
        case VP8_ENC_ERROR_FILE_TOO_BIG: return "the file would exceed 4 GB";
        case VP8_ENC_ERROR_USER_ABORT: return "encoding was aborted";
        default: break;
    }
    return "unknown encoder error";
}

// The bounds of an object together with what its effects add. Until object
// effects report their own reach, the visual bounds stand in.
std::optional<tarnolite_geom::Rect> bounds_with_effects(const tarnolite_doc::node::Node& node) {
    return node.visual_bounds();
}

std::optional<tarnolite_geom::Rect> union_of(const tarnolite_doc::node::ChildList& children) {
    std::optional<tarnolite_geom::Rect> acc;
    for (const auto& child : children) tarnolite_doc::node::union_into(acc, drawn_bounds(*child));
    return acc;
}

}  // namespace

quantize::Rgb8 on_white(const std::array<std::uint8_t, 4>& pixel) {
    const unsigned a = pixel[3];
    quantize::Rgb8 out{};
    for (std::size_t k = 0; k < 3; ++k)
        out[k] = static_cast<std::uint8_t>((pixel[k] * a + (255u - a) * 255u + 127u) / 255u);
    return out;
}

EncodeResult<Bytes> encode_webp(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width > WEBP_MAX_SIDE || height > WEBP_MAX_SIDE)
        return encode_failure("WebP encoding failed: " + webp_error_text(VP8_ENC_ERROR_BAD_DIMENSION, width, height));
    if (pixels.size() != std::size_t{width} * height * 4)
        return encode_failure("WebP encoding failed: pixel buffer doesn't match the image size");
    WebPConfig config;
    if (!WebPConfigInit(&config)) return encode_failure("WebP encoding failed: " + webp_error_text(VP8_ENC_ERROR_INVALID_CONFIGURATION, width, height));
    config.lossless = 1;
    // Colours under fully transparent pixels are kept as they are.
    config.exact = 1;
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return encode_failure("WebP encoding failed: " + webp_error_text(VP8_ENC_ERROR_INVALID_CONFIGURATION, width, height));
    picture.use_argb = 1;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    bool ok = WebPPictureImportRGBA(&picture, pixels.data(), static_cast<int>(width) * 4) != 0;
    if (ok) ok = WebPEncode(&config, &picture) != 0;
    const WebPEncodingError code = picture.error_code;
    WebPPictureFree(&picture);
    if (!ok) {
        WebPMemoryWriterClear(&writer);
        return encode_failure("WebP encoding failed: " +
                              webp_error_text(code == VP8_ENC_OK ? VP8_ENC_ERROR_OUT_OF_MEMORY : code, width, height));
    }
    Bytes out(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    return out;
}

std::optional<EncodeError> size_refusal(const RasterExportOptions& o, RasterFileFormat format, std::uint32_t w,
                                        std::uint32_t h) {
    // Each writer run on an empty image of the size refuses exactly what it
    // would refuse for the size itself, without any pixel work.
    const auto refusal = [](const EncodeResult<Bytes>& result) -> std::optional<EncodeError> {
        if (result) return std::nullopt;
        return result.error();
    };
    switch (format) {
        case RasterFileFormat::Png:
        case RasterFileFormat::Png8:
            if (!png_side(w) || !png_side(h)) return refusal(png::encode({}, w, h, {}));
            break;
        case RasterFileFormat::Jpeg:
            if (w > 65535 || h > 65535) return refusal(jpeg::encode({}, w, h, o.quality, o.ppi, o.jpeg));
            break;
        case RasterFileFormat::WebP:
            if (w == 0 || h == 0 || w > WEBP_MAX_SIDE || h > WEBP_MAX_SIDE) return refusal(encode_webp({}, w, h));
            break;
        case RasterFileFormat::Gif:
            if (w > 65535 || h > 65535) return refusal(gif::encode(quantize::PaletteImage{{}, {}, w, h, std::nullopt}, false));
            break;
        case RasterFileFormat::Bmp: {
            const std::uint32_t limit = o.bmp.file_format == bmp::FileFormat::Os2 ? 65535 : 2147483647;
            if (o.bmp.check() || w == 0 || h == 0 || w > limit || h > limit)
                return refusal(bmp::encode({}, w, h, o.ppi, o.bmp, o.palette));
            break;
        }
        case RasterFileFormat::Tga:
            if (o.tga.check() || w > 65535 || h > 65535) return refusal(tga::encode({}, w, h, o.tga));
            break;
        case RasterFileFormat::Psd:
            if (w > psd::MAX_SIDE || h > psd::MAX_SIDE)
                return refusal(psd::File{{}, {}, o.ppi, std::nullopt, w, h, false, o.psd.color_model}.write());
            break;
        case RasterFileFormat::Tiff: break;
    }
    return std::nullopt;
}

EncodeResult<Bytes> RasterExportOptions::encode(const Rendered& rendered, RasterFileFormat format) const {
    const std::uint32_t w = rendered.width;
    const std::uint32_t h = rendered.height;
    if (auto refused = size_refusal(*this, format, w, h)) return std::unexpected(std::move(*refused));
    const png::PngOptions png_options{ppi, interlaced};
    switch (format) {
        case RasterFileFormat::Png: return png::encode(rendered.to_straight(), w, h, png_options);
        case RasterFileFormat::Jpeg: {
            const std::vector<std::uint8_t> samples =
                jpeg.color_model == jpeg::ColorModel::Cmyk
                    ? jpeg::separated(rendered.pixels)
                    : jpeg::screen_pixels(rendered.pixels, jpeg.color_model == jpeg::ColorModel::Gray);
            return jpeg::encode(samples, w, h, quality, ppi, jpeg);
        }
        case RasterFileFormat::WebP: return encode_webp(rendered.to_straight(), w, h);
        case RasterFileFormat::Png8:
            return png::encode_indexed(quantize::quantize_locked(rendered.to_straight(), w, h, palette, {}), png_options);
        case RasterFileFormat::Gif:
            return gif::encode(quantize::quantize_locked(rendered.to_straight(), w, h, palette, {}), interlaced);
        case RasterFileFormat::Tiff: return tiff::encode(rendered, ppi, tiff);
        case RasterFileFormat::Bmp: return bmp::encode(rendered.to_straight(), w, h, ppi, bmp, palette);
        case RasterFileFormat::Tga: return tga::encode(rendered.to_straight(), w, h, tga);
        case RasterFileFormat::Psd: return psd::encode(rendered, ppi, psd);
    }
    return encode_failure(fmt::format("unknown raster format {}", static_cast<int>(format)));
}

std::optional<tarnolite_geom::Rect> drawn_bounds(const tarnolite_doc::node::Node& node) {
    using namespace tarnolite_doc::node;
    if (!node.visible) return std::nullopt;
    if (const auto* layer = node.kind.get_if<NodeKind::Layer>()) {
        if (layer->template_) return std::nullopt;
        if (layer->clip) return node.visual_bounds();
        return union_of(layer->children);
    }
    if (const auto* group = node.kind.get_if<NodeKind::Group>()) {
        if (group->clip) return node.visual_bounds();
        return union_of(group->children);
    }
    if (const auto* path = node.kind.get_if<NodeKind::Path>(); path != nullptr && path->guide) return std::nullopt;
    if (node.kind.tag() == KindTag::Path || node.kind.tag() == KindTag::Compound)
        return has_visible_effect(node) ? bounds_with_effects(node) : node.visual_bounds();
    return node.visual_bounds();
}

std::optional<tarnolite_geom::Rect> art_bounds(const tarnolite_doc::Document& document) {
    return union_of(document.layers);
}

}  // namespace tarnolite_render::encode
