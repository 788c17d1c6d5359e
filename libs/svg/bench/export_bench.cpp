// A document to SVG text: the 50,000-path budget drawing written with the
// default options on one core, as the performance check writes it.
#include <benchmark/benchmark.h>

#include "perf_document.hpp"
#include "tarnolite/svg/export.hpp"

namespace {

void export_budget_drawing(benchmark::State& state) {
    static const auto doc = tarnolite_render_bench::synthetic(50000);
    if (!doc) {
        state.SkipWithError("no budget drawing");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = tarnolite_svg::export_text(*doc, {});
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(export_budget_drawing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
