#include "tarnolite/render/encode/png.hpp"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "encode/bytes_out.hpp"
#include "encode/utf8.hpp"
#include "tarnolite/base/parallel.hpp"

namespace tarnolite_render::encode::png {
namespace {

constexpr std::array<std::uint8_t, 8> SIGNATURE{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t IDAT_MAX = 0x100000;
constexpr int DEFLATE_LEVEL = 6;
// Filtered data is deflated in pieces of this many bytes, each primed with the
// last 32 KiB of the piece before, so that pieces can be compressed at once.
constexpr std::size_t DEFLATE_PIECE = std::size_t{1} << 20;
constexpr std::size_t DEFLATE_WINDOW = 32768;
// Rows are filtered in blocks of about this many bytes.
constexpr std::size_t FILTER_BLOCK = std::size_t{1} << 18;

std::string image_size_message(std::uint32_t width, std::uint32_t height) {
    return fmt::format("PNG encoding failed: {} × {} pixels is not a valid image size", width, height);
}

bool valid_side(std::uint32_t side) { return side != 0 && side <= 0x7FFFFFFFu; }

// The standard Paeth predictor, without branches.
inline std::uint8_t paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : bc);
}

// The signed-magnitude score of one filtered byte.
inline unsigned cost(std::uint8_t v) { return v < 128 ? v : 256u - v; }

// Eight bytes at a time in 16-bit lanes: the filters are worked without
// wrapping and masked back to bytes, and the scores gather in lanes that are
// emptied before they can overflow (at most 128 a byte).
using I16x8 = std::int16_t __attribute__((vector_size(16)));
using U8x8 = std::uint8_t __attribute__((vector_size(8)));
constexpr std::size_t LANES = 8;
constexpr std::size_t FLUSH_EVERY = 255;

inline I16x8 widen(const std::uint8_t* p) {
    U8x8 v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, I16x8);
}

inline void narrow(std::uint8_t* p, I16x8 v) {
    const U8x8 bytes = __builtin_convertvector(v & 0xFF, U8x8);
    std::memcpy(p, &bytes, sizeof bytes);
}

inline I16x8 lane_cost(I16x8 v) {
    const I16x8 byte = v & 0xFF;
    return byte < 128 ? byte : 256 - byte;
}

inline I16x8 lane_abs(I16x8 v) { return v < 0 ? -v : v; }

inline std::uint64_t lane_sum(I16x8 v) {
    std::uint64_t s = 0;
    for (std::size_t i = 0; i < LANES; ++i) s += static_cast<std::uint16_t>(v[i]);
    return s;
}

// The five filter buffers of one row, reused for every row of an image.
class RowFilter {
public:
    RowFilter(std::size_t row_length, std::size_t bpp) : m_length(row_length), m_bpp(bpp) {
        for (auto& buffer : m_buffers) buffer.resize(row_length);
    }

