// The PSD and PSB reader: header, sections, resolution, merged transparency
// and the merged image's planes.
#include "tarnolite/engine/cmd/fileio/psdread.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

#include <fmt/format.h>
#include <zlib.h>

namespace tarnolite_engine::cmd::fileio::psdread {

namespace {

constexpr std::string_view CUT_SHORT = "the PSD file is cut short";
constexpr std::size_t INFLATE_CHUNK = 32 * 1024;

std::unexpected<std::string> fail(std::string_view text) { return std::unexpected(std::string(text)); }

std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint64_t be64(const std::uint8_t* p) { return (std::uint64_t{be32(p)} << 32) | be32(p + 4); }

bool fits(Bytes data, std::size_t pos, std::uint64_t length) {
    return pos <= data.size() && length <= data.size() - pos;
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

std::expected<void, std::string> inflate_into(Bytes in, std::vector<std::uint8_t>& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return fail("the PSD file's image data can't be read: out of memory");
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
            inflateEnd(&z);
            return std::unexpected(fmt::format("the PSD file's image data can't be read: {}", message));
        }
    }
    inflateEnd(&z);
    if (produced < out.size()) return fail(CUT_SHORT);
    return {};
}

}  // namespace

std::expected<std::uint16_t, std::string> Reader::u16() {
    if (!fits(data, pos, 2)) return fail(CUT_SHORT);
    const std::uint16_t v = be16(data.data() + pos);
    pos += 2;
    return v;
}

std::expected<std::uint32_t, std::string> Reader::u32() {
    if (!fits(data, pos, 4)) return fail(CUT_SHORT);
    const std::uint32_t v = be32(data.data() + pos);
    pos += 4;
    return v;
}

std::expected<Bytes, std::string> Reader::section(bool long_length) {
    const std::size_t field = long_length ? 8 : 4;
    if (!fits(data, pos, field)) return fail(CUT_SHORT);
    const std::uint64_t length = long_length ? be64(data.data() + pos) : be32(data.data() + pos);
    if (!fits(data, pos + field, length)) return fail(CUT_SHORT);
    const Bytes range = data.subspan(pos + field, static_cast<std::size_t>(length));
    pos += field + static_cast<std::size_t>(length);
    return range;
}

bool is_psd(Bytes bytes) {
    return bytes.size() >= 6 && std::memcmp(bytes.data(), "8BPS", 4) == 0 && bytes[4] == 0 &&
           (bytes[5] == 1 || bytes[5] == 2);
}

bool is_psb(Bytes bytes) { return is_psd(bytes) && bytes[5] == 2; }

std::expected<PsdHeader, std::string> header(Reader& reader) {
    if (!is_psd(reader.data)) return fail("not a PSD file");
    reader.pos = 4;
    auto version = reader.u16();
    if (!version) return std::unexpected(version.error());
    if (!fits(reader.data, reader.pos, 6)) return fail(CUT_SHORT);
    reader.pos += 6;
    PsdHeader out;
    out.psb = *version == 2;
    auto channels = reader.u16();
    if (!channels) return std::unexpected(channels.error());
    auto height = reader.u32();
    if (!height) return std::unexpected(height.error());
    auto width = reader.u32();
    if (!width) return std::unexpected(width.error());
    auto depth = reader.u16();
    if (!depth) return std::unexpected(depth.error());
    auto mode = reader.u16();
    if (!mode) return std::unexpected(mode.error());

    if (*mode == 7) return fail("Multichannel PSD files can't be read: save it in RGB, CMYK or Grayscale mode");
    const auto row = std::find_if(MODES.begin(), MODES.end(), [&](const ModeRow& r) { return r.value == *mode; });
    if (row == MODES.end()) return std::unexpected(fmt::format("the PSD file has an unknown colour mode ({})", *mode));

    const std::uint32_t limit = out.psb ? MAX_SIDE_PSB : MAX_SIDE_PSD;
    if (*channels == 0 || *channels > MAX_CHANNELS || *height == 0 || *height > limit || *width == 0 ||
        *width > limit || *channels < row->least_channels) {
        return fail("the PSD file's header is damaged");
    }
    if (*depth == 0 || std::find(row->depths.begin(), row->depths.end(), *depth) == row->depths.end()) {
        return std::unexpected(fmt::format("{}-bit PSD files in this colour mode can't be read", *depth));
    }
    out.channels = *channels;
    out.height = *height;
    out.width = *width;
    out.depth = *depth;
    out.mode = row->mode;

    auto color_data = reader.section(false);
    if (!color_data) return std::unexpected(color_data.error());
    auto resources = reader.section(false);
    if (!resources) return std::unexpected(resources.error());
    auto layers = reader.section(out.psb);
    if (!layers) return std::unexpected(layers.error());
    out.color_mode_data = *color_data;
    out.image_resources = *resources;
    out.layer_and_mask = *layers;
    return out;
}

