// SVG text to a document: the 50,000-path budget drawing (the renderer's
// synthetic document written as SVG), imported on one core.
#include <benchmark/benchmark.h>

#include <string>

#include "perf_document.hpp"
#include "tarnolite/svg/import.hpp"

namespace {

const std::string& budget_svg() {
    static const std::string text = [] {
        auto doc = tarnolite_render_bench::synthetic(50000);
        return doc ? tarnolite_render_bench::to_svg(*doc, 2880, 1800) : std::string();
    }();
    return text;
}

void import_budget_drawing(benchmark::State& state) {
    const std::string& text = budget_svg();
    for (auto _ : state) {
        auto imported = tarnolite_svg::import::import(text, {});
        if (!imported) state.SkipWithError(imported.error().message().c_str());
        benchmark::DoNotOptimize(imported);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(import_budget_drawing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
