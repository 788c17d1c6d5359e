// Saving and opening a native file of 50,000 paths (ellipses, rectangles and
// stars in turn, as the synthetic performance document lays them out), in
// the compact compressed form large documents are saved in. The budget of
// each is 300 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/format/reader.hpp"
#include "tarnolite/format/writer.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/tree.hpp"

namespace {

using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::Document;
using tarnolite_doc::appearance::Appearance;
using tarnolite_doc::node::Node;
namespace shapes = tarnolite_geom::shapes;

constexpr std::size_t PATHS = 50'000;

struct Generator {
    std::uint64_t state = 42;
    double fraction() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state % 1'000'000) / 1'000'000.0;
    }
};

Document build() {
    Document doc = Document::new_with_mode(1600, 1200, tarnolite_doc::ColorMode::Rgb);
    const auto parent = doc.default_layer();
    Generator rng;
    for (std::size_t i = 0; i < PATHS; ++i) {
        const tarnolite_geom::Point c{rng.fraction() * 1600, rng.fraction() * 1200};
        const double r = rng.fraction() * 22 + 3;
        const float red = static_cast<float>(rng.fraction());
        const float green = static_cast<float>(rng.fraction());
        const float blue = static_cast<float>(rng.fraction());
        const Paint colour = Paint::solid(Color::rgb(red, green, blue));
        tarnolite_geom::path::PathData shape;
        Appearance look;
        float opacity = 1.0f;
        switch (i % 3) {
            case 0:
                shape = shapes::ellipse({c.x - r, c.y - r, c.x + r, c.y + r});
                look = Appearance::basic(colour, Paint::solid(Color::rgb(0.0f, 0.0f, 0.0f)), 0.5);
                break;
            case 1:
                shape = shapes::rectangle({c.x, c.y, c.x + 2 * r, c.y + r});
                look = Appearance::basic(colour, Paint::none(), 0.0);
                opacity = 0.8f;
                break;
            default:
                shape = shapes::star(c, r, r * 0.5, 5, 0.0);
                look = Appearance::basic(Paint::none(), colour, 2.0);
                break;
        }
        Node node = Node::path(*doc.allocate_id(), std::move(shape), std::move(look));
        node.opacity = opacity;
        if (!doc.insert(parent, i, std::move(node))) std::abort();
    }
    return doc;
}

const Document& document() {
    static const Document doc = build();
    return doc;
}

tarnolite_format::SaveOptions compact_compressed() {
    tarnolite_format::SaveOptions options = tarnolite_format::SaveOptions::for_doc(document());
    options.compress = true;
    return options;
}

const std::vector<std::uint8_t>& saved() {
    static const std::vector<std::uint8_t> bytes = *tarnolite_format::save_with(document(), compact_compressed());
    return bytes;
}

void BM_SaveCompactCompressed(benchmark::State& state) {
    const Document& doc = document();
    const auto options = compact_compressed();
    for (auto _ : state) {
        auto bytes = tarnolite_format::save_with(doc, options);
        if (!bytes) state.SkipWithError(bytes.error().message().c_str());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["file_bytes"] = static_cast<double>(saved().size());
}
BENCHMARK(BM_SaveCompactCompressed)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void BM_SaveCompactPlain(benchmark::State& state) {
    const Document& doc = document();
    auto options = compact_compressed();
    options.compress = false;
    for (auto _ : state) {
        auto bytes = tarnolite_format::save_with(doc, options);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_SaveCompactPlain)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// The document record's text alone, the larger part of a save.
void BM_DocumentText(benchmark::State& state) {
    const Document& doc = document();
    for (auto _ : state) {
        auto text = tarnolite_format::to_json(doc, false);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_DocumentText)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void BM_OpenCompactCompressed(benchmark::State& state) {
    const auto& bytes = saved();
    for (auto _ : state) {
        auto loaded = tarnolite_format::load_info(bytes);
        if (!loaded) state.SkipWithError(loaded.error().message().c_str());
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_OpenCompactCompressed)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// The JSON parse alone (into the order-keeping tree the readers walk), the
// larger part of an open.
void BM_ParseTree(benchmark::State& state) {
    const auto body = *tarnolite_format::unpack(saved());
    const auto json = tarnolite_format::split_tail(body.body).first;
    const std::string_view text(reinterpret_cast<const char*>(json.data()), json.size());
    for (auto _ : state) {
        auto tree = tarnolite_json::Tree::parse(text);
        benchmark::DoNotOptimize(tree);
    }
}
BENCHMARK(BM_ParseTree)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void BM_Unpack(benchmark::State& state) {
    const auto& bytes = saved();
    for (auto _ : state) {
        auto body = tarnolite_format::unpack(bytes);
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