std::optional<std::pair<double, double>> resolution(Bytes file) {
    Reader reader{file, 0};
    const auto parsed = header(reader);
    if (!parsed) return std::nullopt;
    const Bytes res = parsed->image_resources;
    std::size_t pos = 0;
    while (true) {
        // Signature and id.
        if (!fits(res, pos, 6)) return std::nullopt;
        const std::uint16_t id = be16(res.data() + pos + 4);
        pos += 6;
        if (!fits(res, pos, 1)) return std::nullopt;
        std::size_t name = 1 + std::size_t{res[pos]};
        if (name % 2 != 0) name += 1;
        if (!fits(res, pos, name)) return std::nullopt;
        pos += name;
        if (!fits(res, pos, 4)) return std::nullopt;
        const std::uint32_t size = be32(res.data() + pos);
        pos += 4;
        if (!fits(res, pos, size)) return std::nullopt;
        if (id == 1005) {
            if (size < 16) return std::nullopt;
            const std::uint8_t* d = res.data() + pos;
            auto axis = [](const std::uint8_t* p) {
                const double value = static_cast<double>(be32(p)) / 65536.0;
                return be16(p + 4) == 2 ? value * 2.54 : value;
            };
            return std::pair{axis(d), axis(d + 8)};
        }
        pos += size + (size % 2);
    }
}

bool merged_alpha(Bytes layer_and_mask, bool psb) {
    Reader reader{layer_and_mask, 0};
    const auto info = reader.section(psb);
    if (!info) return false;
    if (info->size() >= 2) return ((*info)[0] & 0x80) != 0;
    if (info->size() == 1) return false;
    // 16- and 32-bit documents keep their layers in tagged blocks after the
    // global layer mask.
    if (!reader.section(false)) return false;
    while (reader.data.size() - reader.pos >= 12) {
        reader.pos += 4;
        const std::string_view key(reinterpret_cast<const char*>(reader.data.data() + reader.pos), 4);
        reader.pos += 4;
        const bool long_length = psb && std::find(LONG_KEYS.begin(), LONG_KEYS.end(), key) != LONG_KEYS.end();
        const auto block = reader.section(long_length);
        if (!block) return false;
        if (key == "Layr" || key == "Lr16" || key == "Lr32") return block->size() >= 2 && ((*block)[0] & 0x80) != 0;
        const std::size_t pad = (4 - block->size() % 4) % 4;
        if (!fits(reader.data, reader.pos, pad)) return false;
        reader.pos += pad;
    }
    return false;
}

std::expected<std::vector<std::uint8_t>, std::string> channel_data(Bytes image_data, const PsdHeader& header,
                                                                   std::size_t planes, std::size_t row_bytes) {
    if (image_data.size() < 2) return fail(CUT_SHORT);
    const std::uint16_t compression = be16(image_data.data());
    const Bytes body = image_data.subspan(2);
    const std::size_t rows = planes * header.height;
    std::size_t total = 0;
    if (row_bytes != 0 && rows > std::numeric_limits<std::size_t>::max() / row_bytes) return fail(CUT_SHORT);
    total = rows * row_bytes;

    switch (compression) {
        case 0: {
            if (body.size() < total) return fail(CUT_SHORT);
            return std::vector<std::uint8_t>(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(total));
        }
        case 1: {
            const std::size_t entry = header.psb ? 4 : 2;
            const std::uint64_t table = std::uint64_t{header.channels} * header.height * entry;
            if (std::uint64_t{rows} * entry > body.size() || table > body.size()) return fail(CUT_SHORT);
            std::vector<std::uint8_t> out(total, 0);
            std::size_t pos = static_cast<std::size_t>(table);
            for (std::size_t r = 0; r < rows; ++r) {
                const std::uint8_t* count_at = body.data() + r * entry;
                const std::size_t n = header.psb ? be32(count_at) : be16(count_at);
                if (!fits(body, pos, n)) return fail(CUT_SHORT);
                unpack_row(body.subspan(pos, n), out.data() + r * row_bytes, row_bytes);
                pos += n;
            }
            return out;
        }
        case 2:
        case 3: {
            std::vector<std::uint8_t> out(total, 0);
            if (auto inflated = inflate_into(body, out); !inflated) return std::unexpected(inflated.error());
            if (compression == 3) {
                if (header.depth != 8 && header.depth != 16) {
                    return fail("zipped 32-bit PSD image data with prediction can't be read");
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
            return std::unexpected(fmt::format("the PSD file's image data uses an unknown compression ({})", compression));
    }
}

}  // namespace tarnolite_engine::cmd::fileio::psdread
