// The node record's reader and writer, node lists and opacity masks.
#include "tarnolite/doc/node_json.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "record_json.hpp"
#include "tarnolite/color/blend/blend_mode_json.hpp"
#include "tarnolite/doc/appearance_json.hpp"
#include "tarnolite/doc/graph_json.hpp"
#include "tarnolite/doc/knockout_json.hpp"
#include "tarnolite/doc/node_kind_json.hpp"
#include "tarnolite/doc/object_attributes_json.hpp"
#include "tarnolite/doc/perspective_json.hpp"
#include "tarnolite/doc/shaper_json.hpp"
#include "tarnolite/doc/slices_json.hpp"
#include "tarnolite/doc/text_json.hpp"
#include "tarnolite/json/parse.hpp"

namespace tarnolite_doc::node {

using namespace json_detail;

namespace {

enum NodeKey : std::size_t {
    ID, NAME, VISIBLE, LOCKED, OPACITY, BLEND, ISOLATE, KNOCKOUT, KNOCKOUT_SHAPE, APPEARANCE, MASK, TRACE, WRAP,
    GRAPH, SERIES_INDEX, SHAPER, KIND, GRAPHIC_STYLE, ATTRS, SLICE, BBOX_ANGLE, PERSPECTIVE, NODE_KEY_COUNT,
};
constexpr std::string_view NODE_KEYS[NODE_KEY_COUNT] = {
    "id",     "name",          "visible", "locked",  "opacity",      "blend",       "isolate", "knockout",
    "knockout_shape", "appearance", "mask",    "trace",   "wrap",         "graph",       "series_index",
    "shaper", "kind",          "graphic_style", "attrs", "slice",   "bbox_angle", "perspective",
};
constexpr RecordShape NODE{"Node", NODE_KEYS, (std::uint64_t{1} << ID) | (std::uint64_t{1} << KIND)};

constexpr std::string_view MASK_KEYS[] = {"art", "clip", "invert", "disabled", "linked"};
constexpr RecordShape MASK_SHAPE{"OpacityMask", MASK_KEYS, 0b1};

template <class T, class F>
Result<Owned<T>> read_owned(ValueRef v, F&& read) {
    if (v.is_null()) return Owned<T>();
    return Owned<T>(TARNOLITE_TRY(read(v)));
}

Result<void> read_node_field(Node& n, std::size_t i, ValueRef v) {
    using tarnolite_json::read_bool;
    switch (i) {
        case ID: n.id = NodeId{TARNOLITE_TRY(tarnolite_json::read_u64(v))}; break;
        case NAME: n.name = TARNOLITE_TRY(read_opt_string(v)); break;
        case VISIBLE: n.visible = TARNOLITE_TRY(read_bool(v)); break;
        case LOCKED: n.locked = TARNOLITE_TRY(read_bool(v)); break;
        case OPACITY: n.opacity = TARNOLITE_TRY(tarnolite_json::read_f32(v)); break;
        case BLEND: n.blend = TARNOLITE_TRY(tarnolite_color::blend::read_blend_mode(v)); break;
        case ISOLATE: n.isolate = TARNOLITE_TRY(read_bool(v)); break;
        case KNOCKOUT: n.knockout = TARNOLITE_TRY(read_knockout(v)); break;
        case KNOCKOUT_SHAPE: n.knockout_shape = TARNOLITE_TRY(read_bool(v)); break;
        case APPEARANCE: n.appearance = TARNOLITE_TRY(appearance::read_appearance(v)); break;
        case MASK: n.mask = TARNOLITE_TRY(read_owned<OpacityMask>(v, read_opacity_mask)); break;
        case TRACE:
            n.trace = TARNOLITE_TRY(read_owned<JsonValue>(v, [](ValueRef t) -> Result<JsonValue> {
                nlohmann::json value;
                t.to_json(value);
                return JsonValue(std::move(value));
            }));
            break;
        case WRAP: n.wrap = TARNOLITE_TRY(read_opt(v, text::read_text_wrap)); break;
        case GRAPH: n.graph = TARNOLITE_TRY(read_owned<graph::GraphSpec>(v, graph::read_graph_spec)); break;
        case SERIES_INDEX: n.series_index = TARNOLITE_TRY(read_opt_u32(v)); break;
        case SHAPER: n.shaper = TARNOLITE_TRY(read_owned<shaper::ShaperSpec>(v, shaper::read_shaper_spec)); break;
        case KIND: n.kind = TARNOLITE_TRY(read_node_kind(v)); break;
        case GRAPHIC_STYLE: n.graphic_style = TARNOLITE_TRY(read_opt_u32(v)); break;
        case ATTRS: n.attrs = TARNOLITE_TRY(read_owned<ObjectAttributes>(v, read_object_attributes)); break;
        case SLICE: n.slice = TARNOLITE_TRY(read_owned<slices::SliceOptions>(v, slices::read_slice_options)); break;
        case BBOX_ANGLE: n.bbox_angle = TARNOLITE_TRY(tarnolite_json::read_f64(v)); break;
        default:
            n.perspective = TARNOLITE_TRY(read_owned<perspective::PerspectiveAttachment>(
                v, perspective::read_perspective_attachment));
            break;
    }
    return {};
}

// What the writer refuses, checked after each part of a node that other
// writers fill: the innermost node whose part crossed a limit names it.
class WriteCheck {
public:
    WriteCheck(const tarnolite_json::Writer& w, const Node& n)
        : m_w(w), m_id(n.id), m_non_finite(w.non_finite_count()), m_deep_before(w.max_depth() > tarnolite_json::MAX_DEPTH) {}

