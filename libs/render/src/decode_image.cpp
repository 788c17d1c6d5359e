#include "decode_image.hpp"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

namespace tarnolite_render::detail {

namespace {

bool size_ok(std::uint64_t w, std::uint64_t h) {
    return w > 0 && h > 0 && w <= 65535 && h <= 65535 && w * h <= MAX_DECODED_PIXELS;
}

bool starts_with(std::span<const std::uint8_t> b, std::initializer_list<std::uint8_t> magic) {
    if (b.size() < magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), b.begin());
}

// ---- PNG

struct PngReader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

std::optional<DecodedImage> decode_png(std::span<const std::uint8_t> bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                             [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
                                             [](png_structp, png_const_charp) {});
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    PngReader reader{bytes, 0};
    // Held on the heap: nothing local changes between setjmp and a longjmp.
    struct Work {
        DecodedImage image;
        std::vector<png_bytep> rows;
    };
    const auto work = std::make_unique<Work>();
    DecodedImage& image = work->image;
    std::vector<png_bytep>& rows = work->rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, png_size_t n) {
        auto* r = static_cast<PngReader*>(png_get_io_ptr(p));
        if (r->at + n > r->bytes.size()) png_error(p, "truncated");
        std::memcpy(out, r->bytes.data() + r->at, n);
        r->at += n;
    });
    png_read_info(png, info);
    const auto w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!size_ok(w, h)) png_error(png, "size");
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    image.width = w;
    image.height = h;
    image.rgba.resize(std::size_t{w} * h * 4);
    rows.resize(h);
    for (std::uint32_t y = 0; y < h; ++y) rows[y] = image.rgba.data() + std::size_t{y} * w * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return std::move(image);
}

// ---- JPEG

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

