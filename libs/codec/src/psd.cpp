// The PSD and PSB reader: header, sections, resolution, merged transparency
// and the merged image's planes.
#include "tarnolite/codec/psd.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <zlib.h>

#include "tarnolite/base/byte_cursor.hpp"
#include "tarnolite/base/try.hpp"

namespace tarnolite_codec::psd {

namespace {

using tarnolite_base::ByteCursor;
using tarnolite_base::read_failure;
using tarnolite_base::ReadErrorKind;

constexpr std::string_view CUT_SHORT = "the PSD file is cut short";
constexpr std::size_t INFLATE_CHUNK = 32 * 1024;

std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::unexpected<tarnolite_base::ReaderError> cut_short(std::uint64_t offset) {
    return read_failure(ReadErrorKind::Truncated, std::string(CUT_SHORT), offset);
}

// A length (64-bit when `long_length`, else 32-bit), then that many bytes.
ReadResult<ByteCursor> section(ByteCursor& in, bool long_length) {
    ByteCursor start = in;
    const std::uint64_t length = long_length ? TARNOLITE_TRY(in.be64()) : TARNOLITE_TRY(in.be32());
    auto body = in.sub(length);
    // A section that runs past the end leaves the cursor where it stood.
    if (!body) in = start;
    return body;
}

struct ModeRow {
    std::uint16_t value;
    PsdMode mode;
    std::uint16_t least_channels;
    std::array<std::uint16_t, 3> depths;
};

// Depth 0 pads the shorter lists.
constexpr std::array<ModeRow, 7> MODES = {{
    {0, PsdMode::Bitmap, 1, {1, 0, 0}},
    {1, PsdMode::Grayscale, 1, {8, 16, 32}},
    {8, PsdMode::Grayscale, 1, {8, 16, 32}},  // Duotone reads as plain greyscale
    {2, PsdMode::Indexed, 1, {8, 0, 0}},
    {3, PsdMode::Rgb, 3, {8, 16, 32}},
    {4, PsdMode::Cmyk, 4, {8, 16, 0}},
    {9, PsdMode::Lab, 3, {8, 16, 0}},
}};

// Layer-information blocks whose length is 64-bit in a PSB file.
constexpr std::array<std::string_view, 13> LONG_KEYS = {"LMsk", "Lr16", "Lr32", "Layr", "Mt16", "Mt32", "Mtrn",
                                                        "Alph", "FMsk", "lnk2", "FEid", "FXid", "PxSD"};

// One PackBits row: stops when the row is full or the bytes run out; a
// short row keeps its zeros.
void unpack_row(Bytes in, std::uint8_t* row, std::size_t row_bytes) {
    std::size_t i = 0;
    std::size_t out = 0;
    while (i < in.size() && out < row_bytes) {
        const std::uint8_t h = in[i++];
        if (h < 128) {
            const std::size_t n = std::min<std::size_t>({std::size_t{h} + 1, in.size() - i, row_bytes - out});
            std::memcpy(row + out, in.data() + i, n);
            out += n;
            i += std::size_t{h} + 1;
        } else if (h > 128) {
            if (i >= in.size()) break;
            const std::size_t n = std::min<std::size_t>(257 - std::size_t{h}, row_bytes - out);
            std::memset(row + out, in[i++], n);
            out += n;
        }
    }
}

ReadResult<void> inflate_into(Bytes in, std::uint64_t origin, std::vector<std::uint8_t>& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return read_failure(ReadErrorKind::TooLarge, "the PSD file's image data can't be read: out of memory");
    }
    std::size_t fed = 0;
    std::size_t produced = 0;
    int status = Z_OK;
    while (produced < out.size()) {
        if (z.avail_in == 0) {
            if (fed >= in.size()) break;
            const std::size_t n = std::min(INFLATE_CHUNK, in.size() - fed);
            z.next_in = const_cast<Bytef*>(in.data() + fed);
            z.avail_in = static_cast<uInt>(n);
            fed += n;
        }
        const std::size_t room = std::min<std::size_t>(out.size() - produced, std::numeric_limits<uInt>::max());
        z.next_out = out.data() + produced;
        z.avail_out = static_cast<uInt>(room);
        status = inflate(&z, Z_NO_FLUSH);
        produced += room - z.avail_out;
        if (status == Z_STREAM_END) break;
        if (status == Z_BUF_ERROR) continue;
        if (status != Z_OK) {
            const std::string message = z.msg ? z.msg : zError(status);
            const std::uint64_t at = origin + (fed - z.avail_in);
            inflateEnd(&z);
            return read_failure(ReadErrorKind::Malformed,
                                fmt::format("the PSD file's image data can't be read: {}", message), at);
        }
    }
    inflateEnd(&z);
    if (produced < out.size()) return cut_short(origin + in.size());
    return {};
}

}  // namespace

