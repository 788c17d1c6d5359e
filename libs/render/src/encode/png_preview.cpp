// Quick PNGs of rendered pixmaps through libpng, for previews, thumbnails and
// rendered views: always 8-bit RGBA, never interlaced, no ancillary chunks.
#include "tarnolite/render/rendered.hpp"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <string>

namespace tarnolite_render {
namespace {

struct PreviewSink {
    encode::Bytes* out = nullptr;
    std::string* error = nullptr;
};

void on_error(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PreviewSink*>(png_get_error_ptr(png));
    try {
        *sink->error = message != nullptr ? message : "unknown error";
    } catch (...) {
    }
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PreviewSink*>(png_get_io_ptr(png));
    try {
        sink->out->insert(sink->out->end(), data, data + length);
    } catch (...) {
        png_error(png, "out of memory");
    }
}

void on_flush(png_structp) {}

// Only plain pointers live across the setjmp: libpng unwinds with longjmp.
bool write_rgba(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, PreviewSink* sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, on_error, on_warning);
    if (png == nullptr) {
        *sink->error = "cannot create the PNG encoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        *sink->error = "cannot create the PNG encoder";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, on_write, on_flush);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y)
        png_write_row(png, pixels + static_cast<std::size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

encode::EncodeResult<encode::Bytes> Rendered::to_png() const {
    std::vector<std::uint8_t> straight = to_straight();
    std::size_t needed = 0;
    if (__builtin_mul_overflow(std::size_t{width}, std::size_t{height}, &needed) ||
        __builtin_mul_overflow(needed, std::size_t{4}, &needed) || straight.size() < needed)
        return encode::encode_failure("PNG encoding failed: pixel buffer doesn't match the image size");
    straight.resize(needed);
    encode::Bytes out;
    std::string error;
    PreviewSink sink{&out, &error};
    if (!write_rgba(straight.data(), width, height, &sink)) return encode::encode_failure("PNG encoding failed: " + error);
    return out;
}

}  // namespace tarnolite_render