    // Writes the filter type byte and the best filtered row to `out`: the
    // filter with the smallest sum of byte magnitudes, the lower type on ties.
    void filter(const std::uint8_t* row, const std::uint8_t* prev, std::uint8_t* out) {
        const std::size_t n = m_length;
        const std::size_t bpp = m_bpp;
        const std::size_t lead = std::min(bpp, n);
        std::uint8_t* sub = m_buffers[1].data();
        std::uint8_t* up = m_buffers[2].data();
        std::uint8_t* avg = m_buffers[3].data();
        std::uint8_t* pth = m_buffers[4].data();
        std::array<std::uint64_t, 5> score{};

        // Bytes without a left neighbour: a = c = 0, so Paeth predicts b.
        for (std::size_t i = 0; i < lead; ++i) {
            score[0] += cost(row[i]);
            score[1] += cost(sub[i] = row[i]);
            score[2] += cost(up[i] = static_cast<std::uint8_t>(row[i] - prev[i]));
            score[3] += cost(avg[i] = static_cast<std::uint8_t>(row[i] - (prev[i] >> 1)));
            score[4] += cost(pth[i] = static_cast<std::uint8_t>(row[i] - prev[i]));
        }
        std::size_t i = lead;
        std::array<I16x8, 5> acc{};
        std::size_t pending = 0;
        for (; i + LANES <= n; i += LANES) {
            const I16x8 x = widen(row + i);
            const I16x8 a = widen(row + i - bpp);
            const I16x8 b = widen(prev + i);
            const I16x8 c = widen(prev + i - bpp);
            const I16x8 pa = lane_abs(b - c);
            const I16x8 pb = lane_abs(a - c);
            const I16x8 pc = lane_abs(a + b - c - c);
            const I16x8 bc = pb <= pc ? b : c;
            const I16x8 predicted = (pa <= pb) & (pa <= pc) ? a : bc;
            const I16x8 vs = x - a;
            const I16x8 vu = x - b;
            const I16x8 va = x - ((a + b) >> 1);
            const I16x8 vp = x - predicted;
            narrow(sub + i, vs);
            narrow(up + i, vu);
            narrow(avg + i, va);
            narrow(pth + i, vp);
            acc[0] += lane_cost(x);
            acc[1] += lane_cost(vs);
            acc[2] += lane_cost(vu);
            acc[3] += lane_cost(va);
            acc[4] += lane_cost(vp);
            if (++pending == FLUSH_EVERY) {
                for (std::size_t f = 0; f < 5; ++f) score[f] += lane_sum(acc[f]);
                acc = {};
                pending = 0;
            }
        }
        for (std::size_t f = 0; f < 5; ++f) score[f] += lane_sum(acc[f]);
        for (; i < n; ++i) {
            const std::uint8_t x = row[i], a = row[i - bpp], b = prev[i], c = prev[i - bpp];
            score[0] += cost(x);
            score[1] += cost(sub[i] = static_cast<std::uint8_t>(x - a));
            score[2] += cost(up[i] = static_cast<std::uint8_t>(x - b));
            score[3] += cost(avg[i] = static_cast<std::uint8_t>(x - ((unsigned(a) + b) >> 1)));
            score[4] += cost(pth[i] = static_cast<std::uint8_t>(x - paeth(a, b, c)));
        }

        std::size_t best = 0;
        for (std::size_t f = 1; f < 5; ++f)
            if (score[f] < score[best]) best = f;
        out[0] = static_cast<std::uint8_t>(best);
        std::memcpy(out + 1, best == 0 ? row : m_buffers[best].data(), n);
    }

private:
    std::size_t m_length;
    std::size_t m_bpp;
    std::array<std::vector<std::uint8_t>, 5> m_buffers;
};

std::size_t row_bytes(std::size_t w, const PngLayout& layout) {
    return (w * layout.channels * layout.bit_depth + 7) / 8;
}

std::size_t bytes_per_pixel(const PngLayout& layout) {
    const std::size_t bpp = (std::size_t{layout.bit_depth} * layout.channels) / 8;
    return bpp == 0 ? 1 : bpp;
}

// A byte buffer of a fixed size whose bytes start undefined: the filtered
// data and the compressed pieces are written in full, so zero-filling them
// first would only cost time.
struct RawBuffer {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;

    explicit RawBuffer(std::size_t n) : bytes(new std::uint8_t[std::max<std::size_t>(n, 1)]), size(n) {}
    std::uint8_t* data() { return bytes.get(); }
    std::span<const std::uint8_t> view() const { return {bytes.get(), size}; }
};

