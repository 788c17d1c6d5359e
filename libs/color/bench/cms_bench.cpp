// Separating a 4000 x 4000 RGB image into CMYK: through an ICC CMYK profile
// with our IccProfile (8-bit bulk and single-precision transforms), against
// the lcms2 command-line tool `tificc` on the same TIFF in the same run; the
// generic model's separation of the same image through a CmykLut-style
// 17-point table; and the one-time cost of the generic CMYK profile.
//
// The ICC profile is taken from TARNOLITE_BENCH_CMYK_ICC, else scribus-data's
// ISO Coated v2, else our own generic CMYK profile bytes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <algorithm>
#include <string>
#include <vector>

#include "tarnolite/color/cms/cms.hpp"
#include "tarnolite/color/cms/generic.hpp"
#include "tarnolite/color/cms/icc.hpp"
#include "tarnolite/color/cms/profiles.hpp"

namespace {

namespace cms = tarnolite_color::cms;
constexpr std::size_t SIDE = 4000;
constexpr std::size_t PIXELS = SIDE * SIDE;

// A photo-like image: smooth gradients with seeded noise, every byte value used.
const std::vector<std::uint8_t>& image() {
    static const std::vector<std::uint8_t> pixels = [] {
        std::vector<std::uint8_t> p(PIXELS * 3);
        std::mt19937 rng(2026);
        std::uniform_int_distribution<int> noise(-12, 12);
        for (std::size_t y = 0; y < SIDE; ++y) {
            for (std::size_t x = 0; x < SIDE; ++x) {
                const std::size_t i = (y * SIDE + x) * 3;
                const int r = static_cast<int>(x * 255 / SIDE) + noise(rng);
                const int g = static_cast<int>(y * 255 / SIDE) + noise(rng);
                const int b = static_cast<int>((x + y) * 255 / (2 * SIDE)) + noise(rng);
                p[i] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
                p[i + 1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
                p[i + 2] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
            }
        }
        return p;
    }();
    return pixels;
}

std::string profile_path() {
    if (const char* env = std::getenv("TARNOLITE_BENCH_CMYK_ICC")) return env;
    for (const char* p : {"/usr/share/scribus/profiles/ISOcoated_v2_300_bas.icc",
                          "/usr/share/scribus/profiles/ISOcoated_v2_300_bas.ICC"}) {
        if (std::filesystem::exists(p)) return p;
    }
    const auto path = std::filesystem::temp_directory_path() / "tarnolite-bench-generic-cmyk.icc";
    const auto bytes = cms::icc_bytes(cms::GENERIC_CMYK_PROFILE_NAME);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>((*bytes)->data()),
                                                static_cast<std::streamsize>((*bytes)->size()));
    return path.string();
}

std::shared_ptr<cms::icc::IccProfile> profile() {
    static const std::shared_ptr<cms::icc::IccProfile> p = [] {
        std::ifstream in(profile_path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto parsed = cms::icc::IccProfile::from_bytes(std::nullopt, bytes);
        return parsed ? *parsed : nullptr;
    }();
    return p;
}

// An uncompressed baseline RGB TIFF, one strip.
std::string write_tiff() {
    const auto path = std::filesystem::temp_directory_path() / "tarnolite-bench-rgb.tif";
    std::vector<std::uint8_t> out = {'I', 'I', 42, 0};
    const auto u16 = [&](std::uint16_t v) { out.push_back(v & 0xFF); out.push_back(v >> 8); };
    const auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF); };
    u32(8);
    const std::uint32_t entries = 10;
    const std::uint32_t bps_at = 8 + 2 + entries * 12 + 4;
    const std::uint32_t data_at = bps_at + 6;
    u16(entries);
    const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        u16(tag); u16(type); u32(count); u32(value);
    };
    entry(256, 4, 1, SIDE);
    entry(257, 4, 1, SIDE);
    entry(258, 3, 3, bps_at);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 2);
    entry(273, 4, 1, data_at);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, SIDE);
    entry(279, 4, 1, PIXELS * 3);
    entry(284, 3, 1, 1);
    u32(0);
    u16(8); u16(8); u16(8);
    out.insert(out.end(), image().begin(), image().end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return path.string();
}

