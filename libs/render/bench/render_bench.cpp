// Rendering the synthetic budget document (50,000 objects on a 1600 × 1200
// artboard) fitted into 2880 × 1800 pixels, on the calling thread and with
// the default worker threads, and the two halves of a frame: recording the
// walk into a display list, and replaying it into pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "perf_document.hpp"
#include "tarnolite/render/renderer.hpp"
#include "tarnolite/render/threads.hpp"

namespace {

const tarnolite_doc::Document& document() {
    static const tarnolite_doc::Document doc = [] {
        auto built = tarnolite_render_bench::synthetic(50000);
        if (!built) std::abort();
        return std::move(*built);
    }();
    return doc;
}

void render(benchmark::State& state, std::uint16_t threads) {
    const tarnolite_doc::Document& doc = document();
    tarnolite_render::Renderer renderer;
    renderer.set_threads(threads);
    const tarnolite_render::RenderOptions options;
    const tarnolite_geom::Affine view = tarnolite_render_bench::fit_view(doc, 2880, 1800);
    (void)renderer.render(doc, 2880, 1800, view, options);
    for (auto _ : state) {
        auto out = renderer.render(doc, 2880, 1800, view, options);
        benchmark::DoNotOptimize(out.pixels.data());
    }
    state.counters["threads"] = renderer.threads();
    state.counters["drawn"] = static_cast<double>(renderer.drawn());
}

tarnolite_render::Frame frame_of(const tarnolite_doc::Document& doc, const tarnolite_render::RenderOptions& options) {
    tarnolite_render::Frame frame;
    frame.transform = tarnolite_render_bench::fit_view(doc, 2880, 1800);
    const auto inv = *frame.transform.inverse();
    frame.region = inv.transform_rect_bbox({0.0, 0.0, 2880.0, 1800.0});
    frame.pixel = 1.0 / std::sqrt(std::fabs(frame.transform.determinant()));
    frame.doc = &doc;
    frame.options = &options;
    return frame;
}

// The walk alone: culling, paths and paints recorded into a display list.
void BM_record(benchmark::State& state) {
    const tarnolite_doc::Document& doc = document();
    tarnolite_render::Renderer renderer;
    const tarnolite_render::RenderOptions options;
    const tarnolite_render::Frame frame = frame_of(doc, options);
    tarnolite_render::raster::Context ctx(2880, 1800, 0);
    renderer.draw_page(ctx, frame);
    for (auto _ : state) {
        ctx.reset();
        renderer.draw_page(ctx, frame);
    }
    state.counters["commands"] = static_cast<double>(ctx.command_count());
}

// The replay alone, with `threads` workers.
void BM_replay(benchmark::State& state) {
    const tarnolite_doc::Document& doc = document();
    tarnolite_render::Renderer renderer;
    const tarnolite_render::RenderOptions options;
    const tarnolite_render::Frame frame = frame_of(doc, options);
    tarnolite_render::raster::Context ctx(2880, 1800, static_cast<std::uint16_t>(state.range(0)));
    renderer.draw_page(ctx, frame);
    std::vector<std::uint8_t> pixels(std::size_t{2880} * 1800 * 4);
    for (auto _ : state) {
        ctx.rasterize(pixels, {});
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_render_single(benchmark::State& state) { render(state, 0); }
void BM_render_threads(benchmark::State& state) { render(state, tarnolite_render::default_threads()); }

BENCHMARK(BM_record)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_replay)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Arg(0)->Arg(4);
BENCHMARK(BM_render_single)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_render_threads)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
