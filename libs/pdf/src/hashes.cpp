#include "hashes.hpp"

#include <cstring>

namespace tarnolite_pdf {

namespace {

std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct Sip {
    std::uint64_t v0 = 0x736f6d6570736575ull;
    std::uint64_t v1 = 0x646f72616e646f6dull ^ 0xee;
    std::uint64_t v2 = 0x6c7967656e657261ull;
    std::uint64_t v3 = 0x7465646279746573ull;
    std::uint64_t tail = 0;
    int ntail = 0;
    std::uint64_t length = 0;

    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
    void word(std::uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    }
    void write(std::span<const std::uint8_t> bytes) {
        length += bytes.size();
        std::size_t i = 0;
        while (i < bytes.size() && ntail != 0) {
            tail |= static_cast<std::uint64_t>(bytes[i++]) << (8 * ntail);
            if (++ntail == 8) {
                word(tail);
                tail = 0;
                ntail = 0;
            }
        }
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t m = 0;
            for (int k = 0; k < 8; ++k) m |= static_cast<std::uint64_t>(bytes[i + static_cast<std::size_t>(k)]) << (8 * k);
            word(m);
        }
        for (; i < bytes.size(); ++i) tail |= static_cast<std::uint64_t>(bytes[i]) << (8 * ntail++);
    }
    U128 finish() {
        const std::uint64_t b = (length & 0xff) << 56 | tail;
        word(b);
        v2 ^= 0xee;
        round();
        round();
        round();
        const std::uint64_t h1 = v0 ^ v1 ^ v2 ^ v3;
        v1 ^= 0xdd;
        round();
        round();
        round();
        const std::uint64_t h2 = v0 ^ v1 ^ v2 ^ v3;
        return {h1, h2};
    }
};

}  // namespace

U128 siphash13_128(std::span<const std::uint8_t> bytes) {
    Sip s;
    s.write(bytes);
    return s.finish();
}

U128 digest_with_length(std::span<const std::uint8_t> bytes) {
    Sip s;
    std::uint8_t len[8];
    const std::uint64_t n = bytes.size();
    for (int k = 0; k < 8; ++k) len[k] = static_cast<std::uint8_t>(n >> (8 * k));
    s.write(len);
    s.write(bytes);
    return s.finish();
}

U128 digest_with_length(std::string_view bytes) {
    return digest_with_length(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace tarnolite_pdf
