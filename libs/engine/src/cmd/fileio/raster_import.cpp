// Raster image import. Formats every consumer of image data understands are
// kept byte for byte after reading only their headers; BMP, TIFFs that are
// not plain CMYK, PSD and PSB are decoded to straight 8-bit RGBA and stored
// as PNG. Every decode is bounded by the limits before pixels are allocated.
#include "tarnolite/engine/cmd/fileio/raster_import.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include <fmt/format.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include "cmd/fileio/load.hpp"
#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/cms/lab.hpp"
#include "tarnolite/engine/cmd/fileio/ppi.hpp"
#include "tarnolite/engine/cmd/fileio/psdread.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/render/encode/png.hpp"

namespace tarnolite_engine::cmd::fileio::load {

namespace {

using Bytes = std::span<const std::uint8_t>;
using Resolution = std::optional<std::pair<double, double>>;

std::unexpected<EngineError> message(std::string text) {
    return std::unexpected(EngineError::message_text(std::move(text)));
}

std::uint8_t to_byte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

bool fits_budget(std::uint64_t width, std::uint64_t height, const RasterLimits& limits) {
    return width != 0 && height <= limits.bytes / 4 / width;
}

std::string too_large(std::uint32_t w, std::uint32_t h) {
    return fmt::format("the image is too large to decode ({} \u00d7 {} pixels)", w, h);
}

// ---- sizes read from headers only

struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::expected<Size, std::string> png_size(Bytes bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        std::string text = image.message;
        png_image_free(&image);
        return std::unexpected(fmt::format("PNG: {}", text));
    }
    const Size size{image.width, image.height};
    png_image_free(&image);
    return size;
}

struct JpegFailure {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char text[JMSG_LENGTH_MAX] = {};
};

std::expected<Size, std::string> jpeg_size(Bytes bytes) {
    jpeg_decompress_struct info{};
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = [](j_common_ptr common) {
        auto* f = reinterpret_cast<JpegFailure*>(common->err);
        common->err->format_message(common, f->text);
        std::longjmp(f->jump, 1);
    };
    failure.manager.output_message = [](j_common_ptr) {};
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return std::unexpected(fmt::format("JPEG: {}", failure.text));
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    const Size size{info.image_width, info.image_height};
    jpeg_destroy_decompress(&info);
    return size;
}

struct GifSource {
    Bytes bytes;
    std::size_t pos = 0;
};

std::expected<Size, std::string> gif_size(Bytes bytes) {
    GifSource source{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(
        &source,
        [](GifFileType* g, GifByteType* out, int n) -> int {
            auto* s = static_cast<GifSource*>(g->UserData);
            const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), s->bytes.size() - s->pos);
            std::memcpy(out, s->bytes.data() + s->pos, take);
            s->pos += take;
            return static_cast<int>(take);
        },
        &error);
    if (!gif) {
        const char* text = GifErrorString(error);
        return std::unexpected(fmt::format("GIF: {}", text ? text : "cannot read the file"));
    }
    const Size size{static_cast<std::uint32_t>(std::max(gif->SWidth, 0)),
                    static_cast<std::uint32_t>(std::max(gif->SHeight, 0))};
    DGifCloseFile(gif, &error);
    return size;
}

std::expected<Size, std::string> webp_size(Bytes bytes) {
    int w = 0;
    int h = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h)) return std::unexpected(std::string("WebP: the header is damaged"));
    return Size{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
}

// ---- TIFF through libtiff, from memory

thread_local std::string TIFF_LAST_ERROR;

void tiff_error(const char*, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    TIFF_LAST_ERROR = text;
}
void tiff_warning(const char*, const char*, va_list) {}

struct TiffSource {
    Bytes bytes;
    toff_t pos = 0;
};

