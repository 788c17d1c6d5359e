// The gzip layer of native files: one member, deflate inside.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarnolite_format::gzip {

inline bool is_gzip(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

struct Inflated {
    std::vector<std::uint8_t> bytes;
    // The decoder's complaint, when the stream is damaged, truncated or fails
    // its checksum; `bytes` then holds what came out before.
    std::optional<std::string> error;
};

// Decodes the first gzip member, stopping once `stop_after` bytes came out
// (the rest of the stream is then not looked at).
Inflated gunzip(std::span<const std::uint8_t> member, std::uint64_t stop_after);

// One gzip member with the fixed header 1F 8B 08 00 00000000 00 FF (no name,
// time 0, operating system 255), deflate at `level`, CRC-32 and length.
std::expected<std::vector<std::uint8_t>, std::string> gzip_member(std::span<const std::uint8_t> body, int level);

}  // namespace tarnolite_format::gzip
