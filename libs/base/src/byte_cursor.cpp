#include "tarnolite/base/byte_cursor.hpp"

#include <cstring>

namespace tarnolite_base {

bool ByteCursor::looking_at(std::string_view text) const noexcept {
    return has(text.size()) && std::memcmp(m_data.data() + m_pos, text.data(), text.size()) == 0;
}

ReadResult<void> ByteCursor::seek(std::uint64_t pos) {
    // The data ends before the place sought: it is cut short at its end.
    if (pos > m_data.size()) return std::unexpected(ReaderError(ReadErrorKind::Truncated, std::string(m_cut_short), m_origin + m_data.size()));
    m_pos = static_cast<std::size_t>(pos);
    return {};
}

ReadResult<void> ByteCursor::skip(std::uint64_t count) {
    if (!has(count)) return std::unexpected(cut_short());
    m_pos += static_cast<std::size_t>(count);
    return {};
}

ReadResult<ByteCursor> ByteCursor::at(std::uint64_t pos) const {
    ByteCursor copy = *this;
    if (auto moved = copy.seek(pos); !moved) return std::unexpected(std::move(moved).error());
    return copy;
}

std::uint64_t ByteCursor::read_uint(std::size_t width, ByteOrder order) noexcept {
    const std::uint8_t* p = m_data.data() + m_pos;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const std::size_t at = order == ByteOrder::Big ? i : width - 1 - i;
        value = (value << 8) | p[at];
    }
    m_pos += width;
    return value;
}

ReadResult<std::uint8_t> ByteCursor::u8() {
    if (!has(1)) return std::unexpected(cut_short());
    return m_data[m_pos++];
}

ReadResult<std::uint16_t> ByteCursor::u16(ByteOrder order) {
    if (!has(2)) return std::unexpected(cut_short());
    return static_cast<std::uint16_t>(read_uint(2, order));
}

ReadResult<std::uint32_t> ByteCursor::u32(ByteOrder order) {
    if (!has(4)) return std::unexpected(cut_short());
    return static_cast<std::uint32_t>(read_uint(4, order));
}

ReadResult<std::uint64_t> ByteCursor::u64(ByteOrder order) {
    if (!has(8)) return std::unexpected(cut_short());
    return read_uint(8, order);
}

ReadResult<ByteCursor::Bytes> ByteCursor::bytes(std::uint64_t count) {
    if (!has(count)) return std::unexpected(cut_short());
    const Bytes out = m_data.subspan(m_pos, static_cast<std::size_t>(count));
    m_pos += static_cast<std::size_t>(count);
    return out;
}

ReadResult<ByteCursor> ByteCursor::sub(std::uint64_t count) {
    const std::uint64_t start = offset();
    auto range = bytes(count);
    if (!range) return std::unexpected(std::move(range).error());
    return ByteCursor(*range, m_cut_short, start);
}

ReaderError ByteCursor::cut_short() const {
    return ReaderError(ReadErrorKind::Truncated, std::string(m_cut_short), offset());
}

ReaderError ByteCursor::fail(ReadErrorKind kind, std::string sentence) const {
    return ReaderError(kind, std::move(sentence), offset());
}

}  // namespace tarnolite_base