    Result<void> after(NodeKey key) const {
        if (!m_deep_before && m_w.max_depth() > tarnolite_json::MAX_DEPTH) {
            return std::unexpected(Error::custom(fmt::format(
                "object {} cannot be written: it lies deeper than the {} levels of nesting that a document can be "
                "read back with",
                m_id.to_string(), tarnolite_json::MAX_DEPTH)));
        }
        if (m_w.non_finite_count() != m_non_finite) {
            return std::unexpected(Error::custom(fmt::format(
                "object {} cannot be written: its `{}` holds a number that is not finite", m_id.to_string(), NODE_KEYS[key])));
        }
        return {};
    }

private:
    const tarnolite_json::Writer& m_w;
    NodeId m_id;
    std::uint64_t m_non_finite;
    bool m_deep_before;
};

}  // namespace

// ---- reading

Result<Node> read_node(ValueRef v) {
    Node n;
    auto read = read_record_fields(v, NODE, [&](std::size_t i, ValueRef e) { return read_node_field(n, i, e); });
    if (!read) {
        // Read from text, a node notices a missing key when its closing brace
        // has been read.
        if (from_text(v) && v.is_object() &&
            (read.error().text() == "missing field `id`" || read.error().text() == "missing field `kind`")) {
            return std::unexpected(std::move(read.error()).at(after_value(v, false)));
        }
        return std::unexpected(std::move(read.error()));
    }
    return n;
}

Result<NodePtr> read_shared_node(ValueRef v) { return std::make_shared<Node>(TARNOLITE_TRY(read_node(v))); }

namespace {

// Long lists (a layer of many thousand objects) are read on several threads:
// every node reads on its own from the immutable tree, so the list comes out
// the same; of several bad nodes the first in order is reported, as reading
// one by one would. Lists met inside a parallel read are read in place.
constexpr std::size_t PARALLEL_MIN = 4096;
constexpr std::size_t PARALLEL_CHUNK = 512;
constexpr std::size_t MAX_THREADS = 8;
thread_local bool t_reading_in_parallel = false;

Result<ChildList> read_node_list_parallel(ValueRef v, std::size_t threads) {
    std::vector<ValueRef> elements;
    elements.reserve(v.size());
    for (ValueRef e : v.elements()) elements.push_back(e);
    const std::size_t n = elements.size();
    const std::size_t chunks = (n + PARALLEL_CHUNK - 1) / PARALLEL_CHUNK;
    ChildList list(n);
    std::vector<std::optional<Error>> errors(chunks);
    std::atomic<std::size_t> next{0};
    // The first chunk known to fail: later chunks need not be read.
    std::atomic<std::size_t> failed{chunks};
    const auto worker = [&] {
        const bool was = t_reading_in_parallel;
        t_reading_in_parallel = true;
        for (std::size_t c = next.fetch_add(1); c < chunks; c = next.fetch_add(1)) {
            if (c > failed.load(std::memory_order_relaxed)) continue;
            const std::size_t end = std::min(n, (c + 1) * PARALLEL_CHUNK);
            for (std::size_t i = c * PARALLEL_CHUNK; i < end; ++i) {
                auto node = read_shared_node(elements[i]);
                if (!node) {
                    errors[c] = std::move(node.error());
                    std::size_t seen = failed.load();
                    while (c < seen && !failed.compare_exchange_weak(seen, c)) {}
                    break;
                }
                list[i] = std::move(*node);
            }
        }
        t_reading_in_parallel = was;
    };
    {
        std::vector<std::jthread> pool;
        pool.reserve(threads - 1);
        for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
        worker();
    }
    for (auto& e : errors) {
        if (e) return std::unexpected(std::move(*e));
    }
    return list;
}

}  // namespace

Result<ChildList> read_node_list(ValueRef v) {
    TARNOLITE_TRY(tarnolite_json::expect_array(v));
    const std::size_t n = v.size();
    if (n >= PARALLEL_MIN && !t_reading_in_parallel) {
        const std::size_t threads = std::min<std::size_t>(
            {MAX_THREADS, std::max<std::size_t>(1, std::thread::hardware_concurrency()), n / PARALLEL_CHUNK});
        if (threads > 1) return read_node_list_parallel(v, threads);
    }
    ChildList list;
    list.reserve(n);
    for (ValueRef e : v.elements()) list.push_back(TARNOLITE_TRY(read_shared_node(e)));
    return list;
}

Result<std::optional<Node>> read_optional_node(ValueRef v) { return read_opt(v, read_node); }

Result<OpacityMask> read_opacity_mask(ValueRef v) {
    OpacityMask m;
    // A mask read without the flags clips and moves with its object.
    m.clip = true;
    m.linked = true;
    TARNOLITE_TRY(read_record_fields(v, MASK_SHAPE, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: m.art = TARNOLITE_TRY(read_shared_node(e)); break;
            case 1: m.clip = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
            case 2: m.invert = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
            case 3: m.disabled = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
            default: m.linked = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
        }
        return {};
    }));
    return m;
}

