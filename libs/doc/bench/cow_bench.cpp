// Cost of one copy-on-write edit on a large document, every version kept
// alive as an undo history would keep it, and of the pieces it is made of.
//
// The document holds N paths in 10 layers of groups of 10 subgroups of 10
// paths. Each edit copies the current version (`Document` copy: shares every
// tree, list and index) and changes the opacity of one path deep in the
// middle of the tree through `node_mut`, which finds it through the
// identifier index and copies the four nodes on the path to it. Reported per
// edit: wall time and the heap bytes the kept version adds.
//
//   BM_CowEdit/N      the edit above, 10,000 versions kept
//   BM_Copy/N         copying a document alone (time and heap per copy)
//   BM_Lookup/N       finding a node by identifier, anywhere in the tree
//   BM_IndexBuild/N   the first lookup of a document, which builds its index
#include <malloc.h>

#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/geom/shapes.hpp"

namespace {

using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;

NodePtr group_of(std::uint64_t id, tarnolite_doc::node::ChildList children) {
    Node n;
    n.id = NodeId{id};
    NodeKind::Group g;
    g.children = std::move(children);
    n.kind.value = std::move(g);
    return std::make_shared<Node>(std::move(n));
}

// Returns the document and the identifier of a path in its middle.
std::pair<Document, NodeId> build(std::int64_t paths) {
    Document doc = Document::create(1000, 1000);
    doc.layers.clear();
    const std::int64_t outer_per_layer = paths / (10 * 10 * 10);
    std::uint64_t next = 1;
    NodeId middle{};
    const std::int64_t middle_index = paths / 2;
    std::int64_t counter = 0;
    for (int l = 0; l < 10; ++l) {
        tarnolite_doc::node::ChildList outers;
        const std::uint64_t layer_id = next++;
        for (std::int64_t g = 0; g < outer_per_layer; ++g) {
            tarnolite_doc::node::ChildList inners;
            const std::uint64_t outer_id = next++;
            for (int s = 0; s < 10; ++s) {
                tarnolite_doc::node::ChildList leaves;
                const std::uint64_t inner_id = next++;
                for (int p = 0; p < 10; ++p) {
                    const double x = static_cast<double>(p), y = static_cast<double>(s);
                    if (counter++ == middle_index) middle = NodeId{next};
                    leaves.push_back(std::make_shared<Node>(
                        Node::path(NodeId{next++}, tarnolite_geom::shapes::rectangle({x, y, x + 1, y + 1}), {})));
                }
                inners.push_back(group_of(inner_id, std::move(leaves)));
            }
            outers.push_back(group_of(outer_id, std::move(inners)));
        }
        Node layer = Node::layer(NodeId{layer_id}, "Layer", tarnolite_doc::node::LayerColor::preset(0));
        layer.kind.get_if<NodeKind::Layer>()->children = std::move(outers);
        doc.layers.push_back(std::make_shared<Node>(std::move(layer)));
    }
    doc.next_id = NodeId{next};
    return {std::move(doc), middle};
}

void BM_CowEdit(benchmark::State& state) {
    constexpr int EDITS = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        auto [doc, target] = build(state.range(0));
        // The index is built once per document, by its first lookup
        // (BM_IndexBuild); the edits measure what every later change costs.
        benchmark::DoNotOptimize(doc.node(target));
        std::vector<Document> versions;
        versions.reserve(EDITS + 1);
        versions.push_back(std::move(doc));
        const std::size_t heap_before = mallinfo2().uordblks;
        state.ResumeTiming();
        for (int i = 0; i < EDITS; ++i) {
            Document next = versions.back();
            next.node_mut(target)->opacity = static_cast<float>(i % 100) / 100.0f;
            versions.push_back(std::move(next));
        }
        state.PauseTiming();
        const std::size_t heap_after = mallinfo2().uordblks;
        state.counters["bytes_per_edit"] = static_cast<double>(heap_after - heap_before) / EDITS;
        state.counters["edits"] = EDITS;
        benchmark::DoNotOptimize(versions.back().node(target));
        versions.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * EDITS);
}

void BM_Copy(benchmark::State& state) {
    constexpr int COPIES = 10000;
    auto [doc, target] = build(state.range(0));
    benchmark::DoNotOptimize(doc.node(target));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Document> copies;
        copies.reserve(COPIES);
        const std::size_t heap_before = mallinfo2().uordblks;
        state.ResumeTiming();
        for (int i = 0; i < COPIES; ++i) copies.push_back(doc);
        state.PauseTiming();
        state.counters["bytes_per_copy"] = static_cast<double>(mallinfo2().uordblks - heap_before) / COPIES;
        copies.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * COPIES);
}

void BM_Lookup(benchmark::State& state) {
    auto [doc, target] = build(state.range(0));
    benchmark::DoNotOptimize(doc.node(target));
    std::mt19937_64 rng(42);
    std::vector<NodeId> ids;
    for (int i = 0; i < 4096; ++i) ids.push_back(NodeId{1 + rng() % (doc.next_id.value - 1)});
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(doc.node(ids[i++ & 4095]));
}

void BM_IndexBuild(benchmark::State& state) {
    auto [doc, target] = build(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh document holding the same tree has no index yet.
        Document fresh;
        fresh.layers = doc.layers;
        state.ResumeTiming();
        benchmark::DoNotOptimize(fresh.node(target));
    }
}

BENCHMARK(BM_CowEdit)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Copy)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_IndexBuild)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
