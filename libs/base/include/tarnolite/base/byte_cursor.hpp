// A bounds-checked cursor for hand-written readers of binary formats.
//
// Every read checks that the bytes are there before touching them; a read
// past the end moves nothing and answers a ReaderError of kind Truncated, at
// the cursor's offset, with the sentence the cursor was made with (the
// format's own "cut short" wording). So a reader never reads past its buffer,
// and a header, a length or a table entry that runs off the end becomes the
// user's sentence without a check written by hand:
//
//   ByteCursor in(bytes, "the PSD file is cut short");
//   TARNOLITE_TRY(in.skip(4));
//   const std::uint16_t version = TARNOLITE_TRY(in.be16());
//   ByteCursor resources = TARNOLITE_TRY(in.sub(TARNOLITE_TRY(in.be32())));
//
// Offsets: `pos()` counts from the start of this cursor's bytes, `offset()`
// from the start of the reader's whole input. A cursor made by `sub` keeps
// the offsets of the input it came from, so errors deep inside a section
// still name the file's byte.
//
// Reads come in both byte orders (`be32`, `le32`, or `u32(order)` for formats
// that choose at run time, like TIFF). `at(pos)` gives a copy placed
// elsewhere, for formats that point to their structures by offset.
//
// The cursor is for structure: headers, lengths, tables, markers. A pixel
// loop checks its row's extent once and then indexes the span itself.
//
// The "cut short" sentence is held as a view: pass a literal or a constant
// that outlives the cursor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tarnolite/base/reader_error.hpp"

namespace tarnolite_base {

enum class ByteOrder : std::uint8_t { Big, Little };

class ByteCursor {
public:
    using Bytes = std::span<const std::uint8_t>;

    // `cut_short` is what a read past the end answers; `origin` is the offset
    // of `data` within the reader's whole input.
    ByteCursor(Bytes data, std::string_view cut_short, std::uint64_t origin = 0) noexcept
        : m_data(data), m_cut_short(cut_short), m_origin(origin) {}

    // ---- where the cursor stands

    std::size_t pos() const noexcept { return m_pos; }
    std::uint64_t offset() const noexcept { return m_origin + m_pos; }
    std::size_t size() const noexcept { return m_data.size(); }
    std::size_t remaining() const noexcept { return m_data.size() - m_pos; }
    bool at_end() const noexcept { return m_pos == m_data.size(); }
    // Whether `count` more bytes are there.
    bool has(std::uint64_t count) const noexcept { return count <= remaining(); }
    Bytes data() const noexcept { return m_data; }
    // The bytes from the cursor to the end.
    Bytes rest() const noexcept { return m_data.subspan(m_pos); }
    // Whether the next bytes are `text`; the cursor does not move.
    bool looking_at(std::string_view text) const noexcept;

    // ---- moving

    // To `pos` (at most the size: standing at the end is allowed). Past the
    // end, the error's offset is the end of the data.
    [[nodiscard]] ReadResult<void> seek(std::uint64_t pos);
    [[nodiscard]] ReadResult<void> skip(std::uint64_t count);
    // A copy standing at `pos`; this cursor does not move.
    [[nodiscard]] ReadResult<ByteCursor> at(std::uint64_t pos) const;

    // ---- reading (each moves past what it read)

    [[nodiscard]] ReadResult<std::uint8_t> u8();
    [[nodiscard]] ReadResult<std::uint16_t> u16(ByteOrder order);
    [[nodiscard]] ReadResult<std::uint32_t> u32(ByteOrder order);
    [[nodiscard]] ReadResult<std::uint64_t> u64(ByteOrder order);
    [[nodiscard]] ReadResult<std::uint16_t> be16() { return u16(ByteOrder::Big); }
    [[nodiscard]] ReadResult<std::uint32_t> be32() { return u32(ByteOrder::Big); }
    [[nodiscard]] ReadResult<std::uint64_t> be64() { return u64(ByteOrder::Big); }
    [[nodiscard]] ReadResult<std::uint16_t> le16() { return u16(ByteOrder::Little); }
    [[nodiscard]] ReadResult<std::uint32_t> le32() { return u32(ByteOrder::Little); }
    [[nodiscard]] ReadResult<std::uint64_t> le64() { return u64(ByteOrder::Little); }
    // The next `count` bytes.
    [[nodiscard]] ReadResult<Bytes> bytes(std::uint64_t count);
    // The next `count` bytes as a cursor of their own, with the same
    // sentence and the offsets of this cursor's input.
    [[nodiscard]] ReadResult<ByteCursor> sub(std::uint64_t count);

    // ---- errors at the cursor

    // Truncated, with the cursor's sentence, at its offset.
    ReaderError cut_short() const;
    // Any other failure, at the cursor's offset.
    ReaderError fail(ReadErrorKind kind, std::string sentence) const;

private:
    std::uint64_t read_uint(std::size_t width, ByteOrder order) noexcept;

    Bytes m_data;
    std::string_view m_cut_short;
    std::uint64_t m_origin = 0;
    std::size_t m_pos = 0;
};

}  // namespace tarnolite_base
