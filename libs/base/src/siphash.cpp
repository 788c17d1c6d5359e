#include "tarnolite/base/siphash.hpp"

namespace tarnolite_base {

namespace {

std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

}  // namespace

SipHash13::SipHash13(Width width)
    : m_v0(0x736f6d6570736575ull),
      m_v1(0x646f72616e646f6dull ^ (width == Width::Bits128 ? 0xee : 0)),
      m_v2(0x6c7967656e657261ull),
      m_v3(0x7465646279746573ull),
      m_width(width) {}

void SipHash13::round() {
    m_v0 += m_v1;
    m_v1 = rotl(m_v1, 13);
    m_v1 ^= m_v0;
    m_v0 = rotl(m_v0, 32);
    m_v2 += m_v3;
    m_v3 = rotl(m_v3, 16);
    m_v3 ^= m_v2;
    m_v0 += m_v3;
    m_v3 = rotl(m_v3, 21);
    m_v3 ^= m_v0;
    m_v2 += m_v1;
    m_v1 = rotl(m_v1, 17);
    m_v1 ^= m_v2;
    m_v2 = rotl(m_v2, 32);
}

void SipHash13::word(std::uint64_t m) {
    m_v3 ^= m;
    round();
    m_v0 ^= m;
}

void SipHash13::write_le(std::uint64_t v, int n) {
    std::uint8_t bytes[8];
    for (int i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
    write(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(n)));
}

void SipHash13::write(std::span<const std::uint8_t> bytes) {
    m_length += bytes.size();
    std::size_t i = 0;
    while (i < bytes.size() && m_tail_bytes != 0) {
        m_tail |= std::uint64_t{bytes[i++]} << (8 * m_tail_bytes);
        if (++m_tail_bytes == 8) {
            word(m_tail);
            m_tail = 0;
            m_tail_bytes = 0;
        }
    }
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t m = 0;
        for (std::size_t k = 0; k < 8; ++k) m |= std::uint64_t{bytes[i + k]} << (8 * k);
        word(m);
    }
    for (; i < bytes.size(); ++i) m_tail |= std::uint64_t{bytes[i]} << (8 * m_tail_bytes++);
}

std::uint64_t SipHash13::finish64() const {
    SipHash13 s = *this;
    s.word((s.m_length & 0xff) << 56 | s.m_tail);
    s.m_v2 ^= s.m_width == Width::Bits128 ? 0xee : 0xff;
    s.round();
    s.round();
    s.round();
    return s.m_v0 ^ s.m_v1 ^ s.m_v2 ^ s.m_v3;
}

SipHash13::Digest128 SipHash13::finish128() const {
    SipHash13 s = *this;
    s.word((s.m_length & 0xff) << 56 | s.m_tail);
    s.m_v2 ^= 0xee;
    s.round();
    s.round();
    s.round();
    const std::uint64_t lo = s.m_v0 ^ s.m_v1 ^ s.m_v2 ^ s.m_v3;
    s.m_v1 ^= 0xdd;
    s.round();
    s.round();
    s.round();
    return {lo, s.m_v0 ^ s.m_v1 ^ s.m_v2 ^ s.m_v3};
}

}  // namespace tarnolite_base
