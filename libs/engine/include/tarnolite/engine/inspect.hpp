// Document inspection: compact JSON views of the session's state that an
// agent can read without the whole document model: a digest of the active
// document, a summary of one object and its subtree, and a search over the
// object tree. Everything here only reads.
//
// Objects are built as sorted maps; numbers that are not finite become null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/geom/rect.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_engine {
class Session;
}

namespace tarnolite_engine::inspect {

// How much of a subtree a summary shows.
struct SummaryOptions {
    // Child levels shown below the summarised object; every level when absent.
    std::optional<std::uint64_t> depth;
    // The most children listed for any one object; all when absent.
    std::optional<std::uint64_t> child_limit;
};

// Search criteria, each already lower-cased by the caller.
struct FindFilter {
    // A substring of the Layers-panel name.
    std::optional<std::string> name;
    // A kind label, compared whole.
    std::optional<std::string> kind;
    // A substring of a text object's plain text.
    std::optional<std::string> text;
};

struct FindResult {
    // A JSON array of {id, kind, name, path}, at most the limit.
    tarnolite_doc::JsonValue matches;
    // Every match, listed or not.
    std::uint64_t total = 0;
};

// The digest of the active document, or null without one.
nlohmann::json document_opts(const Session& session, const SummaryOptions& options);

// One object and, as the options allow, its children.
nlohmann::json node_summary_opts(const tarnolite_doc::node::Node& node, const SummaryOptions& options);

// Pre-order from the topmost object down.
FindResult find_nodes(const tarnolite_doc::Document& doc, const FindFilter& filter, std::uint64_t limit);

nlohmann::json stroke_options(const tarnolite_doc::appearance::StrokeLayer& stroke);

// {height, width, x, y}, or null.
nlohmann::json rect_json(const std::optional<tarnolite_geom::Rect>& rect);

// The stroke an object shows: a text object's first-run character outline
// (the default character style's without runs), else a copy of its topmost
// stroke item; none without one.
std::optional<tarnolite_doc::appearance::StrokeLayer> node_stroke(const tarnolite_doc::node::Node& node);

}  // namespace tarnolite_engine::inspect
