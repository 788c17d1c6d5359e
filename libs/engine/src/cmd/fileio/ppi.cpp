// Declared resolutions of raster files.
#include "tarnolite/engine/cmd/fileio/ppi.hpp"

#include <cmath>
#include <cstring>

#include "tarnolite/engine/cmd/fileio/psdread.hpp"
#include "tarnolite/render/encode/png.hpp"

namespace tarnolite_engine::cmd::fileio::ppi {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr double INCH_PER_METRE = 0.0254;

bool begins(Bytes b, std::size_t at, const char* text) {
    const std::size_t n = std::strlen(text);
    return at <= b.size() && n <= b.size() - at && std::memcmp(b.data() + at, text, n) == 0;
}
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t le32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// Pixels per metre read as pixels per inch, snapped to a whole number within
// half a pixel per metre, so 2835 reads as 72.
double snapped(double per_metre) {
    const double v = per_metre * INCH_PER_METRE;
    const double whole = std::round(v);
    return std::fabs(v - whole) <= 0.0127 + 1e-9 ? whole : v;
}

std::optional<Resolution> valid(std::optional<Resolution> r) {
    if (!r) return std::nullopt;
    auto ok = [](double v) { return std::isfinite(v) && v >= 1.0 && v <= 100000.0; };
    if (!ok(r->first) || !ok(r->second)) return std::nullopt;
    return r;
}

std::optional<Resolution> png(Bytes b) {
    std::size_t pos = 8;
    while (pos <= b.size() && b.size() - pos >= 8) {
        const std::uint32_t length = be32(b.data() + pos);
        if (length > b.size() - pos - 8) return std::nullopt;
        const std::uint8_t* data = b.data() + pos + 8;
        if (begins(b, pos + 4, "IDAT")) return std::nullopt;
        if (begins(b, pos + 4, "pHYs")) {
            if (length < 9 || data[8] != 1) return std::nullopt;
            return Resolution{snapped(be32(data)), snapped(be32(data + 4))};
        }
        pos += 12 + std::size_t{length};
    }
    return std::nullopt;
}

std::optional<Resolution> jpeg(Bytes b) {
    std::optional<Resolution> jfif;
    std::optional<Resolution> exif;
    std::size_t pos = 2;
    while (pos + 1 < b.size() && b[pos] == 0xFF) {
        const std::uint8_t marker = b[pos + 1];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8) || marker == 0xFF) {
            pos += marker == 0xFF ? 1 : 2;
            if (b.size() < pos + 4) break;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;
        const std::size_t length = be16(b.data() + pos + 2);
        if (length < 2 || pos + 2 + length > b.size()) break;
        const Bytes payload = b.subspan(pos + 4, length - 2);
        if (marker == 0xE0 && length >= 14 && begins(payload, 0, "JFIF") && payload[4] == 0) {
            const double x = be16(payload.data() + 8);
            const double y = be16(payload.data() + 10);
            if (payload[7] == 1) {
                jfif = Resolution{x, y};
            } else if (payload[7] == 2) {
                jfif = Resolution{x * 2.54, y * 2.54};
            } else {
                jfif.reset();
            }
        } else if (marker == 0xE1 && length >= 8 && begins(payload, 0, "Exif") && payload[4] == 0 &&
                   payload[5] == 0) {
            exif = tiff(payload.subspan(6));
        }
        pos += length + 2;
        if (b.size() < pos + 4) break;
    }
    return jfif ? jfif : exif;
}

std::optional<Resolution> bmp(Bytes b) {
    if (b.size() < 46 || le32(b.data() + 14) < 40) return std::nullopt;
    const auto x = static_cast<std::int32_t>(le32(b.data() + 38));
    const auto y = static_cast<std::int32_t>(le32(b.data() + 42));
    if (x <= 0 || y <= 0) return std::nullopt;
    return Resolution{snapped(x), snapped(y)};
}

}  // namespace

