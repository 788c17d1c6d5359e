#include "tarnolite/svg/encoding.hpp"

#include <fmt/format.h>
#include <zlib.h>

#include "tarnolite/format/base64.hpp"
#include "tarnolite/svg/export.hpp"
#include "text_util.hpp"

namespace tarnolite_svg {

std::vector<std::uint8_t> encode_str(Encoding encoding, std::string_view text) {
    std::vector<std::uint8_t> out;
    switch (encoding) {
        case Encoding::Utf8: out.assign(text.begin(), text.end()); break;
        case Encoding::Utf16: {
            out.reserve(2 + text.size() * 2);
            out.push_back(0xFE);
            out.push_back(0xFF);
            auto unit = [&](std::uint32_t u) {
                out.push_back(static_cast<std::uint8_t>(u >> 8));
                out.push_back(static_cast<std::uint8_t>(u & 0xFF));
            };
            for (std::size_t at = 0; at < text.size();) {
                const auto d = util::decode_at(text, at);
                at += d.len;
                if (d.cp >= 0x10000) {
                    const std::uint32_t v = d.cp - 0x10000;
                    unit(0xD800 + (v >> 10));
                    unit(0xDC00 + (v & 0x3FF));
                } else {
                    unit(d.cp);
                }
            }
            break;
        }
        case Encoding::Latin1: {
            out.reserve(text.size());
            for (std::size_t at = 0; at < text.size();) {
                const auto d = util::decode_at(text, at);
                at += d.len;
                out.push_back(d.cp <= 0xFF ? static_cast<std::uint8_t>(d.cp) : std::uint8_t{'?'});
            }
            break;
        }
    }
    return out;
}

std::vector<std::uint8_t> Output::take_bytes() {
    std::vector<std::uint8_t> bytes = encoding == Encoding::Utf8
                                          ? std::vector<std::uint8_t>(text.begin(), text.end())
                                          : encode_str(encoding, text);
    text.clear();
    text.shrink_to_fit();
    return bytes;
}

std::vector<std::uint8_t> compress_bytes(std::span<const std::uint8_t> bytes) {
    z_stream zs{};
    // 15 + 16: a gzip wrapper around the deflate stream.
    if (deflateInit2(&zs, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    gz_header header{};
    header.os = 255;  // zlib writes 3 (Unix) unless told otherwise
    if (deflateSetHeader(&zs, &header) != Z_OK) {
        deflateEnd(&zs);
        return {};
    }
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size() / 4 + 64);
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = 0;
    std::size_t fed = 0;
    int rc = Z_OK;
    std::array<std::uint8_t, 16384> chunk;
    do {
        if (zs.avail_in == 0 && fed < bytes.size()) {
            const std::size_t n = std::min<std::size_t>(bytes.size() - fed, 1u << 30);
            zs.next_in = const_cast<Bytef*>(bytes.data() + fed);
            zs.avail_in = static_cast<uInt>(n);
            fed += n;
        }
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(chunk.size());
        rc = deflate(&zs, fed == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR) {
            deflateEnd(&zs);
            return {};
        }
        out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - zs.avail_out));
    } while (rc != Z_STREAM_END);
    deflateEnd(&zs);
    return out;
}

std::string base64_encode(std::span<const std::uint8_t> bytes) { return tarnolite_format::base64_encode(bytes); }

}  // namespace tarnolite_svg

namespace tarnolite_svg::exporter {

void latin1_refs(std::string& text) {
    // Only a lead byte of C4 or above starts a character past U+00FF.
    bool needed = false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0xC4) {
            needed = true;
            break;
        }
    }
    if (!needed) return;
    std::string out;
    out.reserve(text.size() + 64);
    for (std::size_t at = 0; at < text.size();) {
        const auto d = util::decode_at(text, at);
        if (d.cp > 0xFF) {
            fmt::format_to(std::back_inserter(out), "&#x{:X};", d.cp);
        } else {
            out.append(text, at, d.len);
        }
        at += d.len;
    }
    text = std::move(out);
}

}  // namespace tarnolite_svg::exporter
