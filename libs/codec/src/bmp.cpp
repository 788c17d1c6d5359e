#include "tarnolite/codec/bmp.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "pixels.hpp"
#include "tarnolite/base/byte_cursor.hpp"
#include "tarnolite/base/try.hpp"

namespace tarnolite_codec {

namespace {

using Bytes = std::span<const std::uint8_t>;
using tarnolite_base::ByteCursor;
using tarnolite_base::read_failure;
using tarnolite_base::ReadErrorKind;
using tarnolite_base::ReadResult;

constexpr std::string_view CUT_SHORT = "BMP: the file is cut short";

std::unexpected<tarnolite_base::ReaderError> cut_short(std::uint64_t offset) {
    return read_failure(ReadErrorKind::Truncated, std::string(CUT_SHORT), offset);
}

std::uint32_t le32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The value of a bit field scaled to 0..255.
std::uint8_t field(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    return static_cast<std::uint8_t>(((value & mask) >> shift) * 255u / max);
}

using Palette = std::vector<std::array<std::uint8_t, 3>>;

// Run-length 8- and 4-bit data, bottom row first. Pixels the stream skips
// (deltas, rows ended early) stay transparent.
void decode_rle(Bytes data, bool four, const Palette& palette, DecodedImage& out) {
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

struct BmpHeader {
    std::uint32_t data_offset = 0;
    std::uint32_t header_size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t palette_size = 0;
    std::size_t palette_entry = 4;
};

ReadResult<BmpHeader> read_header(ByteCursor& in) {
    // The file header and the header size are read whatever follows; a file
    // too short to hold a core header's fields is cut short before its header
    // size is judged.
    if (in.size() < 26) return cut_short(in.size());
    BmpHeader h;
    TARNOLITE_TRY(in.seek(10));
    h.data_offset = TARNOLITE_TRY(in.le32());
    h.header_size = TARNOLITE_TRY(in.le32());
    if (h.header_size == 12) {
        h.width = TARNOLITE_TRY(in.le16());
        h.height = TARNOLITE_TRY(in.le16());
        TARNOLITE_TRY(in.skip(2));  // planes
        h.bits = TARNOLITE_TRY(in.le16());
        h.palette_entry = 3;
    } else if (h.header_size >= 40) {
        if (in.size() < 14 + std::size_t{40}) return cut_short(in.size());
        h.width = static_cast<std::int32_t>(TARNOLITE_TRY(in.le32()));
        h.height = static_cast<std::int32_t>(TARNOLITE_TRY(in.le32()));
        TARNOLITE_TRY(in.skip(2));  // planes
        h.bits = TARNOLITE_TRY(in.le16());
        h.compression = TARNOLITE_TRY(in.le32());
        TARNOLITE_TRY(in.skip(12));  // image size, resolutions
        h.palette_size = TARNOLITE_TRY(in.le32());
    } else {
        return read_failure(ReadErrorKind::Unsupported, "BMP: unknown header", 14);
    }
    return h;
}

}  // namespace

ReadResult<DecodedImage> decode_bmp(Bytes b, const RasterLimits& limits) {
    ByteCursor in(b, CUT_SHORT);
    BmpHeader hd = TARNOLITE_TRY(read_header(in));
    const bool top_down = hd.height < 0;
    const std::int64_t height = std::llabs(hd.height);
    if (hd.width <= 0 || height <= 0) return read_failure(ReadErrorKind::Malformed, "the image is empty", 18);
    if (hd.width > 0xFFFFFFFF || height > 0xFFFFFFFF) {
        return read_failure(ReadErrorKind::Malformed, "BMP: the header is damaged", 18);
    }
    const auto w = static_cast<std::uint32_t>(hd.width);
    const auto h = static_cast<std::uint32_t>(height);
    if (!detail::fits_budget(w, h, limits.bytes)) return read_failure(ReadErrorKind::TooLarge, detail::too_large(w, h));

    const std::uint16_t bits = hd.bits;
    const std::uint32_t compression = hd.compression;
    const std::uint32_t header_size = hd.header_size;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    if (compression == 3 || compression == 6) {
        // Bit-field masks: inside a header of 52 bytes or more, else right
        // after it.
        const std::size_t at = 14 + (header_size >= 52 ? 40 : header_size);
        const std::size_t count = compression == 6 || header_size >= 56 ? 4 : 3;
        if (header_size >= 52 && b.size() < 14 + 40 + 16) return cut_short(b.size());
        ByteCursor fields = TARNOLITE_TRY(in.at(at));
        for (std::size_t i = 0; i < count; ++i) masks[i] = TARNOLITE_TRY(fields.le32());
    } else if (compression == 1 || compression == 2) {
        if (bits != (compression == 1 ? 8 : 4) || top_down) {
            return read_failure(ReadErrorKind::Malformed, "BMP: the run-length data doesn't match the header", 28);
        }
    } else if (compression != 0) {
        return read_failure(ReadErrorKind::Unsupported, fmt::format("BMP: compression {} can't be read", compression),
                            30);
    } else if (bits == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bits == 32 || bits == 24) {
        masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return read_failure(ReadErrorKind::Unsupported, fmt::format("BMP: {}-bit images can't be read", bits),
                            header_size == 12 ? 24 : 28);
    }

    // As many palette entries as the file holds, up to what it declares.
    Palette palette;
    if (bits <= 8) {
        const std::size_t colours = hd.palette_size != 0 ? std::min<std::size_t>(hd.palette_size, 256)
                                                         : (std::size_t{1} << bits);
        const std::size_t at = 14 + std::size_t{header_size} + (compression == 3 && header_size == 40 ? 12 : 0);
        for (std::size_t i = 0; i < colours; ++i) {
            // Three bytes of an entry are its colour; a fourth may be missing
            // at the very end.
            auto entry = in.at(at + i * hd.palette_entry);
            if (!entry || !entry->has(3)) break;
            const Bytes bgr = *entry->bytes(3);
            palette.push_back({bgr[2], bgr[1], bgr[0]});
        }
    }
    ByteCursor pixels = TARNOLITE_TRY(in.at(hd.data_offset));
    if (compression == 1 || compression == 2) {
        DecodedImage out{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 0)};
        decode_rle(pixels.rest(), compression == 2, palette, out);
        return out;
    }
    const std::uint64_t stride = ((std::uint64_t{w} * bits + 31) / 32) * 4;
    // Every row is there before any is read.
    if (!pixels.has(stride * h)) return cut_short(b.size());

    DecodedImage out{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 0)};
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* row = pixels.rest().data() + (top_down ? y : h - 1 - y) * stride;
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

}  // namespace tarnolite_codec