struct TiffClose {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffClose>;

TiffHandle open_tiff(TiffSource& source) {
    static std::once_flag quiet;
    // libtiff reports through process-wide handlers; ours keep the last
    // error text for the answer instead of printing it.
    std::call_once(quiet, [] {
        TIFFSetErrorHandler(tiff_error);
        TIFFSetWarningHandler(tiff_warning);
    });
    TIFF_LAST_ERROR.clear();
    TIFF* t = TIFFClientOpen(
        "image.tiff", "rm", &source,
        [](thandle_t h, void* buf, tmsize_t n) -> tmsize_t {
            auto* s = static_cast<TiffSource*>(h);
            if (s->pos >= s->bytes.size() || n <= 0) return 0;
            const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), s->bytes.size() - s->pos);
            std::memcpy(buf, s->bytes.data() + s->pos, take);
            s->pos += take;
            return static_cast<tmsize_t>(take);
        },
        [](thandle_t, void*, tmsize_t) -> tmsize_t { return 0; },
        [](thandle_t h, toff_t off, int whence) -> toff_t {
            auto* s = static_cast<TiffSource*>(h);
            toff_t base = 0;
            if (whence == SEEK_CUR) base = s->pos;
            if (whence == SEEK_END) base = s->bytes.size();
            s->pos = base + off;
            return s->pos;
        },
        [](thandle_t) -> int { return 0; },
        [](thandle_t h) -> toff_t { return static_cast<TiffSource*>(h)->bytes.size(); },
        [](thandle_t, void**, toff_t*) -> int { return 0; }, [](thandle_t, void*, toff_t) {});
    return TiffHandle(t);
}

std::string tiff_failure() {
    return fmt::format("TIFF: {}", TIFF_LAST_ERROR.empty() ? "cannot read the file" : TIFF_LAST_ERROR);
}

struct TiffKind {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t samples = 0;
    std::uint16_t bits = 0;
    std::uint16_t photometric = 0;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t inkset = INKSET_CMYK;
    bool associated = false;
};

TiffKind tiff_kind(TIFF* t) {
    TiffKind k;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &k.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &k.height);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &k.samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &k.bits);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &k.photometric);
    TIFFGetField(t, TIFFTAG_PLANARCONFIG, &k.planar);
    TIFFGetField(t, TIFFTAG_INKSET, &k.inkset);
    std::uint16_t extra_count = 0;
    std::uint16_t* extra = nullptr;
    if (TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &extra_count, &extra) && extra_count > 0 && extra) {
        k.associated = extra[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    return k;
}

bool cmyk_kind(const TiffKind& k) {
    return k.photometric == PHOTOMETRIC_SEPARATED && k.inkset == INKSET_CMYK && (k.bits == 8 || k.bits == 16);
}

// A CMYK TIFF with one extra channel, interleaved, converted through the
// working CMYK space; none when the conversion does not apply.
std::optional<std::vector<std::uint8_t>> cmyka_pixels(TIFF* t, const TiffKind& k, const RasterLimits& limits) {
    if (!cmyk_kind(k) || k.samples != 5 || k.planar != PLANARCONFIG_CONTIG) return std::nullopt;
    const std::uint64_t pixels = std::uint64_t{k.width} * k.height;
    if (pixels == 0 || pixels > limits.cmyka_pixels) return std::nullopt;
    const tmsize_t line = TIFFScanlineSize(t);
    const std::size_t bytes_per_sample = k.bits / 8;
    if (line <= 0 || static_cast<std::uint64_t>(line) != std::uint64_t{k.width} * 5 * bytes_per_sample) return std::nullopt;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(line));
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixels) * 4, 0);
    const auto cms = tarnolite_color::cms::active();
    for (std::uint32_t y = 0; y < k.height; ++y) {
        if (TIFFReadScanline(t, row.data(), y, 0) < 0) return std::nullopt;
        for (std::uint32_t x = 0; x < k.width; ++x) {
            std::uint8_t s[5];
            for (std::size_t i = 0; i < 5; ++i) {
                const std::size_t at = (std::size_t{x} * 5 + i) * bytes_per_sample;
                if (bytes_per_sample == 1) {
                    s[i] = row[at];
                } else {
                    std::uint16_t v;
                    std::memcpy(&v, row.data() + at, 2);
                    s[i] = static_cast<std::uint8_t>(v >> 8);
                }
            }
            float ink[4];
            for (int i = 0; i < 4; ++i) ink[i] = static_cast<float>(s[i]) / 255.0f;
            if (k.associated && s[4] > 0) {
                const float a = static_cast<float>(s[4]) / 255.0f;
                for (float& v : ink) v = std::min(v / a, 1.0f);
            }
            const auto rgb = cms->cmyk_to_srgb({ink[0], ink[1], ink[2], ink[3]},
                                               tarnolite_color::cms::Colorimetry::Relative);
            std::uint8_t* out = rgba.data() + (std::size_t{y} * k.width + x) * 4;
            out[0] = to_byte(rgb.r);
            out[1] = to_byte(rgb.g);
            out[2] = to_byte(rgb.b);
            out[3] = s[4];
        }
    }
    return rgba;
}

