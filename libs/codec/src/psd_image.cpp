// The merged image of a PSD or PSB file as straight 8-bit RGBA.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "pixels.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/codec/psd.hpp"
#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/cms/lab.hpp"

namespace tarnolite_codec::psd {

namespace {

using detail::to_byte;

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

}  // namespace

ReadResult<DecodedImage> decode(Bytes file, const RasterLimits& limits) {
    const auto cms = tarnolite_color::cms::active();
    const PsdHeader hd = TARNOLITE_TRY(header(file));
    std::size_t colour = 1;
    if (hd.mode == PsdMode::Rgb || hd.mode == PsdMode::Lab) colour = 3;
    if (hd.mode == PsdMode::Cmyk) colour = 4;
    const bool alpha = hd.channels > colour && merged_alpha(hd.layer_and_mask, hd.psb);
    const std::size_t planes = colour + (alpha ? 1 : 0);
    const std::uint64_t row_bytes =
        hd.depth == 1 ? (std::uint64_t{hd.width} + 7) / 8 : std::uint64_t{hd.width} * hd.depth / 8;
    // Every factor is bounded by the header's limits, so the product fits.
    const std::uint64_t need = (row_bytes * planes + 4 * std::uint64_t{hd.width}) * hd.height;
    if (need > limits.bytes) {
        return tarnolite_base::read_failure(
            tarnolite_base::ReadErrorKind::TooLarge,
            fmt::format("the PSD image is too large to read ({} \u00d7 {} pixels)", hd.width, hd.height));
    }
    const std::vector<std::uint8_t> data =
        TARNOLITE_TRY(channel_data(hd.image_data, hd, planes, static_cast<std::size_t>(row_bytes)));

    DecodedImage out{hd.width, hd.height, std::vector<std::uint8_t>(std::size_t{hd.width} * hd.height * 4, 0)};
    const std::size_t rb = static_cast<std::size_t>(row_bytes);
    for (std::uint32_t y = 0; y < hd.height; ++y) {
        auto row_of = [&](std::size_t plane) { return data.data() + (plane * hd.height + y) * rb; };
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
            std::uint8_t* px = out.rgba.data() + (std::size_t{y} * hd.width + x) * 4;
            px[0] = to_byte(r), px[1] = to_byte(g), px[2] = to_byte(b), px[3] = to_byte(a);
        }
    }
    return out;
}

}  // namespace tarnolite_codec::psd
