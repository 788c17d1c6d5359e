#include "filters.hpp"

#include <zlib.h>

#include <array>
#include <cstring>

namespace tarnolite_pdf::filters {

namespace {

using Buf = std::vector<std::uint8_t>;

// Inflates into `out`; `strict` refuses damaged data, otherwise what
// decoded before the damage is kept. False when nothing could be decoded,
// on damage when strict, or when the output passes `limit`.
bool inflate_into(std::span<const std::uint8_t> in, std::size_t limit, bool strict, Buf& out, int window_bits) {
    z_stream z{};
    if (inflateInit2(&z, window_bits) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 0x7FFFFFFF));
    std::array<std::uint8_t, 32768> chunk{};
    bool ok = true;
    for (;;) {
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = chunk.size() - z.avail_out;
        if (out.size() + produced > limit) {
            ok = false;
            break;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        if (rc == Z_STREAM_END) break;
        if (rc == Z_OK) continue;
        if (rc == Z_BUF_ERROR && z.avail_in == 0) {
            // The data ends without the stream's end: keep what came out.
            if (strict) ok = false;
            break;
        }
        if (rc == Z_BUF_ERROR) continue;
        // Damaged data.
        ok = !strict && !out.empty();
        break;
    }
    inflateEnd(&z);
    return ok;
}

std::optional<Buf> inflate_lenient(std::span<const std::uint8_t> in, std::size_t limit) {
    Buf out;
    if (inflate_into(in, limit, false, out, 15 + 32) && !out.empty()) return out;
    if (out.size() > limit) return std::nullopt;
    // Deflate data without the zlib header.
    Buf raw;
    if (inflate_into(in, limit, false, raw, -15) && !raw.empty()) return raw;
    if (!out.empty()) return out;
    return in.empty() ? std::optional<Buf>(Buf{}) : std::nullopt;
}

std::int64_t param_int(Obj params, std::string_view key, std::int64_t fallback) {
    const auto v = pdfobj::integer(pdfobj::key(params, key));
    return v ? *v : fallback;
}

// PNG and TIFF predictors.
std::optional<Buf> unpredict(Buf data, Obj params) {
    if (!params.isDictionary()) return data;
    const std::int64_t predictor = param_int(params, "Predictor", 1);
    if (predictor <= 1) return data;
    const std::int64_t colors = std::clamp<std::int64_t>(param_int(params, "Colors", 1), 1, 32);
    const std::int64_t bpc = param_int(params, "BitsPerComponent", 8);
    const std::int64_t columns = param_int(params, "Columns", 1);
    if ((bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16) || columns < 1 || columns > (1 << 24)) {
        return std::nullopt;
    }
    const std::size_t bpp = static_cast<std::size_t>(std::max<std::int64_t>(1, (colors * bpc + 7) / 8));
    // A row longer than the data is one partial row whichever its declared
    // length, so the row buffers never grow past the data.
    const std::size_t row = std::min(static_cast<std::size_t>((colors * bpc * columns + 7) / 8), data.size());
    if (predictor == 2) {
        if (bpc != 8) return data;  // only byte samples are differenced in practice
        for (std::size_t start = 0; start + row <= data.size(); start += row) {
            for (std::size_t i = bpp; i < row; ++i) data[start + i] = static_cast<std::uint8_t>(data[start + i] + data[start + i - bpp]);
        }
        return data;
    }
    // PNG: each row starts with its own filter byte.
    Buf out;
    out.reserve(data.size());
    Buf prev(row, 0), cur(row, 0);
    std::size_t pos = 0;
    while (pos < data.size()) {
        const std::uint8_t type = data[pos++];
        const std::size_t n = std::min(row, data.size() - pos);
        std::fill(cur.begin(), cur.end(), 0);
        std::memcpy(cur.data(), data.data() + pos, n);
        pos += n;
        for (std::size_t i = 0; i < row; ++i) {
            const int left = i >= bpp ? cur[i - bpp] : 0;
            const int up = prev[i];
            const int upleft = i >= bpp ? prev[i - bpp] : 0;
            int v = cur[i];
            switch (type) {
                case 1: v += left; break;
                case 2: v += up; break;
                case 3: v += (left + up) / 2; break;
                case 4: {
                    const int p = left + up - upleft;
                    const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upleft);
                    v += pa <= pb && pa <= pc ? left : pb <= pc ? up : upleft;
                    break;
                }
                default: break;
            }
            cur[i] = static_cast<std::uint8_t>(v);
        }
        out.insert(out.end(), cur.begin(), cur.begin() + static_cast<std::ptrdiff_t>(n));
        std::swap(prev, cur);
    }
    return out;
}

std::optional<Buf> lzw(std::span<const std::uint8_t> in, std::size_t limit, bool early) {
    Buf out;
    struct Entry {
        std::int32_t prefix;
        std::uint8_t last;
        std::uint32_t length;
    };
    std::vector<Entry> table;
    auto reset = [&] {
        table.clear();
        for (int i = 0; i < 256; ++i) table.push_back({-1, static_cast<std::uint8_t>(i), 1});
        table.push_back({-1, 0, 0});  // 256: clear
        table.push_back({-1, 0, 0});  // 257: end
    };
    reset();
    std::size_t bitpos = 0;
    int width = 9;
    std::int32_t previous = -1;
    Buf scratch;
    auto emit = [&](std::int32_t code) -> bool {
        scratch.clear();
        for (std::int32_t c = code; c >= 0; c = table[static_cast<std::size_t>(c)].prefix) {
            scratch.push_back(table[static_cast<std::size_t>(c)].last);
            if (scratch.size() > limit) return false;
        }
        if (out.size() + scratch.size() > limit) return false;
        out.insert(out.end(), scratch.rbegin(), scratch.rend());
        return true;
    };
    auto first_byte = [&](std::int32_t code) {
        std::int32_t c = code;
        while (table[static_cast<std::size_t>(c)].prefix >= 0) c = table[static_cast<std::size_t>(c)].prefix;
        return table[static_cast<std::size_t>(c)].last;
    };
    while (bitpos + static_cast<std::size_t>(width) <= in.size() * 8) {
        std::int32_t code = 0;
        for (int k = 0; k < width; ++k, ++bitpos) {
            code = code << 1 | ((in[bitpos / 8] >> (7 - bitpos % 8)) & 1);
        }
        if (code == 256) {
            reset();
            width = 9;
            previous = -1;
            continue;
        }
        if (code == 257) break;
        if (previous < 0) {
            if (code > 255) break;
            if (!emit(code)) return std::nullopt;
            previous = code;
            continue;
        }
        const auto size = static_cast<std::int32_t>(table.size());
        if (code < size) {
            if (!emit(code)) return std::nullopt;
            if (table.size() < 4096) {
                table.push_back({previous, first_byte(code), table[static_cast<std::size_t>(previous)].length + 1});
            }
        } else if (code == size && table.size() < 4096) {
            table.push_back({previous, first_byte(previous), table[static_cast<std::size_t>(previous)].length + 1});
            if (!emit(code)) return std::nullopt;
        } else {
            break;
        }
        previous = code;
        const std::size_t next = table.size() + (early ? 1 : 0);
        if (next >= 4096) width = 12;
        else if (next >= 2048) width = 12;
        else if (next >= 1024) width = 11;
        else if (next >= 512) width = 10;
        else width = 9;
    }
    return out;
}

Buf ascii_hex(std::span<const std::uint8_t> in) {
    Buf out;
    out.reserve(in.size() / 2);
    int high = -1;
    for (std::uint8_t c : in) {
        if (c == '>') break;
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0) out.push_back(static_cast<std::uint8_t>(high << 4));
    return out;
}

Buf ascii85(std::span<const std::uint8_t> in) {
    Buf out;
    out.reserve(in.size() * 4 / 5 + 4);
    std::uint32_t group = 0;
    int count = 0;
    std::size_t i = 0;
    if (in.size() >= 2 && in[0] == '<' && in[1] == '~') i = 2;
    for (; i < in.size(); ++i) {
        const std::uint8_t c = in[i];
        if (c == '~') break;
        if (c == 'z' && count == 0) {
            out.insert(out.end(), 4, 0);
            continue;
        }
        if (c < '!' || c > 'u') continue;
        group = group * 85 + (c - '!');
        if (++count == 5) {
            for (int k = 3; k >= 0; --k) out.push_back(static_cast<std::uint8_t>(group >> (8 * k)));
            group = 0;
            count = 0;
        }
    }
    if (count > 1) {
        for (int k = count; k < 5; ++k) group = group * 85 + 84;
        for (int k = 0; k < count - 1; ++k) out.push_back(static_cast<std::uint8_t>(group >> (24 - 8 * k)));
    }
    return out;
}

std::optional<Buf> run_length(std::span<const std::uint8_t> in, std::size_t limit) {
    Buf out;
    std::size_t i = 0;
    while (i < in.size()) {
        const std::uint8_t n = in[i++];
        if (n == 128) break;
        if (n < 128) {
            const std::size_t count = std::min<std::size_t>(n + 1u, in.size() - i);
            if (out.size() + count > limit) return std::nullopt;
            out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(i), in.begin() + static_cast<std::ptrdiff_t>(i + count));
            i += count;
        } else {
            if (i >= in.size()) break;
            const std::size_t count = 257u - n;
            if (out.size() + count > limit) return std::nullopt;
            out.insert(out.end(), count, in[i++]);
        }
    }
    return out;
}

}  // namespace

