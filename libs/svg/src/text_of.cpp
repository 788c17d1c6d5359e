#include "tarnolite/svg/text_of.hpp"

#include <cstring>

#include <fmt/format.h>
#include <zlib.h>

#include "tarnolite/base/text.hpp"

namespace tarnolite_svg {

namespace {

constexpr std::string_view NOT_TEXT = "SVG is not UTF-8, UTF-16 or ISO 8859-1";

SvgError encoding_error() { return SvgError(SvgErrorKind::Encoding, std::string(NOT_TEXT)); }

SvgResult<Decoded> from_utf16(std::span<const std::uint8_t> units, bool little) {
    if (units.size() % 2 != 0) return std::unexpected(encoding_error());
    std::string out;
    out.reserve(units.size() + units.size() / 2);
    auto unit = [&](std::size_t i) -> std::uint32_t {
        return little ? static_cast<std::uint32_t>(units[i] | units[i + 1] << 8)
                      : static_cast<std::uint32_t>(units[i] << 8 | units[i + 1]);
    };
    for (std::size_t i = 0; i < units.size(); i += 2) {
        const std::uint32_t u = unit(i);
        if (u >= 0xDC00 && u <= 0xDFFF) return std::unexpected(encoding_error());
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 2 >= units.size()) return std::unexpected(encoding_error());
            const std::uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::unexpected(encoding_error());
            tarnolite_base::text::append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
            continue;
        }
        tarnolite_base::text::append_utf8(out, u);
    }
    return Decoded(std::move(out));
}

bool latin1_name(std::string_view v) {
    return v == "l1" || v == "latin1" || v == "latin-1" || v == "iso8859-1" || v == "iso-8859-1" ||
           v == "iso_8859-1";
}

bool ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The encoding an XML declaration at the start of the bytes names, lower
// case; empty when there is none.
std::string declared_encoding(std::span<const std::uint8_t> bytes) {
    const std::size_t limit = std::min<std::size_t>(bytes.size(), 200);
    std::size_t end = limit;
    for (std::size_t i = 5; i < limit; ++i) {
        if (bytes[i] == '>') {
            end = i;
            break;
        }
    }
    // Decoded with invalid sequences replaced: only ASCII matters below, so
    // any byte above 7F stands for a replacement character.
    std::string decl;
    for (std::size_t i = 5; i < end; ++i) {
        const char c = static_cast<char>(bytes[i]);
        decl.push_back(bytes[i] < 0x80 ? static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) : '\x7f');
    }
    const std::size_t at = decl.find("encoding");
    if (at == std::string::npos) return {};
    std::size_t i = at + 8;
    while (i < decl.size() && ascii_space(decl[i])) ++i;
    while (i < decl.size() && decl[i] == '=') ++i;
    while (i < decl.size() && ascii_space(decl[i])) ++i;
    while (i < decl.size() && (decl[i] == '"' || decl[i] == '\'')) ++i;
    const std::size_t value = i;
    while (i < decl.size() && decl[i] != ' ' && decl[i] != '"' && decl[i] != '\'' && decl[i] != '?') ++i;
    return decl.substr(value, i - value);
}

// Validates and returns the UTF-8 text from `offset`, moving it into
// `bytes`' own storage when that is a string we own.
SvgResult<SvgText> utf8_owned(std::string&& bytes, std::size_t offset) {
    if (offset > 0) bytes.erase(0, offset);
    if (!valid_utf8(bytes)) return std::unexpected(encoding_error());
    return SvgText(std::move(bytes));
}

}  // namespace

bool valid_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t min;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            min = 0x80;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            min = 0x800;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            min = 0x10000;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

bool is_svgz(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

SvgResult<Decoded> decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return Decoded(Utf8From{0});
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return Decoded(Utf8From{3});
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) return from_utf16(bytes.subspan(2), true);
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) return from_utf16(bytes.subspan(2), false);
    if (bytes.size() >= 5 && std::memcmp(bytes.data(), "<?xml", 5) == 0) {
        if (latin1_name(declared_encoding(bytes))) {
            std::string out;
            out.reserve(bytes.size() + bytes.size() / 8);
            for (const std::uint8_t b : bytes) {
                if (b < 0x80) {
                    out.push_back(static_cast<char>(b));
                } else {
                    out.push_back(static_cast<char>(0xC0 | (b >> 6)));
                    out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
                }
            }
            return Decoded(std::move(out));
        }
    }
    return Decoded(Utf8From{0});
}

