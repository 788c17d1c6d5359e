// Colour reduction: straight-alpha RGBA pixels into a palette image of at most
// 256 colours. The colours are prepared (matte compositing, grey), a palette is
// built by one of six reductions, locked colours are kept, every pixel is
// mapped to an index through one of four dithers and transparent pixels share
// one slot. The result depends only on the arguments: the same pixels and
// options always give the same palette, indexes and order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tarnolite_render::encode::quantize {

using Rgb8 = std::array<std::uint8_t, 3>;

// How the palette is built.
class Reduction {
public:
    enum class Value : std::uint8_t { Perceptual, Selective, Adaptive, Web, BlackWhite, Gray };
    using enum Value;

    constexpr Reduction() = default;
    constexpr Reduction(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // The identifier ("blackWhite") or the title ("Black & White") of a value,
    // ASCII letters compared without regard to case, the whole text matching.
    static std::optional<Reduction> from_id(std::string_view text);
    std::string_view id() const;
    std::string_view title() const;

private:
    Value m_value = Value::Selective;
};

// How pixels are mapped to palette colours.
class Dither {
public:
    enum class Value : std::uint8_t { None, Diffusion, Pattern, Noise };
    using enum Value;

    constexpr Dither() = default;
    constexpr Dither(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // "none" or "no dither", "diffusion", "pattern", "noise", in any case.
    static std::optional<Dither> from_id(std::string_view text);

private:
    Value m_value = Value::Diffusion;
};

struct PaletteOptions {
    // Partly transparent pixels are composited over it; the colour of the
    // transparent slot. White stands in where a colour is needed without one.
    std::optional<Rgb8> matte = Rgb8{255, 255, 255};
    // Requested palette size, clamped to 2..256.
    std::uint16_t colors = 256;
    // Pixels with alpha below 128 become transparent.
    bool transparency = true;
    Dither dither = Dither::Diffusion;
    Reduction reduction = Reduction::Selective;
    // Dither strength in percent; above 100 counts as 100.
    std::uint8_t dither_amount = 100;

    bool operator==(const PaletteOptions&) const = default;
};

struct PaletteImage {
    std::vector<Rgb8> palette;
    // One palette index a pixel, rows top to bottom.
    std::vector<std::uint8_t> indexes;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Index of the fully transparent colour.
    std::optional<std::uint8_t> transparent;

    bool operator==(const PaletteImage&) const = default;
};

// Reduces straight RGBA pixels (4 bytes a pixel, rows of max(width, 1)
// pixels; trailing bytes short of a pixel are ignored) to a palette image.
// `locked` colours are kept in the palette when slots allow and a pixel maps
// to them. `height` is only stored. Never fails.
PaletteImage quantize_locked(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                             const PaletteOptions& options, std::span<const Rgb8> locked);

// The nearest colour of the 216-colour web-safe cube: each channel to the
// nearest of 0, 51, 102, 153, 204, 255.
Rgb8 web_safe(Rgb8 rgb);

}  // namespace tarnolite_render::encode::quantize
