// The JPEG writer: RGB, CMYK or grey samples into a JPEG file with a quality,
// a Huffman method (baseline, optimized, progressive), a resolution and, on
// request, the ICC profile of the colour model. `screen_pixels` and
// `separated` prepare the samples from a premultiplied pixmap composited on
// white. The encoding itself is libjpeg's, configured so that the file has a
// JFIF 1.02 header, for CMYK an Adobe segment of version 0 with inverted inks,
// and the sampling, tables and scans this writer promises.
//
// `ColorModel` and its grey rule are shared by the TIFF and PSD writers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/render/encode/encode_error.hpp"

namespace tarnolite_render::encode::jpeg {

class ColorModel {
public:
    enum class Value : std::uint8_t { Rgb, Cmyk, Gray };
    using enum Value;

    constexpr ColorModel() = default;
    constexpr ColorModel(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // "rgb"; "cmyk"; "gray", "grey" or "grayscale"; in any case.
    static std::optional<ColorModel> from_id(std::string_view text);
    // The name of the profile an image in this model carries: sRGB, the
    // working CMYK of the active colour settings, or grey with the sRGB curve.
    std::string profile() const;
    // Bytes a pixel of samples in this model: 3, 4 or 1.
    constexpr std::size_t channels() const { return m_value == Cmyk ? 4 : m_value == Gray ? 1 : 3; }

private:
    Value m_value = Value::Rgb;
};

class Method {
public:
    enum class Value : std::uint8_t { Baseline, Optimized, Progressive };
    using enum Value;

    constexpr Method() = default;
    constexpr Method(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // "baseline" or "Baseline (Standard)"; "optimized" or "Baseline
    // Optimized"; "progressive"; in any case.
    static std::optional<Method> from_id(std::string_view text);

private:
    Value m_value = Value::Baseline;
};

struct JpegOptions {
    bool embed_icc = true;
    ColorModel color_model = ColorModel::Rgb;
    Method method = Method::Baseline;
    // Scans per component of a progressive file; any value counts as 3..5.
    std::uint8_t scans = 3;

    bool operator==(const JpegOptions&) const = default;
};

// RGB samples (or with `gray`, one grey byte a pixel) of premultiplied RGBA
// pixels composited on white.
std::vector<std::uint8_t> screen_pixels(std::span<const std::uint8_t> premultiplied, bool gray);

// C, M, Y, K ink samples (0 = no ink) of premultiplied RGBA pixels composited
// on white and separated into the working CMYK space of the active colour
// settings.
std::vector<std::uint8_t> separated(std::span<const std::uint8_t> premultiplied);

// The JPEG file of samples in the options' colour model (rows top to bottom,
// width × height × channels bytes). Quality 0..100 (0 acts as 1); with a
// resolution the JFIF density is in dots per inch.
[[nodiscard]] EncodeResult<Bytes> encode(std::span<const std::uint8_t> samples, std::uint32_t width,
                                         std::uint32_t height, std::uint8_t quality, std::optional<double> ppi,
                                         const JpegOptions& options);

}  // namespace tarnolite_render::encode::jpeg
