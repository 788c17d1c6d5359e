// Reading what an import needs of a layered raster document, PSD (version 1)
// or its large variant PSB (version 2): the header, the three length-prefixed
// sections before the image data, the declared resolution, whether the
// merged image carries a transparency plane, and the merged image's planes,
// decompressed. Layer records are never decoded: the merged composite at the
// end of the file is the picture that is imported.
//
// Numbers in the format are big-endian. Every failure is a plain message; no
// input makes a reader abort, and nothing survives between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tarnolite_engine::cmd::fileio::psdread {

using Bytes = std::span<const std::uint8_t>;

// A big-endian cursor over the whole file.
struct Reader {
    Bytes data;
    std::size_t pos = 0;

    [[nodiscard]] std::expected<std::uint16_t, std::string> u16();
    [[nodiscard]] std::expected<std::uint32_t, std::string> u32();
    // A length (64-bit when `long_length`, else 32-bit), then that many bytes.
    [[nodiscard]] std::expected<Bytes, std::string> section(bool long_length);
};

enum class PsdMode : std::uint8_t { Bitmap, Grayscale, Indexed, Rgb, Cmyk, Lab };

struct PsdHeader {
    Bytes color_mode_data;
    Bytes image_resources;
    Bytes layer_and_mask;
    std::uint16_t channels = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Bits per sample: 1, 8, 16 or 32.
    std::uint16_t depth = 0;
    PsdMode mode = PsdMode::Rgb;
    bool psb = false;
};

inline constexpr std::uint16_t MAX_CHANNELS = 56;
inline constexpr std::uint32_t MAX_SIDE_PSD = 30'000;
inline constexpr std::uint32_t MAX_SIDE_PSB = 300'000;

// "8BPS", then version 1 or 2 (byte 4 zero).
bool is_psd(Bytes bytes);
// `is_psd` with version 2.
bool is_psb(Bytes bytes);

// Validates and reads everything up to the image data; the reader is left at
// its first byte.
[[nodiscard]] std::expected<PsdHeader, std::string> header(Reader& reader);

// The resolution the image resources declare, pixels per inch (across,
// down); none on any problem.
std::optional<std::pair<double, double>> resolution(Bytes file);

// Whether the merged image's first plane after the colour planes is
// transparency, judged from the layer and mask information.
bool merged_alpha(Bytes layer_and_mask, bool psb);

// `planes` planes of `height` rows of `row_bytes` bytes each, plane after
// plane, decompressed from the image data (the compression code first).
// `planes` must not exceed the header's channels.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> channel_data(Bytes image_data,
                                                                                  const PsdHeader& header,
                                                                                  std::size_t planes,
                                                                                  std::size_t row_bytes);

}  // namespace tarnolite_engine::cmd::fileio::psdread
