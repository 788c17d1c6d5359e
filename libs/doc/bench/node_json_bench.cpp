// Writing and reading the native JSON of a large document: 100,000 path
// nodes, each with a fill, a stroke and one closed contour of 8 anchors (every
// other anchor with handles), in ten layers. Writes compact text and reads it
// back through the document reader (one parse into an order-keeping tree, then
// the node readers over it). Reported as bytes per second of document text.
//
// Beside it, text: 10,000 point-text nodes of five runs each (two character
// styles, a superscript, a line feed, per-paragraph styles), written and read
// the same way.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "tarnolite/doc/doc_json.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node_json.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace {

using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::path::Anchor;
using tarnolite_geom::path::PathData;
using tarnolite_geom::path::SubPath;

constexpr std::int64_t PATHS = 100'000;

Node path_node(std::uint64_t id, double x, double y) {
    SubPath contour;
    contour.closed = true;
    for (int i = 0; i < 8; ++i) {
        const double a = i * 0.7853981633974483;
        const tarnolite_geom::Point p{x + 10.0 * std::cos(a), y + 10.0 * std::sin(a)};
        if (i % 2 == 0) {
            contour.anchors.push_back(Anchor::at(p));
        } else {
            const tarnolite_geom::Vec2 t{-3.0 * std::sin(a), 3.0 * std::cos(a)};
            contour.anchors.push_back(Anchor::with_handles(p, p - t, p + t));
        }
    }
    return Node::path(NodeId{id}, PathData::single(std::move(contour)),
                      tarnolite_doc::appearance::Appearance::basic(Paint::solid(Color::rgb(0.2f, 0.4f, 0.6f)),
                                                                   Paint::solid(Color::rgb(0, 0, 0)), 1.5));
}

Document build() {
    Document doc = Document::create(1000, 1000);
    doc.layers.clear();
    std::uint64_t next = 1;
    for (int l = 0; l < 10; ++l) {
        Node layer = Node::layer(NodeId{next++}, "Layer " + std::to_string(l + 1), tarnolite_doc::node::LayerColor::preset(l));
        auto& children = layer.kind.get_if<NodeKind::Layer>()->children;
        for (std::int64_t i = 0; i < PATHS / 10; ++i) {
            children.push_back(std::make_shared<Node>(path_node(next++, (i % 100) * 25.0, (i / 100) * 25.0)));
        }
        doc.layers.push_back(std::make_shared<Node>(std::move(layer)));
    }
    doc.next_id = NodeId{next};
    return doc;
}

const Document& document() {
    static const Document doc = build();
    return doc;
}

constexpr std::int64_t TEXTS = 10'000;

Node text_node(std::uint64_t id, double x, double y) {
    using namespace tarnolite_doc::text;
    CharStyle body;
    body.size = 11;
    body.leading = 13.5;
    CharStyle bold = body;
    bold.font_style = "Bold";
    bold.fill = Paint::solid(Color::rgb(0.8f, 0.1f, 0.1f));
    bold.stroke = Paint::solid(Color::rgb(0, 0, 0));
    bold.stroke_width = 0.25;
    CharStyle sup = body;
    sup.position.value = CharPosition::Superscript{};
    TextObject t = TextObject::point(x, y, "Quarterly figures ", body);
    t.runs.push_back({"rose", bold, std::nullopt});
    t.runs.push_back({" by a third", body, std::nullopt});
    t.runs.push_back({"2", sup, std::nullopt});
    t.runs.push_back({".\nSee the table on the next page.", body, std::nullopt});
    ParaStyle second;
    second.left_indent = 12;
    t.set_paragraph_styles({ParaStyle{}, second});
    Node n;
    n.id = NodeId{id};
    n.kind.value = NodeKind::Text(std::move(t));
    return n;
}

Document build_text() {
    Document doc = Document::create(1000, 1000);
    doc.layers.clear();
    std::uint64_t next = 1;
    Node layer = Node::layer(NodeId{next++}, "Text", tarnolite_doc::node::LayerColor::preset(0));
    auto& children = layer.kind.get_if<NodeKind::Layer>()->children;
    for (std::int64_t i = 0; i < TEXTS; ++i) {
        children.push_back(std::make_shared<Node>(text_node(next++, (i % 100) * 40.0, (i / 100) * 30.0)));
    }
    doc.layers.push_back(std::make_shared<Node>(std::move(layer)));
    doc.next_id = NodeId{next};
    return doc;
}

const Document& text_document() {
    static const Document doc = build_text();
    return doc;
}

const std::string& compact_text() {
    static const std::string text = *tarnolite_doc::document_text(document(), tarnolite_json::Writer::Layout::Compact);
    return text;
}

void BM_WriteCompact(benchmark::State& state) {
    const Document& doc = document();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = tarnolite_doc::document_text(doc, tarnolite_json::Writer::Layout::Compact);
        if (!text) state.SkipWithError(text.error().message().c_str());
        bytes = text ? text->size() : 0;
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);

void BM_ReadCompact(benchmark::State& state) {
    const std::string& text = compact_text();
    for (auto _ : state) {
        auto doc = tarnolite_doc::read_document_text(text);
        if (!doc) state.SkipWithError(doc.error().message().c_str());
        benchmark::DoNotOptimize(doc);
        // Freeing the document read is no part of reading it.
        state.PauseTiming();
        doc = tarnolite_json::Result<Document>(std::unexpected(tarnolite_json::Error::custom("")));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadCompact)->Unit(benchmark::kMillisecond);

// The two parts of reading: parsing the text into its tree, and the
// document and node readers over that tree.
void BM_ReadParseOnly(benchmark::State& state) {
    const std::string& text = compact_text();
    for (auto _ : state) {
        auto tree = tarnolite_json::Tree::parse(text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadParseOnly)->Unit(benchmark::kMillisecond);

void BM_ReadNodesOnly(benchmark::State& state) {
    const std::string& text = compact_text();
    const auto tree = tarnolite_json::Tree::parse(text);
    for (auto _ : state) {
        auto doc = tarnolite_doc::read_document(tree->root());
        benchmark::DoNotOptimize(doc);
        state.PauseTiming();
        doc = tarnolite_json::Result<Document>(std::unexpected(tarnolite_json::Error::custom("")));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadNodesOnly)->Unit(benchmark::kMillisecond);

void BM_TextWriteCompact(benchmark::State& state) {
    const Document& doc = text_document();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = tarnolite_doc::document_text(doc, tarnolite_json::Writer::Layout::Compact);
        if (!text) state.SkipWithError(text.error().message().c_str());
        bytes = text ? text->size() : 0;
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_TextWriteCompact)->Unit(benchmark::kMillisecond);

void BM_TextReadCompact(benchmark::State& state) {
    static const std::string text = *tarnolite_doc::document_text(text_document(), tarnolite_json::Writer::Layout::Compact);
    for (auto _ : state) {
        auto doc = tarnolite_doc::read_document_text(text);
        if (!doc) state.SkipWithError(doc.error().message().c_str());
        benchmark::DoNotOptimize(doc);
        state.PauseTiming();
        doc = tarnolite_json::Result<Document>(std::unexpected(tarnolite_json::Error::custom("")));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_TextReadCompact)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
