// The selection and object commands on the shared synthetic document of
// 50,000 paths: selecting all and the inverse, moving everything or one
// object, selecting a clicked object by id, grouping everything and aligning
// 10,000 objects. Each iteration opens a fresh session on the same document
// (not timed), so every command starts from the same state.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "perf_document.hpp"
#include "tarnolite/engine/session.hpp"

namespace {

using nlohmann::json;
using tarnolite_doc::node::NodeId;

constexpr std::size_t COUNT = 50'000;

const tarnolite_doc::Document& base() {
    static const tarnolite_doc::Document doc = *tarnolite_render_bench::synthetic(COUNT);
    return doc;
}

std::vector<NodeId> art_ids(std::size_t limit) {
    std::vector<NodeId> ids;
    for (const auto& layer : base().layers) {
        for (const auto& child : *layer->kind.children()) {
            if (ids.size() < limit) ids.push_back(child->id);
        }
    }
    return ids;
}

// Opens the document with its id index built, as it is once a document has
// been looked at: the measurements are of the commands, not of that first build.
void open(tarnolite_engine::Session& s, std::size_t selected) {
    s.add_document(base(), std::nullopt);
    s.active_doc()->selection.set(art_ids(selected));
    const auto& doc = *s.active_doc()->document;
    const auto all = art_ids(COUNT);
    for (NodeId id : all) benchmark::DoNotOptimize(doc.node(id));
}

// Times `id` with `params` on a fresh session holding `selected` objects selected.
void run(benchmark::State& state, std::string_view id, const json& params, std::size_t selected) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<tarnolite_engine::Session>();
        open(*s, selected);
        state.ResumeTiming();
        auto r = s->execute(id, params);
        if (!r) state.SkipWithError(r.error().message().c_str());
        benchmark::DoNotOptimize(r);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}

void SelectAll(benchmark::State& state) { run(state, "select.all", json::object(), 0); }
BENCHMARK(SelectAll)->Unit(benchmark::kMillisecond);

void SelectInverse(benchmark::State& state) { run(state, "select.inverse", json::object(), COUNT / 10); }
BENCHMARK(SelectInverse)->Unit(benchmark::kMillisecond);

void MoveAll(benchmark::State& state) { run(state, "object.move", json{{"dx", 1.0}, {"dy", 1.0}}, COUNT); }
BENCHMARK(MoveAll)->Unit(benchmark::kMillisecond);

void MoveOne(benchmark::State& state) { run(state, "object.move", json{{"dx", 1.0}, {"dy", 1.0}}, 1); }
BENCHMARK(MoveOne)->Unit(benchmark::kMillisecond);

void GroupAll(benchmark::State& state) { run(state, "object.group", json::object(), COUNT); }
BENCHMARK(GroupAll)->Unit(benchmark::kMillisecond);

void Align10k(benchmark::State& state) {
    run(state, "object.align", json{{"horizontal", "left"}, {"to", "selection"}}, 10'000);
}
BENCHMARK(Align10k)->Unit(benchmark::kMillisecond);

// 200 clicks, each selecting one object by id (the object a click hits),
// per click.
void SelectClicked(benchmark::State& state) {
    tarnolite_engine::Session s;
    open(s, 0);
    const auto ids = art_ids(COUNT);
    for (auto _ : state) {
        for (std::size_t k = 0; k < 200; ++k) {
            auto r = s.execute("select.set", json{{"ids", {ids[(k * 7919) % ids.size()].value}}});
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(SelectClicked)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