// The image step: packs (below 8 bits) and filters the rows of one image or
// interlace pass into `out`, each row its filter byte and the filtered bytes.
void filter_image(std::span<const std::uint8_t> pixels, std::size_t w, std::size_t h, const PngLayout& layout,
                  std::uint8_t* out, bool threaded) {
    std::vector<std::uint8_t> packed_store;
    std::span<const std::uint8_t> rows = pixels;
    if (layout.bit_depth < 8) {
        packed_store = pack(pixels, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), layout.bit_depth);
        rows = packed_store;
    }
    const std::size_t length = row_bytes(w, layout);
    const std::size_t bpp = bytes_per_pixel(layout);
    const std::size_t block_rows = std::max<std::size_t>(1, FILTER_BLOCK / (length + 1));
    const std::size_t blocks = (h + block_rows - 1) / block_rows;
    const std::vector<std::uint8_t> zeros(length, 0);
    tarnolite_base::parallel_for(blocks, threaded ? 1 + tarnolite_base::helper_threads() : 1, [&](std::size_t block, std::size_t) {
        RowFilter filter(length, bpp);
        const std::size_t first = block * block_rows;
        const std::size_t last = std::min(h, first + block_rows);
        for (std::size_t y = first; y < last; ++y) {
            const std::uint8_t* row = rows.data() + y * length;
            const std::uint8_t* prev = y == 0 ? zeros.data() : row - length;
            filter.filter(row, prev, out + y * (length + 1));
        }
    });
}

struct Adam7Pass {
    std::size_t x0, y0, dx, dy;
};
constexpr std::array<Adam7Pass, 7> ADAM7{{
    {0, 0, 8, 8},
    {4, 0, 8, 8},
    {0, 4, 4, 8},
    {2, 0, 4, 4},
    {0, 2, 2, 4},
    {1, 0, 2, 2},
    {0, 1, 1, 2},
}};

std::string zlib_text(const z_stream& stream, int code) {
    if (stream.msg != nullptr) return stream.msg;
    return zError(code);
}

// One zlib stream (level 6) of `raw`, deflated piece by piece on the
// workers: the 2-byte header, the pieces in order, the 4-byte Adler-32.
struct ZlibStream {
    std::array<std::uint8_t, 2> header{0x78, 0x9C};
    std::vector<RawBuffer> pieces;
    std::array<std::uint8_t, 4> adler{};

    std::size_t size() const {
        std::size_t n = header.size() + adler.size();
        for (const RawBuffer& p : pieces) n += p.size;
        return n;
    }
};

EncodeResult<ZlibStream> deflate_stream(std::span<const std::uint8_t> raw) {
    const std::size_t count = std::max<std::size_t>(1, (raw.size() + DEFLATE_PIECE - 1) / DEFLATE_PIECE);
    ZlibStream stream;
    stream.pieces.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t len = std::min(raw.size() - std::min(raw.size(), i * DEFLATE_PIECE), DEFLATE_PIECE);
        // deflateBound's own margin for a raw stream, and room for the flush.
        stream.pieces.emplace_back(len + len / 1000 + 64 + 4096);
    }
    std::vector<uLong> adlers(count);
    std::vector<std::string> errors(count);
    tarnolite_base::parallel_for(count, 1 + tarnolite_base::helper_threads(), [&](std::size_t i, std::size_t) {
        const std::size_t begin = i * DEFLATE_PIECE;
        const std::size_t end = std::min(raw.size(), begin + DEFLATE_PIECE);
        const bool last = i + 1 == count;
        adlers[i] = adler32(adler32(0, nullptr, 0), raw.data() + begin, static_cast<uInt>(end - begin));
        z_stream s{};
        int code = deflateInit2(&s, DEFLATE_LEVEL, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        if (code != Z_OK) {
            errors[i] = zlib_text(s, code);
            return;
        }
        if (i > 0) {
            const std::size_t dict = std::min(begin, DEFLATE_WINDOW);
            code = deflateSetDictionary(&s, raw.data() + begin - dict, static_cast<uInt>(dict));
            if (code != Z_OK) {
                errors[i] = zlib_text(s, code);
                deflateEnd(&s);
                return;
            }
        }
        RawBuffer& piece = stream.pieces[i];
        s.next_in = const_cast<Bytef*>(raw.data() + begin);
        s.avail_in = static_cast<uInt>(end - begin);
        std::size_t written = 0;
        for (;;) {
            s.next_out = piece.data() + written;
            s.avail_out = static_cast<uInt>(piece.size - written);
            code = deflate(&s, last ? Z_FINISH : Z_SYNC_FLUSH);
            written = piece.size - s.avail_out;
            if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
                errors[i] = zlib_text(s, code);
                break;
            }
            if (last ? code == Z_STREAM_END : (s.avail_in == 0 && s.avail_out > 0)) break;
            RawBuffer larger(piece.size * 2);
            std::memcpy(larger.data(), piece.data(), written);
            piece = std::move(larger);
        }
        deflateEnd(&s);
        piece.size = written;
    });
    for (const std::string& error : errors)
        if (!error.empty()) return encode_failure("PNG encoding failed: " + error);
    uLong adler = adlers[0];
    for (std::size_t i = 1; i < count; ++i) {
        const std::size_t len = std::min(raw.size() - i * DEFLATE_PIECE, DEFLATE_PIECE);
        adler = adler32_combine(adler, adlers[i], static_cast<z_off_t>(len));
    }
    const auto a = static_cast<std::uint32_t>(adler);
    stream.adler = {static_cast<std::uint8_t>(a >> 24), static_cast<std::uint8_t>(a >> 16),
                    static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)};
    return stream;
}

