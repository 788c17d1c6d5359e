// Uniting the synthetic document's shapes: our `unite_all` against Clipper's
// non-zero union of the same shapes flattened at 0.01 and scaled by 1e4 (its
// integer coordinates), in one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "synthetic_shapes.hpp"
#include "tarnolite/geom/bez_path.hpp"
#include "tarnolite/pathops/normalize.hpp"

namespace {

using tarnolite_geom::path::FillRule;
using tarnolite_geom::path::PathData;
using tarnolite_pathops::boolean::UnionItem;

void BM_UniteAll(benchmark::State& state) {
    const std::vector<PathData> shapes = pathops_bench::synthetic_shapes(static_cast<std::size_t>(state.range(0)));
    std::vector<UnionItem> items;
    for (const PathData& p : shapes) items.push_back({&p, FillRule::NonZero});
    std::size_t anchors = 0;
    for (auto _ : state) {
        const PathData u = tarnolite_pathops::boolean::unite_all(items);
        anchors = u.anchor_count();
        benchmark::DoNotOptimize(anchors);
    }
    state.counters["anchors"] = static_cast<double>(anchors);
}

void BM_ClipperUnion(benchmark::State& state) {
    const std::vector<PathData> shapes = pathops_bench::synthetic_shapes(static_cast<std::size_t>(state.range(0)));
    ClipperLib::Paths polygons;
    for (const PathData& p : shapes) {
        tarnolite_geom::BezPath flat;
        tarnolite_geom::flatten(p.to_bezpath(), 0.01, flat);
        ClipperLib::Path poly;
        for (const auto& el : flat) {
            tarnolite_geom::Point q;
            if (const auto* m = std::get_if<tarnolite_geom::MoveTo>(&el)) q = m->p;
            else if (const auto* l = std::get_if<tarnolite_geom::LineTo>(&el)) q = l->p;
            else continue;
            poly.push_back({static_cast<ClipperLib::cInt>(std::llround(q.x * 1e4)),
                            static_cast<ClipperLib::cInt>(std::llround(q.y * 1e4))});
        }
        polygons.push_back(std::move(poly));
    }
    std::size_t vertices = 0;
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(polygons, ClipperLib::ptSubject, true);
        ClipperLib::Paths solution;
        clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        vertices = 0;
        for (const auto& s : solution) vertices += s.size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}

}  // namespace

BENCHMARK(BM_UniteAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ClipperUnion)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
