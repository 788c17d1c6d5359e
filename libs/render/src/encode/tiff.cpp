#include "tarnolite/render/encode/tiff.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "encode/color_services.hpp"
#include "encode/ids.hpp"
#include "encode/pixel_prep.hpp"
#include "tarnolite/render/rendered.hpp"

namespace tarnolite_render::encode::tiff {
namespace {

constexpr const char* BUFFER_MESSAGE = "TIFF encoding failed: the pixel buffer doesn't match the image size";
constexpr const char* TOO_LARGE_MESSAGE = "the image is too large for TIFF (at most 4 GB): lower the resolution";
constexpr std::size_t STRIP_BYTES = 8192;
constexpr std::uint64_t MAX_FILE = 0xFFFFFFFFull;

// TIFF 6.0 LZW: 8-bit symbols, codes packed most significant bit first, the
// code width growing one code early, a Clear code first and when the table is
// full, end-of-information last.
class LzwEncoder {
public:
    explicit LzwEncoder(std::vector<std::uint8_t>& out) : m_out(out), m_table(TABLE_SIZE) {}

    void encode(std::span<const std::uint8_t> data) {
        reset();
        put(CLEAR);
        if (data.empty()) {
            put(END);
            flush();
            return;
        }
        std::uint32_t ent = data[0];
        for (std::size_t i = 1; i < data.size(); ++i) {
            const std::uint32_t c = data[i];
            const std::uint32_t key = ent << 8 | c;
            Slot& slot = find(key);
            if (slot.generation == m_generation) {
                ent = slot.code;
                continue;
            }
            put(ent);
            ent = c;
            slot = Slot{key, static_cast<std::uint16_t>(m_free), m_generation};
            ++m_free;
            if (m_free == FULL) {
                put(CLEAR);
                reset();
            } else if (m_free > m_max_code) {
                grow();
            }
        }
        put(ent);
        ++m_free;
        if (m_free == FULL) {
            put(CLEAR);
            reset();
        } else if (m_free > m_max_code) {
            grow();
        }
        put(END);
        flush();
    }

private:
    static constexpr std::uint32_t CLEAR = 256;
    static constexpr std::uint32_t END = 257;
    static constexpr std::uint32_t FIRST = 258;
    static constexpr std::uint32_t FULL = 4094;
    static constexpr std::size_t TABLE_SIZE = 16384;

    struct Slot {
        std::uint32_t key = 0;
        std::uint16_t code = 0;
        std::uint32_t generation = 0;
    };

    Slot& find(std::uint32_t key) {
        std::size_t h = (key * 2654435761u) >> 18;
        for (;;) {
            Slot& s = m_table[h];
            if (s.generation != m_generation || s.key == key) return s;
            h = (h + 1) & (TABLE_SIZE - 1);
        }
    }

    void reset() {
        ++m_generation;
        m_free = FIRST;
        m_bits = 9;
        m_max_code = 511;
    }

    void grow() {
        ++m_bits;
        m_max_code = (1u << m_bits) - 1;
    }

    void put(std::uint32_t code) {
        m_acc = m_acc << m_bits | code;
        m_count += m_bits;
        while (m_count >= 8) {
            m_count -= 8;
            m_out.push_back(static_cast<std::uint8_t>(m_acc >> m_count));
        }
        m_acc &= (std::uint64_t{1} << m_count) - 1;
    }

    void flush() {
        if (m_count > 0) m_out.push_back(static_cast<std::uint8_t>(m_acc << (8 - m_count)));
        m_acc = 0;
        m_count = 0;
    }

    std::vector<std::uint8_t>& m_out;
    std::vector<Slot> m_table;
    std::uint32_t m_generation = 0;
    std::uint32_t m_free = FIRST;
    std::uint32_t m_bits = 9;
    std::uint32_t m_max_code = 511;
    std::uint64_t m_acc = 0;
    std::uint32_t m_count = 0;
};

// Numbers in the file's byte order.
struct Out {
    std::vector<std::uint8_t>& bytes;
    bool big;