bool is_image_codec(Kind k) { return k == Kind::Dct || k == Kind::Jpx || k == Kind::Ccitt || k == Kind::Jbig2; }

Kind kind_of(std::string_view n) {
    if (n == "FlateDecode" || n == "Fl") return Kind::Flate;
    if (n == "LZWDecode" || n == "LZW") return Kind::Lzw;
    if (n == "ASCIIHexDecode" || n == "AHx") return Kind::AsciiHex;
    if (n == "ASCII85Decode" || n == "A85") return Kind::Ascii85;
    if (n == "RunLengthDecode" || n == "RL") return Kind::RunLength;
    if (n == "DCTDecode" || n == "DCT") return Kind::Dct;
    if (n == "JPXDecode") return Kind::Jpx;
    if (n == "CCITTFaxDecode" || n == "CCF") return Kind::Ccitt;
    if (n == "JBIG2Decode") return Kind::Jbig2;
    if (n == "Crypt") return Kind::Crypt;
    return Kind::Unknown;
}

std::vector<Filter> filters_of(Obj dict) {
    std::vector<Filter> out;
    Obj filter = pdfobj::key2(dict, "Filter", "F");
    Obj params = pdfobj::key2(dict, "DecodeParms", "DP");
    if (filter.isName()) {
        out.push_back({kind_of(*pdfobj::name(filter)), params.isArray() && params.getArrayNItems() > 0
                                                            ? params.getArrayItem(0)
                                                            : params});
    } else if (filter.isArray()) {
        const int n = std::min(filter.getArrayNItems(), 32);
        for (int i = 0; i < n; ++i) {
            const auto name = pdfobj::name(filter.getArrayItem(i));
            Obj p = params.isArray() && i < params.getArrayNItems() ? params.getArrayItem(i)
                    : params.isDictionary() && n == 1                ? params
                                                                     : Obj::newNull();
            out.push_back({name ? kind_of(*name) : Kind::Unknown, p});
        }
    }
    return out;
}

