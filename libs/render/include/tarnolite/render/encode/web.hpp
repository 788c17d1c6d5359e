// Save for Web's operations around colour reduction: snapping palette colours
// to the web-safe cube, lengthening runs of equal indexes for smaller GIFs,
// ordering the palette, and putting a text comment into finished GIF and JPEG
// files. None of them fails: input they cannot use is left unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tarnolite/render/encode/encode_error.hpp"
#include "tarnolite/render/encode/quantize.hpp"

namespace tarnolite_render::encode::web {

class ColorSort {
public:
    enum class Value : std::uint8_t { None, Hue, Luminance, Popularity };
    using enum Value;

    constexpr ColorSort() = default;
    constexpr ColorSort(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // "none" or "unsorted", "hue" or "sort by hue", "luminance" or "Sort by
    // Luminance", "popularity" or "Sort by Popularity"; in any case.
    static std::optional<ColorSort> from_id(std::string_view text);

private:
    Value m_value = Value::None;
};

// Reorders the palette (greys first, then by the sort's keys; the transparent
// colour stays first) and renumbers the indexes. Entry j of the result is the
// old index of the colour now at j.
std::vector<std::uint8_t> sort(quantize::PaletteImage& image, ColorSort sort);

// The web-safe colour when every channel lies within tolerance % × 26 / 100 of
// it; none for a tolerance of 0 or a colour too far away.
std::optional<quantize::Rgb8> snap(quantize::Rgb8 rgb, std::uint8_t tolerance);

// Extends runs of equal indexes to the right, within rows, while the source
// pixel stays within the amount's threshold of the run's colour.
void lossy(quantize::PaletteImage& image, std::span<const std::uint8_t> pixels, std::uint8_t amount);

// The GIF with a comment extension in front of its trailer.
Bytes gif_comment(std::span<const std::uint8_t> gif, std::string_view comment);

// The JPEG with a COM segment after the start of image (after an APP0
// segment right there), at most 65,533 bytes cut at a character boundary.
Bytes jpeg_comment(std::span<const std::uint8_t> jpeg, std::string_view comment);

}  // namespace tarnolite_render::encode::web
