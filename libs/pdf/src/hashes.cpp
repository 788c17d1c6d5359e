#include "hashes.hpp"

#include "tarnolite/base/siphash.hpp"

namespace tarnolite_pdf {

namespace {

U128 finish(const tarnolite_base::SipHash13& s) {
    const auto d = s.finish128();
    return {d.lo, d.hi};
}

}  // namespace

U128 siphash13_128(std::span<const std::uint8_t> bytes) {
    tarnolite_base::SipHash13 s(tarnolite_base::SipHash13::Width::Bits128);
    s.write(bytes);
    return finish(s);
}

U128 digest_with_length(std::span<const std::uint8_t> bytes) {
    tarnolite_base::SipHash13 s(tarnolite_base::SipHash13::Width::Bits128);
    s.write_u64(bytes.size());
    s.write(bytes);
    return finish(s);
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
