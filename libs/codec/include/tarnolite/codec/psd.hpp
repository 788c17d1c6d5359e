// Reading what an import needs of a layered raster document, PSD (version 1)
// or its large variant PSB (version 2): the header, the three length-prefixed
// sections before the image data, the declared resolution, whether the
// merged image carries a transparency plane, and the merged image's planes,
// decompressed, and that merged image as straight RGBA. Layer records are
// never decoded: the merged composite at the end of the file is the picture
// that is imported.
//
// Numbers in the format are big-endian. No input makes a reader abort, and
// nothing survives between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tarnolite/base/reader_error.hpp"
#include "tarnolite/codec/image.hpp"

namespace tarnolite_codec::psd {

using Bytes = std::span<const std::uint8_t>;
using tarnolite_base::ReadResult;

enum class PsdMode : std::uint8_t { Bitmap, Grayscale, Indexed, Rgb, Cmyk, Lab };

struct PsdHeader {
    Bytes color_mode_data;
    Bytes image_resources;
    Bytes layer_and_mask;
    // From the compression code to the end of the file.
    Bytes image_data;
    // Where `image_data` starts in the file.
    std::uint64_t image_data_offset = 0;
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

// Validates and reads everything up to the image data.
[[nodiscard]] ReadResult<PsdHeader> header(Bytes file);

// The resolution the image resources declare, pixels per inch (across,
// down); none on any problem.
std::optional<Resolution> resolution(Bytes file);

// Whether the merged image's first plane after the colour planes is
// transparency, judged from the layer and mask information.
bool merged_alpha(Bytes layer_and_mask, bool psb);

// `planes` planes of `height` rows of `row_bytes` bytes each, plane after
// plane, decompressed from the image data (the compression code first).
// `planes` must not exceed the header's channels.
[[nodiscard]] ReadResult<std::vector<std::uint8_t>> channel_data(Bytes image_data, const PsdHeader& header,
                                                                 std::size_t planes, std::size_t row_bytes);

// The merged image as straight RGBA: colour modes converted (CMYK through
// the working CMYK space, Lab through D50), transparency taken from the
// white it was composited on. The budget (planes plus the RGBA buffer) is
// checked before any pixel is read.
[[nodiscard]] ReadResult<DecodedImage> decode(Bytes file, const RasterLimits& limits = {});

}  // namespace tarnolite_codec::psd
