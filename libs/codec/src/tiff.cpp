// TIFF import: plain CMYK kept, CMYK with transparency converted through the
// working space, everything else decoded by libtiff to RGBA.
#include "tarnolite/codec/tiff.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pixels.hpp"
#include "tarnolite/color/cms/cms.hpp"
#include "tiff_source.hpp"

namespace tarnolite_codec {

namespace {

using tarnolite_base::read_failure;
using tarnolite_base::ReadErrorKind;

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
            out[0] = detail::to_byte(rgb.r);
            out[1] = detail::to_byte(rgb.g);
            out[2] = detail::to_byte(rgb.b);
            out[3] = s[4];
        }
    }
    return rgba;
}

}  // namespace

tarnolite_base::ReadResult<TiffContent> read_tiff(std::span<const std::uint8_t> bytes, const RasterLimits& limits) {
    detail::TiffSource source{bytes};
    detail::TiffHandle t = detail::open_tiff(source);
    if (!t) return read_failure(ReadErrorKind::Malformed, detail::tiff_failure());
    const TiffKind k = tiff_kind(t.get());
    if (k.width == 0 || k.height == 0) return read_failure(ReadErrorKind::Malformed, "the image is empty");
    const ImageSize size{k.width, k.height};
    if (cmyk_kind(k) && k.samples == 4) return TiffContent{size, std::nullopt};
    if (auto pixels = cmyka_pixels(t.get(), k, limits)) {
        return TiffContent{size, DecodedImage{k.width, k.height, std::move(*pixels)}};
    }
    if (!detail::fits_budget(k.width, k.height, limits.bytes)) {
        return read_failure(ReadErrorKind::TooLarge, detail::too_large(k.width, k.height));
    }
    std::vector<std::uint32_t> raster(std::size_t{k.width} * k.height);
    if (!TIFFReadRGBAImageOriented(t.get(), k.width, k.height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        return read_failure(ReadErrorKind::Malformed, detail::tiff_failure());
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
    return TiffContent{size, DecodedImage{k.width, k.height, std::move(rgba)}};
}

}  // namespace tarnolite_codec
