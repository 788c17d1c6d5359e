// SipHash-1-3 keys must not change between runs or builds, and must not
// depend on how the bytes were split between calls.
#include "tarnolite/base/siphash.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tarnolite_base {
namespace {

std::vector<std::uint8_t> bytes(int n) {
    std::vector<std::uint8_t> v;
    for (int i = 0; i < n; ++i) v.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    return v;
}

TEST(SipHash13, KnownKeysWholeOrInPieces) {
    struct Row {
        int length;
        std::uint64_t key;
    };
    const Row rows[] = {{0, 0xd1fba762150c532cull}, {1, 0x44bc103b1f8540edull}, {7, 0xb41012aeee05c7d4ull},
                        {8, 0xd22d9341176d0728ull}, {9, 0x4ec42971d570753bull}, {17, 0xe11516de8399dc83ull},
                        {63, 0x5c34c6b66e3070ffull}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        const auto v = bytes(row.length);
        SipHash13 whole;
        whole.write(v);
        EXPECT_EQ(whole.finish64(), row.key);
        SipHash13 one_by_one;
        for (std::uint8_t b : v) one_by_one.write_u8(b);
        EXPECT_EQ(one_by_one.finish64(), row.key);
        // Finishing leaves the hasher as it was.
        EXPECT_EQ(one_by_one.finish64(), row.key);
    }
}

TEST(SipHash13, IntegersAreLittleEndian) {
    SipHash13 a;
    a.write_u32(0x04030201u);
    a.write_u16(0x0605);
    SipHash13 b;
    const std::uint8_t raw[] = {1, 2, 3, 4, 5, 6};
    b.write(raw);
    EXPECT_EQ(a.finish64(), b.finish64());
}

}  // namespace
}  // namespace tarnolite_base
