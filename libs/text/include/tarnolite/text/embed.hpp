// Writing embeddable font files: a face's tables, the OpenType file writer
// with its checksums, the character map of a subset, and the subset itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "tarnolite/text/sfnt.hpp"

namespace tarnolite_text::fontdb {
class FontFace;
}

namespace tarnolite_text::embed {

using Table = std::pair<sfnt::Tag, std::span<const std::byte>>;

// The face's tables in directory order, borrowed from its bytes; records
// whose range lies outside the data are left out.
std::vector<Table> tables(const sfnt::Face& face);

// At most this many tables go into one file.
inline constexpr std::size_t MAX_TABLES = 4095;

// One OpenType file of the tables (sorted by tag, the first of each tag kept)
// under the sfnt version, with table checksums and the head checksum
// adjustment; nothing for no table, too many, a head shorter than 12 bytes or
// offsets beyond 32 bits.
std::optional<std::vector<std::byte>> sfnt(std::uint32_t version, std::span<const Table> tables);

// The sum of big-endian 32-bit words, the last partial word zero-padded.
std::uint32_t checksum(std::span<const std::byte> bytes);

struct CharPair {
    std::uint32_t code = 0;
    std::uint16_t glyph = 0;
    bool operator==(const CharPair&) const = default;
};
// Codes start..=end mapped to glyph, glyph + 1, ...
struct Run {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint16_t glyph = 0;
    bool operator==(const Run&) const = default;
};
std::vector<Run> runs(std::span<const CharPair> pairs);

// A character map (version 0) of sorted pairs: a Windows BMP format 4
// subtable when at most MAX_FORMAT4_RUNS runs lie below U+FFFF, and a format
// 12 subtable when a code reaches U+FFFF or the format 4 one is left out.
inline constexpr std::size_t MAX_FORMAT4_RUNS = 8188;
std::vector<std::byte> build_cmap(std::span<const CharPair> pairs);

struct SubsetResult {
    std::vector<std::byte> data;
    bool cff = false;
};

// The face reduced to glyph 0 and the glyphs of `chars` (and, with
// `keep_all`, every glyph), instanced at the face's variations, with its own
// character map and OS/2 character range; nothing on failure.
std::optional<SubsetResult> subset(const fontdb::FontFace& face, const sfnt::Face& opened,
                                   std::span<const char32_t> chars, bool keep_all);

}  // namespace tarnolite_text::embed
