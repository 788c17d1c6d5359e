// Pathfinder Unite of the synthetic document's 1,000 paths, the way a user's
// command runs it: a new session, the document added, everything selected,
// `object.pathfinder.unite` executed, the session dropped. Beside it the
// union itself (`unite_all` on the same outlines), so the command's overhead
// shows as the difference and as the union's share of the command.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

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

// The outlines of the document's paths as the union takes them.
std::vector<tarnolite_pathops::boolean::UnionItem> union_items() {
    std::vector<tarnolite_pathops::boolean::UnionItem> items;
    document().layers.front()->walk([&](const tarnolite_doc::node::Node& n) {
        if (const auto* p = n.kind.get_if<NodeKind::Path>()) items.push_back({&p->path, tarnolite_geom::path::FillRule::NonZero});
    });
    return items;
}

// The command as a user runs it. Each iteration also times the union alone
// on the same outlines (outside the measured time), so `unite_all_share`
// says how much of the command the union takes.
void pathfinder_unite_1000(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto items = union_items();
    Clock::duration command{};
    Clock::duration union_only{};
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            tarnolite_engine::Session session;
            session.add_document(document(), std::nullopt);
            auto* active = session.active_doc();
            active->selection.set(active->document->selectable_art());
            auto united = session.execute("object.pathfinder.unite", nlohmann::json::object());
            if (!united) state.SkipWithError(united.error().message().c_str());
            benchmark::DoNotOptimize(united);
        }
        command += Clock::now() - start;
        state.PauseTiming();
        const auto alone = Clock::now();
        auto u = tarnolite_pathops::boolean::unite_all(items);
        benchmark::DoNotOptimize(u);
        union_only += Clock::now() - alone;
        state.ResumeTiming();
    }
    if (command.count() > 0) {
        state.counters["unite_all_share"] =
            std::chrono::duration<double>(union_only).count() / std::chrono::duration<double>(command).count();
    }
}
BENCHMARK(pathfinder_unite_1000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(false);

void unite_all_1000(benchmark::State& state) {
    const auto items = union_items();
    for (auto _ : state) {
        auto u = tarnolite_pathops::boolean::unite_all(items);
        benchmark::DoNotOptimize(u);
    }
    state.counters["paths"] = static_cast<double>(items.size());
}
BENCHMARK(unite_all_1000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(false);

}  // namespace

BENCHMARK_MAIN();
