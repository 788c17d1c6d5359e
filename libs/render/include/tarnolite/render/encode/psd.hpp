// The PSD writer: a version-1, 8-bit Photoshop document written byte by byte,
// big-endian throughout: header, image resources (resolution, ICC profile),
// layer records with their channels, and the merged image, every channel RLE
// (PackBits) compressed, in RGB, CMYK (stored as 255 − ink) or greyscale.
// `encode` writes a flat file of one pixmap; layered files are assembled from
// `Record`s by the region export.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnolite/render/encode/encode_error.hpp"
#include "tarnolite/render/encode/jpeg.hpp"

namespace tarnolite_render {
struct Rendered;
}

namespace tarnolite_render::encode::psd {

struct PsdOptions {
    // The document's top-level layers as layers; off: one flat image on white.
    bool layers = true;
    // With layers: layers and sublayers become groups, every object a layer.
    bool max_editability = false;
    // With layers: hidden layers and objects are written hidden, not left out.
    bool hidden_layers = false;
    bool embed_icc = true;
    jpeg::ColorModel color_model = jpeg::ColorModel::Rgb;

    bool operator==(const PsdOptions&) const = default;
};

// The largest canvas side.
inline constexpr std::uint32_t MAX_SIDE = 30000;

using BlendKey = std::array<char, 4>;

// One channel of a layer record: its id (−1 transparency, 0, 1, ... colour)
// and its data (the compression word and the compressed rows).
using Channel = std::pair<std::int16_t, std::vector<std::uint8_t>>;

struct Record {
    std::string name;
    std::vector<Channel> channels;
    // A group marker: carries a section divider block.
    bool divider = false;
    // For a divider: 1 open group, 3 the end of a group.
    std::uint32_t section_type = 0;
    std::int32_t top = 0;
    std::int32_t left = 0;
    // Exclusive.
    std::int32_t bottom = 0;
    std::int32_t right = 0;
    BlendKey blend_key{'n', 'o', 'r', 'm'};
    bool hidden = false;
    std::uint8_t opacity = 255;

    // A record without pixels: channels −1, 0 .. colour_channels − 1 each
    // holding raw empty data, rectangle 0, 0, 0, 0.
    static Record empty(std::string name, std::size_t colour_channels);
    // The channels of planes whose last one is the transparency: −1 first,
    // then the colour planes, each RLE with rows of `width` bytes.
    static std::vector<Channel> pixels(std::span<const std::vector<std::uint8_t>> planes, std::uint32_t width);
    // The channels of a solid record: one value a channel, transparency last.
    static std::vector<Channel> solid(std::span<const std::uint8_t> values, std::uint32_t width, std::uint32_t height);
};

// Everything File::write writes.
struct File {
    // 3, 4 or 1 colour planes, then the transparency plane when merged_alpha.
    std::vector<std::vector<std::uint8_t>> planes;
    // Bottom layer first; none for a flat file.
    std::vector<Record> records;
    double resolution = 72.0;
    std::optional<std::vector<std::uint8_t>> icc_profile;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool merged_alpha = false;
    jpeg::ColorModel color_model = jpeg::ColorModel::Rgb;

    [[nodiscard]] EncodeResult<Bytes> write() const;
    // Appends the layer and mask information section.
    [[nodiscard]] EncodeResult<void> write_layers(Bytes& out) const;
};

// The blend key of a blend mode ("norm", "mul ", ...), by the mode's index in
// the order Normal, Darken, Multiply, ColorBurn, Lighten, Screen, ColorDodge,
// Overlay, SoftLight, HardLight, Difference, Exclusion, Hue, Saturation,
// Color, Luminosity.
BlendKey blend_key(std::size_t blend_mode_index);
inline constexpr BlendKey PASS_THROUGH{'p', 'a', 's', 's'};

// A flat PSD of a pixmap: composited on white, no layers.
[[nodiscard]] EncodeResult<Bytes> encode(const Rendered& rendered, double resolution, const PsdOptions& options);

// The planes of straight RGBA pixels in a colour model. CMYK planes come from
// the ink samples (0 = no ink) and are stored as 255 − ink. `flatten`
// composites on white; `alpha` adds the alpha plane.
std::vector<std::vector<std::uint8_t>> planes(jpeg::ColorModel model, std::span<const std::uint8_t> rgba,
                                              std::optional<std::span<const std::uint8_t>> cmyk, bool flatten,
                                              bool alpha);

// The profile to embed, none without `embed_icc`, or "PSD colour profile: {}".
[[nodiscard]] EncodeResult<std::optional<std::vector<std::uint8_t>>> icc(bool embed_icc, jpeg::ColorModel model);

// Appends an image resource block.
[[nodiscard]] EncodeResult<void> resource(Bytes& out, std::uint16_t id, std::span<const std::uint8_t> data);
// Appends an additional layer information block.
[[nodiscard]] EncodeResult<void> block(Bytes& out, std::string_view key, std::span<const std::uint8_t> data);
// A length as an unsigned 32-bit number, or the 4 GB message.
[[nodiscard]] EncodeResult<std::uint32_t> len32(std::uint64_t length);
// "the image is too large for PSD (at most 4 GB): lower the resolution"
EncodeError too_large();

}  // namespace tarnolite_render::encode::psd