// Appends the stream as IDAT chunks of at most IDAT_MAX bytes, cut straight
// from its parts.
void put_idat_chunks(Bytes& out, const ZlibStream& stream) {
    std::vector<std::span<const std::uint8_t>> parts;
    parts.emplace_back(stream.header);
    for (const RawBuffer& p : stream.pieces) parts.push_back(p.view());
    parts.emplace_back(stream.adler);
    std::size_t remaining = stream.size();
    std::size_t part = 0, at = 0;
    while (remaining > 0) {
        const std::size_t length = std::min(remaining, IDAT_MAX);
        put_u32be(out, static_cast<std::uint32_t>(length));
        const std::size_t type_at = out.size();
        put_text(out, "IDAT");
        uLong crc = crc32(crc32(0, nullptr, 0), out.data() + type_at, 4);
        for (std::size_t left = length; left > 0;) {
            while (at == parts[part].size()) {
                ++part;
                at = 0;
            }
            const std::size_t take = std::min(left, parts[part].size() - at);
            const std::uint8_t* from = parts[part].data() + at;
            out.insert(out.end(), from, from + take);
            crc = crc32_z(crc, from, take);
            at += take;
            left -= take;
        }
        put_u32be(out, static_cast<std::uint32_t>(crc));
        remaining -= length;
    }
}

void chunk_text(Bytes& buffer, const char* type, std::span<const std::uint8_t> data) {
    chunk(buffer, {type[0], type[1], type[2], type[3]}, data);
}


}  // namespace

std::vector<std::uint8_t> pack(std::span<const std::uint8_t> indexes, std::uint32_t width, std::uint32_t height,
                               std::uint8_t bit_depth) {
    if (bit_depth >= 8) return {indexes.begin(), indexes.end()};
    const std::size_t w = std::max<std::uint32_t>(width, 1);
    const std::size_t per_byte = 8 / bit_depth;
    const std::size_t packed_row = (w + per_byte - 1) / per_byte;
    const std::size_t rows = (indexes.size() + w - 1) / w;
    const unsigned mask = (1u << bit_depth) - 1;
    std::vector<std::uint8_t> out;
    out.reserve(std::max<std::size_t>(rows, height) * packed_row);
    out.resize(rows * packed_row, 0);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t end = std::min(indexes.size(), (y + 1) * w);
        std::uint8_t* dst = out.data() + y * packed_row;
        for (std::size_t i = y * w, x = 0; i < end; ++i, ++x) {
            const std::size_t j = x % per_byte;
            dst[x / per_byte] |= static_cast<std::uint8_t>((indexes[i] & mask) << (8 - (j + 1) * bit_depth));
        }
    }
    return out;
}