std::optional<Resolution> tiff(Bytes b) {
    if (b.size() < 8) return std::nullopt;
    const bool little = begins(b, 0, "II");
    auto u16 = [&](std::size_t at) -> std::uint16_t {
        return little ? static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)) : be16(b.data() + at);
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t { return little ? le32(b.data() + at) : be32(b.data() + at); };
    const std::size_t dir = u32(4);
    if (dir > b.size() || b.size() - dir < 2) return std::nullopt;
    const std::uint16_t n = u16(dir);
    if (n == 0) return std::nullopt;
    std::optional<double> x;
    std::optional<double> y;
    std::uint16_t unit = 2;
    auto rational = [&](std::size_t entry) -> std::optional<double> {
        const std::size_t at = u32(entry + 8);
        if (at > b.size() || b.size() - at < 8) return std::nullopt;
        const std::uint32_t den = u32(at + 4);
        if (den == 0) return std::nullopt;
        return static_cast<double>(u32(at)) / den;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t entry = dir + 2 + i * 12;
        if (entry + 2 > b.size()) break;
        const std::uint16_t tag = u16(entry);
        if (tag != 282 && tag != 283 && tag != 296) continue;
        if (tag == 296) {
            if (entry + 10 > b.size()) return std::nullopt;
            unit = u16(entry + 8);
            continue;
        }
        if (entry + 12 > b.size()) {
            (tag == 282 ? x : y).reset();
            continue;
        }
        (tag == 282 ? x : y) = rational(entry);
    }
    double factor = 0.0;
    if (unit == 2) factor = 1.0;
    if (unit == 3) factor = 2.54;
    if (factor == 0.0 || !x) return std::nullopt;
    return Resolution{*x * factor, y.value_or(*x) * factor};
}

std::optional<Resolution> webp(Bytes b) {
    std::size_t pos = 12;
    while (pos <= b.size() && b.size() - pos >= 8) {
        const std::uint32_t size = le32(b.data() + pos + 4);
        if (size > b.size() - pos - 8) return std::nullopt;
        Bytes data = b.subspan(pos + 8, size);
        if (begins(b, pos, "EXIF")) {
            if (data.size() >= 6 && begins(data, 0, "Exif") && data[4] == 0 && data[5] == 0) data = data.subspan(6);
            return tiff(data);
        }
        pos += 8 + std::size_t{size} + (size % 2);
    }
    return std::nullopt;
}

std::optional<Resolution> resolution(Bytes b) {
    if (b.size() < 2) return std::nullopt;
    static constexpr std::uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() >= 8 && std::memcmp(b.data(), PNG_SIGNATURE, 8) == 0) return valid(png(b));
    if (b[0] == 0xFF && b[1] == 0xD8) return valid(jpeg(b));
    if (b.size() < 4) return std::nullopt;
    if (begins(b, 0, "II*") && b[3] == 0) return valid(tiff(b));
    if (begins(b, 0, "MM") && b[2] == 0 && b[3] == '*') return valid(tiff(b));
    if (b.size() > 11 && begins(b, 0, "RIFF") && begins(b, 8, "WEBP")) return valid(webp(b));
    if (begins(b, 0, "BM")) return valid(bmp(b));
    if (psdread::is_psd(b)) return valid(psdread::resolution(b));
    return std::nullopt;
}

std::vector<std::uint8_t> with_png_resolution(Bytes b, double x, double y) {
    if (b.size() <= 11) return {b.begin(), b.end()};
    const std::size_t first_end = 20 + std::size_t{be32(b.data() + 8)};
    if (first_end > b.size()) return {b.begin(), b.end()};
    std::vector<std::uint8_t> out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(first_end));
    const auto phys = tarnolite_render::encode::png::phys_chunk(x, y);
    out.insert(out.end(), phys.begin(), phys.end());
    std::size_t pos = first_end;
    while (pos <= b.size() && b.size() - pos >= 12) {
        const std::size_t length = be32(b.data() + pos);
        if (length > b.size() - pos - 12) break;
        if (!begins(b, pos + 4, "pHYs")) out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(pos),
                                                    b.begin() + static_cast<std::ptrdiff_t>(pos + 12 + length));
        pos += 12 + length;
    }
    out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(pos), b.end());
    return out;
}

}  // namespace tarnolite_engine::cmd::fileio::ppi
