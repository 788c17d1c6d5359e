// SipHash-1-3 with both keys zero, fed a piece at a time: content keys for
// caches and identities (rasters, fonts, images), where the same bytes must
// give the same key in every run and on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarnolite_base {

class SipHash13 {
public:
    // The 64-bit and 128-bit forms differ from the first round on, so the
    // width is chosen up front.
    enum class Width { Bits64, Bits128 };
    struct Digest128 {
        std::uint64_t lo = 0;
        std::uint64_t hi = 0;
    };

    explicit SipHash13(Width width = Width::Bits64);

    void write(std::span<const std::uint8_t> bytes);
    // Little-endian integers of 1, 2, 4 and 8 bytes.
    void write_u8(std::uint8_t v) { write_le(v, 1); }
    void write_u16(std::uint16_t v) { write_le(v, 2); }
    void write_u32(std::uint32_t v) { write_le(v, 4); }
    void write_u64(std::uint64_t v) { write_le(v, 8); }

    // Each finishes a copy, so the hasher itself can take more bytes after.
    std::uint64_t finish64() const;
    Digest128 finish128() const;

private:
    void write_le(std::uint64_t v, int n);
    void word(std::uint64_t m);
    void round();

    std::uint64_t m_v0, m_v1, m_v2, m_v3;
    std::uint64_t m_tail = 0;
    int m_tail_bytes = 0;
    std::uint64_t m_length = 0;
    Width m_width;
};

}  // namespace tarnolite_base