EncodeResult<Bytes> write(std::span<const std::uint8_t> data, std::uint32_t width, std::uint32_t height,
                          const PngLayout& layout, std::span<const ExtraChunk> extra, const PngOptions& options) {
    if (!valid_side(width) || !valid_side(height)) return encode_failure(image_size_message(width, height));
    std::size_t expected = 0;
    if (__builtin_mul_overflow(std::size_t{width}, std::size_t{height}, &expected) ||
        __builtin_mul_overflow(expected, std::size_t{layout.channels}, &expected) || data.size() != expected)
        return encode_failure("PNG encoding failed: pixel buffer doesn't match the image size");

    Bytes out(SIGNATURE.begin(), SIGNATURE.end());
    Bytes ihdr;
    put_u32be(ihdr, width);
    put_u32be(ihdr, height);
    put_u8(ihdr, layout.bit_depth);
    put_u8(ihdr, layout.color_type);
    put_u8(ihdr, 0);
    put_u8(ihdr, 0);
    put_u8(ihdr, options.interlaced ? 1 : 0);
    chunk_text(out, "IHDR", ihdr);
    if (options.ppi) put_bytes(out, phys_chunk(*options.ppi, *options.ppi));
    for (const ExtraChunk& c : extra) chunk(out, c.type, c.data);

    struct Pass {
        std::size_t x0, y0, dx, dy, cols, rows;
    };
    std::vector<Pass> passes;
    if (!options.interlaced) {
        passes.push_back({0, 0, 1, 1, width, height});
    } else {
        for (const Adam7Pass& p : ADAM7) {
            const std::size_t cols = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
            const std::size_t rows = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
            if (cols > 0 && rows > 0) passes.push_back({p.x0, p.y0, p.dx, p.dy, cols, rows});
        }
    }
    std::size_t raw_size = 0;
    for (const Pass& p : passes) raw_size += p.rows * (row_bytes(p.cols, layout) + 1);
    RawBuffer raw(raw_size);
    std::size_t at = 0;
    if (!options.interlaced) {
        filter_image(data, width, height, layout, raw.data(), true);
    } else {
        const std::size_t ch = layout.channels;
        std::vector<std::uint8_t> sub;
        for (const Pass& p : passes) {
            sub.resize(p.cols * p.rows * ch);
            std::uint8_t* dst = sub.data();
            for (std::size_t r = 0; r < p.rows; ++r) {
                const std::size_t y = p.y0 + r * p.dy;
                for (std::size_t c = 0; c < p.cols; ++c) {
                    const std::size_t x = p.x0 + c * p.dx;
                    std::memcpy(dst, data.data() + (y * width + x) * ch, ch);
                    dst += ch;
                }
            }
            filter_image(sub, p.cols, p.rows, layout, raw.data() + at, false);
            at += p.rows * (row_bytes(p.cols, layout) + 1);
        }
    }

    EncodeResult<ZlibStream> stream = deflate_stream(raw.view());
    if (!stream) return std::unexpected(stream.error());
    out.reserve(out.size() + stream->size() + (stream->size() / IDAT_MAX + 1) * 12 + 12);
    put_idat_chunks(out, *stream);
    chunk_text(out, "IEND", {});
    return out;
}

