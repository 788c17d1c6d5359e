#include "gzip.hpp"

#include <algorithm>
#include <limits>

#include <libdeflate.h>
#include <zlib.h>

#include "tarnolite/base/parallel.hpp"

namespace tarnolite_format::gzip {

namespace {

// zlib counts in 32-bit units; larger spans are fed in slices.
constexpr std::size_t SLICE = std::size_t{1} << 30;
// Compression works on slices of this size, several at once.
constexpr std::size_t SLICE_BYTES = std::size_t{1} << 20;
constexpr std::size_t DICTIONARY = 32768;

std::string zlib_text(const z_stream& z, int code, const char* fallback) {
    if (z.msg != nullptr) return z.msg;
    if (code == Z_MEM_ERROR) return "out of memory";
    return fallback;
}

}  // namespace

namespace {

// FHCRC and the reserved flag bits: zlib checks what libdeflate skips or
// words differently, so such headers take the zlib path.
constexpr std::uint8_t ZLIB_ONLY_FLAGS = 0x02 | 0xE0;

// The whole member in one call into a buffer of the stated size. Succeeds
// only on a stream that zlib reads the same way (valid data, CRC-32 and
// length checked); anything else (damage, a size beyond the guess or the
// limit) returns false and is left to zlib, which words the errors and
// keeps what came out before them.
bool gunzip_whole(std::span<const std::uint8_t> member, std::uint64_t stop_after, std::uint64_t guess,
                  std::vector<std::uint8_t>& buf) {
    if (member.size() < 18 || (member[3] & ZLIB_ONLY_FLAGS) != 0) return false;
    const std::uint64_t capacity = std::min(stop_after, guess);
    if (capacity == 0) return false;
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    if (d == nullptr) return false;
    buf.resize(static_cast<std::size_t>(capacity));
    std::size_t used_in = 0;
    std::size_t used_out = 0;
    const libdeflate_result r =
        libdeflate_gzip_decompress_ex(d, member.data(), member.size(), buf.data(), buf.size(), &used_in, &used_out);
    libdeflate_free_decompressor(d);
    if (r != LIBDEFLATE_SUCCESS) return false;
    buf.resize(used_out);
    return true;
}

}  // namespace

Inflated gunzip(std::span<const std::uint8_t> member, std::uint64_t stop_after) {
    Inflated out;
    // The common case, a sound file whose trailer states its size: one pass.
    if (member.size() >= 18) {
        const std::uint8_t* t = member.data() + member.size() - 4;
        const std::uint64_t stated =
            std::uint64_t{t[0]} | std::uint64_t{t[1]} << 8 | std::uint64_t{t[2]} << 16 | std::uint64_t{t[3]} << 24;
        // A size beyond the limit or beyond what deflate can expand to is
        // left to zlib, which stops at the limit or words the damage.
        const bool plausible = stated <= stop_after && stated <= std::uint64_t{member.size()} * 1032;
        if (plausible && gunzip_whole(member, stop_after, stated, out.bytes)) {
            return out;
        }
        out.bytes.clear();
    }
    z_stream z{};
    // 16 + 15: a gzip wrapper around a 32 KiB window; inflate stops at the
    // end of the first member and leaves anything after it alone.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        out.error = "out of memory";
        return out;
    }
    const std::uint8_t* next_in = member.data();
    std::size_t left_in = member.size();
    std::vector<std::uint8_t>& buf = out.bytes;
    std::size_t used = 0;
    // A compressed native file typically unpacks to several times its size.
    // The trailer's length field (the size modulo 2^32, when the member is
    // the last thing in the input) is a good first guess; a wrong one only
    // costs a regrowth.
    std::uint64_t guess = std::uint64_t{member.size()} * 4;
    if (member.size() >= 18) {
        const std::uint8_t* t = member.data() + member.size() - 4;
        const std::uint64_t stated =
            std::uint64_t{t[0]} | std::uint64_t{t[1]} << 8 | std::uint64_t{t[2]} << 16 | std::uint64_t{t[3]} << 24;
        // Deflate cannot expand more than about 1032 to 1: a larger stated
        // size is a damaged or hostile trailer and must not size the buffer.
        guess = std::max(guess, std::min<std::uint64_t>(stated, std::uint64_t{member.size()} * 1032));
    }
    std::size_t capacity = static_cast<std::size_t>(std::min<std::uint64_t>(stop_after, std::max<std::uint64_t>(4096, guess + 1)));
    buf.resize(capacity);
    int code = Z_OK;
    while (true) {
        if (used == buf.size()) {
            if (used >= stop_after) break;
            const std::uint64_t grown = std::min<std::uint64_t>(stop_after, std::uint64_t{buf.size()} * 2);
            buf.resize(static_cast<std::size_t>(grown));
        }
        if (z.avail_in == 0 && left_in > 0) {
            const std::size_t take = std::min(left_in, SLICE);
            z.next_in = const_cast<Bytef*>(next_in);
            z.avail_in = static_cast<uInt>(take);
            next_in += take;
            left_in -= take;
        }
        const std::size_t room = std::min(buf.size() - used, SLICE);
        z.next_out = buf.data() + used;
        z.avail_out = static_cast<uInt>(room);
        code = inflate(&z, Z_NO_FLUSH);
        used += room - z.avail_out;
        if (code == Z_STREAM_END) break;
        if (code == Z_BUF_ERROR && z.avail_in == 0 && left_in == 0) {
            out.error = "unexpected end of file";
            break;
        }
        if (code != Z_OK && code != Z_BUF_ERROR) {
            out.error = zlib_text(z, code, "corrupt deflate stream");
            break;
        }
    }
    inflateEnd(&z);
    buf.resize(used);
    return out;
}

