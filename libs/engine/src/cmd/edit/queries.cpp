// The document queries and the document's units. The queries only read: the
// document, its selection and its history are the same after them whatever
// they answer. Their checks run in a fixed order, parameters first, so that
// a bad parameter is reported even without a document.
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unicode/ucasemap.h>

#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/doc_json.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node_json.hpp"
#include "tarnolite/engine/cmd/edit.hpp"
#include "tarnolite/engine/inspect.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/json/error.hpp"

namespace tarnolite_engine::cmd::edit {

namespace {

std::optional<std::uint64_t> non_negative_integer(const nlohmann::json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
    return std::nullopt;
}

EngineResult<inspect::SummaryOptions> summary_options(const nlohmann::json& params, std::string_view command) {
    inspect::SummaryOptions opts;
    opts.depth = TARNOLITE_TRY(opt_u64(params, command, "depth"));
    opts.child_limit = TARNOLITE_TRY(opt_u64(params, command, "childLimit"));
    return opts;
}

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

EngineResult<std::optional<std::string>> filter_param(const nlohmann::json& params, std::string_view key) {
    if (!params.is_object()) return std::nullopt;
    const auto it = params.find(key);
    if (it == params.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) return std::unexpected(bad("document.find", fmt::format("`{}` must be a string", key)));
    std::string lowered = lower_unicode(it->get_ref<const std::string&>());
    if (lowered.empty()) return std::nullopt;
    return lowered;
}

}  // namespace

EngineResult<std::optional<std::uint64_t>> opt_u64(const nlohmann::json& params, std::string_view command,
                                                   std::string_view key) {
    if (!params.is_object()) return std::nullopt;
    const auto it = params.find(key);
    if (it == params.end() || it->is_null()) return std::nullopt;
    if (auto n = non_negative_integer(*it)) return n;
    return std::unexpected(bad(command, fmt::format("`{}` must be a non-negative integer", key)));
}

EngineResult<nlohmann::json> doc_inspect(Session& session, const nlohmann::json& params) {
    const inspect::SummaryOptions opts = TARNOLITE_TRY(summary_options(params, "document.inspect"));
    return inspect::document_opts(session, opts);
}

EngineResult<nlohmann::json> doc_node(Session& session, const nlohmann::json& params) {
    constexpr std::string_view ID = "document.node";
    std::optional<std::uint64_t> id;
    if (params.is_object()) {
        if (const auto member = params.find("id"); member != params.end()) id = non_negative_integer(*member);
    }
    if (!id) return std::unexpected(bad(ID, "missing id"));
    const inspect::SummaryOptions opts = TARNOLITE_TRY(summary_options(params, ID));
    const auto flag = params.is_object() ? params.find("summary") : params.end();
    const bool summary = params.is_object() && flag != params.end() && flag->is_boolean() && flag->get<bool>();
    if (!summary && (opts.depth || opts.child_limit)) {
        return std::unexpected(bad(ID, "`depth` and `childLimit` slice the summary: pass `summary: true`"));
    }
    const DocState* state = TARNOLITE_TRY(session.doc());
    const tarnolite_doc::node::NodeId node_id{*id};
    const tarnolite_doc::node::Node* node = state->document->node(node_id);
    if (!node) return std::unexpected(EngineError::no_such_object(node_id));
    if (summary) return inspect::node_summary_opts(*node, opts);
    // The native form of the object; a tree the writer refuses has no JSON form.
    auto value = tarnolite_doc::node::node_value(*node);
    return value ? std::move(*value) : nlohmann::json();
}

EngineResult<nlohmann::json> doc_find(Session& session, const nlohmann::json& params) {
    constexpr std::string_view ID = "document.find";
    inspect::FindFilter filter;
    filter.name = TARNOLITE_TRY(filter_param(params, "name"));
    filter.kind = TARNOLITE_TRY(filter_param(params, "kind"));
    filter.text = TARNOLITE_TRY(filter_param(params, "text"));
    if (!filter.name && !filter.kind && !filter.text) {
        return std::unexpected(bad(ID, "give at least one of `name`, `kind`, `text`"));
    }
    const std::uint64_t limit = TARNOLITE_TRY(opt_u64(params, ID, "limit")).value_or(100);
    const DocState* state = TARNOLITE_TRY(session.doc());
    inspect::FindResult found = inspect::find_nodes(*state->document, filter, limit);
    return nlohmann::json{{"matches", found.matches.get()}, {"total", found.total}};
}

EngineResult<nlohmann::json> doc_json(Session& session, const nlohmann::json&) {
    const DocState* state = TARNOLITE_TRY(session.doc());
    auto value = tarnolite_doc::document_value(*state->document);
    return value ? std::move(*value) : nlohmann::json();
}

EngineResult<nlohmann::json> set_units(Session& session, const nlohmann::json& params) {
    std::optional<tarnolite_doc::Unit> unit;
    if (params.is_object()) {
        if (const auto member = params.find("units"); member != params.end() && member->is_string()) {
            unit = tarnolite_doc::Unit::named(member->get_ref<const std::string&>());
        }
    }
    if (!unit) return std::unexpected(bad("document.setUnits", "unknown units"));
    TARNOLITE_TRY(session.set_document_units(*unit));
    return nullptr;
}

}  // namespace tarnolite_engine::cmd::edit
