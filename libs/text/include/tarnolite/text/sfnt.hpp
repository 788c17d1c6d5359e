// Reading OpenType (sfnt) files in place: a bounds-checked big-endian byte
// cursor and one face's table directory.
//
// Font files are hostile input. Every read here checks its offset and length
// against the bytes it was given and answers "nothing" instead of reading
// past them; nothing allocates from a count that the data's own size has not
// bounded first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tarnolite_text::sfnt {

using Bytes = std::span<const std::byte>;

// A four-byte table or axis tag as a big-endian number ('head' = 0x68656164).
using Tag = std::uint32_t;
constexpr Tag tag(std::string_view four) {
    return (Tag(std::uint8_t(four[0])) << 24) | (Tag(std::uint8_t(four[1])) << 16) |
           (Tag(std::uint8_t(four[2])) << 8) | Tag(std::uint8_t(four[3]));
}

constexpr std::uint32_t VERSION_TRUETYPE = 0x00010000;
constexpr std::uint32_t VERSION_OTTO = tag("OTTO");
constexpr std::uint32_t VERSION_TRUE = tag("true");
constexpr std::uint32_t COLLECTION = tag("ttcf");
constexpr bool is_face_version(std::uint32_t v) {
    return v == VERSION_TRUETYPE || v == VERSION_OTTO || v == VERSION_TRUE;
}

// Unsigned big-endian reads at an offset; nothing when they would pass the end.
std::optional<std::uint8_t> u8(Bytes b, std::size_t at);
std::optional<std::uint16_t> u16(Bytes b, std::size_t at);
std::optional<std::int16_t> i16(Bytes b, std::size_t at);
std::optional<std::uint32_t> u32(Bytes b, std::size_t at);
std::optional<std::int32_t> i32(Bytes b, std::size_t at);
// The `len` bytes at `at`, or nothing when they do not all lie inside `b`.
std::optional<Bytes> slice(Bytes b, std::size_t at, std::size_t len);

// Sequential reads with one failure flag: after a read past the end every
// later read answers 0 and `ok()` is false.
class Cursor {
public:
    explicit Cursor(Bytes bytes, std::size_t at = 0) : m_bytes(bytes), m_at(at) {}
    std::uint8_t u8();
    std::uint16_t u16();
    std::int16_t i16();
    std::uint32_t u32();
    std::int32_t i32();
    void skip(std::size_t n);
    bool ok() const { return m_ok; }
    std::size_t offset() const { return m_at; }

private:
    bool need(std::size_t n);
    Bytes m_bytes;
    std::size_t m_at = 0;
    bool m_ok = true;
};

struct TableRecord {
    Tag tag = 0;
    std::uint32_t checksum = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// Number of faces the data holds: 1 for a single font, the collection's font
// count for a "ttcf" whose offset table fits, else 0.
std::uint32_t face_count(Bytes data);

// One face of a font file, opened over the file's bytes without copying.
class Face {
public:
    // Nothing when the data is not a font, the index lies past the collection,
    // or the face's table directory does not fit in the data.
    static std::optional<Face> open(Bytes data, std::uint32_t index);

    Bytes data() const { return m_data; }
    std::uint32_t version() const { return m_version; }
    const std::vector<TableRecord>& records() const { return m_records; }
    const TableRecord* record(Tag t) const;
    bool has(Tag t) const { return record(t) != nullptr; }
    // The table's bytes; nothing when absent or when its range lies outside
    // the data.
    std::optional<Bytes> table(Tag t) const;
    // The table's bytes, or an empty span.
    Bytes table_or_empty(Tag t) const;

private:
    Bytes m_data;
    std::uint32_t m_version = 0;
    std::vector<TableRecord> m_records;
};

}  // namespace tarnolite_text::sfnt