// ---- writing

Result<void> write_node(tarnolite_json::Writer& w, const Node& n) {
    const WriteCheck check(w, n);
    auto key = [&w](NodeKey k) { w.key(NODE_KEYS[k]); };
    w.begin_object();
    TARNOLITE_TRY(check.after(ID));
    key(ID);
    w.u64(n.id.value);
    if (n.name) {
        key(NAME);
        w.string(*n.name);
    }
    if (!n.visible) {
        key(VISIBLE);
        w.boolean(false);
    }
    if (n.locked) {
        key(LOCKED);
        w.boolean(true);
    }
    // Exact comparison: any other value, a NaN included, is written.
    if (!(n.opacity == 1.0f)) {
        key(OPACITY);
        w.f32(n.opacity);
        TARNOLITE_TRY(check.after(OPACITY));
    }
    tarnolite_color::blend::write_blend_member(w, n.blend);
    if (n.isolate) {
        key(ISOLATE);
        w.boolean(true);
    }
    if (n.knockout != Knockout::Neutral) {
        key(KNOCKOUT);
        write_knockout(w, n.knockout);
    }
    if (n.knockout_shape) {
        key(KNOCKOUT_SHAPE);
        w.boolean(true);
    }
    const appearance::Appearance& look = n.appearance;
    if (!look.items.empty() || !look.effects.empty() || look.contents_index) {
        key(APPEARANCE);
        appearance::write_appearance(w, look);
        TARNOLITE_TRY(check.after(APPEARANCE));
    }
    if (n.mask) {
        key(MASK);
        TARNOLITE_TRY(write_opacity_mask(w, *n.mask));
        TARNOLITE_TRY(check.after(MASK));
    }
    if (n.trace) {
        key(TRACE);
        w.value(n.trace->get());
        TARNOLITE_TRY(check.after(TRACE));
    }
    if (n.wrap) {
        key(WRAP);
        text::write_text_wrap(w, *n.wrap);
        TARNOLITE_TRY(check.after(WRAP));
    }
    if (n.graph) {
        key(GRAPH);
        graph::write_graph_spec(w, *n.graph);
        TARNOLITE_TRY(check.after(GRAPH));
    }
    if (n.series_index) {
        key(SERIES_INDEX);
        w.u64(*n.series_index);
    }
    if (n.shaper) {
        key(SHAPER);
        shaper::write_shaper_spec(w, *n.shaper);
        TARNOLITE_TRY(check.after(SHAPER));
    }
    key(KIND);
    TARNOLITE_TRY(write_node_kind(w, n.kind));
    TARNOLITE_TRY(check.after(KIND));
    if (n.graphic_style) {
        key(GRAPHIC_STYLE);
        w.u64(*n.graphic_style);
    }
    if (n.attrs) {
        key(ATTRS);
        write_object_attributes(w, *n.attrs);
        TARNOLITE_TRY(check.after(ATTRS));
    }
    if (n.slice) {
        key(SLICE);
        slices::write_slice_options(w, *n.slice);
        TARNOLITE_TRY(check.after(SLICE));
    }
    // Negative zero equals 0 and is left out.
    if (!(n.bbox_angle == 0.0)) {
        key(BBOX_ANGLE);
        w.f64(n.bbox_angle);
        TARNOLITE_TRY(check.after(BBOX_ANGLE));
    }
    if (n.perspective) {
        key(PERSPECTIVE);
        perspective::write_perspective_attachment(w, *n.perspective);
        TARNOLITE_TRY(check.after(PERSPECTIVE));
    }
    w.end_object();
    return {};
}