// ---- BMP, our own decoder

std::uint32_t le32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

struct Decoded {
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The value of a bit field scaled to 0..255.
std::uint8_t field(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    return static_cast<std::uint8_t>(((value & mask) >> shift) * 255u / max);
}

// Run-length 8- and 4-bit data, bottom row first. Pixels the stream skips
// (deltas, rows ended early) stay transparent.
void decode_rle(Bytes data, bool four, const std::vector<std::array<std::uint8_t, 3>>& palette, Decoded& out) {
    const std::uint32_t w = out.width;
    const std::uint32_t h = out.height;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    auto put = [&](unsigned index) {
        if (x < w && y < h) {
            const auto colour = index < palette.size() ? palette[index] : std::array<std::uint8_t, 3>{0, 0, 0};
            std::uint8_t* px = out.rgba.data() + (std::size_t{h - 1 - y} * w + x) * 4;
            px[0] = colour[0], px[1] = colour[1], px[2] = colour[2], px[3] = 255;
        }
        ++x;
    };
    std::size_t p = 0;
    while (p + 1 < data.size() && y < h) {
        const std::uint8_t count = data[p];
        const std::uint8_t value = data[p + 1];
        p += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count && x < w; ++i) put(four ? (i % 2 ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (p + 1 >= data.size()) break;
            x += data[p];
            y += data[p + 1];
            p += 2;
        } else {
            const std::size_t bytes = four ? (std::size_t{value} + 1) / 2 : value;
            for (unsigned i = 0; i < value && x < w; ++i) {
                const std::size_t at = p + (four ? i / 2 : i);
                if (at >= data.size()) break;
                put(four ? (i % 2 ? data[at] & 0x0F : data[at] >> 4) : data[at]);
            }
            p += bytes + (bytes % 2);
        }
    }
}

// Uncompressed, bit-field and run-length bitmaps of 1, 4, 8, 16, 24 and 32
// bits, both header families, rows bottom-up or top-down.
std::expected<Decoded, std::string> decode_bmp(Bytes b, const RasterLimits& limits) {
    const std::string cut = "BMP: the file is cut short";
    if (b.size() < 26) return std::unexpected(cut);
    const std::uint32_t data_offset = le32(b.data() + 10);
    const std::uint32_t header_size = le32(b.data() + 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t palette_size = 0;
    std::size_t palette_entry = 4;
    if (header_size == 12) {
        width = le16(b.data() + 18);
        height = le16(b.data() + 20);
        bits = le16(b.data() + 24);
        palette_entry = 3;
    } else if (header_size >= 40) {
        if (b.size() < 14 + std::size_t{40}) return std::unexpected(cut);
        width = static_cast<std::int32_t>(le32(b.data() + 18));
        height = static_cast<std::int32_t>(le32(b.data() + 22));
        bits = le16(b.data() + 28);
        compression = le32(b.data() + 30);
        palette_size = le32(b.data() + 46);
    } else {
        return std::unexpected(std::string("BMP: unknown header"));
    }
    const bool top_down = height < 0;
    height = std::llabs(height);
    if (width <= 0 || height <= 0) return std::unexpected(std::string("the image is empty"));
    if (width > 0xFFFFFFFF || height > 0xFFFFFFFF) return std::unexpected(std::string("BMP: the header is damaged"));
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    if (!fits_budget(w, h, limits)) return std::unexpected(too_large(w, h));

    std::uint32_t masks[4] = {0, 0, 0, 0};
    if (compression == 3 || compression == 6) {
        const std::size_t at = 14 + (header_size >= 52 ? 40 : header_size);
        const std::size_t count = compression == 6 || header_size >= 56 ? 4 : 3;
        if (header_size >= 52) {
            if (b.size() < 14 + 40 + 16) return std::unexpected(cut);
            for (std::size_t i = 0; i < count; ++i) masks[i] = le32(b.data() + 54 + i * 4);
        } else {
            if (b.size() < at + count * 4) return std::unexpected(cut);
            for (std::size_t i = 0; i < count; ++i) masks[i] = le32(b.data() + at + i * 4);
        }
    } else if (compression == 1 || compression == 2) {
        if (bits != (compression == 1 ? 8 : 4) || top_down) {
            return std::unexpected(std::string("BMP: the run-length data doesn't match the header"));
        }
    } else if (compression != 0) {
        return std::unexpected(fmt::format("BMP: compression {} can't be read", compression));
    } else if (bits == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bits == 32 || bits == 24) {
        masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return std::unexpected(fmt::format("BMP: {}-bit images can't be read", bits));
    }

    std::vector<std::array<std::uint8_t, 3>> palette;
    if (bits <= 8) {
        const std::size_t colours = palette_size != 0 ? std::min<std::size_t>(palette_size, 256) : (std::size_t{1} << bits);
        const std::size_t at = 14 + std::size_t{header_size} + (compression == 3 && header_size == 40 ? 12 : 0);
        for (std::size_t i = 0; i < colours; ++i) {
            const std::size_t p = at + i * palette_entry;
            if (p + 3 > b.size()) break;
            palette.push_back({b[p + 2], b[p + 1], b[p]});
        }
    }
    if (data_offset > b.size()) return std::unexpected(cut);
    if (compression == 1 || compression == 2) {
        Decoded out{std::vector<std::uint8_t>(std::size_t{w} * h * 4, 0), w, h};
        decode_rle(b.subspan(data_offset), compression == 2, palette, out);
        return out;
    }
    const std::uint64_t stride = ((std::uint64_t{w} * bits + 31) / 32) * 4;
    if (stride * h > b.size() - data_offset) return std::unexpected(cut);

    Decoded out{std::vector<std::uint8_t>(std::size_t{w} * h * 4, 0), w, h};
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* row = b.data() + data_offset + (top_down ? y : h - 1 - y) * stride;
        std::uint8_t* px = out.rgba.data() + std::size_t{y} * w * 4;
        for (std::uint32_t x = 0; x < w; ++x, px += 4) {
            if (bits <= 8) {
                const std::size_t bit = std::size_t{x} * bits;
                const std::uint8_t byte = row[bit / 8];
                const unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                const auto colour = index < palette.size() ? palette[index] : std::array<std::uint8_t, 3>{0, 0, 0};
                px[0] = colour[0], px[1] = colour[1], px[2] = colour[2], px[3] = 255;
                continue;
            }
            std::uint32_t v = 0;
            if (bits == 16) v = le16(row + std::size_t{x} * 2);
            if (bits == 24) v = row[x * 3] | (row[x * 3 + 1] << 8) | (std::uint32_t{row[x * 3 + 2]} << 16);
            if (bits == 32) v = le32(row + std::size_t{x} * 4);
            px[0] = field(v, masks[0]);
            px[1] = field(v, masks[1]);
            px[2] = field(v, masks[2]);
            px[3] = masks[3] ? field(v, masks[3]) : 255;
        }
    }
    return out;
}

// ---- PSD and PSB

float sample(const std::uint8_t* row, std::size_t row_bytes, std::uint32_t x, std::uint16_t depth, bool colour) {
    switch (depth) {
        case 1: {
            const std::size_t at = x / 8;
            if (at >= row_bytes) return 1.0f;
            return (row[at] >> (7 - x % 8)) & 1 ? 0.0f : 1.0f;
        }
        case 8: return x < row_bytes ? static_cast<float>(row[x]) / 255.0f : 0.0f;
        case 16: {
            const std::size_t at = std::size_t{x} * 2;
            if (at + 2 > row_bytes) return 0.0f;
            return static_cast<float>((row[at] << 8) | row[at + 1]) / 65535.0f;
        }
        default: {
            const std::size_t at = std::size_t{x} * 4;
            if (at + 4 > row_bytes) return 0.0f;
            const std::uint32_t bits = (std::uint32_t{row[at]} << 24) | (std::uint32_t{row[at + 1]} << 16) |
                                       (std::uint32_t{row[at + 2]} << 8) | row[at + 3];
            float v;
            std::memcpy(&v, &bits, 4);
            if (!std::isfinite(v)) return 0.0f;
            v = std::min(v, 1.0f);
            if (!colour) return v;
            return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
        }
    }
}

tarnolite_color::Rgb lab_rgb(float l_plane, float a_plane, float b_plane) {
    const float L = 100.0f * l_plane;
    const float a = 255.0f * a_plane - 128.0f;
    const float b = 255.0f * b_plane - 128.0f;
    constexpr float EPS = 0.008856452f;
    constexpr float KAPPA = 903.2963f;
    const float fy = (L + 16.0f) / 116.0f;
    const float fx = fy + a / 500.0f;
    const float fz = fy - b / 200.0f;
    const float fx3 = fx * fx * fx;
    const float fz3 = fz * fz * fz;
    tarnolite_color::cms::lab::Xyz xyz;
    xyz.x = 0.96422f * (fx3 > EPS ? fx3 : (116.0f * fx - 16.0f) / KAPPA);
    xyz.y = L > 8.000001f ? fy * fy * fy : L / KAPPA;
    xyz.z = 0.82521f * (fz3 > EPS ? fz3 : (116.0f * fz - 16.0f) / KAPPA);
    return tarnolite_color::cms::lab::xyz_to_srgb(xyz);
}

EngineResult<RasterImage> psd_image(Bytes bytes, Resolution resolution, const RasterLimits& limits) {
    using psdread::PsdMode;
    const auto cms = tarnolite_color::cms::active();
    psdread::Reader reader{bytes, 0};
    auto head = psdread::header(reader);
    if (!head) return message(head.error());
    const psdread::PsdHeader& hd = *head;
    std::size_t colour = 1;
    if (hd.mode == PsdMode::Rgb || hd.mode == PsdMode::Lab) colour = 3;
    if (hd.mode == PsdMode::Cmyk) colour = 4;
    const bool alpha = hd.channels > colour && psdread::merged_alpha(hd.layer_and_mask, hd.psb);
    const std::size_t planes = colour + (alpha ? 1 : 0);
    const std::uint64_t row_bytes =
        hd.depth == 1 ? (std::uint64_t{hd.width} + 7) / 8 : std::uint64_t{hd.width} * hd.depth / 8;
    // Every factor is bounded by the header's limits, so the product fits.
    const std::uint64_t need = (row_bytes * planes + 4 * std::uint64_t{hd.width}) * hd.height;
    if (need > limits.bytes) {
        return message(fmt::format("the PSD image is too large to read ({} \u00d7 {} pixels)", hd.width, hd.height));
    }
    const Bytes image_data = reader.pos < bytes.size() ? bytes.subspan(reader.pos) : Bytes{};
    auto data = psdread::channel_data(image_data, hd, planes, static_cast<std::size_t>(row_bytes));
    if (!data) return message(data.error());

    std::vector<std::uint8_t> rgba(std::size_t{hd.width} * hd.height * 4, 0);
    const std::size_t rb = static_cast<std::size_t>(row_bytes);
    for (std::uint32_t y = 0; y < hd.height; ++y) {
        auto row_of = [&](std::size_t plane) { return data->data() + (plane * hd.height + y) * rb; };
        for (std::uint32_t x = 0; x < hd.width; ++x) {
            auto at = [&](std::size_t plane) { return sample(row_of(plane), rb, x, hd.depth, true); };
            float r = 0.0f, g = 0.0f, b = 0.0f;
            switch (hd.mode) {
                case PsdMode::Bitmap:
                case PsdMode::Grayscale: r = g = b = at(0); break;
                case PsdMode::Indexed: {
                    const auto i = static_cast<std::size_t>(std::lround(std::clamp(at(0), 0.0f, 1.0f) * 255.0f));
                    const Bytes table = hd.color_mode_data;
                    auto entry = [&](std::size_t k) { return k < table.size() ? static_cast<float>(table[k]) / 255.0f : 0.0f; };
                    r = entry(i), g = entry(256 + i), b = entry(512 + i);
                    break;
                }
                case PsdMode::Rgb: r = at(0), g = at(1), b = at(2); break;
                case PsdMode::Cmyk: {
                    const auto rgb = cms->cmyk_to_srgb({1.0f - at(0), 1.0f - at(1), 1.0f - at(2), 1.0f - at(3)},
                                                       tarnolite_color::cms::Colorimetry::Relative);
                    r = rgb.r, g = rgb.g, b = rgb.b;
                    break;
                }
                case PsdMode::Lab: {
                    const auto rgb = lab_rgb(at(0), at(1), at(2));
                    r = rgb.r, g = rgb.g, b = rgb.b;
                    break;
                }
            }
            float a = 1.0f;
            if (alpha) {
                a = sample(row_of(colour), rb, x, hd.depth, false);
                if (a <= 0.0f) continue;  // transparent black, already zero
                // Take away the white the merged image was composited on.
                r = (r - (1.0f - a)) / a;
                g = (g - (1.0f - a)) / a;
                b = (b - (1.0f - a)) / a;
            }
            std::uint8_t* out = rgba.data() + (std::size_t{y} * hd.width + x) * 4;
            out[0] = to_byte(r), out[1] = to_byte(g), out[2] = to_byte(b), out[3] = to_byte(a);
        }
    }
    return as_png(rgba, hd.width, hd.height, resolution);
}

EngineResult<RasterImage> tiff_image(Bytes bytes, Resolution resolution, const RasterLimits& limits) {
    TiffSource source{bytes};
    TiffHandle t = open_tiff(source);
    if (!t) return message(tiff_failure());
    const TiffKind k = tiff_kind(t.get());
    if (k.width == 0 || k.height == 0) return message("the image is empty");
    // Plain CMYK is understood by every consumer of image data: keep it.
    if (cmyk_kind(k) && k.samples == 4) {
        return stored({bytes.begin(), bytes.end()}, "image/tiff", k.width, k.height, resolution);
    }
    if (auto pixels = cmyka_pixels(t.get(), k, limits)) return as_png(*pixels, k.width, k.height, resolution);
    if (!fits_budget(k.width, k.height, limits)) return message(too_large(k.width, k.height));
    std::vector<std::uint32_t> raster(std::size_t{k.width} * k.height);
    if (!TIFFReadRGBAImageOriented(t.get(), k.width, k.height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        return message(tiff_failure());
    }
    std::vector<std::uint8_t> rgba(raster.size() * 4);
    for (std::size_t i = 0; i < raster.size(); ++i) {
        const std::uint32_t p = raster[i];
        std::uint8_t* out = rgba.data() + i * 4;
        out[0] = static_cast<std::uint8_t>(TIFFGetR(p));
        out[1] = static_cast<std::uint8_t>(TIFFGetG(p));
        out[2] = static_cast<std::uint8_t>(TIFFGetB(p));
        out[3] = static_cast<std::uint8_t>(TIFFGetA(p));
        // libtiff hands associated alpha back premultiplied.
        if (k.associated && out[3] > 0 && out[3] < 255) {
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::min(255, out[c] * 255 / out[3]));
        }
    }
    return as_png(rgba, k.width, k.height, resolution);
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
    if (resolution) bytes = ppi::with_png_resolution(bytes, resolution->first, resolution->second);
    return stored(std::move(bytes), "image/png", width, height, resolution);
}

EngineResult<RasterImage> raster_image(Bytes bytes, const RasterLimits& limits) {
    const Resolution resolution = ppi::resolution(bytes);
    if (psdread::is_psd(bytes)) return psd_image(bytes, resolution, limits);

    const auto guessed = guess_image_format(bytes);
    if (!guessed) return message("not an image Tarnolite reads (see document.formats)");
    const Format* record = image_format(*guessed);
    if (!record) return message(fmt::format("{} images can't be opened (see document.formats)", guessed->name));

    const std::string_view id = record->id;
    if (id == "png" || id == "jpg" || id == "gif" || id == "webp") {
        std::expected<Size, std::string> size;
        if (id == "png") size = png_size(bytes);
        if (id == "jpg") size = jpeg_size(bytes);
        if (id == "gif") size = gif_size(bytes);
        if (id == "webp") size = webp_size(bytes);
        if (!size) return message(size.error());
        return stored({bytes.begin(), bytes.end()}, record->mime, size->width, size->height, resolution);
    }
    if (id == "tiff") return tiff_image(bytes, resolution, limits);
    auto decoded = decode_bmp(bytes, limits);
    if (!decoded) return message(decoded.error());
    return as_png(decoded->rgba, decoded->width, decoded->height, resolution);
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
