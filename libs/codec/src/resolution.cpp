// Declared resolutions of raster files. Every structure is read through a
// bounds-checked cursor: a length or an offset that runs off the end ends the
// search with no resolution.
#include "tarnolite/codec/resolution.hpp"

#include <cmath>
#include <cstring>
#include <string_view>

#include "tarnolite/base/byte_cursor.hpp"
#include "tarnolite/codec/png_chunk.hpp"
#include "tarnolite/codec/psd.hpp"

namespace tarnolite_codec::ppi {

namespace {

using Bytes = std::span<const std::uint8_t>;
using tarnolite_base::ByteCursor;
using tarnolite_base::ByteOrder;

constexpr double INCH_PER_METRE = 0.0254;
// Nothing here is shown: a failed read only means no resolution.
constexpr std::string_view UNUSED = "";

bool begins(Bytes b, std::size_t at, const char* text) {
    const std::size_t n = std::strlen(text);
    return at <= b.size() && n <= b.size() - at && std::memcmp(b.data() + at, text, n) == 0;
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
    ByteCursor in(b, UNUSED);
    if (!in.seek(8)) return std::nullopt;
    while (in.remaining() >= 8) {
        const std::uint32_t length = *in.be32();
        const Bytes type = *in.bytes(4);
        const auto data = in.bytes(length);
        if (!data) return std::nullopt;
        if (begins(type, 0, "IDAT")) return std::nullopt;
        if (begins(type, 0, "pHYs")) {
            if (length < 9 || (*data)[8] != 1) return std::nullopt;
            ByteCursor phys(*data, UNUSED);
            const double x = *phys.be32();
            const double y = *phys.be32();
            return Resolution{snapped(x), snapped(y)};
        }
        if (!in.skip(4)) return std::nullopt;  // CRC
    }
    return std::nullopt;
}

std::optional<Resolution> jpeg(Bytes b) {
    std::optional<Resolution> jfif;
    std::optional<Resolution> exif;
    ByteCursor in(b, UNUSED);
    if (!in.seek(2)) return std::nullopt;
    while (in.remaining() >= 2 && in.rest()[0] == 0xFF) {
        const std::uint8_t marker = in.rest()[1];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8) || marker == 0xFF) {
            // A marker without a segment, or a fill byte.
            (void)in.skip(marker == 0xFF ? 1 : 2);
            if (in.remaining() < 4) break;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;
        (void)in.skip(2);
        const auto length = in.be16();
        if (!length || *length < 2) break;
        const auto segment = in.bytes(*length - 2);
        if (!segment) break;
        const Bytes payload = *segment;
        if (marker == 0xE0 && *length >= 14 && begins(payload, 0, "JFIF") && payload[4] == 0) {
            ByteCursor density(payload.subspan(8), UNUSED);
            const double x = *density.be16();
            const double y = *density.be16();
            if (payload[7] == 1) {
                jfif = Resolution{x, y};
            } else if (payload[7] == 2) {
                jfif = Resolution{x * 2.54, y * 2.54};
            } else {
                jfif.reset();
            }
        } else if (marker == 0xE1 && *length >= 8 && begins(payload, 0, "Exif") && payload[4] == 0 &&
                   payload[5] == 0) {
            exif = tiff(payload.subspan(6));
        }
        if (in.remaining() < 4) break;
    }
    return jfif ? jfif : exif;
}

std::optional<Resolution> bmp(Bytes b) {
    ByteCursor in(b, UNUSED);
    if (b.size() < 46 || !in.seek(14) || *in.le32() < 40 || !in.seek(38)) return std::nullopt;
    const auto x = static_cast<std::int32_t>(*in.le32());
    const auto y = static_cast<std::int32_t>(*in.le32());
    if (x <= 0 || y <= 0) return std::nullopt;
    return Resolution{snapped(x), snapped(y)};
}

}  // namespace

