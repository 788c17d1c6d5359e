#include "tarnolite/text/sfnt.hpp"

#include <algorithm>

namespace tarnolite_text::sfnt {

namespace {
inline std::uint8_t at8(Bytes b, std::size_t i) { return std::to_integer<std::uint8_t>(b[i]); }
}  // namespace

std::optional<std::uint8_t> u8(Bytes b, std::size_t at) {
    if (at >= b.size()) return std::nullopt;
    return at8(b, at);
}
std::optional<std::uint16_t> u16(Bytes b, std::size_t at) {
    if (at > b.size() || b.size() - at < 2) return std::nullopt;
    return std::uint16_t((at8(b, at) << 8) | at8(b, at + 1));
}
std::optional<std::int16_t> i16(Bytes b, std::size_t at) {
    auto v = u16(b, at);
    if (!v) return std::nullopt;
    return std::int16_t(*v);
}
std::optional<std::uint32_t> u32(Bytes b, std::size_t at) {
    if (at > b.size() || b.size() - at < 4) return std::nullopt;
    return (std::uint32_t(at8(b, at)) << 24) | (std::uint32_t(at8(b, at + 1)) << 16) |
           (std::uint32_t(at8(b, at + 2)) << 8) | std::uint32_t(at8(b, at + 3));
}
std::optional<std::int32_t> i32(Bytes b, std::size_t at) {
    auto v = u32(b, at);
    if (!v) return std::nullopt;
    return std::int32_t(*v);
}
std::optional<Bytes> slice(Bytes b, std::size_t at, std::size_t len) {
    if (at > b.size() || b.size() - at < len) return std::nullopt;
    return b.subspan(at, len);
}

bool Cursor::need(std::size_t n) {
    if (!m_ok || m_at > m_bytes.size() || m_bytes.size() - m_at < n) {
        m_ok = false;
        return false;
    }
    return true;
}
std::uint8_t Cursor::u8() {
    if (!need(1)) return 0;
    return at8(m_bytes, m_at++);
}
std::uint16_t Cursor::u16() {
    if (!need(2)) return 0;
    auto v = *sfnt::u16(m_bytes, m_at);
    m_at += 2;
    return v;
}
std::int16_t Cursor::i16() { return std::int16_t(u16()); }
std::uint32_t Cursor::u32() {
    if (!need(4)) return 0;
    auto v = *sfnt::u32(m_bytes, m_at);
    m_at += 4;
    return v;
}
std::int32_t Cursor::i32() { return std::int32_t(u32()); }
void Cursor::skip(std::size_t n) {
    if (need(n)) m_at += n;
}

std::uint32_t face_count(Bytes data) {
    auto version = u32(data, 0);
    if (!version || data.size() < 12) return 0;
    if (is_face_version(*version)) return 1;
    if (*version != COLLECTION) return 0;
    std::uint32_t count = *u32(data, 8);
    // The offset table must fit in the data.
    if (std::uint64_t(count) * 4 > data.size() - 12) return 0;
    return count;
}

std::optional<Face> Face::open(Bytes data, std::uint32_t index) {
    if (data.size() < 12) return std::nullopt;
    std::uint32_t version = *u32(data, 0);
    std::size_t dir = 0;
    if (version == COLLECTION) {
        if (index >= face_count(data)) return std::nullopt;
        auto offset = u32(data, 12 + std::size_t(index) * 4);
        if (!offset) return std::nullopt;
        dir = *offset;
    } else if (!is_face_version(version) || index != 0) {
        return std::nullopt;
    }
    auto face_version = u32(data, dir);
    auto num_tables = u16(data, dir + 4);
    if (!face_version || !num_tables || !is_face_version(*face_version)) return std::nullopt;
    // The whole directory must fit before anything is allocated for it.
    if (!slice(data, dir + 12, std::size_t(*num_tables) * 16)) return std::nullopt;
    Face face;
    face.m_data = data;
    face.m_version = *face_version;
    face.m_records.reserve(*num_tables);
    Cursor c(data, dir + 12);
    for (std::uint16_t i = 0; i < *num_tables; ++i) {
        TableRecord r;
        r.tag = c.u32();
        r.checksum = c.u32();
        r.offset = c.u32();
        r.length = c.u32();
        face.m_records.push_back(r);
    }
    return face;
}

const TableRecord* Face::record(Tag t) const {
    auto it = std::find_if(m_records.begin(), m_records.end(), [t](const TableRecord& r) { return r.tag == t; });
    return it == m_records.end() ? nullptr : &*it;
}

std::optional<Bytes> Face::table(Tag t) const {
    const TableRecord* r = record(t);
    if (!r) return std::nullopt;
    return slice(m_data, r->offset, r->length);
}

Bytes Face::table_or_empty(Tag t) const { return table(t).value_or(Bytes{}); }

}  // namespace tarnolite_text::sfnt
