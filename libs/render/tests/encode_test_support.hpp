// Helpers shared by the raster encoder tests: seeded test images, PNG chunk
// listing and zlib inflation, so that every writer's output can be taken apart
// by independent code.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnolite_render::encode::testing {

using Bytes = std::vector<std::uint8_t>;

// Straight RGBA noise from a fixed seed; `alpha` false makes every pixel opaque.
inline Bytes noise_rgba(std::uint32_t width, std::uint32_t height, std::uint32_t seed, bool alpha) {
    std::mt19937 rng(seed);
    Bytes px(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(rng());
    if (!alpha)
        for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

// Something like rendered artwork: a smooth gradient, flat discs with soft
// edges and a transparent margin.
inline Bytes artwork_rgba(std::uint32_t width, std::uint32_t height) {
    Bytes px(std::size_t{width} * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = px.data() + (std::size_t{y} * width + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1u));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1u));
            p[2] = 160;
            p[3] = 255;
            for (int disc = 0; disc < 6; ++disc) {
                const double cx = width * (0.15 + 0.14 * disc);
                const double cy = height * (0.3 + 0.07 * disc);
                const double r = std::min(width, height) * 0.12;
                const double d = std::hypot(x - cx, y - cy) - r;
                const double cover = std::clamp(0.5 - d, 0.0, 1.0);
                if (cover > 0)
                    for (int k = 0; k < 3; ++k)
                        p[k] = static_cast<std::uint8_t>(p[k] * (1 - cover) + (disc * 40 + k * 30) * cover);
            }
            if (x < width / 20 || y < height / 20) p[3] = 0, p[0] = p[1] = p[2] = 0;
        }
    return px;
}

struct PngChunk {
    std::string type;
    Bytes data;
};

// The chunks of a PNG file in order; fails the test on a broken layout or CRC.
inline std::vector<PngChunk> png_chunks(std::span<const std::uint8_t> png) {
    std::vector<PngChunk> out;
    static const std::uint8_t sig[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_GE(png.size(), 8u);
    if (png.size() < 8 || std::memcmp(png.data(), sig, 8) != 0) {
        ADD_FAILURE() << "not a PNG signature";
        return out;
    }
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t len = std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 |
                                  std::uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (at + 12 + len > png.size()) {
            ADD_FAILURE() << "chunk runs past the end";
            return out;
        }
        PngChunk c;
        c.type.assign(reinterpret_cast<const char*>(png.data() + at + 4), 4);
        c.data.assign(png.begin() + at + 8, png.begin() + at + 8 + len);
        const std::uint32_t crc = std::uint32_t(png[at + 8 + len]) << 24 | std::uint32_t(png[at + 9 + len]) << 16 |
                                  std::uint32_t(png[at + 10 + len]) << 8 | png[at + 11 + len];
        EXPECT_EQ(crc, crc32(0, png.data() + at + 4, 4 + len)) << c.type;
        out.push_back(std::move(c));
        at += 12 + len;
    }
    EXPECT_EQ(at, png.size());
    return out;
}

inline std::vector<std::string> chunk_types(std::span<const std::uint8_t> png) {
    std::vector<std::string> types;
    for (const PngChunk& c : png_chunks(png)) types.push_back(c.type);
    return types;
}

// The inflated concatenation of every IDAT chunk.
inline Bytes png_raw_data(std::span<const std::uint8_t> png) {
    Bytes z;
    for (const PngChunk& c : png_chunks(png))
        if (c.type == "IDAT") z.insert(z.end(), c.data.begin(), c.data.end());
    Bytes out(1 << 16);
    z_stream s{};
    inflateInit(&s);
    s.next_in = z.data();
    s.avail_in = static_cast<uInt>(z.size());
    std::size_t written = 0;
    int code = Z_OK;
    while (code == Z_OK) {
        if (written == out.size()) out.resize(out.size() * 2);
        s.next_out = out.data() + written;
        s.avail_out = static_cast<uInt>(out.size() - written);
        code = inflate(&s, Z_NO_FLUSH);
        written = out.size() - s.avail_out;
    }
    inflateEnd(&s);
    EXPECT_EQ(code, Z_STREAM_END);
    out.resize(written);
    return out;
}

inline std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}
inline std::uint32_t be16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) << 8 | b[at + 1];
}
inline std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
inline std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8;
}

}  // namespace tarnolite_render::encode::testing