namespace {

// Deflates one slice of the body as raw deflate. Every slice but the last
// ends with a sync flush, which aligns it to a byte boundary and leaves the
// stream open, so the slices concatenate into one valid stream; each slice
// is primed with the 32 KiB before it, so matches reach back across the seam
// as they would in one pass.
struct Slice {
    std::vector<std::uint8_t> bytes;
    uLong crc = 0;
    std::string error;
};

Slice deflate_slice(std::span<const std::uint8_t> body, std::size_t begin, std::size_t end, int level) {
    Slice out;
    const bool last = end == body.size();
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        out.error = "out of memory";
        return out;
    }
    if (begin > 0) {
        const std::size_t from = begin > DICTIONARY ? begin - DICTIONARY : 0;
        deflateSetDictionary(&z, body.data() + from, static_cast<uInt>(begin - from));
    }
    const std::size_t size = end - begin;
    out.crc = crc32(0L, body.data() + begin, static_cast<uInt>(size));
    out.bytes.resize(deflateBound(&z, static_cast<uLong>(size)) + 64);
    z.next_in = const_cast<Bytef*>(body.data() + begin);
    z.avail_in = static_cast<uInt>(size);
    std::size_t used = 0;
    while (true) {
        if (out.bytes.size() - used < 64) out.bytes.resize(out.bytes.size() * 2);
        const std::size_t room = out.bytes.size() - used;
        z.next_out = out.bytes.data() + used;
        z.avail_out = static_cast<uInt>(room);
        const int code = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        used += room - z.avail_out;
        if (last ? code == Z_STREAM_END : (code == Z_OK && z.avail_in == 0 && z.avail_out > 0)) break;
        if (code != Z_OK && code != Z_BUF_ERROR) {
            out.error = zlib_text(z, code, "deflate failed");
            break;
        }
    }
    deflateEnd(&z);
    out.bytes.resize(used);
    return out;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> gzip_member(std::span<const std::uint8_t> body, int level) {
    // Fixed slice boundaries keep the output the same whatever the number of
    // threads that compress it.
    const std::size_t count = std::max<std::size_t>(1, (body.size() + SLICE_BYTES - 1) / SLICE_BYTES);
    std::vector<Slice> slices(count);
    const auto run = [&](std::size_t i) {
        const std::size_t begin = i * SLICE_BYTES;
        slices[i] = deflate_slice(body, begin, std::min(body.size(), begin + SLICE_BYTES), level);
    };
    tarnolite_base::parallel_for(count, 1 + tarnolite_base::helper_threads(), [&](std::size_t i, std::size_t) { run(i); });

    std::vector<std::uint8_t> out = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};
    std::size_t total = out.size() + 8;
    for (const Slice& s : slices) {
        if (!s.error.empty()) return std::unexpected(s.error);
        total += s.bytes.size();
    }
    out.reserve(total);
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t i = 0; i < count; ++i) {
        out.insert(out.end(), slices[i].bytes.begin(), slices[i].bytes.end());
        const std::size_t begin = i * SLICE_BYTES;
        const std::size_t size = std::min(body.size(), begin + SLICE_BYTES) - begin;
        crc = crc32_combine(crc, slices[i].crc, static_cast<z_off_t>(size));
    }
    const std::uint32_t size = static_cast<std::uint32_t>(body.size());
    for (std::uint32_t v : {static_cast<std::uint32_t>(crc), size}) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    return out;
}

}  // namespace tarnolite_format::gzip