bool is_psd(Bytes bytes) {
    return bytes.size() >= 6 && std::memcmp(bytes.data(), "8BPS", 4) == 0 && bytes[4] == 0 &&
           (bytes[5] == 1 || bytes[5] == 2);
}

bool is_psb(Bytes bytes) { return is_psd(bytes) && bytes[5] == 2; }

ReadResult<PsdHeader> header(Bytes file) {
    if (!is_psd(file)) return read_failure(ReadErrorKind::NotThisFormat, "not a PSD file", 0);
    ByteCursor in(file, CUT_SHORT);
    TARNOLITE_TRY(in.seek(4));
    const std::uint16_t version = TARNOLITE_TRY(in.be16());
    TARNOLITE_TRY(in.skip(6));
    PsdHeader out;
    out.psb = version == 2;
    const std::uint16_t channels = TARNOLITE_TRY(in.be16());
    const std::uint32_t height = TARNOLITE_TRY(in.be32());
    const std::uint32_t width = TARNOLITE_TRY(in.be32());
    const std::uint16_t depth = TARNOLITE_TRY(in.be16());
    const std::uint64_t mode_at = in.offset();
    const std::uint16_t mode = TARNOLITE_TRY(in.be16());

    if (mode == 7) {
        return read_failure(ReadErrorKind::Unsupported,
                            "Multichannel PSD files can't be read: save it in RGB, CMYK or Grayscale mode", mode_at);
    }
    const auto row = std::find_if(MODES.begin(), MODES.end(), [&](const ModeRow& r) { return r.value == mode; });
    if (row == MODES.end()) {
        return read_failure(ReadErrorKind::Unsupported,
                            fmt::format("the PSD file has an unknown colour mode ({})", mode), mode_at);
    }

    const std::uint32_t limit = out.psb ? MAX_SIDE_PSB : MAX_SIDE_PSD;
    if (channels == 0 || channels > MAX_CHANNELS || height == 0 || height > limit || width == 0 || width > limit ||
        channels < row->least_channels) {
        return read_failure(ReadErrorKind::Malformed, "the PSD file's header is damaged", 12);
    }
    if (depth == 0 || std::find(row->depths.begin(), row->depths.end(), depth) == row->depths.end()) {
        return read_failure(ReadErrorKind::Unsupported,
                            fmt::format("{}-bit PSD files in this colour mode can't be read", depth), 22);
    }
    out.channels = channels;
    out.height = height;
    out.width = width;
    out.depth = depth;
    out.mode = row->mode;

    out.color_mode_data = TARNOLITE_TRY(section(in, false)).data();
    out.image_resources = TARNOLITE_TRY(section(in, false)).data();
    out.layer_and_mask = TARNOLITE_TRY(section(in, out.psb)).data();
    out.image_data = in.rest();
    out.image_data_offset = in.offset();
    return out;
}

std::optional<Resolution> resolution(Bytes file) {
    const auto parsed = header(file);
    if (!parsed) return std::nullopt;
    ByteCursor res(parsed->image_resources, CUT_SHORT);
    while (true) {
        // Signature, id, then a Pascal name padded to an even length.
        if (!res.skip(4)) return std::nullopt;
        const auto id = res.be16();
        if (!id) return std::nullopt;
        const auto name_length = res.u8();
        if (!name_length) return std::nullopt;
        std::size_t name = 1 + std::size_t{*name_length};
        if (name % 2 != 0) name += 1;
        if (!res.skip(name - 1)) return std::nullopt;
        const auto size = res.be32();
        if (!size) return std::nullopt;
        const auto data = res.bytes(*size);
        if (!data) return std::nullopt;
        if (*id == 1005) {
            if (*size < 16) return std::nullopt;
            const std::uint8_t* d = data->data();
            auto axis = [](const std::uint8_t* p) {
                const double value = static_cast<double>(be32(p)) / 65536.0;
                return be16(p + 4) == 2 ? value * 2.54 : value;
            };
            return Resolution{axis(d), axis(d + 8)};
        }
        if (!res.skip(*size % 2)) return std::nullopt;
    }
}

