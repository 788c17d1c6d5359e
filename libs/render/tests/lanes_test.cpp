// The vector kernels against their plain form, byte for byte, on seeded
// random inputs and on the edge values that matter (coverage 0 and 255,
// alpha 0 and 255, sums beyond ±1, NaN).
#include "raster/lanes.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace lanes = tarnolite_render::raster::detail::lanes;

#if defined(__SSE2__)

struct Inputs {
    explicit Inputs(std::uint32_t seed) : rng(seed) {}
    std::mt19937 rng;
    std::uint32_t word() {
        // Bytes drawn mostly from the edges of their range.
        std::uint32_t w = 0;
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t pick = rng() % 4;
            const std::uint32_t b = pick == 0 ? 0 : pick == 1 ? 255 : rng() % 256;
            w |= b << (8 * c);
        }
        return w;
    }
    float cell() {
        switch (rng() % 8) {
            case 0: return 0.0f;
            case 1: return std::numeric_limits<float>::quiet_NaN();
            case 2: return float(int(rng() % 5) - 2);
            default: return std::uniform_real_distribution<float>(-1.5f, 1.5f)(rng);
        }
    }
};

TEST(Lanes, VectorKernelsGiveThePortableBytes) {
    constexpr std::uint32_t SEED = 20261217;
    SCOPED_TRACE("seed " + std::to_string(SEED));
    Inputs in(SEED);
    for (int round = 0; round < 20000; ++round) {
        SCOPED_TRACE(round);
        // Compositing four pixels, partly and fully covered.
        std::uint32_t a[4], b[4];
        for (auto& w : a) w = in.word();
        std::memcpy(b, a, sizeof a);
        const std::uint32_t src = in.word(), m4 = in.word();
        lanes::sse2::over4(a, m4, src);
        lanes::portable::over4(b, m4, src);
        ASSERT_EQ(0, std::memcmp(a, b, sizeof a));
        lanes::sse2::over4_full(a, src);
        lanes::portable::over4_full(b, src);
        ASSERT_EQ(0, std::memcmp(a, b, sizeof a));

        // Running sums of cells to coverage bytes.
        std::array<float, 8> cells_a, cells_b;
        for (auto& c : cells_a) c = in.cell();
        cells_b = cells_a;
        const float carried = in.cell();
        std::uint8_t out_a[8], out_b[8];
        const float acc_a = lanes::sse2::sum_block(cells_a.data(), out_a, carried);
        const float acc_b = lanes::portable::sum_block(cells_b.data(), out_b, carried);
        ASSERT_EQ(0, std::memcmp(out_a, out_b, 8));
        ASSERT_EQ(0, std::memcmp(&acc_a, &acc_b, sizeof acc_a));
        ASSERT_EQ(cells_a, (std::array<float, 8>{})) << "cells are cleared";
        ASSERT_EQ(lanes::sse2::coverage_byte(carried), lanes::portable::coverage_byte(carried));

        // Hidden groups.
        std::uint32_t values[4];
        for (auto& v : values) v = in.rng() % 64;
        const std::uint32_t position = in.rng() % 64;
        const auto first = static_cast<std::int32_t>(in.rng() % 64);
        const auto last = static_cast<std::int32_t>(in.rng() % 96);
        ASSERT_EQ(lanes::sse2::hidden_groups(values, position, first, last),
                  lanes::portable::hidden_groups(values, position, first, last));
        ASSERT_EQ(lanes::sse2::all_above(values, position), lanes::portable::all_above(values, position));
    }
}

TEST(Lanes, RgbaOrderSwapsRedAndBlueOnly) {
    for (std::int32_t count : {0, 1, 3, 4, 7, 9}) {
        SCOPED_TRACE(count);
        std::vector<std::uint8_t> a(std::size_t(count) * 4);
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::uint8_t>(i * 37 + 5);
        auto b = a;
        const auto original = a;
        lanes::sse2::to_rgba(a.data(), count);
        lanes::portable::to_rgba(b.data(), count);
        EXPECT_EQ(a, b);
        for (std::size_t p = 0; p + 4 <= a.size(); p += 4) {
            EXPECT_EQ(a[p], original[p + 2]);
            EXPECT_EQ(a[p + 1], original[p + 1]);
            EXPECT_EQ(a[p + 2], original[p]);
            EXPECT_EQ(a[p + 3], original[p + 3]);
        }
    }
}

#endif

}  // namespace
