// Pathfinder Unite of the synthetic document's 1,000 paths, the way a user's
// command runs it: a new session, the document added, everything selected,
// `object.pathfinder.unite` executed, the session dropped. Beside it the
// union itself (`unite_all` on the same outlines), so the command's overhead
// shows as the difference.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "perf_document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/pathops/normalize.hpp"

namespace {

using tarnolite_doc::node::NodeKind;

const tarnolite_doc::Document& document() {
    static const tarnolite_doc::Document doc = [] {
        auto made = tarnolite_render_bench::synthetic(1000);
        return made ? std::move(*made) : tarnolite_doc::Document::create(1600, 1200);
    }();
    return doc;
}

void pathfinder_unite_1000(benchmark::State& state) {
    for (auto _ : state) {
        tarnolite_engine::Session session;
        session.add_document(document(), std::nullopt);
        auto* active = session.active_doc();
        active->selection.set(active->document->selectable_art());
        auto united = session.execute("object.pathfinder.unite", nlohmann::json::object());
        if (!united) state.SkipWithError(united.error().message().c_str());
        benchmark::DoNotOptimize(united);
    }
}
BENCHMARK(pathfinder_unite_1000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(false);

void unite_all_1000(benchmark::State& state) {
    std::vector<const tarnolite_geom::path::PathData*> paths;
    document().layers.front()->walk([&](const tarnolite_doc::node::Node& n) {
        if (const auto* p = n.kind.get_if<NodeKind::Path>()) paths.push_back(&p->path);
    });
    std::vector<tarnolite_pathops::boolean::UnionItem> items;
    for (const auto* p : paths) items.push_back({p, tarnolite_geom::path::FillRule::NonZero});
    for (auto _ : state) {
        auto u = tarnolite_pathops::boolean::unite_all(items);
        benchmark::DoNotOptimize(u);
    }
    state.counters["paths"] = static_cast<double>(items.size());
}
BENCHMARK(unite_all_1000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(false);

}  // namespace

BENCHMARK_MAIN();
