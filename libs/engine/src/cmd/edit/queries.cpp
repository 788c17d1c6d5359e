// The document queries and the document's units. The queries only read: the
// document, its selection and its history are the same after them whatever
// they answer. Their checks run in a fixed order, parameters first, so that
// a bad parameter is reported even without a document.
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unicode/ucasemap.h>

#include "cmd/edit/edit.hpp"
#include "cmd/param_fields.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/doc_json.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node_json.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/inspect.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/json/error.hpp"

namespace tarnolite_engine::cmd::edit {

namespace {

// Full Unicode lower-casing (root locale), as the search lower-cases the names
// and texts it compares the filters with.
std::string lower_unicode(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status), &ucasemap_close);
    if (U_FAILURE(status)) return text;
    const auto size = static_cast<int32_t>(text.size());
    const int32_t needed = ucasemap_utf8ToLower(map.get(), nullptr, 0, text.data(), size, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return text;
    std::string out(static_cast<std::size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    ucasemap_utf8ToLower(map.get(), out.data(), needed, text.data(), size, &status);
    return U_FAILURE(status) ? text : out;
}

// A search filter: a string, lower-cased; one that lower-cases to nothing
// filters nothing.
ParamRead<std::string> filter(std::string_view key, tarnolite_json::ValueRef v) {
    std::optional<std::string> given = TARNOLITE_TRY(text(key, v));
    if (!given) return std::nullopt;
    std::string lowered = lower_unicode(*given);
    if (lowered.empty()) return std::nullopt;
    return lowered;
}

ParamRead<tarnolite_doc::Unit> unit_name(std::string_view, tarnolite_json::ValueRef v) {
    if (!v.is_string()) return std::nullopt;
    return tarnolite_doc::Unit::named(v.as_string());
}

constexpr ParamField INSPECT_FIELDS[] = {
    param<&inspect::SummaryOptions::depth, count>("depth"),
    param<&inspect::SummaryOptions::child_limit, count>("childLimit"),
};

struct NodeParams {
    std::uint64_t id = 0;
    std::optional<std::uint64_t> depth;
    std::optional<std::uint64_t> child_limit;
    bool summary = false;
};

constexpr ParamField NODE_FIELDS[] = {
    param<&NodeParams::id, lenient_index>("id", "missing id"),
    param<&NodeParams::depth, count>("depth"),
    param<&NodeParams::child_limit, count>("childLimit"),
    param<&NodeParams::summary, lenient_bool>("summary"),
};

struct FindParams {
    std::optional<std::string> name;
    std::optional<std::string> kind;
    std::optional<std::string> text;
    std::uint64_t limit = 100;
};

ParamResult<void> some_filter(const FindParams& p) {
    if (!p.name && !p.kind && !p.text) {
        return std::unexpected(std::string("give at least one of `name`, `kind`, `text`"));
    }
    return {};
}

constexpr ParamField FIND_FIELDS[] = {
    param<&FindParams::name, filter>("name"),
    param<&FindParams::kind, filter>("kind"),
    param<&FindParams::text, filter>("text"),
    check<some_filter>(),
    param<&FindParams::limit, count>("limit"),
};

struct UnitsParams {
    tarnolite_doc::Unit units = tarnolite_doc::Unit::Points;
};
constexpr ParamField UNITS_FIELDS[] = {
    param<&UnitsParams::units, unit_name>("units", "unknown units"),
};

}  // namespace

EngineResult<nlohmann::json> doc_inspect(const Command& command, const nlohmann::json& params) {
    const auto opts = TARNOLITE_TRY(read_params<inspect::SummaryOptions>(command, params, INSPECT_FIELDS));
    return inspect::document_opts(command.session(), opts);
}

EngineResult<nlohmann::json> doc_node(const Command& command, const nlohmann::json& params) {
    const NodeParams p = TARNOLITE_TRY(read_params<NodeParams>(command, params, NODE_FIELDS));
    const inspect::SummaryOptions opts{p.depth, p.child_limit};
    if (!p.summary && (opts.depth || opts.child_limit)) {
        return std::unexpected(command.bad("`depth` and `childLimit` slice the summary: pass `summary: true`"));
    }
    const DocState* state = TARNOLITE_TRY(command.session().doc());
    const tarnolite_doc::node::NodeId node_id{p.id};
    const tarnolite_doc::node::Node* node = state->document->node(node_id);
    if (!node) return std::unexpected(EngineError::no_such_object(node_id));
    if (p.summary) return inspect::node_summary_opts(*node, opts);
    // The native form of the object; a tree the writer refuses has no JSON form.
    auto value = tarnolite_doc::node::node_value(*node);
    return value ? std::move(*value) : nlohmann::json();
}

EngineResult<nlohmann::json> doc_find(const Command& command, const nlohmann::json& params) {
    const FindParams p = TARNOLITE_TRY(read_params<FindParams>(command, params, FIND_FIELDS));
    const DocState* state = TARNOLITE_TRY(command.session().doc());
    inspect::FindFilter filter;
    filter.name = p.name;
    filter.kind = p.kind;
    filter.text = p.text;
    inspect::FindResult found = inspect::find_nodes(*state->document, filter, p.limit);
    return nlohmann::json{{"matches", found.matches.get()}, {"total", found.total}};
}

EngineResult<nlohmann::json> doc_json(const Command& command, const nlohmann::json&) {
    const DocState* state = TARNOLITE_TRY(command.session().doc());
    auto value = tarnolite_doc::document_value(*state->document);
    return value ? std::move(*value) : nlohmann::json();
}

EngineResult<nlohmann::json> set_units(const Command& command, const nlohmann::json& params) {
    const UnitsParams p = TARNOLITE_TRY(read_params<UnitsParams>(command, params, UNITS_FIELDS));
    TARNOLITE_TRY(command.session().set_document_units(p.units));
    return nullptr;
}

}  // namespace tarnolite_engine::cmd::edit
