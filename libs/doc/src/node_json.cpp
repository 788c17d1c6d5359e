// The node record's reader and writer, node lists and opacity masks.
#include "tarnolite/doc/node_json.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "record_fields.hpp"
#include "record_json.hpp"
#include "tarnolite/base/parallel.hpp"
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
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc::node {

using namespace json_detail;

namespace {

using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::field;

// The larger attachments: null (or absent) when the node has none.
template <class T, auto Read>
Result<Owned<T>> read_owned(ValueRef v) {
    if (v.is_null()) return Owned<T>();
    return Owned<T>(TARNOLITE_TRY(Read(v)));
}
template <class T, auto Write>
void write_owned(tarnolite_json::Writer& w, const Owned<T>& value) {
    Write(w, *value);
}
template <class T, auto Write>
Result<void> try_write_owned(tarnolite_json::Writer& w, const Owned<T>& value) {
    return Write(w, *value);
}
template <class T, auto Read>
Result<std::optional<T>> read_optional(ValueRef v) {
    return read_opt(v, Read);
}
template <class T, auto Write>
void write_optional(tarnolite_json::Writer& w, const std::optional<T>& value) {
    Write(w, *value);
}

Result<JsonValue> read_trace(ValueRef v) {
    nlohmann::json value;
    v.to_json(value);
    return JsonValue(std::move(value));
}
void write_trace(tarnolite_json::Writer& w, const JsonValue& trace) { w.value(trace.get()); }

using graph::GraphSpec;
using perspective::PerspectiveAttachment;
using shaper::ShaperSpec;
using slices::SliceOptions;
using tarnolite_color::blend::read_blend_mode;
using tarnolite_color::blend::write_blend_mode;

// The node's keys in the order written; a field at its default is left out,
// "id" and "kind" (both required) always written. Exact comparisons: an
// opacity other than 1 (a NaN included) is written, a bounding-box angle of
// -0 is not.
constexpr FieldDef NODE_FIELDS[] = {
    field<&Node::id>("id"),
    field<&Node::name>("name").optional().omit(Omit::WhenEmpty),
    field<&Node::visible>("visible").optional().omit(Omit::WhenDefault),
    field<&Node::locked>("locked").optional().omit(Omit::WhenDefault),
    field<&Node::opacity>("opacity").optional().omit(Omit::WhenDefault),
    custom_field<&Node::blend, &read_blend_mode, &write_blend_mode>(tarnolite_color::blend::BLEND_KEY)
        .optional()
        .omit(Omit::WhenDefault),
    field<&Node::isolate>("isolate").optional().omit(Omit::WhenDefault),
    custom_field<&Node::knockout, &read_knockout, &write_knockout>("knockout").optional().omit(Omit::WhenDefault),
    field<&Node::knockout_shape>("knockout_shape").optional().omit(Omit::WhenDefault),
    custom_field<&Node::appearance, &appearance::read_appearance, &appearance::write_appearance>("appearance")
        .optional()
        .omit(Omit::WhenDefault),
    custom_field<&Node::mask, &read_owned<OpacityMask, &read_opacity_mask>,
                 &try_write_owned<OpacityMask, &write_opacity_mask>>("mask")
        .optional()
        .omit(Omit::WhenEmpty),
    custom_field<&Node::trace, &read_owned<JsonValue, &read_trace>, &write_owned<JsonValue, &write_trace>>("trace")
        .optional()
        .omit(Omit::WhenEmpty),
    custom_field<&Node::wrap, &read_optional<text::TextWrap, &text::read_text_wrap>,
                 &write_optional<text::TextWrap, &text::write_text_wrap>>("wrap")
        .optional()
        .omit(Omit::WhenEmpty),
    custom_field<&Node::graph, &read_owned<GraphSpec, &graph::read_graph_spec>,
                 &write_owned<GraphSpec, &graph::write_graph_spec>>("graph")
        .optional()
        .omit(Omit::WhenEmpty),
    field<&Node::series_index>("series_index").optional().omit(Omit::WhenEmpty),
    custom_field<&Node::shaper, &read_owned<ShaperSpec, &shaper::read_shaper_spec>,
                 &write_owned<ShaperSpec, &shaper::write_shaper_spec>>("shaper")
        .optional()
        .omit(Omit::WhenEmpty),
    custom_field<&Node::kind, &read_node_kind, &write_node_kind>("kind"),
    field<&Node::graphic_style>("graphic_style").optional().omit(Omit::WhenEmpty),
    custom_field<&Node::attrs, &read_owned<ObjectAttributes, &read_object_attributes>,
                 &write_owned<ObjectAttributes, &write_object_attributes>>("attrs")
        .optional()
        .omit(Omit::WhenEmpty),
    custom_field<&Node::slice, &read_owned<SliceOptions, &slices::read_slice_options>,
                 &write_owned<SliceOptions, &slices::write_slice_options>>("slice")
        .optional()
        .omit(Omit::WhenEmpty),
    field<&Node::bbox_angle>("bbox_angle").optional().omit(Omit::WhenDefault),
    custom_field<&Node::perspective, &read_owned<PerspectiveAttachment, &perspective::read_perspective_attachment>,
                 &write_owned<PerspectiveAttachment, &perspective::write_perspective_attachment>>("perspective")
        .optional()
        .omit(Omit::WhenEmpty),
};
constexpr RecordFields NODE{"Node", NODE_FIELDS, Forms::ObjectOrArray, tarnolite_json::Surplus::BySource};

Result<void> write_mask_art(tarnolite_json::Writer& w, const NodePtr& art) { return write_node(w, *art); }

// A mask read without the flags clips and moves with its object.
constexpr FieldDef MASK_FIELDS[] = {
    custom_field<&OpacityMask::art, &read_shared_node, &write_mask_art>("art"),
    field<&OpacityMask::clip>("clip").optional(),
    field<&OpacityMask::invert>("invert").optional(),
    field<&OpacityMask::disabled>("disabled").optional(),
    field<&OpacityMask::linked>("linked").optional(),
};
constexpr RecordFields MASK{"OpacityMask", MASK_FIELDS, Forms::ObjectOrArray, tarnolite_json::Surplus::BySource};

// What the writer refuses, checked once each entry of a node is written: the
// innermost node whose entry crossed a limit names it.
class WriteCheck final : public tarnolite_json::WriteWatch {
public:
    WriteCheck(const tarnolite_json::Writer& w, const Node& n)
        : m_w(w), m_id(n.id), m_non_finite(w.non_finite_count()), m_deep_before(w.max_depth() > tarnolite_json::MAX_DEPTH) {}

    Result<void> before_key(std::string_view key) override {
        TARNOLITE_TRY(at_end());
        m_last = key;
        return {};
    }

    Result<void> at_end() override {
        if (!m_deep_before && m_w.max_depth() > tarnolite_json::MAX_DEPTH) {
            return std::unexpected(Error::custom(fmt::format(
                "object {} cannot be written: it lies deeper than the {} levels of nesting that a document can be "
                "read back with",
                m_id.to_string(), tarnolite_json::MAX_DEPTH)));
        }
        if (m_w.non_finite_count() != m_non_finite) {
            return std::unexpected(Error::custom(fmt::format(
                "object {} cannot be written: its `{}` holds a number that is not finite", m_id.to_string(), m_last)));
        }
        return {};
    }

private:
    const tarnolite_json::Writer& m_w;
    NodeId m_id;
    std::uint64_t m_non_finite;
    bool m_deep_before;
    std::string_view m_last;
};

}  // namespace

// ---- reading

Result<Node> read_node(ValueRef v) {
    Node n;
    auto read = tarnolite_json::read_record_into(v, NODE, &n);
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
thread_local bool t_reading_in_parallel = false;

// Threads for a list of `n` nodes: the shared rule, and no more than there
// are chunks.
std::size_t list_threads(std::size_t n) {
    return std::min<std::size_t>(tarnolite_base::helper_threads() + 1, n / PARALLEL_CHUNK);
}

// Marks the running thread as inside a parallel list for one chunk.
class InParallel {
public:
    explicit InParallel(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    InParallel(const InParallel&) = delete;
    InParallel& operator=(const InParallel&) = delete;
    ~InParallel() { m_flag = m_was; }

private:
    bool& m_flag;
    bool m_was;
};

Result<ChildList> read_node_list_parallel(ValueRef v, std::size_t threads) {
    std::vector<ValueRef> elements;
    elements.reserve(v.size());
    for (ValueRef e : v.elements()) elements.push_back(e);
    const std::size_t n = elements.size();
    const std::size_t chunks = (n + PARALLEL_CHUNK - 1) / PARALLEL_CHUNK;
    ChildList list(n);
    std::vector<std::optional<Error>> errors(chunks);
    // The first chunk known to fail: later chunks need not be read.
    std::atomic<std::size_t> failed{chunks};
    tarnolite_base::parallel_for(chunks, threads, [&](std::size_t c, std::size_t) {
        if (c > failed.load(std::memory_order_relaxed)) return;
        const InParallel in_parallel(t_reading_in_parallel);
        const std::size_t end = std::min(n, (c + 1) * PARALLEL_CHUNK);
        for (std::size_t i = c * PARALLEL_CHUNK; i < end; ++i) {
            auto node = read_shared_node(elements[i]);
            if (!node) {
                errors[c] = std::move(node.error());
                std::size_t seen = failed.load();
                while (c < seen && !failed.compare_exchange_weak(seen, c)) {}
                return;
            }
            list[i] = std::move(*node);
        }
    });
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
        if (const std::size_t threads = list_threads(n); threads > 1) return read_node_list_parallel(v, threads);
    }
    ChildList list;
    list.reserve(n);
    for (ValueRef e : v.elements()) list.push_back(TARNOLITE_TRY(read_shared_node(e)));
    return list;
}

Result<std::optional<Node>> read_optional_node(ValueRef v) { return read_opt(v, read_node); }

Result<OpacityMask> read_opacity_mask(ValueRef v) {
    OpacityMask m;
    m.clip = true;
    m.linked = true;
    TARNOLITE_TRY(tarnolite_json::read_record_into(v, MASK, &m));
    return m;
}

// ---- writing

Result<void> write_node(tarnolite_json::Writer& w, const Node& n) {
    WriteCheck check(w, n);
    return tarnolite_json::try_write_record(w, NODE, n, &check);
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
    std::atomic<std::size_t> failed{chunks};
    tarnolite_base::parallel_for(chunks, threads, [&](std::size_t c, std::size_t) {
        if (c > failed.load(std::memory_order_relaxed)) return;
        const InParallel in_parallel(t_writing_in_parallel);
        parts[c] = std::make_unique<tarnolite_json::Writer>(texts[c], w);
        const std::size_t end = std::min(n, (c + 1) * PARALLEL_CHUNK);
        for (std::size_t i = c * PARALLEL_CHUNK; i < end; ++i) {
            auto written = write_node(*parts[c], *list[i]);
            if (!written) {
                errors[c] = std::move(written.error());
                std::size_t seen = failed.load();
                while (c < seen && !failed.compare_exchange_weak(seen, c)) {}
                return;
            }
        }
    });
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
        if (const std::size_t threads = list_threads(count); threads > 1) {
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
    return tarnolite_json::try_write_record(w, MASK, m);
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
