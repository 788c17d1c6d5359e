#include "tarnolite/format/base64.hpp"

#include <array>

namespace tarnolite_format {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0-63 for the alphabet, 64 for '=', 0xFE for white space, 0xFF otherwise.
constexpr std::array<std::uint8_t, 256> decode_table() {
    std::array<std::uint8_t, 256> t{};
    for (auto& v : t) v = 0xFF;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::uint8_t>(i);
    t['='] = 64;
    for (unsigned char c : {'\t', '\n', '\f', '\r', ' '}) t[c] = 0xFE;
    return t;
}

constexpr auto DECODE = decode_table();

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(ALPHABET[v >> 18]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(ALPHABET[(v >> 6) & 63]);
        out.push_back(ALPHABET[v & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
        out.push_back(ALPHABET[v >> 18]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(rest == 2 ? ALPHABET[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int filled = 0, pads = 0;
    for (const char ch : text) {
        const std::uint8_t v = DECODE[static_cast<unsigned char>(ch)];
        if (v == 0xFE) continue;
        if (v == 0xFF) return std::nullopt;
        if (v == 64) ++pads;
        group = (group << 6) | (v == 64 ? 0u : v);
        if (++filled == 4) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            if (pads == 0) {
                out.push_back(static_cast<std::uint8_t>(group >> 8));
                out.push_back(static_cast<std::uint8_t>(group));
            } else if (pads == 1) {
                out.push_back(static_cast<std::uint8_t>(group >> 8));
            }
            group = 0;
            filled = pads = 0;
        }
    }
    if (filled != 0) return std::nullopt;
    return out;
}

}  // namespace tarnolite_format