std::optional<Resolution> tiff(Bytes b) {
    if (b.size() < 8) return std::nullopt;
    const ByteOrder order = begins(b, 0, "II") ? ByteOrder::Little : ByteOrder::Big;
    const ByteCursor file(b, UNUSED);
    auto u16_at = [&](std::uint64_t at) -> std::optional<std::uint16_t> {
        auto c = file.at(at);
        if (!c) return std::nullopt;
        const auto v = c->u16(order);
        return v ? std::optional(*v) : std::nullopt;
    };
    auto u32_at = [&](std::uint64_t at) -> std::optional<std::uint32_t> {
        auto c = file.at(at);
        if (!c) return std::nullopt;
        const auto v = c->u32(order);
        return v ? std::optional(*v) : std::nullopt;
    };
    const std::uint64_t dir = *u32_at(4);
    const auto n = u16_at(dir);
    if (!n || *n == 0) return std::nullopt;
    std::optional<double> x;
    std::optional<double> y;
    std::uint16_t unit = 2;
    // A rational: numerator and denominator at the offset the entry holds.
    auto rational = [&](std::uint64_t at) -> std::optional<double> {
        const auto num = u32_at(at);
        const auto den = u32_at(at + 4);
        if (!num || !den || *den == 0) return std::nullopt;
        return static_cast<double>(*num) / *den;
    };
    for (std::size_t i = 0; i < *n; ++i) {
        const std::uint64_t entry = dir + 2 + i * 12;
        const auto tag = u16_at(entry);
        if (!tag) break;
        if (*tag != 282 && *tag != 283 && *tag != 296) continue;
        if (*tag == 296) {
            const auto value = u16_at(entry + 8);
            if (!value) return std::nullopt;
            unit = *value;
            continue;
        }
        const auto offset = u32_at(entry + 8);
        (*tag == 282 ? x : y) = offset ? rational(*offset) : std::nullopt;
    }
    double factor = 0.0;
    if (unit == 2) factor = 1.0;
    if (unit == 3) factor = 2.54;
    if (factor == 0.0 || !x) return std::nullopt;
    return Resolution{*x * factor, y.value_or(*x) * factor};
}

std::optional<Resolution> webp(Bytes b) {
    ByteCursor in(b, UNUSED);
    if (!in.seek(12)) return std::nullopt;
    while (in.remaining() >= 8) {
        const Bytes name = *in.bytes(4);
        const std::uint32_t size = *in.le32();
        const auto chunk = in.bytes(size);
        if (!chunk) return std::nullopt;
        Bytes data = *chunk;
        if (begins(name, 0, "EXIF")) {
            if (data.size() >= 6 && begins(data, 0, "Exif") && data[4] == 0 && data[5] == 0) data = data.subspan(6);
            return tiff(data);
        }
        if (!in.skip(size % 2)) return std::nullopt;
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
    if (psd::is_psd(b)) return valid(psd::resolution(b));
    return std::nullopt;
}

std::vector<std::uint8_t> with_png_resolution(Bytes b, double x, double y) {
    ByteCursor in(b, UNUSED);
    // The first chunk (IHDR) stays first.
    if (b.size() <= 11 || !in.seek(8)) return {b.begin(), b.end()};
    const std::uint32_t first_length = *in.be32();
    if (!in.skip(std::uint64_t{first_length} + 8)) return {b.begin(), b.end()};
    std::vector<std::uint8_t> out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(in.pos()));
    const auto phys = png::phys_chunk(x, y);
    out.insert(out.end(), phys.begin(), phys.end());
    // Every whole chunk after it but an old pHYs, then whatever trails.
    while (in.remaining() >= 12) {
        const std::size_t start = in.pos();
        const std::uint32_t length = *in.be32();
        const bool phys_chunk = in.looking_at("pHYs");
        if (!in.skip(std::uint64_t{length} + 8)) {
            (void)in.seek(start);
            break;
        }
        if (!phys_chunk) {
            out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(start),
                       b.begin() + static_cast<std::ptrdiff_t>(in.pos()));
        }
    }
    out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(in.pos()), b.end());
    return out;
}

}  // namespace tarnolite_codec::ppi