    void u16(std::uint32_t v) {
        if (big) {
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
            bytes.push_back(static_cast<std::uint8_t>(v));
        } else {
            bytes.push_back(static_cast<std::uint8_t>(v));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    void u32(std::uint32_t v) {
        if (big) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    }
};

struct Entry {
    std::uint16_t tag;
    Values values;
};

std::uint16_t type_of(const Values& v) {
    constexpr std::uint16_t TYPES[] = {2, 3, 4, 5, 7};
    return TYPES[v.value.index()];
}

std::uint64_t count_of(const Values& v) {
    return std::visit(
        [](const auto& x) -> std::uint64_t {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Values::Rational>)
                return 1;
            else if constexpr (std::is_same_v<T, Values::Ascii> || std::is_same_v<T, Values::Undefined>)
                return x.bytes.size();
            else
                return x.values.size();
        },
        v.value);
}

std::uint64_t size_of(const Values& v) {
    switch (v.value.index()) {
        case 1: return count_of(v) * 2;
        case 2: return count_of(v) * 4;
        case 3: return 8;
        default: return count_of(v);
    }
}

// Bytes the value takes in the value area (0 when it fits in the entry).
std::uint64_t area_size(const Values& v) {
    const std::uint64_t size = size_of(v);
    if (size <= 4) return 0;
    const bool bytes = v.value.index() == 0 || v.value.index() == 4;
    return bytes ? size + (size & 1) : size;
}

void put_value(Out& out, const Values& v) {
    std::visit(
        [&out](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Values::Short>) {
                for (std::uint16_t s : x.values) out.u16(s);
            } else if constexpr (std::is_same_v<T, Values::Long>) {
                for (std::uint32_t l : x.values) out.u32(l);
            } else if constexpr (std::is_same_v<T, Values::Rational>) {
                out.u32(x.numerator);
                out.u32(x.denominator);
            } else {
                out.bytes.insert(out.bytes.end(), x.bytes.begin(), x.bytes.end());
            }
        },
        v.value);
}

Values::Rational resolution_rational(double value) {
    if (!std::isfinite(value) || !(value > 0.0)) value = 72.0;
    if (value == std::floor(value) && value <= 4294967295.0) return {static_cast<std::uint32_t>(value), 1};
    const double hundredths = std::round(value * 100.0);
    const std::uint32_t n = hundredths < 1.0            ? 1u
                            : hundredths >= 4294967295.0 ? 0xFFFFFFFFu
                                                         : static_cast<std::uint32_t>(hundredths);
    return {n, 100};
}

}  // namespace

std::optional<ByteOrder> ByteOrder::from_id(std::string_view text) {
    for (std::string_view w : {"little", "intel", "ii", "pc", "ibm", "Little-endian (II)"})
        if (id_equals(text, w)) return ByteOrder::Little;
    for (std::string_view w : {"big", "motorola", "mm", "mac", "Big-endian (MM)"})
        if (id_equals(text, w)) return ByteOrder::Big;
    return std::nullopt;
}

void packbits(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out) {
    const std::size_t n = row.size();
    std::size_t i = 0;
    const auto run_at = [&](std::size_t at) {
        std::size_t len = 1;
        while (at + len < n && len < 128 && row[at + len] == row[at]) ++len;
        return len;
    };
    while (i < n) {
        const std::size_t run = run_at(i);
        if (run >= 3) {
            out.push_back(static_cast<std::uint8_t>(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        std::size_t len = 1;
        while (i + len < n && len < 128) {
            const std::size_t at = i + len;
            if (at + 2 < n && row[at] == row[at + 1] && row[at] == row[at + 2]) break;
            ++len;
        }
        out.push_back(static_cast<std::uint8_t>(len - 1));
        out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(i),
                   row.begin() + static_cast<std::ptrdiff_t>(i + len));
        i += len;
    }
}

EncodeResult<Bytes> write(const TiffImage& image, const TiffSettings& settings) {
    std::uint64_t row_bytes = 0;
    if (image.width == 0 || image.height == 0 || (image.bits_per_sample != 1 && image.bits_per_sample != 8) ||
        image.samples_per_pixel == 0 ||
        __builtin_mul_overflow(std::uint64_t{image.width}, std::uint64_t{image.bits_per_sample} * image.samples_per_pixel,
                               &row_bytes))
        return encode_failure(BUFFER_MESSAGE);
    row_bytes = (row_bytes + 7) / 8;
    std::uint64_t total = 0;
    if (__builtin_mul_overflow(row_bytes, std::uint64_t{image.height}, &total) || image.samples.size() != total)
        return encode_failure(BUFFER_MESSAGE);

    const std::uint64_t rows_per_strip =
        row_bytes > STRIP_BYTES ? 1 : std::min<std::uint64_t>(STRIP_BYTES / row_bytes, image.height);
    const std::uint64_t strips = (image.height + rows_per_strip - 1) / rows_per_strip;

    std::vector<std::uint8_t> data;
    data.reserve(static_cast<std::size_t>(total / 2));
    std::vector<std::uint64_t> offsets;
    offsets.reserve(static_cast<std::size_t>(strips));
    LzwEncoder lzw(data);
    for (std::uint64_t s = 0; s < strips; ++s) {
        offsets.push_back(data.size());
        const std::uint64_t first_row = s * rows_per_strip;
        const std::uint64_t rows = std::min<std::uint64_t>(rows_per_strip, image.height - first_row);
        const std::span<const std::uint8_t> strip(image.samples.data() + first_row * row_bytes,
                                                  static_cast<std::size_t>(rows * row_bytes));
        switch (settings.compression) {
            case Compression::None: data.insert(data.end(), strip.begin(), strip.end()); break;
            case Compression::PackBits:
                for (std::uint64_t r = 0; r < rows; ++r)
                    packbits(strip.subspan(static_cast<std::size_t>(r * row_bytes), static_cast<std::size_t>(row_bytes)),
                             data);
                break;
            case Compression::Lzw: lzw.encode(strip); break;
        }
        if (data.size() & 1) data.push_back(0);
        if (data.size() > MAX_FILE) return encode_failure(TOO_LARGE_MESSAGE);
    }
    std::vector<std::uint32_t> counts;
    counts.reserve(offsets.size());
    for (std::size_t s = 0; s < offsets.size(); ++s) {
        const std::uint64_t end = s + 1 < offsets.size() ? offsets[s + 1] : data.size();
        counts.push_back(static_cast<std::uint32_t>(end - offsets[s]));
    }

    const Values::Rational resolution = resolution_rational(settings.resolution);
    constexpr std::uint16_t PHOTOMETRIC[] = {0, 1, 2, 5};
    constexpr std::uint16_t COMPRESSION[] = {1, 5, 32773};
    std::vector<Entry> entries;
    entries.push_back({256, {Values::Long{{image.width}}}});
    entries.push_back({257, {Values::Long{{image.height}}}});
    entries.push_back({258, {Values::Short{std::vector<std::uint16_t>(image.samples_per_pixel, image.bits_per_sample)}}});
    entries.push_back({259, {Values::Short{{COMPRESSION[static_cast<int>(settings.compression)]}}}});
    entries.push_back({262, {Values::Short{{PHOTOMETRIC[static_cast<int>(image.photometric)]}}}});
    entries.push_back({273, {Values::Long{std::vector<std::uint32_t>(offsets.size(), 0)}}});
    entries.push_back({277, {Values::Short{{image.samples_per_pixel}}}});
    entries.push_back({278, {Values::Long{{static_cast<std::uint32_t>(rows_per_strip)}}}});
    entries.push_back({279, {Values::Long{counts}}});
    entries.push_back({282, {resolution}});
    entries.push_back({283, {resolution}});
    entries.push_back({284, {Values::Short{{1}}}});
    entries.push_back({296, {Values::Short{{2}}}});
    entries.push_back({305, {Values::Ascii{{'T', 'a', 'r', 'n', 'o', 'l', 'i', 't', 'e', 0}}}});
    if (image.photometric == Photometric::Separated) entries.push_back({332, {Values::Short{{1}}}});
    if (image.extra_alpha) entries.push_back({338, {Values::Short{{2}}}});
    if (settings.icc_profile) entries.push_back({34675, {Values::Undefined{*settings.icc_profile}}});

    const std::uint64_t t = entries.size();
    std::uint64_t area = 0;
    for (const Entry& e : entries) {
        if (count_of(e.values) > 0xFFFFFFFFull) return encode_failure(TOO_LARGE_MESSAGE);
        area += area_size(e.values);
    }
    const std::uint64_t base = 8 + 2 + 12 * t + 4 + area;
    if (base + data.size() > MAX_FILE) return encode_failure(TOO_LARGE_MESSAGE);
    auto& strip_offsets = std::get<Values::Long>(entries[5].values.value).values;
    for (std::size_t s = 0; s < offsets.size(); ++s) strip_offsets[s] = static_cast<std::uint32_t>(base + offsets[s]);

    Bytes file;
    file.reserve(static_cast<std::size_t>(base + data.size()));
    Out out{file, settings.big_endian};
    file.push_back(settings.big_endian ? 'M' : 'I');
    file.push_back(settings.big_endian ? 'M' : 'I');
    out.u16(42);
    out.u32(8);
    out.u16(static_cast<std::uint32_t>(t));
    std::uint64_t area_at = 14 + 12 * t;
    for (const Entry& e : entries) {
        out.u16(e.tag);
        out.u16(type_of(e.values));
        out.u32(static_cast<std::uint32_t>(count_of(e.values)));
        const std::uint64_t long_size = area_size(e.values);
        if (long_size == 0) {
            const std::size_t at = file.size();
            put_value(out, e.values);
            file.resize(at + 4, 0);
        } else {
            out.u32(static_cast<std::uint32_t>(area_at));
            area_at += long_size;
        }
    }
    out.u32(0);
    for (const Entry& e : entries) {
        if (area_size(e.values) == 0) continue;
        put_value(out, e.values);
        if (file.size() & 1) file.push_back(0);
    }
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

EncodeResult<Bytes> encode_samples(std::span<const std::uint8_t> samples, std::uint32_t width, std::uint32_t height,
                                   double resolution, const TiffOptions& options) {
    std::uint64_t expected = 0;
    if (__builtin_mul_overflow(std::uint64_t{width} * height, std::uint64_t{4}, &expected) ||
        samples.size() != expected || expected == 0)
        return encode_failure(BUFFER_MESSAGE);
    TiffImage image;
    image.width = width;
    image.height = height;
    const std::size_t n = samples.size() / 4;
    switch (options.color_model) {
        case jpeg::ColorModel::Gray: {
            image.samples.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint8_t* p = samples.data() + i * 4;
                image.samples[i] = luminance_gray(on_white_rounded(p[0], p[3]), on_white_rounded(p[1], p[3]),
                                                  on_white_rounded(p[2], p[3]));
            }
            image.samples_per_pixel = 1;
            image.photometric = Photometric::BlackIsZero;
            break;
        }
        case jpeg::ColorModel::Cmyk:
            image.samples.assign(samples.begin(), samples.end());
            image.samples_per_pixel = 4;
            image.photometric = Photometric::Separated;
            break;
        case jpeg::ColorModel::Rgb: {
            bool opaque = true;
            for (std::size_t i = 3; i < samples.size(); i += 4)
                if (samples[i] != 255) {
                    opaque = false;
                    break;
                }
            if (opaque) {
                image.samples.resize(n * 3);
                for (std::size_t i = 0; i < n; ++i)
                    std::copy_n(samples.data() + i * 4, 3, image.samples.data() + i * 3);
                image.samples_per_pixel = 3;
            } else {
                image.samples.assign(samples.begin(), samples.end());
                image.samples_per_pixel = 4;
                image.extra_alpha = true;
            }
            image.photometric = Photometric::Rgb;
            break;
        }
    }
    TiffSettings settings;
    if (options.embed_icc) {
        auto found = icc_profile_bytes(options.color_model.profile());
        if (!found) return encode_failure("TIFF colour profile: " + found.error());
        settings.icc_profile = std::move(*found);
    }
    settings.resolution = resolution;
    settings.compression = options.lzw ? Compression::Lzw : Compression::None;
    settings.big_endian = options.byte_order == ByteOrder::Big;
    return write(image, settings);
}

EncodeResult<Bytes> encode(const Rendered& rendered, double resolution, const TiffOptions& options) {
    if (options.color_model == jpeg::ColorModel::Cmyk)
        return encode_samples(jpeg::separated(rendered.pixels), rendered.width, rendered.height, resolution, options);
    return encode_samples(rendered.to_straight(), rendered.width, rendered.height, resolution, options);
}

}  // namespace tarnolite_render::encode::tiff
