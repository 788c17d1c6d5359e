#include "tarnolite/codec/decode_image.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <png.h>
#include <webp/decode.h>

#include "library_io.hpp"
#include "tiff_source.hpp"
#include "tarnolite/base/bytes.hpp"

namespace tarnolite_codec {

namespace {

using Bytes = std::span<const std::uint8_t>;
using tarnolite_base::read_failure;
using tarnolite_base::ReadErrorKind;
using tarnolite_base::ReadResult;

bool size_ok(std::uint64_t w, std::uint64_t h, std::uint64_t max_pixels) {
    return w > 0 && h > 0 && w <= MAX_DECODED_SIDE && h <= MAX_DECODED_SIDE && w * h <= max_pixels;
}

std::unexpected<tarnolite_base::ReaderError> bad_size(std::string_view format, std::uint64_t w, std::uint64_t h) {
    if (w == 0 || h == 0) return read_failure(ReadErrorKind::Malformed, "the image is empty");
    return read_failure(ReadErrorKind::TooLarge,
                        fmt::format("{}: the image is too large to draw ({} \u00d7 {} pixels)", format, w, h));
}

using tarnolite_base::starts_with;

// ---- PNG

struct PngReader {
    Bytes bytes;
    std::size_t at = 0;
};

ReadResult<DecodedImage> decode_png(Bytes bytes, std::uint64_t max_pixels) {
    // Held on the heap: nothing local changes between setjmp and a longjmp.
    struct Work {
        DecodedImage image;
        std::vector<png_bytep> rows;
        std::string error;
        bool too_large = false;
    };
    const auto work = std::make_unique<Work>();
    png_structp png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, work.get(),
        [](png_structp p, png_const_charp text) {
            static_cast<Work*>(png_get_error_ptr(p))->error = text ? text : "";
            png_longjmp(p, 1);
        },
        [](png_structp, png_const_charp) {});
    if (!png) return read_failure(ReadErrorKind::TooLarge, "PNG: out of memory");
    png_infop info = png_create_info_struct(png);
    PngReader reader{bytes, 0};
    DecodedImage& image = work->image;
    std::vector<png_bytep>& rows = work->rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (work->too_large) return bad_size("PNG", image.width, image.height);
        return read_failure(ReadErrorKind::Malformed, fmt::format("PNG: {}", work->error));
    }
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, png_size_t n) {
        auto* r = static_cast<PngReader*>(png_get_io_ptr(p));
        if (n > r->bytes.size() - r->at) png_error(p, "the file is cut short");
        std::memcpy(out, r->bytes.data() + r->at, n);
        r->at += n;
    });
    png_read_info(png, info);
    const auto w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!size_ok(w, h, max_pixels)) {
        image.width = w;
        image.height = h;
        work->too_large = true;
        png_longjmp(png, 1);
    }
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