bool merged_alpha(Bytes layer_and_mask, bool psb) {
    ByteCursor in(layer_and_mask, CUT_SHORT);
    const auto info = section(in, psb);
    if (!info) return false;
    if (info->size() >= 2) return (info->data()[0] & 0x80) != 0;
    if (info->size() == 1) return false;
    // 16- and 32-bit documents keep their layers in tagged blocks after the
    // global layer mask.
    if (!section(in, false)) return false;
    while (in.remaining() >= 12) {
        (void)in.skip(4);
        const auto key_bytes = *in.bytes(4);
        const std::string_view key(reinterpret_cast<const char*>(key_bytes.data()), 4);
        const bool long_length = psb && std::find(LONG_KEYS.begin(), LONG_KEYS.end(), key) != LONG_KEYS.end();
        const auto block = section(in, long_length);
        if (!block) return false;
        if (key == "Layr" || key == "Lr16" || key == "Lr32") {
            return block->size() >= 2 && (block->data()[0] & 0x80) != 0;
        }
        const std::size_t pad = (4 - block->size() % 4) % 4;
        if (!in.skip(pad)) return false;
    }
    return false;
}

ReadResult<std::vector<std::uint8_t>> channel_data(Bytes image_data, const PsdHeader& header, std::size_t planes,
                                                   std::size_t row_bytes) {
    ByteCursor in(image_data, CUT_SHORT, header.image_data_offset);
    const std::uint16_t compression = TARNOLITE_TRY(in.be16());
    const std::uint64_t body_at = in.offset();
    const Bytes body = in.rest();
    const std::size_t rows = planes * header.height;
    if (row_bytes != 0 && rows > std::numeric_limits<std::size_t>::max() / row_bytes) return cut_short(body_at);
    const std::size_t total = rows * row_bytes;

    switch (compression) {
        case 0: {
            const Bytes raw = TARNOLITE_TRY(in.bytes(total));
            return std::vector<std::uint8_t>(raw.begin(), raw.end());
        }
        case 1: {
            // A table of every channel's row lengths, then the rows.
            const std::size_t entry = header.psb ? 4 : 2;
            const std::uint64_t table = std::uint64_t{header.channels} * header.height * entry;
            if (std::uint64_t{rows} * entry > body.size() || table > body.size()) return cut_short(body_at + body.size());
            ByteCursor counts = TARNOLITE_TRY(in.sub(table));
            std::vector<std::uint8_t> out(total, 0);
            for (std::size_t r = 0; r < rows; ++r) {
                const std::uint32_t n = header.psb ? TARNOLITE_TRY(counts.be32()) : TARNOLITE_TRY(counts.be16());
                const Bytes packed = TARNOLITE_TRY(in.bytes(n));
                unpack_row(packed, out.data() + r * row_bytes, row_bytes);
            }
            return out;
        }
        case 2:
        case 3: {
            std::vector<std::uint8_t> out(total, 0);
            TARNOLITE_TRY(inflate_into(body, body_at, out));
            if (compression == 3) {
                if (header.depth != 8 && header.depth != 16) {
                    return read_failure(ReadErrorKind::Unsupported,
                                        "zipped 32-bit PSD image data with prediction can't be read", body_at - 2);
                }
                for (std::size_t r = 0; r < rows && row_bytes > 0; ++r) {
                    std::uint8_t* row = out.data() + r * row_bytes;
                    if (header.depth == 8) {
                        for (std::size_t i = 1; i < row_bytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - 1]);
                    } else {
                        for (std::size_t i = 2; i + 1 < row_bytes; i += 2) {
                            const auto value = static_cast<std::uint16_t>(be16(row + i) + be16(row + i - 2));
                            row[i] = static_cast<std::uint8_t>(value >> 8);
                            row[i + 1] = static_cast<std::uint8_t>(value & 0xFF);
                        }
                    }
                }
            }
            return out;
        }
        default:
            return read_failure(ReadErrorKind::Unsupported,
                                fmt::format("the PSD file's image data uses an unknown compression ({})", compression),
                                body_at - 2);
    }
}

}  // namespace tarnolite_codec::psd
