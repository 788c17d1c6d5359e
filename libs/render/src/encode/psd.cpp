#include "tarnolite/render/encode/psd.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "encode/bytes_out.hpp"
#include "encode/utf8.hpp"
#include "encode/color_services.hpp"
#include "encode/pixel_prep.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/render/encode/tiff.hpp"
#include "tarnolite/render/rendered.hpp"

namespace tarnolite_render::encode::psd {
namespace {

constexpr const char* BUFFER_MESSAGE = "PSD encoding failed: the pixel buffer doesn't match the image size";

constexpr std::array<BlendKey, 16> BLEND_KEYS{{
    {'n', 'o', 'r', 'm'},
    {'d', 'a', 'r', 'k'},
    {'m', 'u', 'l', ' '},
    {'i', 'd', 'i', 'v'},
    {'l', 'i', 't', 'e'},
    {'s', 'c', 'r', 'n'},
    {'d', 'i', 'v', ' '},
    {'o', 'v', 'e', 'r'},
    {'s', 'L', 'i', 't'},
    {'h', 'L', 'i', 't'},
    {'d', 'i', 'f', 'f'},
    {'s', 'm', 'u', 'd'},
    {'h', 'u', 'e', ' '},
    {'s', 'a', 't', ' '},
    {'c', 'o', 'l', 'r'},
    {'l', 'u', 'm', ' '},
}};

// RLE data of one plane: compression 1, the byte count of every row, the rows.
std::vector<std::uint8_t> rle_plane(std::span<const std::uint8_t> plane, std::uint32_t width) {
    std::vector<std::uint8_t> out{0, 1};
    if (width == 0) return out;
    const std::size_t rows = plane.size() / width;
    std::vector<std::uint8_t> codes;
    std::vector<std::uint8_t> counts;
    counts.reserve(rows * 2);
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t before = codes.size();
        tiff::packbits(plane.subspan(r * width, width), codes);
        put_u16be(counts, static_cast<std::uint32_t>(codes.size() - before));
    }
    out.insert(out.end(), counts.begin(), counts.end());
    out.insert(out.end(), codes.begin(), codes.end());
    return out;
}


std::vector<char32_t> characters(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) out.push_back(next_char(text, i));
    return out;
}

std::uint32_t fixed_resolution(double ppi) {
    if (!std::isfinite(ppi) || !(ppi > 0.0)) ppi = 72.0;
    return static_cast<std::uint32_t>(std::round(std::min(ppi, 30000.0) * 65536.0));
}

void put_i32be(Bytes& out, std::int32_t v) { put_u32be(out, static_cast<std::uint32_t>(v)); }

}  // namespace

EncodeError too_large() { return EncodeError{"the image is too large for PSD (at most 4 GB): lower the resolution"}; }

EncodeResult<std::uint32_t> len32(std::uint64_t length) {
    if (length > 0xFFFFFFFFull) return std::unexpected(too_large());
    return static_cast<std::uint32_t>(length);
}

EncodeResult<void> resource(Bytes& out, std::uint16_t id, std::span<const std::uint8_t> data) {
    const std::uint32_t length = TARNOLITE_TRY(len32(data.size()));
    put_text(out, "8BIM");
    put_u16be(out, id);
    put_u16be(out, 0);
    put_u32be(out, length);
    put_bytes(out, data);
    if (length & 1) out.push_back(0);
    return {};
}

EncodeResult<void> block(Bytes& out, std::string_view key, std::span<const std::uint8_t> data) {
    const std::uint32_t padded = TARNOLITE_TRY(len32(data.size() + (data.size() & 1)));
    put_text(out, "8BIM");
    put_text(out, key.substr(0, 4));
    put_u32be(out, padded);
    put_bytes(out, data);
    if (data.size() & 1) out.push_back(0);
    return {};
}

BlendKey blend_key(std::size_t blend_mode_index) {
    return blend_mode_index < BLEND_KEYS.size() ? BLEND_KEYS[blend_mode_index] : BLEND_KEYS[0];
}

Record Record::empty(std::string name, std::size_t colour_channels) {
    Record r;
    r.name = std::move(name);
    r.channels.push_back({-1, {0, 0}});
    for (std::size_t c = 0; c < colour_channels; ++c) r.channels.push_back({static_cast<std::int16_t>(c), {0, 0}});
    return r;
}

std::vector<Channel> Record::pixels(std::span<const std::vector<std::uint8_t>> planes, std::uint32_t width) {
    std::vector<Channel> out;
    if (planes.empty()) return out;
    out.push_back({-1, rle_plane(planes.back(), width)});
    for (std::size_t c = 0; c + 1 < planes.size(); ++c)
        out.push_back({static_cast<std::int16_t>(c), rle_plane(planes[c], width)});
    return out;
}

