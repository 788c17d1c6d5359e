#include "tarnolite/codec/image_size.hpp"

#include <string>

#include <fmt/format.h>
#include <png.h>
#include <webp/decode.h>

#include "library_io.hpp"

namespace tarnolite_codec {

namespace {

using tarnolite_base::read_failure;
using tarnolite_base::ReadErrorKind;

}  // namespace

ReadResult<ImageSize> png_size(std::span<const std::uint8_t> bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        std::string text = image.message;
        png_image_free(&image);
        return read_failure(ReadErrorKind::Malformed, fmt::format("PNG: {}", text));
    }
    const ImageSize size{image.width, image.height};
    png_image_free(&image);
    return size;
}

ReadResult<ImageSize> jpeg_size(std::span<const std::uint8_t> bytes) {
    jpeg_decompress_struct info{};
    detail::JpegFailure failure;
    detail::jpeg_errors(info, failure);
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return read_failure(ReadErrorKind::Malformed, fmt::format("JPEG: {}", failure.text));
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const ImageSize size{info.image_width, info.image_height};
    jpeg_destroy_decompress(&info);
    return size;
}

ReadResult<ImageSize> gif_size(std::span<const std::uint8_t> bytes) {
    detail::GifSource source{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, detail::gif_read, &error);
    if (!gif) {
        const char* text = GifErrorString(error);
        return read_failure(ReadErrorKind::Malformed, fmt::format("GIF: {}", text ? text : "cannot read the file"));
    }
    const ImageSize size{static_cast<std::uint32_t>(std::max(gif->SWidth, 0)),
                         static_cast<std::uint32_t>(std::max(gif->SHeight, 0))};
    DGifCloseFile(gif, &error);
    return size;
}

ReadResult<ImageSize> webp_size(std::span<const std::uint8_t> bytes) {
    int w = 0;
    int h = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h)) {
        return read_failure(ReadErrorKind::Malformed, "WebP: the header is damaged");
    }
    return ImageSize{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
}

}  // namespace tarnolite_codec
