// The JSON layer against nlohmann on a document-sized text (about 50 MB of
// nested node records with paths, colours, numbers and strings): parsing into
// our tree, parsing into an nlohmann value (ours and nlohmann's), and writing
// compact and pretty text from an in-memory value (ours and nlohmann's dump).
// Throughput is reported as bytes per second of JSON text.
#include <cstdint>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace {

using tarnolite_json::Writer;

class DocumentGenerator {
public:
    explicit DocumentGenerator(std::uint64_t seed) : m_rng(seed) {}

    std::string build(std::size_t target_bytes) {
        std::string out;
        out.reserve(target_bytes + target_bytes / 8);
        Writer w(out, Writer::Layout::Pretty);
        w.begin_object();
        w.key("format");
        w.string("tarnolite");
        w.key("version");
        w.u64(3);
        w.key("layers");
        w.begin_array();
        int layer = 0;
        while (out.size() < target_bytes) {
            w.begin_object();
            w.key("name");
            w.string("Layer " + std::to_string(++layer));
            w.key("visible");
            w.boolean(true);
            w.key("children");
            w.begin_array();
            for (int i = 0; i < 200; ++i) node(w, 0);
            w.end_array();
            w.end_object();
        }
        w.end_array();
        w.end_object();
        return out;
    }

private:
    double coordinate() {
        std::uniform_real_distribution<double> d(-2000.0, 2000.0);
        const double v = d(m_rng);
        // Half of the coordinates are round numbers as typed by a user, half
        // carry the full precision of a transformed point.
        return (m_rng() & 1) != 0 ? std::round(v * 100.0) / 100.0 : v;
    }

    void point(Writer& w) {
        w.begin_array();
        w.f64(coordinate());
        w.f64(coordinate());
        w.end_array();
    }

    void color(Writer& w) {
        std::uniform_real_distribution<float> d(0.0f, 1.0f);
        w.begin_object();
        w.key("model");
        if ((m_rng() & 1) != 0) {
            w.string("rgb");
            for (const char* k : {"r", "g", "b"}) {
                w.key(k);
                w.f32(d(m_rng));
            }
        } else {
            w.string("cmyk");
            for (const char* k : {"c", "m", "y", "k"}) {
                w.key(k);
                w.f32(d(m_rng));
            }
        }
        w.end_object();
    }

    void path(Writer& w) {
        w.begin_object();
        w.key("subpaths");
        w.begin_array();
        const int contours = 1 + static_cast<int>(m_rng() % 2);
        for (int c = 0; c < contours; ++c) {
            w.begin_object();
            w.key("anchors");
            w.begin_array();
            const int anchors = 3 + static_cast<int>(m_rng() % 8);
            for (int a = 0; a < anchors; ++a) {
                w.begin_object();
                w.key("p");
                point(w);
                if ((m_rng() % 3) != 0) {
                    w.key("in");
                    point(w);
                    w.key("out");
                    point(w);
                    w.key("kind");
                    w.string("Smooth");
                }
                w.end_object();
            }
            w.end_array();
            w.key("closed");
            w.boolean((m_rng() & 1) != 0);
            w.end_object();
        }
        w.end_array();
        w.end_object();
    }

    void node(Writer& w, int depth) {
        w.begin_object();
        const bool group = depth < 3 && m_rng() % 10 == 0;
        w.key("type");
        w.string(group ? "group" : "path");
        w.key("id");
        w.u64(++m_id);
        w.key("name");
        w.string((group ? "Group " : "Path \"") + std::to_string(m_id) + (group ? "" : "\" \u00e9"));
        w.key("opacity");
        w.f64(static_cast<double>(m_rng() % 101) / 100.0);
        if (group) {
            w.key("children");
            w.begin_array();
            const int n = 2 + static_cast<int>(m_rng() % 6);
            for (int i = 0; i < n; ++i) node(w, depth + 1);
            w.end_array();
        } else {
            w.key("rule");
            w.string("NonZero");
            w.key("fill");
            color(w);
            w.key("stroke");
            w.begin_object();
            w.key("width");
            w.f64(0.25 * static_cast<double>(1 + m_rng() % 16));
            w.key("color");
            color(w);
            w.key("dash");
            w.begin_array();
            w.end_array();
            w.end_object();
            w.key("path");
            path(w);
        }
        w.end_object();
    }

    std::mt19937_64 m_rng;
    std::uint64_t m_id = 0;
};

const std::string& document() {
    static const std::string text = DocumentGenerator(42).build(50u << 20);
    return text;
}

const nlohmann::json& document_value() {
    static const nlohmann::json value = nlohmann::json::parse(document());
    return value;
}

void BM_TreeParse(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto tree = tarnolite_json::Tree::parse(text);
        if (!tree) state.SkipWithError(tree.error().message().c_str());
        benchmark::DoNotOptimize(tree->node_count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        nlohmann::json value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ParseToNlohmannValue(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        nlohmann::json value;
        auto r = tarnolite_json::parse_value(text, value);
        if (!r) state.SkipWithError(r.error().message().c_str());
        benchmark::DoNotOptimize(value.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WriteCompact(benchmark::State& state) {
    const nlohmann::json& value = document_value();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = tarnolite_json::to_compact_text(value);
        bytes += out.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_NlohmannDumpCompact(benchmark::State& state) {
    const nlohmann::json& value = document_value();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = value.dump();
        bytes += out.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_WritePretty(benchmark::State& state) {
    const nlohmann::json& value = document_value();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = tarnolite_json::to_pretty_text(value);
        bytes += out.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// Writes a tree value call by call, the way record writers drive the writer.
void write_tree(Writer& w, tarnolite_json::ValueRef v) {
    switch (v.kind()) {
        case tarnolite_json::Kind::Null: w.null(); return;
        case tarnolite_json::Kind::Bool: w.boolean(v.as_bool()); return;
        case tarnolite_json::Kind::Unsigned: w.u64(v.as_unsigned()); return;
        case tarnolite_json::Kind::Negative: w.i64(v.as_negative()); return;
        case tarnolite_json::Kind::Float: w.f64(v.as_float()); return;
        case tarnolite_json::Kind::String: w.string(v.as_string()); return;
        case tarnolite_json::Kind::Array:
            w.begin_array();
            for (tarnolite_json::ValueRef e : v.elements()) write_tree(w, e);
            w.end_array();
            return;
        case tarnolite_json::Kind::Object:
            w.begin_object();
            for (const tarnolite_json::Member& m : v.members()) {
                w.key(m.key);
                write_tree(w, m.value);
            }
            w.end_object();
            return;
    }
}

template <Writer::Layout L>
void BM_WriterCalls(benchmark::State& state) {
    static const auto tree = tarnolite_json::Tree::parse(document());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        Writer w(out, L);
        write_tree(w, tree->root());
        bytes += out.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_NlohmannDumpPretty(benchmark::State& state) {
    const nlohmann::json& value = document_value();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = value.dump(2);
        bytes += out.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

BENCHMARK(BM_TreeParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseToNlohmannValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDumpCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDumpPretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterCalls<Writer::Layout::Compact>)->Name("BM_WriterCallsCompact")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterCalls<Writer::Layout::Pretty>)->Name("BM_WriterCallsPretty")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