std::vector<Channel> Record::solid(std::span<const std::uint8_t> values, std::uint32_t width, std::uint32_t height) {
    std::vector<Channel> out;
    if (values.empty()) return out;
    const auto plane_of = [&](std::uint8_t value) {
        std::vector<std::uint8_t> code;
        if (width > 0) tiff::packbits(std::vector<std::uint8_t>(width, value), code);
        std::vector<std::uint8_t> data{0, 1};
        if (width == 0) return data;
        for (std::uint32_t r = 0; r < height; ++r) put_u16be(data, static_cast<std::uint32_t>(code.size()));
        for (std::uint32_t r = 0; r < height; ++r) put_bytes(data, code);
        return data;
    };
    out.push_back({-1, plane_of(values.back())});
    for (std::size_t c = 0; c + 1 < values.size(); ++c) out.push_back({static_cast<std::int16_t>(c), plane_of(values[c])});
    return out;
}

std::vector<std::vector<std::uint8_t>> planes(jpeg::ColorModel model, std::span<const std::uint8_t> rgba,
                                              std::optional<std::span<const std::uint8_t>> cmyk, bool flatten,
                                              bool alpha) {
    const std::size_t n = rgba.size() / 4;
    std::vector<std::vector<std::uint8_t>> out;
    const auto composited = [&](std::size_t i, std::size_t k) -> std::uint8_t {
        const std::uint8_t c = rgba[i * 4 + k];
        return flatten ? on_white_rounded(c, rgba[i * 4 + 3]) : c;
    };
    switch (model) {
        case jpeg::ColorModel::Rgb:
            for (std::size_t k = 0; k < 3; ++k) {
                std::vector<std::uint8_t> plane(n);
                for (std::size_t i = 0; i < n; ++i) plane[i] = composited(i, k);
                out.push_back(std::move(plane));
            }
            break;
        case jpeg::ColorModel::Gray: {
            std::vector<std::uint8_t> plane(n);
            for (std::size_t i = 0; i < n; ++i) plane[i] = luminance_gray(composited(i, 0), composited(i, 1), composited(i, 2));
            out.push_back(std::move(plane));
            break;
        }
        case jpeg::ColorModel::Cmyk: {
            if (!cmyk) {
                out.assign(4, {});
                break;
            }
            const std::size_t count = std::min(n, cmyk->size() / 4);
            for (std::size_t k = 0; k < 4; ++k) {
                std::vector<std::uint8_t> plane(count);
                for (std::size_t i = 0; i < count; ++i) {
                    unsigned ink = (*cmyk)[i * 4 + k];
                    if (!flatten) {
                        const unsigned a = rgba[i * 4 + 3];
                        if (a != 0) ink = std::min(255u, (ink * 255u + a / 2) / a);
                    }
                    plane[i] = static_cast<std::uint8_t>(255 - ink);
                }
                out.push_back(std::move(plane));
            }
            break;
        }
    }
    if (alpha) {
        std::vector<std::uint8_t> plane(n);
        for (std::size_t i = 0; i < n; ++i) plane[i] = rgba[i * 4 + 3];
        out.push_back(std::move(plane));
    }
    return out;
}

EncodeResult<std::optional<std::vector<std::uint8_t>>> icc(bool embed_icc, jpeg::ColorModel model) {
    if (!embed_icc) return std::optional<std::vector<std::uint8_t>>();
    auto found = icc_profile_bytes(model.profile());
    if (!found) return encode_failure("PSD colour profile: " + found.error());
    return std::move(*found);
}