std::optional<Decoded> decode_bytes(std::span<const std::uint8_t> raw, const std::vector<Filter>& filters,
                                    std::size_t limit) {
    Decoded out;
    Buf current(raw.begin(), raw.end());
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const Filter& f = filters[i];
        if (is_image_codec(f.kind)) {
            out.codec = f;
            break;
        }
        std::optional<Buf> next;
        switch (f.kind) {
            case Kind::Flate: {
                next = inflate_lenient(current, limit);
                if (next) next = unpredict(std::move(*next), f.params);
                break;
            }
            case Kind::Lzw: {
                const bool early = param_int(f.params, "EarlyChange", 1) != 0;
                next = lzw(current, limit, early);
                if (next) next = unpredict(std::move(*next), f.params);
                break;
            }
            case Kind::AsciiHex: next = ascii_hex(current); break;
            case Kind::Ascii85: next = ascii85(current); break;
            case Kind::RunLength: next = run_length(current, limit); break;
            case Kind::Crypt: next = std::move(current); break;
            default: return std::nullopt;
        }
        if (!next || next->size() > limit) return std::nullopt;
        current = std::move(*next);
    }
    out.bytes = std::move(current);
    return out;
}

std::optional<std::vector<std::uint8_t>> raw_bytes(Obj stream) {
    try {
        if (!stream.isStream()) return std::nullopt;
        const auto buffer = stream.getRawStreamData();
        if (!buffer) return std::nullopt;
        const auto* p = buffer->getBuffer();
        return std::vector<std::uint8_t>(p, p + buffer->getSize());
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<Decoded> decode(Obj stream, std::size_t limit) {
    try {
        auto raw = raw_bytes(stream);
        if (!raw) return std::nullopt;
        return decode_bytes(*raw, filters_of(stream), limit);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::vector<std::uint8_t>> decode_data(Obj stream, std::size_t limit) {
    auto d = decode(stream, limit);
    if (!d || d->codec) return std::nullopt;
    return std::move(d->bytes);
}

std::optional<std::vector<std::uint8_t>> inflate(std::span<const std::uint8_t> in, std::size_t limit) {
    Buf out;
    if (!inflate_into(in, limit, true, out, 15)) return std::nullopt;
    return out;
}

}  // namespace tarnolite_pdf::filters
