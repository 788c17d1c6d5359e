// The TIFF writer: a baseline TIFF 6.0 file of one image written byte by
// byte in either byte order: header, one directory in ascending tag order, the
// long tag values, then the strips (about 8 KiB each), uncompressed, PackBits
// or LZW, with a resolution, the software name and an optional ICC profile.
// Also the PackBits row coder that the PSD and EPS writers share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tarnolite/render/encode/encode_error.hpp"
#include "tarnolite/render/encode/jpeg.hpp"

namespace tarnolite_render {
struct Rendered;
}

namespace tarnolite_render::encode::tiff {

class ByteOrder {
public:
    enum class Value : std::uint8_t { Little, Big };
    using enum Value;

    constexpr ByteOrder() = default;
    constexpr ByteOrder(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // "little", "intel", "ii", "pc", "ibm", "Little-endian (II)"; "big",
    // "motorola", "mm", "mac", "Big-endian (MM)"; in any case.
    static std::optional<ByteOrder> from_id(std::string_view text);

private:
    Value m_value = Value::Little;
};

struct TiffOptions {
    bool lzw = true;
    ByteOrder byte_order = ByteOrder::Little;
    bool embed_icc = true;
    jpeg::ColorModel color_model = jpeg::ColorModel::Rgb;

    bool operator==(const TiffOptions&) const = default;
};

enum class Compression : std::uint8_t { None, Lzw, PackBits };

enum class Photometric : std::uint8_t { WhiteIsZero, BlackIsZero, Rgb, Separated };

// The image `write` stores: samples chunky, rows top to bottom, each row
// padded to a whole byte.
struct TiffImage {
    std::vector<std::uint8_t> samples;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t samples_per_pixel = 3;
    // 1 or 8.
    std::uint16_t bits_per_sample = 8;
    Photometric photometric = Photometric::Rgb;
    // The last sample of each pixel is unassociated alpha.
    bool extra_alpha = false;
};

struct TiffSettings {
    std::optional<std::vector<std::uint8_t>> icc_profile;
    // Pixels per inch.
    double resolution = 72.0;
    Compression compression = Compression::Lzw;
    bool big_endian = false;
};

// The value of one directory entry.
struct Values {
    struct Ascii {
        std::vector<std::uint8_t> bytes;
    };
    struct Short {
        std::vector<std::uint16_t> values;
    };
    struct Long {
        std::vector<std::uint32_t> values;
    };
    struct Rational {
        std::uint32_t numerator = 0;
        std::uint32_t denominator = 1;
    };
    struct Undefined {
        std::vector<std::uint8_t> bytes;
    };
    std::variant<Ascii, Short, Long, Rational, Undefined> value;
};

// The file of a rendered pixmap: separated for CMYK, straight alpha otherwise.
[[nodiscard]] EncodeResult<Bytes> encode(const Rendered& rendered, double resolution, const TiffOptions& options);

// The file of prepared samples: straight RGBA (4 bytes a pixel) for rgb and
// gray, C, M, Y, K inks (0 = no ink) for cmyk.
[[nodiscard]] EncodeResult<Bytes> encode_samples(std::span<const std::uint8_t> samples, std::uint32_t width,
                                                 std::uint32_t height, double resolution, const TiffOptions& options);

// The file writer proper.
[[nodiscard]] EncodeResult<Bytes> write(const TiffImage& image, const TiffSettings& settings);

// Appends the PackBits code of one row: runs of 3 to 128 equal bytes as runs,
// everything else as literals of at most 128 bytes. Never writes 0x80.
void packbits(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out);

}  // namespace tarnolite_render::encode::tiff