EncodeResult<void> File::write_layers(Bytes& out) const {
    if (records.empty()) {
        put_u32be(out, 0);
        return {};
    }
    if (records.size() > 32767) return encode_failure("too many layers for PSD (at most 32767)");
    Bytes info;
    const auto count = static_cast<std::int16_t>(records.size());
    put_u16be(info, static_cast<std::uint16_t>(merged_alpha ? -count : count));
    for (const Record& r : records) {
        put_i32be(info, r.top);
        put_i32be(info, r.left);
        put_i32be(info, r.bottom);
        put_i32be(info, r.right);
        put_u16be(info, static_cast<std::uint32_t>(r.channels.size()));
        for (const Channel& c : r.channels) {
            put_u16be(info, static_cast<std::uint16_t>(c.first));
            put_u32be(info, TARNOLITE_TRY(len32(c.second.size())));
        }
        put_text(info, "8BIM");
        info.insert(info.end(), r.blend_key.begin(), r.blend_key.end());
        info.push_back(r.opacity);
        info.push_back(0);
        info.push_back(static_cast<std::uint8_t>(8 + (r.hidden ? 2 : 0) + (r.divider ? 16 : 0)));
        info.push_back(0);

        Bytes extra;
        put_u32be(extra, 0);
        put_u32be(extra, 0);
        const std::vector<char32_t> chars = characters(r.name);
        const std::size_t pascal_length = std::min<std::size_t>(chars.size(), 255);
        extra.push_back(static_cast<std::uint8_t>(pascal_length));
        for (std::size_t i = 0; i < pascal_length; ++i)
            extra.push_back(chars[i] >= 32 && chars[i] <= 126 ? static_cast<std::uint8_t>(chars[i]) : '_');
        while (extra.size() % 4 != 0) extra.push_back(0);

        std::vector<std::uint16_t> units;
        for (const char32_t c : chars) {
            if (c >= 0x10000) {
                if (units.size() + 2 > 255) break;
                const char32_t v = c - 0x10000;
                units.push_back(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
                units.push_back(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
            } else {
                if (units.size() + 1 > 255) break;
                units.push_back(static_cast<std::uint16_t>(c));
            }
        }
        Bytes luni;
        put_u32be(luni, static_cast<std::uint32_t>(units.size()));
        for (std::uint16_t u : units) put_u16be(luni, u);
        TARNOLITE_TRY(block(extra, "luni", luni));
        if (r.divider) {
            Bytes lsct;
            put_u32be(lsct, r.section_type);
            put_text(lsct, "8BIM");
            lsct.insert(lsct.end(), r.blend_key.begin(), r.blend_key.end());
            TARNOLITE_TRY(block(extra, "lsct", lsct));
        }
        put_u32be(info, TARNOLITE_TRY(len32(extra.size())));
        put_bytes(info, extra);
    }
    for (const Record& r : records)
        for (const Channel& c : r.channels) put_bytes(info, c.second);
    if (info.size() & 1) info.push_back(0);
    if (info.size() >= 4294967288ull) return std::unexpected(too_large());
    put_u32be(out, static_cast<std::uint32_t>(info.size() + 8));
    put_u32be(out, static_cast<std::uint32_t>(info.size()));
    put_bytes(out, info);
    put_u32be(out, 0);
    return {};
}

EncodeResult<Bytes> File::write() const {
    if (width > MAX_SIDE || height > MAX_SIDE)
        return encode_failure(fmt::format(
            "{} × {} pixels is too large for PSD (at most {} pixels a side): lower the resolution", width, height,
            MAX_SIDE));
    const std::size_t n = std::size_t{width} * height;
    if (n == 0 || planes.empty() ||
        std::any_of(planes.begin(), planes.end(), [n](const auto& p) { return p.size() != n; }))
        return encode_failure(BUFFER_MESSAGE);

    Bytes out;
    out.reserve(n * planes.size() / 2 + 1024);
    put_text(out, "8BPS");
    put_u16be(out, 1);
    out.insert(out.end(), 6, 0);
    put_u16be(out, static_cast<std::uint32_t>(planes.size()));
    put_u32be(out, height);
    put_u32be(out, width);
    put_u16be(out, 8);
    put_u16be(out, color_model == jpeg::ColorModel::Cmyk ? 4 : color_model == jpeg::ColorModel::Gray ? 1 : 3);
    put_u32be(out, 0);

    Bytes resources;
    const std::uint32_t fixed = fixed_resolution(resolution);
    Bytes res;
    put_u32be(res, fixed);
    put_u16be(res, 1);
    put_u16be(res, 1);
    put_u32be(res, fixed);
    put_u16be(res, 1);
    put_u16be(res, 1);
    TARNOLITE_TRY(resource(resources, 1005, res));
    if (icc_profile) TARNOLITE_TRY(resource(resources, 1039, *icc_profile));
    put_u32be(out, TARNOLITE_TRY(len32(resources.size())));
    put_bytes(out, resources);

    TARNOLITE_TRY(write_layers(out));

    put_u16be(out, 1);
    Bytes counts;
    counts.reserve(std::size_t{height} * planes.size() * 2);
    Bytes codes;
    for (const auto& plane : planes)
        for (std::uint32_t r = 0; r < height; ++r) {
            const std::size_t before = codes.size();
            tiff::packbits(std::span<const std::uint8_t>(plane).subspan(std::size_t{r} * width, width), codes);
            put_u16be(counts, static_cast<std::uint32_t>(codes.size() - before));
        }
    put_bytes(out, counts);
    put_bytes(out, codes);
    return out;
}

EncodeResult<Bytes> encode(const Rendered& rendered, double resolution, const PsdOptions& options) {
    // Refused before any pixel is copied.
    if (rendered.width > MAX_SIDE || rendered.height > MAX_SIDE)
        return File{{}, {}, resolution, std::nullopt, rendered.width, rendered.height}.write();
    const std::vector<std::uint8_t> straight = rendered.to_straight();
    std::optional<std::vector<std::uint8_t>> inks;
    if (options.color_model == jpeg::ColorModel::Cmyk) inks = jpeg::separated(rendered.pixels);
    File file;
    file.planes = planes(options.color_model, straight,
                         inks ? std::optional<std::span<const std::uint8_t>>(*inks) : std::nullopt, true, false);
    file.icc_profile = TARNOLITE_TRY(icc(options.embed_icc, options.color_model));
    file.resolution = resolution;
    file.width = rendered.width;
    file.height = rendered.height;
    file.merged_alpha = false;
    file.color_model = options.color_model;
    return file.write();
}

}  // namespace tarnolite_render::encode::psd