void BM_IccSeparate8(benchmark::State& state) {
    const auto p = profile();
    if (!p) return state.SkipWithError("no CMYK profile");
    std::vector<std::uint8_t> out(PIXELS * 4);
    for (auto _ : state) {
        p->from_srgb8(image().data(), out.data(), PIXELS, cms::Intent::RelativeColorimetric);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * PIXELS));
}

void BM_IccSeparateFloat(benchmark::State& state) {
    const auto p = profile();
    if (!p) return state.SkipWithError("no CMYK profile");
    const auto transform = p->from_srgb_transform(cms::Intent::RelativeColorimetric);
    std::vector<float> in(PIXELS * 3);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = image()[i] / 255.0f;
    std::vector<float> out(PIXELS * 4);
    for (auto _ : state) {
        cms::icc::run(*transform, in.data(), out.data(), PIXELS);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * PIXELS));
}

void BM_Tificc(benchmark::State& state) {
    if (std::system("command -v tificc >/dev/null 2>&1") != 0) return state.SkipWithError("tificc is not installed");
    const std::string in = write_tiff();
    const std::string out = (std::filesystem::temp_directory_path() / "tarnolite-bench-cmyk.tif").string();
    const std::string command = "tificc -t 1 -o '" + profile_path() + "' '" + in + "' '" + out + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) return state.SkipWithError("tificc failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * PIXELS));
}

// The generic model sampled once on a 17-point grid, then every pixel
// interpolated, on all cores.
void BM_GenericTableSeparate(benchmark::State& state) {
    const auto engine = cms::active();
    cms::ProofLut cmy, k;  // two 3-value tables over the RGB cube
    for (std::size_t r = 0; r < 17; ++r)
        for (std::size_t g = 0; g < 17; ++g)
            for (std::size_t b = 0; b < 17; ++b) {
                const auto v = engine->srgb_to_cmyk({r / 16.0f, g / 16.0f, b / 16.0f}, cms::Intent::RelativeColorimetric);
                const std::size_t i = (r * 17 + g) * 17 + b;
                cmy.entries[i] = {v.c, v.m, v.y};
                k.entries[i] = {v.k, 0.0f, 0.0f};
            }
    std::vector<std::uint8_t> out(PIXELS * 4);
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (auto _ : state) {
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                for (std::size_t i = t; i < PIXELS; i += threads) {
                    const std::uint8_t* p = image().data() + i * 3;
                    const auto a = cmy.apply8(p[0], p[1], p[2]);
                    const auto b = k.apply8(p[0], p[1], p[2]);
                    std::uint8_t* o = out.data() + i * 4;
                    o[0] = a[0]; o[1] = a[1]; o[2] = a[2]; o[3] = b[0];
                }
            });
        }
        for (auto& th : pool) th.join();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * PIXELS));
}

void BM_GenericProfileBuild(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh model so the boundary descriptor is built each time too.
        cms::generic::GenericCmyk model(cms::generic::GenericCmykParams{});
        std::size_t zero = 0;
        for (std::size_t i = 0; i < 4913; ++i) {
            const tarnolite_color::Lab lab{static_cast<float>((i / 289) % 17) * 100.0f / 16.0f,
                                           static_cast<float>((i / 17) % 17) * 255.0f / 16.0f - 128.0f,
                                           static_cast<float>(i % 17) * 255.0f / 16.0f - 128.0f};
            const auto v = model.separate(model.gamut_map(lab, cms::Intent::RelativeColorimetric, true));
            zero += v.c == 0.0f;
        }
        benchmark::DoNotOptimize(zero);
    }
}

}  // namespace

BENCHMARK(BM_IccSeparate8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IccSeparateFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tificc)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenericTableSeparate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GenericProfileBuild)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
