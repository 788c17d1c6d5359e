// Rendering a synthetic document of 50,000 objects (ellipses, rectangles at
// 80 % opacity, stroked stars) on a 1600 × 1200 artboard at 2880 × 1800
// pixels, on the calling thread and with the default worker threads.
#include <benchmark/benchmark.h>

#include <random>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/render/renderer.hpp"
#include "tarnolite/render/threads.hpp"

namespace {

using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::appearance::FillLayer;
using tarnolite_doc::appearance::StrokeLayer;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;
namespace shapes = tarnolite_geom::shapes;

// kind 0 mixes the three shapes; 1, 2 and 3 give only ellipses, rectangles
// or stars.
tarnolite_doc::Document synthetic(std::size_t count, int kind) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const auto colour = [&] { return Color::rgb(float(u(rng)), float(u(rng)), float(u(rng))); };
    std::vector<NodePtr> art;
    art.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double x = u(rng) * 1600, y = u(rng) * 1200, r = 3 + u(rng) * 22;
        Appearance look;
        Node n;
        switch (kind == 0 ? int(i % 3) : kind - 1) {
            case 0: {
                FillLayer f;
                f.paint = Paint::solid(colour());
                look.items.push_back(f);
                n = Node::path(NodeId{i + 10}, shapes::ellipse({x - r, y - r * 0.7, x + r, y + r * 0.7}), look);
                break;
            }
            case 1: {
                FillLayer f;
                f.paint = Paint::solid(colour());
                look.items.push_back(f);
                n = Node::path(NodeId{i + 10}, shapes::rectangle({x - r, y - r, x + r, y + r * 0.6}), look);
                n.opacity = 0.8f;
                break;
            }
            default: {
                FillLayer f;
                f.paint = Paint::solid(colour());
                look.items.push_back(f);
                look.items.push_back(StrokeLayer::with(Paint::solid(colour()), 1.0 + u(rng) * 2.0));
                n = Node::path(NodeId{i + 10}, shapes::star({x, y}, r, r * 0.45, 5, u(rng) * 72), look);
                break;
            }
        }
        art.push_back(std::make_shared<const Node>(std::move(n)));
    }
    tarnolite_doc::Document doc = tarnolite_doc::Document::create(1600, 1200);
    Node layer = Node::layer(NodeId{1}, "Layer 1", tarnolite_doc::node::LayerColor::preset(0));
    layer.kind.get_if<NodeKind::Layer>()->children = std::move(art);
    doc.layers = {std::make_shared<const Node>(std::move(layer))};
    return doc;
}

void render(benchmark::State& state, bool threaded) {
    const tarnolite_doc::Document doc = synthetic(50000, static_cast<int>(state.range(0)));
    tarnolite_render::Renderer renderer;
    renderer.set_threads(threaded ? tarnolite_render::default_threads() : 0);
    tarnolite_render::RenderOptions options;
    options.background = std::array<std::uint8_t, 4>{255, 255, 255, 255};
    const tarnolite_geom::Affine xf{1.8, 0.0, 0.0, 1.5, 0.0, 0.0};
    for (auto _ : state) {
        auto out = renderer.render(doc, 2880, 1800, xf, options);
        benchmark::DoNotOptimize(out.pixels.data());
    }
    state.counters["threads"] = renderer.threads();
    state.counters["drawn"] = static_cast<double>(renderer.drawn());
}

void BM_render_single(benchmark::State& state) { render(state, false); }
void BM_render_threads(benchmark::State& state) { render(state, true); }

BENCHMARK(BM_render_single)->Unit(benchmark::kMillisecond)->MinTime(2.0)->DenseRange(0, 3);
BENCHMARK(BM_render_threads)->Unit(benchmark::kMillisecond)->MinTime(2.0)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();
