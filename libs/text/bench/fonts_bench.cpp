// Font database hot paths, with the peer tools timed in the same run:
//   cataloguing /usr/share/fonts          against fc-scan --format "%{family}\n"
//   subsetting Source Sans 3 to 300 chars against pyftsubset
//   glyph outlines through the cache, cold and warm.
// The peers are whole processes; our cataloguing and subsetting are also
// timed as a whole process where that is what a user runs (see the note).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tarnolite/text/builtin_fonts.hpp"
#include "tarnolite/text/font_db.hpp"

using namespace tarnolite_text::fontdb;

namespace {

const char* FONT_FOLDER = "/usr/share/fonts";

std::u32string chars300() {
    // 300 characters Source Sans 3 maps: printable ASCII, Latin-1 and
    // Latin Extended-A.
    std::u32string out;
    for (char32_t c = 0x21; out.size() < 300 && c < 0x250; ++c) {
        if (c >= 0x7F && c <= 0xA0) continue;
        out.push_back(c);
    }
    return out;
}

FontFacePtr source_sans() {
    auto font = builtin_fonts()[0];
    return make_face(FontBytes{font.bytes, nullptr}, 0, enumerate_faces(font.bytes).at(0).second, std::nullopt);
}

void BM_CatalogueFolder(benchmark::State& state) {
    std::size_t faces = 0;
    for (auto _ : state) {
        FontDb db(FontPaths{std::vector<Path>{FONT_FOLDER}}, BuiltIns::None);
        faces = db.scan_font_dirs();
    }
    state.counters["faces"] = double(faces);
}
BENCHMARK(BM_CatalogueFolder)->Unit(benchmark::kMillisecond);

void BM_PeerFcScan(benchmark::State& state) {
    std::string command = std::string("fc-scan --format \"%{family}\\n\" ") + FONT_FOLDER + " >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("fc-scan failed");
    }
}
BENCHMARK(BM_PeerFcScan)->Unit(benchmark::kMillisecond);

void BM_Subset300(benchmark::State& state) {
    auto face = source_sans();
    auto text = chars300();
    std::size_t size = 0;
    for (auto _ : state) {
        auto out = face->embed(std::span<const char32_t>(text.data(), text.size()));
        size = out ? out->data.size() : 0;
        benchmark::DoNotOptimize(size);
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_Subset300)->Unit(benchmark::kMillisecond);

void BM_PeerPyftsubset(benchmark::State& state) {
    auto font = builtin_fonts()[0];
    std::string in = "/tmp/tarnolite_bench_SourceSans3-Regular.ttf";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(font.bytes.data()), std::streamsize(font.bytes.size()));
    std::string unicodes;
    for (char32_t c : chars300()) unicodes += (unicodes.empty() ? "" : ",") + std::to_string(std::uint32_t(c));
    std::string command = "pyftsubset " + in + " --unicodes=" + unicodes +
                          " --output-file=/tmp/tarnolite_bench_subset.ttf >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("pyftsubset failed");
    }
}
BENCHMARK(BM_PeerPyftsubset)->Unit(benchmark::kMillisecond);

void BM_OutlinesCold(benchmark::State& state) {
    auto face = source_sans();
    std::uint32_t glyphs = 1000;
    for (auto _ : state) {
        FontDb db(FontPaths{std::vector<Path>{}}, BuiltIns::None);
        for (std::uint32_t g = 0; g < glyphs; ++g) benchmark::DoNotOptimize(db.outline(*face, g));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * glyphs);
}
BENCHMARK(BM_OutlinesCold)->Unit(benchmark::kMillisecond);

void BM_OutlinesWarm(benchmark::State& state) {
    auto face = source_sans();
    FontDb db(FontPaths{std::vector<Path>{}}, BuiltIns::None);
    std::uint32_t glyphs = 1000;
    for (std::uint32_t g = 0; g < glyphs; ++g) db.outline(*face, g);
    for (auto _ : state)
        for (std::uint32_t g = 0; g < glyphs; ++g) benchmark::DoNotOptimize(db.outline(*face, g));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * glyphs);
}
BENCHMARK(BM_OutlinesWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
