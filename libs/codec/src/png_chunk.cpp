#include "tarnolite/codec/png_chunk.hpp"

#include <cmath>

#include <zlib.h>

namespace tarnolite_codec::png {

namespace {

void put_u32be(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

}  // namespace

void chunk(std::vector<std::uint8_t>& buffer, const std::array<char, 4>& type, std::span<const std::uint8_t> data) {
    put_u32be(buffer, static_cast<std::uint32_t>(data.size()));
    const std::size_t type_at = buffer.size();
    for (char c : type) buffer.push_back(static_cast<std::uint8_t>(c));
    buffer.insert(buffer.end(), data.begin(), data.end());
    uLong crc = crc32(0, nullptr, 0);
    crc = crc32_z(crc, buffer.data() + type_at, 4 + data.size());
    put_u32be(buffer, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> phys_chunk(double x_ppi, double y_ppi) {
    const auto per_metre = [](double ppi) -> std::uint32_t {
        const double v = std::round(ppi / 0.0254);
        if (!(v >= 1.0)) return 1;
        if (v >= 4294967295.0) return 0xFFFFFFFFu;
        return static_cast<std::uint32_t>(v);
    };
    std::vector<std::uint8_t> data;
    put_u32be(data, per_metre(x_ppi));
    put_u32be(data, per_metre(y_ppi));
    data.push_back(1);
    std::vector<std::uint8_t> out;
    chunk(out, {'p', 'H', 'Y', 's'}, data);
    return out;
}

}  // namespace tarnolite_codec::png