ReadResult<DecodedImage> decode_jpeg(Bytes bytes, std::uint64_t max_pixels) {
    // Held on the heap: nothing local changes between setjmp and a longjmp.
    struct Work {
        jpeg_decompress_struct cinfo{};
        detail::JpegFailure err{};
        jpeg_progress_mgr progress{};
        bool too_many_scans = false;
        DecodedImage image;
        std::vector<std::uint8_t> row;
    };
    const auto work = std::make_unique<Work>();
    jpeg_decompress_struct& cinfo = work->cinfo;
    DecodedImage& image = work->image;
    std::vector<std::uint8_t>& row = work->row;
    detail::jpeg_errors(cinfo, work->err);
    if (setjmp(work->err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (work->too_many_scans) {
            return read_failure(ReadErrorKind::TooLarge,
                                fmt::format("JPEG: the file has more than {} scans", MAX_JPEG_SCANS));
        }
        return read_failure(ReadErrorKind::Malformed, fmt::format("JPEG: {}", work->err.text));
    }
    jpeg_create_decompress(&cinfo);
    // libjpeg reports its progress as it reads; a scan past the limit ends
    // the decoding through the error exit.
    cinfo.client_data = work.get();
    work->progress.progress_monitor = [](j_common_ptr common) {
        auto* d = reinterpret_cast<j_decompress_ptr>(common);
        if (d->input_scan_number <= MAX_JPEG_SCANS) return;
        auto* w = static_cast<Work*>(d->client_data);
        w->too_many_scans = true;
        std::longjmp(w->err.jump, 1);
    };
    cinfo.progress = &work->progress;
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (!size_ok(cinfo.image_width, cinfo.image_height, max_pixels)) {
        const std::uint32_t w = cinfo.image_width, h = cinfo.image_height;
        jpeg_destroy_decompress(&cinfo);
        return bad_size("JPEG", w, h);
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

std::string gif_message(int error) {
    const char* text = GifErrorString(error);
    return fmt::format("GIF: {}", text ? text : "cannot read the file");
}

// The first frame of a GIF file: its place, its colour indices, its own
// colours if it has any, and the transparent index the graphics control
// extension before it names. Frames after it are never read: an animation
// of thousands of frames costs no more than its first.
struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    const ColorMapObject* map = nullptr;
    int transparent = -1;
    std::vector<GifPixelType> indices;
};

ReadResult<GifFrame> read_first_frame(GifFileType* gif, std::uint64_t max_pixels) {
    GifFrame frame;
    bool seen_control = false;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return read_failure(ReadErrorKind::Malformed, gif_message(gif->Error));
        if (type == TERMINATE_RECORD_TYPE) return read_failure(ReadErrorKind::Malformed, gif_message(D_GIF_ERR_NO_IMAG_DSCR));
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return read_failure(ReadErrorKind::Malformed, gif_message(gif->Error));
            if (code == GRAPHICS_EXT_FUNC_CODE && block && !seen_control) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
                    frame.transparent = gcb.TransparentColor;
                    seen_control = true;
                }
            }
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return read_failure(ReadErrorKind::Malformed, gif_message(gif->Error));
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return read_failure(ReadErrorKind::Malformed, gif_message(gif->Error));
        const GifImageDesc& desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0) return read_failure(ReadErrorKind::Malformed, gif_message(D_GIF_ERR_IMAGE_DEFECT));
        if (!size_ok(std::uint64_t(desc.Width), std::uint64_t(desc.Height), max_pixels))
            return bad_size("GIF", std::uint64_t(desc.Width), std::uint64_t(desc.Height));
        frame.left = desc.Left;
        frame.top = desc.Top;
        frame.width = desc.Width;
        frame.height = desc.Height;
        frame.map = desc.ColorMap;
        frame.indices.resize(std::size_t(desc.Width) * std::size_t(desc.Height));
        GifPixelType* rows = frame.indices.data();
        if (desc.Interlace) {
            // Rows come in four passes: every eighth from 0, every eighth
            // from 4, every fourth from 2, every second from 1.
            constexpr int OFFSETS[] = {0, 4, 2, 1}, JUMPS[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = OFFSETS[pass]; y < desc.Height; y += JUMPS[pass])
                    if (DGifGetLine(gif, rows + std::size_t(y) * std::size_t(desc.Width), desc.Width) == GIF_ERROR)
                        return read_failure(ReadErrorKind::Malformed, gif_message(gif->Error));
        } else {
            for (int y = 0; y < desc.Height; ++y)
                if (DGifGetLine(gif, rows + std::size_t(y) * std::size_t(desc.Width), desc.Width) == GIF_ERROR)
                    return read_failure(ReadErrorKind::Malformed, gif_message(gif->Error));
        }
        return frame;
    }
}

ReadResult<DecodedImage> decode_gif(Bytes bytes, std::uint64_t max_pixels) {
    detail::GifSource source{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, detail::gif_read, &error);
    if (!gif) return read_failure(ReadErrorKind::Malformed, gif_message(error));
    struct Close {
        void operator()(GifFileType* g) const {
            int ignored = 0;
            DGifCloseFile(g, &ignored);
        }
    };
    const std::unique_ptr<GifFileType, Close> held(gif);
    if (!size_ok(gif->SWidth, gif->SHeight, max_pixels)) {
        return bad_size("GIF", static_cast<std::uint64_t>(std::max(gif->SWidth, 0)),
                        static_cast<std::uint64_t>(std::max(gif->SHeight, 0)));
    }
    const auto first = read_first_frame(gif, max_pixels);
    if (!first) return std::unexpected(first.error());
    const GifFrame& frame = *first;
    const ColorMapObject* map = frame.map ? frame.map : gif->SColorMap;
    if (!map) return read_failure(ReadErrorKind::Malformed, "GIF: the image has no colours");
    const int transparent = frame.transparent;
    DecodedImage image;
    image.width = static_cast<std::uint32_t>(gif->SWidth);
    image.height = static_cast<std::uint32_t>(gif->SHeight);
    image.rgba.assign(std::size_t{image.width} * image.height * 4, 0);
    const int fx = frame.left, fy = frame.top;
    const int fw = frame.width, fh = frame.height;
    for (int y = 0; y < fh; ++y) {
        for (int x = 0; x < fw; ++x) {
            const int dx = fx + x, dy = fy + y;
            if (dx < 0 || dy < 0 || dx >= gif->SWidth || dy >= gif->SHeight) continue;
            const int index = frame.indices[std::size_t(y) * std::size_t(fw) + std::size_t(x)];
            if (index == transparent || index >= map->ColorCount) continue;
            std::uint8_t* o = image.rgba.data() + (std::size_t(dy) * image.width + dx) * 4;
            o[0] = map->Colors[index].Red;
            o[1] = map->Colors[index].Green;
            o[2] = map->Colors[index].Blue;
            o[3] = 255;
        }
    }
    return image;
}

