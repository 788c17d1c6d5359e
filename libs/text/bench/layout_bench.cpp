// Text layout and shaping, with the peer tools timed in the same run:
//   a 10,000-word justified frame (500 pt, 12 pt, every-line composer,
//   hyphenation) in DejaVu Sans          against pango-view -q on the same text
//   shaping 1 MB of mixed Latin, Arabic and CJK lines (segmentation and bidi
//   included)                            against hb-shape on the same lines
// The peers are whole processes (start-up included); ours run in-process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/text/bidi.hpp"
#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/layout.hpp"

using namespace tarnolite_text;
using namespace tarnolite_doc::text;

namespace {

const char* DEJAVU_FOLDER = "/usr/share/fonts/truetype/dejavu";
const char* DEJAVU_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

fontdb::FontDb& dejavu_db() {
    static fontdb::FontDb db(fontdb::FontPaths{std::vector<fontdb::Path>{DEJAVU_FOLDER}});
    static const bool loaded = (db.load_system_fonts(), true);
    (void)loaded;
    return db;
}

// Deterministic English-like prose of `count` words.
std::string words(std::size_t count) {
    static const char* const LIST[] = {"the", "composition", "of", "justified", "paragraphs", "requires",
                                       "careful", "hyphenation", "and", "spacing", "between", "extraordinary",
                                       "words", "in", "typographic", "practice", "is", "a", "subtle", "balance"};
    std::string out;
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        if (i) out += ' ';
        out += LIST[(seed >> 16) % 20];
    }
    return out;
}

std::string temp_file(const std::string& name, const std::string& contents) {
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

TextObject frame_of(std::string text) {
    TextObject t;
    TextRun run;
    run.text = std::move(text);
    run.style.font_family = "DejaVu Sans";
    run.style.font_style = "Book";
    run.style.size = 12.0;
    t.runs.push_back(std::move(run));
    t.para.justify = Justify::JustifyLeft;
    t.para.hyphenate = true;
    t.para.composer = Composer::EveryLine;
    tarnolite_geom::BezPath frame{tarnolite_geom::MoveTo{{0, 0}}, tarnolite_geom::LineTo{{500, 0}},
                                  tarnolite_geom::LineTo{{500, 1e5}}, tarnolite_geom::LineTo{{0, 1e5}},
                                  tarnolite_geom::ClosePath{}};
    t.kind.value = TextKind::Area{tarnolite_geom::path::PathData::from_bezpath(frame)};
    return t;
}

void BM_Layout10kWords(benchmark::State& state) {
    const TextObject t = frame_of(words(10000));
    fontdb::FontDb& db = dejavu_db();
    std::size_t lines = 0;
    for (auto _ : state) {
        const TextLayout laid = layout::layout(db, t);
        lines = laid.lines.size();
        benchmark::DoNotOptimize(laid.glyphs.data());
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_Layout10kWords)->Unit(benchmark::kMillisecond);

void BM_PeerPangoView(benchmark::State& state) {
    const std::string file = temp_file("tarnolite_layout_bench.txt", words(10000));
    const std::string command =
        "pango-view -q --font='DejaVu Sans 12' --dpi=72 --width=500 --wrap=word --justify '" + file + "' >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("pango-view failed");
}
BENCHMARK(BM_PeerPangoView)->Unit(benchmark::kMillisecond);

// About 1 MB of lines mixing Latin, Arabic and CJK.
std::string mixed_lines() {
    const std::string lines[] = {
        "The quick brown fox jumps over the lazy dog, 1234567890.",
        "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 \xD9\x84\xD8\xBA\xD8\xA9 "
        "\xD8\xAC\xD9\x85\xD9\x8A\xD9\x84\xD8\xA9 \xD9\x88\xD8\xBA\xD9\x86\xD9\x8A\xD8\xA9 text mixed in.",
        "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\xA8\xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C\xE3\x81\xAA\xE3\x81\xA8"
        "\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x80\x82",
    };
    std::string out;
    for (std::size_t i = 0; out.size() < (1u << 20); ++i) out += lines[i % 3] + "\n";
    return out;
}

void BM_Shape1MB(benchmark::State& state) {
    TextObject t;
    TextRun run;
    run.text = mixed_lines();
    run.style.font_family = "DejaVu Sans";
    run.style.font_style = "Book";
    t.runs.push_back(std::move(run));
    fontdb::FontDb& db = dejavu_db();
    std::size_t glyphs = 0;
    for (auto _ : state) {
        layout::Ctx ctx(db, t, LayoutOptions::of(t));
        glyphs = 0;
        for (const auto& [start, end] : layout::paragraphs(ctx.text)) {
            const auto bidi = layout::para_bidi(std::string_view(ctx.text).substr(start, end - start), std::nullopt);
            glyphs += ctx.shape_para(start, end, bidi ? &*bidi : nullptr).size();
        }
    }
    state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Shape1MB)->Unit(benchmark::kMillisecond);

void BM_PeerHbShape(benchmark::State& state) {
    const std::string text = mixed_lines();
    const std::string file = temp_file("tarnolite_shape_bench.txt", text);
    const std::string command = std::string("hb-shape --font-file='") + DEJAVU_FILE + "' --text-file='" + file +
                                "' --output-file=/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("hb-shape failed");
    // hb-shape sets about one glyph per character here, as ours does.
    std::size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80 && c != '\n';
    state.counters["glyphs/s"] = benchmark::Counter(double(chars), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PeerHbShape)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