std::optional<DecodedImage> decode_jpeg(std::span<const std::uint8_t> bytes) {
    // Held on the heap: nothing local changes between setjmp and a longjmp.
    struct Work {
        jpeg_decompress_struct cinfo{};
        JpegError err{};
        DecodedImage image;
        std::vector<std::uint8_t> row;
    };
    const auto work = std::make_unique<Work>();
    jpeg_decompress_struct& cinfo = work->cinfo;
    JpegError& err = work->err;
    DecodedImage& image = work->image;
    std::vector<std::uint8_t>& row = work->row;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    err.mgr.output_message = [](j_common_ptr) {};
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return std::nullopt;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!size_ok(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return std::nullopt;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // Adobe writes CMYK JPEG samples inverted.
    const bool inverted = cmyk && cinfo.saw_Adobe_marker;
    image.width = cinfo.output_width;
    image.height = cinfo.output_height;
    image.rgba.resize(std::size_t{image.width} * image.height * 4);
    row.resize(std::size_t{image.width} * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        const auto y = cinfo.output_scanline;
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        std::uint8_t* out = image.rgba.data() + std::size_t{y} * image.width * 4;
        for (std::uint32_t x = 0; x < image.width; ++x) {
            if (cmyk) {
                unsigned c = row[x * 4], m = row[x * 4 + 1], yy = row[x * 4 + 2], k = row[x * 4 + 3];
                if (inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                out[x * 4] = static_cast<std::uint8_t>((255 - c) * (255 - k) / 255);
                out[x * 4 + 1] = static_cast<std::uint8_t>((255 - m) * (255 - k) / 255);
                out[x * 4 + 2] = static_cast<std::uint8_t>((255 - yy) * (255 - k) / 255);
            } else {
                out[x * 4] = row[x * 3];
                out[x * 4 + 1] = row[x * 3 + 1];
                out[x * 4 + 2] = row[x * 3 + 2];
            }
            out[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return std::move(image);
}

// ---- GIF

struct GifReader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

std::optional<DecodedImage> decode_gif(std::span<const std::uint8_t> bytes) {
    GifReader reader{bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(
        &reader,
        [](GifFileType* g, GifByteType* out, int n) -> int {
            auto* r = static_cast<GifReader*>(g->UserData);
            const std::size_t take = std::min<std::size_t>(std::size_t(std::max(n, 0)), r->bytes.size() - r->at);
            std::memcpy(out, r->bytes.data() + r->at, take);
            r->at += take;
            return static_cast<int>(take);
        },
        &error);
    if (!gif) return std::nullopt;
    std::optional<DecodedImage> result;
    if (size_ok(gif->SWidth, gif->SHeight) && DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& frame = gif->SavedImages[0];
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        int transparent = -1;
        GraphicsControlBlock gcb;
        if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
        DecodedImage image;
        image.width = static_cast<std::uint32_t>(gif->SWidth);
        image.height = static_cast<std::uint32_t>(gif->SHeight);
        image.rgba.assign(std::size_t{image.width} * image.height * 4, 0);
        const int fx = frame.ImageDesc.Left, fy = frame.ImageDesc.Top;
        const int fw = frame.ImageDesc.Width, fh = frame.ImageDesc.Height;
        if (map && frame.RasterBits) {
            for (int y = 0; y < fh; ++y) {
                for (int x = 0; x < fw; ++x) {
                    const int dx = fx + x, dy = fy + y;
                    if (dx < 0 || dy < 0 || dx >= gif->SWidth || dy >= gif->SHeight) continue;
                    const int index = frame.RasterBits[std::size_t(y) * fw + x];
                    if (index == transparent || index >= map->ColorCount) continue;
                    std::uint8_t* o = image.rgba.data() + (std::size_t(dy) * image.width + dx) * 4;
                    o[0] = map->Colors[index].Red;
                    o[1] = map->Colors[index].Green;
                    o[2] = map->Colors[index].Blue;
                    o[3] = 255;
                }
            }
            result = std::move(image);
        }
    }
    DGifCloseFile(gif, &error);
    return result;
}

// ---- WebP

std::optional<DecodedImage> decode_webp(std::span<const std::uint8_t> bytes) {
    int w = 0, h = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h) || !size_ok(std::uint64_t(w), std::uint64_t(h)))
        return std::nullopt;
    DecodedImage image;
    image.width = static_cast<std::uint32_t>(w);
    image.height = static_cast<std::uint32_t>(h);
    image.rgba.resize(std::size_t(w) * h * 4);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.rgba.data(), image.rgba.size(), w * 4))
        return std::nullopt;
    return image;
}

// ---- TIFF

struct TiffReader {
    std::span<const std::uint8_t> bytes;
    toff_t at = 0;
};

std::optional<DecodedImage> decode_tiff(std::span<const std::uint8_t> bytes) {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TiffReader reader{bytes, 0};
    TIFF* tif = TIFFClientOpen(
        "image", "rm", &reader,
        [](thandle_t h, tdata_t buf, tsize_t n) -> tsize_t {
            auto* r = static_cast<TiffReader*>(h);
            if (r->at >= r->bytes.size()) return 0;
            const std::size_t take = std::min<std::size_t>(std::size_t(std::max<tsize_t>(n, 0)), r->bytes.size() - r->at);
            std::memcpy(buf, r->bytes.data() + r->at, take);
            r->at += take;
            return static_cast<tsize_t>(take);
        },
        [](thandle_t, tdata_t, tsize_t) -> tsize_t { return 0; },
        [](thandle_t h, toff_t off, int whence) -> toff_t {
            auto* r = static_cast<TiffReader*>(h);
            toff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? r->at : r->bytes.size();
            r->at = base + off;
            return r->at;
        },
        [](thandle_t) { return 0; },
        [](thandle_t h) -> toff_t { return static_cast<TiffReader*>(h)->bytes.size(); },
        [](thandle_t, tdata_t*, toff_t*) { return 0; }, [](thandle_t, tdata_t, toff_t) {});
    if (!tif) return std::nullopt;
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::optional<DecodedImage> result;
    if (size_ok(w, h)) {
        std::vector<std::uint32_t> raster(std::size_t{w} * h);
        if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
            DecodedImage image;
            image.width = w;
            image.height = h;
            image.rgba.resize(raster.size() * 4);
            for (std::size_t i = 0; i < raster.size(); ++i) {
                const std::uint32_t p = raster[i];
                // TIFFReadRGBAImage gives premultiplied (associated) alpha.
                const unsigned a = TIFFGetA(p);
                const auto straight = [a](unsigned c) {
                    return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a);
                };
                image.rgba[i * 4] = static_cast<std::uint8_t>(straight(TIFFGetR(p)));
                image.rgba[i * 4 + 1] = static_cast<std::uint8_t>(straight(TIFFGetG(p)));
                image.rgba[i * 4 + 2] = static_cast<std::uint8_t>(straight(TIFFGetB(p)));
                image.rgba[i * 4 + 3] = static_cast<std::uint8_t>(a);
            }
            result = std::move(image);
        }
    }
    TIFFClose(tif);
    return result;
}

}  // namespace

std::optional<DecodedImage> decode_image(std::span<const std::uint8_t> bytes) {
    if (starts_with(bytes, {0x89, 'P', 'N', 'G'})) return decode_png(bytes);
    if (starts_with(bytes, {0xFF, 0xD8})) return decode_jpeg(bytes);
    if (starts_with(bytes, {'G', 'I', 'F', '8'})) return decode_gif(bytes);
    if (bytes.size() >= 12 && starts_with(bytes, {'R', 'I', 'F', 'F'}) && bytes[8] == 'W' && bytes[9] == 'E' &&
        bytes[10] == 'B' && bytes[11] == 'P')
        return decode_webp(bytes);
    if (starts_with(bytes, {'I', 'I', 42, 0}) || starts_with(bytes, {'M', 'M', 0, 42})) return decode_tiff(bytes);
    return std::nullopt;
}

}  // namespace tarnolite_render::detail