// ---- WebP

ReadResult<DecodedImage> decode_webp(Bytes bytes, std::uint64_t max_pixels) {
    int w = 0, h = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h)) {
        return read_failure(ReadErrorKind::Malformed, "WebP: the header is damaged");
    }
    if (!size_ok(std::uint64_t(w), std::uint64_t(h), max_pixels)) return bad_size("WebP", std::uint64_t(w), std::uint64_t(h));
    DecodedImage image;
    image.width = static_cast<std::uint32_t>(w);
    image.height = static_cast<std::uint32_t>(h);
    image.rgba.resize(std::size_t(w) * h * 4);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.rgba.data(), image.rgba.size(), w * 4)) {
        return read_failure(ReadErrorKind::Malformed, "WebP: the image data is damaged");
    }
    return image;
}

// ---- TIFF

ReadResult<DecodedImage> decode_tiff(Bytes bytes, std::uint64_t max_pixels) {
    detail::TiffSource source{bytes};
    const detail::TiffHandle tif = detail::open_tiff(source);
    if (!tif) return read_failure(ReadErrorKind::Malformed, detail::tiff_failure());
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
    if (!size_ok(w, h, max_pixels)) return bad_size("TIFF", w, h);
    std::vector<std::uint32_t> raster(std::size_t{w} * h);
    if (!TIFFReadRGBAImageOriented(tif.get(), w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        return read_failure(ReadErrorKind::Malformed, detail::tiff_failure());
    }
    DecodedImage image;
    image.width = w;
    image.height = h;
    image.rgba.resize(raster.size() * 4);
    for (std::size_t i = 0; i < raster.size(); ++i) {
        const std::uint32_t p = raster[i];
        // TIFFReadRGBAImage gives premultiplied (associated) alpha.
        const unsigned a = TIFFGetA(p);
        const auto straight = [a](unsigned c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
        image.rgba[i * 4] = static_cast<std::uint8_t>(straight(TIFFGetR(p)));
        image.rgba[i * 4 + 1] = static_cast<std::uint8_t>(straight(TIFFGetG(p)));
        image.rgba[i * 4 + 2] = static_cast<std::uint8_t>(straight(TIFFGetB(p)));
        image.rgba[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    return image;
}

}  // namespace

ReadResult<DecodedImage> decode_image(Bytes bytes, std::uint64_t max_pixels) {
    if (starts_with(bytes, {0x89, 'P', 'N', 'G'})) return decode_png(bytes, max_pixels);
    if (starts_with(bytes, {0xFF, 0xD8})) return decode_jpeg(bytes, max_pixels);
    if (starts_with(bytes, {'G', 'I', 'F', '8'})) return decode_gif(bytes, max_pixels);
    if (bytes.size() >= 12 && starts_with(bytes, {'R', 'I', 'F', 'F'}) && bytes[8] == 'W' && bytes[9] == 'E' &&
        bytes[10] == 'B' && bytes[11] == 'P')
        return decode_webp(bytes, max_pixels);
    if (starts_with(bytes, {'I', 'I', 42, 0}) || starts_with(bytes, {'M', 'M', 0, 42})) return decode_tiff(bytes, max_pixels);
    return read_failure(ReadErrorKind::NotThisFormat, "not an image that can be drawn", 0);
}

}  // namespace tarnolite_codec