namespace {

thread_local bool t_writing_in_parallel = false;

// A long list written as text on several threads, each chunk into a text of
// its own, joined in order: the text and the writer's tallies come out as
// one pass writes them, and of several nodes that cannot be written the
// first in order is reported.
Result<void> write_node_list_parallel(tarnolite_json::Writer& w, const ChildList& list, std::size_t threads) {
    const std::size_t n = list.size();
    const std::size_t chunks = (n + PARALLEL_CHUNK - 1) / PARALLEL_CHUNK;
    std::vector<std::string> texts(chunks);
    std::vector<std::unique_ptr<tarnolite_json::Writer>> parts(chunks);
    std::vector<std::optional<Error>> errors(chunks);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> failed{chunks};
    const auto worker = [&] {
        const bool was = t_writing_in_parallel;
        t_writing_in_parallel = true;
        for (std::size_t c = next.fetch_add(1); c < chunks; c = next.fetch_add(1)) {
            if (c > failed.load(std::memory_order_relaxed)) continue;
            parts[c] = std::make_unique<tarnolite_json::Writer>(texts[c], w);
            const std::size_t end = std::min(n, (c + 1) * PARALLEL_CHUNK);
            for (std::size_t i = c * PARALLEL_CHUNK; i < end; ++i) {
                auto written = write_node(*parts[c], *list[i]);
                if (!written) {
                    errors[c] = std::move(written.error());
                    std::size_t seen = failed.load();
                    while (c < seen && !failed.compare_exchange_weak(seen, c)) {}
                    break;
                }
            }
        }
        t_writing_in_parallel = was;
    };
    {
        std::vector<std::jthread> pool;
        pool.reserve(threads - 1);
        for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
        worker();
    }
    for (std::size_t c = 0; c < chunks; ++c) {
        if (errors[c]) return std::unexpected(std::move(*errors[c]));
    }
    std::size_t total = 0;
    for (const std::string& t : texts) total += t.size() + 1;
    if (w.is_text()) w.reserve_more(total);
    for (std::size_t c = 0; c < chunks; ++c) {
        w.join(*parts[c], texts[c]);
        std::string().swap(texts[c]);
    }
    return {};
}

}  // namespace

Result<void> write_node_list(tarnolite_json::Writer& w, const ChildList& list) {
    w.begin_array();
    const std::size_t count = list.size();
    if (count >= PARALLEL_MIN && w.is_text() && !t_writing_in_parallel) {
        const std::size_t threads = std::min<std::size_t>(
            {MAX_THREADS, std::max<std::size_t>(1, std::thread::hardware_concurrency()), count / PARALLEL_CHUNK});
        if (threads > 1) {
            TARNOLITE_TRY(write_node_list_parallel(w, list, threads));
            w.end_array();
            return {};
        }
    }
    for (const NodePtr& n : list) TARNOLITE_TRY(write_node(w, *n));
    w.end_array();
    return {};
}

Result<void> write_node_list_entry(tarnolite_json::Writer& w, std::string_view key, const ChildList& list) {
    w.key(key);
    return write_node_list(w, list);
}

Result<void> write_opacity_mask(tarnolite_json::Writer& w, const OpacityMask& m) {
    // Masks are made with their art; without it the mask would not read back.
    if (!m.art) return std::unexpected(Error::custom("an opacity mask without art cannot be written"));
    w.begin_object();
    w.key("art");
    TARNOLITE_TRY(write_node(w, *m.art));
    w.key("clip");
    w.boolean(m.clip);
    w.key("invert");
    w.boolean(m.invert);
    w.key("disabled");
    w.boolean(m.disabled);
    w.key("linked");
    w.boolean(m.linked);
    w.end_object();
    return {};
}

Result<nlohmann::json> node_value(const Node& n) {
    nlohmann::json out;
    tarnolite_json::Writer w(out);
    TARNOLITE_TRY(write_node(w, n));
    return out;
}

Result<std::string> node_text(const Node& n, tarnolite_json::Writer::Layout layout) {
    std::string out;
    tarnolite_json::Writer w(out, layout);
    TARNOLITE_TRY(write_node(w, n));
    return out;
}

Result<void> write_node_field(nlohmann::json& record, std::string_view key, const Node& n) {
    nlohmann::json value = TARNOLITE_TRY(node_value(n));
    record[std::string(key)] = std::move(value);
    return {};
}

Result<void> write_optional_node_field(nlohmann::json& record, std::string_view key, const Node* n) {
    if (n == nullptr) {
        record[std::string(key)] = nullptr;
        return {};
    }
    return write_node_field(record, key, *n);
}

Result<void> write_art_field(nlohmann::json& record, const NodePtr& art) {
    if (!art) {
        record["art"] = nullptr;
        return {};
    }
    return write_node_field(record, "art", *art);
}

}  // namespace tarnolite_doc::node