namespace {

// The first gzip member, inflated into at most `limit` + 1 bytes.
SvgResult<std::string> gunzip(std::span<const std::uint8_t> bytes, std::uint64_t limit) {
    z_stream z{};
    // 16 + MAX_WBITS: a gzip header and trailer.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        return std::unexpected(SvgError(SvgErrorKind::Encoding, "not a valid SVGZ file: the decompressor could not start"));
    }
    std::string out;
    const std::uint64_t cap = limit + 1;
    out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(cap, std::max<std::size_t>(bytes.size() * 4, 4096))));
    std::size_t produced = 0;
    std::size_t consumed = 0;
    int rc = Z_OK;
    for (;;) {
        if (produced == out.size()) {
            if (out.size() >= cap) break;
            out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(cap, out.size() * 2)));
        }
        const std::size_t in_chunk = std::min<std::size_t>(bytes.size() - consumed, 1u << 30);
        const std::size_t out_chunk = std::min<std::size_t>(out.size() - produced, 1u << 30);
        z.next_in = const_cast<Bytef*>(bytes.data() + consumed);
        z.avail_in = static_cast<uInt>(in_chunk);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        z.avail_out = static_cast<uInt>(out_chunk);
        rc = inflate(&z, Z_NO_FLUSH);
        consumed += in_chunk - z.avail_in;
        produced += out_chunk - z.avail_out;
        if (rc == Z_STREAM_END) break;
        if (rc == Z_BUF_ERROR && z.avail_in == 0 && consumed == bytes.size()) {
            rc = Z_DATA_ERROR;
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    }
    const std::string zmsg = z.msg != nullptr ? z.msg : "";
    inflateEnd(&z);
    if (produced > limit) {
        return std::unexpected(SvgError(SvgErrorKind::TooLarge,
                                        fmt::format("the SVGZ file unpacks to more than {} MB", limit / (1024 * 1024))));
    }
    if (rc != Z_STREAM_END) {
        std::string why = !zmsg.empty() ? zmsg : rc == Z_DATA_ERROR ? "the data is cut short" : "the data is damaged";
        if (rc == Z_DATA_ERROR && zmsg.empty()) why = "the data is cut short";
        return std::unexpected(SvgError(SvgErrorKind::Encoding, "not a valid SVGZ file: " + why,
                                        static_cast<std::uint64_t>(consumed)));
    }
    out.resize(produced);
    return out;
}

}  // namespace

SvgResult<SvgText> text_of(std::span<const std::uint8_t> bytes, std::uint64_t max_unpacked) {
    if (is_svgz(bytes)) {
        auto unpacked = gunzip(bytes, max_unpacked);
        if (!unpacked) return std::unexpected(std::move(unpacked).error());
        std::string data = std::move(*unpacked);
        const auto* raw = reinterpret_cast<const std::uint8_t*>(data.data());
        auto decoded = decode({raw, data.size()});
        if (!decoded) return std::unexpected(std::move(decoded).error());
        if (auto* from = std::get_if<Utf8From>(&*decoded)) return utf8_owned(std::move(data), from->offset);
        return SvgText(std::move(std::get<std::string>(*decoded)));
    }
    auto decoded = decode(bytes);
    if (!decoded) return std::unexpected(std::move(decoded).error());
    if (auto* from = std::get_if<Utf8From>(&*decoded)) {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + from->offset,
                                    bytes.size() - from->offset);
        if (!valid_utf8(text)) return std::unexpected(encoding_error());
        if (from->offset == 0) return SvgText(text);
        return SvgText(std::string(text));
    }
    return SvgText(std::move(std::get<std::string>(*decoded)));
}

}  // namespace tarnolite_svg
