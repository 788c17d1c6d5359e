// The edit commands on the shared synthetic document of 50,000 paths: copy
// and paste of 10,000 objects, clearing and duplicating all of them, the
// roots of 50,000 ids and Document Info over the whole document.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "cmd/edit/roots.hpp"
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

std::vector<NodeId> art_ids(const tarnolite_doc::Document& doc, std::size_t limit) {
    std::vector<NodeId> ids;
    for (const auto& layer : doc.layers) {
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
    s.active_doc()->selection.set(art_ids(base(), selected));
    const auto& doc = *s.active_doc()->document;
    for (NodeId id : art_ids(doc, COUNT)) benchmark::DoNotOptimize(doc.node(id));
}

void CopyPaste10k(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        tarnolite_engine::Session s;
        open(s, 10'000);
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.execute("edit.copy", json::object()));
        benchmark::DoNotOptimize(s.execute("edit.paste", json::object()));
    }
}
BENCHMARK(CopyPaste10k)->Unit(benchmark::kMillisecond);

void ClearAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        tarnolite_engine::Session s;
        open(s, COUNT);
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.execute("edit.clear", json::object()));
    }
}
BENCHMARK(ClearAll)->Unit(benchmark::kMillisecond);

void DuplicateAll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        tarnolite_engine::Session s;
        open(s, COUNT);
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.execute("edit.duplicate", json::object()));
    }
}
BENCHMARK(DuplicateAll)->Unit(benchmark::kMillisecond);

void Roots50k(benchmark::State& state) {
    const auto ids = art_ids(base(), COUNT);
    for (NodeId id : ids) benchmark::DoNotOptimize(base().node(id));
    for (auto _ : state) benchmark::DoNotOptimize(tarnolite_engine::cmd::edit::roots_of(base(), ids));
}
BENCHMARK(Roots50k)->Unit(benchmark::kMillisecond);

void DocumentInfo(benchmark::State& state) {
    tarnolite_engine::Session s;
    open(s, 0);
    for (auto _ : state) benchmark::DoNotOptimize(s.execute("document.info", json::object()));
}
BENCHMARK(DocumentInfo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