EncodeResult<Bytes> encode(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                           const PngOptions& options) {
    if (!valid_side(width) || !valid_side(height)) return encode_failure(image_size_message(width, height));
    std::size_t expected = 0;
    if (__builtin_mul_overflow(std::size_t{width}, std::size_t{height}, &expected) ||
        __builtin_mul_overflow(expected, std::size_t{4}, &expected) || pixels.size() != expected)
        return encode_failure("PNG encoding failed: pixel buffer doesn't match the image size");

    bool opaque = true;
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 255) {
            opaque = false;
            break;
        }
    if (!opaque) return write(pixels, width, height, PngLayout{4, 8, 6}, {}, options);
    std::vector<std::uint8_t> rgb(pixels.size() / 4 * 3);
    for (std::size_t i = 0, j = 0; i < pixels.size(); i += 4, j += 3) {
        rgb[j] = pixels[i];
        rgb[j + 1] = pixels[i + 1];
        rgb[j + 2] = pixels[i + 2];
    }
    return write(rgb, width, height, PngLayout{3, 8, 2}, {}, options);
}

EncodeResult<Bytes> encode_indexed(const quantize::PaletteImage& image, const PngOptions& options) {
    if (!valid_side(image.width) || !valid_side(image.height))
        return encode_failure(image_size_message(image.width, image.height));
    if (image.indexes.size() != std::size_t{image.width} * image.height || image.palette.empty() ||
        image.palette.size() > 256)
        return encode_failure("PNG encoding failed: the palette image is malformed");
    const std::size_t n = image.palette.size();
    const std::uint8_t depth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
    std::array<ExtraChunk, 2> extra;
    extra[0].type = {'P', 'L', 'T', 'E'};
    for (const quantize::Rgb8& c : image.palette) extra[0].data.insert(extra[0].data.end(), c.begin(), c.end());
    std::size_t count = 1;
    if (image.transparent) {
        extra[1].type = {'t', 'R', 'N', 'S'};
        extra[1].data.assign(*image.transparent, 255);
        extra[1].data.push_back(0);
        count = 2;
    }
    return write(image.indexes, image.width, image.height, PngLayout{1, depth, 3},
                 std::span<const ExtraChunk>(extra.data(), count), options);
}

Bytes with_chunks(std::span<const std::uint8_t> png, std::span<const ExtraChunk> chunks) {
    Bytes out(png.begin(), png.end());
    if (chunks.empty() || png.size() < 33 || !std::equal(SIGNATURE.begin(), SIGNATURE.end(), png.begin()) ||
        std::memcmp(png.data() + 12, "IHDR", 4) != 0)
        return out;
    out.assign(png.begin(), png.begin() + 33);
    for (const ExtraChunk& c : chunks)
        if (c.data.size() <= 0xFFFFFFFFu) chunk(out, c.type, c.data);
    out.insert(out.end(), png.begin() + 33, png.end());
    return out;
}

Bytes with_srgb(std::span<const std::uint8_t> png) {
    const ExtraChunk srgb{{'s', 'R', 'G', 'B'}, {0}};
    return with_chunks(png, std::span<const ExtraChunk>(&srgb, 1));
}

Bytes with_text(std::span<const std::uint8_t> png, std::span<const TextPair> pairs) {
    std::vector<ExtraChunk> chunks;
    for (const TextPair& pair : pairs) {
        const std::string& key = pair.keyword;
        if (key.empty() || key.size() > 79) continue;
        if (!std::all_of(key.begin(), key.end(), [](char c) { return c >= 32 && c <= 126; })) continue;
        ExtraChunk c;
        c.data.assign(key.begin(), key.end());
        c.data.push_back(0);
        bool latin1 = true;
        std::vector<std::uint8_t> latin;
        for (std::size_t i = 0; i < pair.value.size();) {
            const char32_t ch = next_char(pair.value, i);
            if (ch >= 0x100) {
                latin1 = false;
                break;
            }
            latin.push_back(static_cast<std::uint8_t>(ch));
        }
        if (latin1) {
            c.type = {'t', 'E', 'X', 't'};
            put_bytes(c.data, latin);
        } else {
            c.type = {'i', 'T', 'X', 't'};
            c.data.insert(c.data.end(), 4, 0);
            put_text(c.data, pair.value);
        }
        chunks.push_back(std::move(c));
    }
    return with_chunks(png, chunks);
}

}  // namespace tarnolite_render::encode::png
