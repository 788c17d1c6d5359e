// The JSON form of nodes: the node record with its 22 common keys and its
// kind, node lists, and the opacity mask whose art is a node.
//
// Reading (`read_node` is `Node::deserialize`): an object whose keys are
// matched exactly (unknown keys skipped, a known key twice refused; "id" and
// "kind" required, every other key defaulted), or an array of the 22 values
// in declaration order. Optional records take null as absent. A node read
// straight from document text reports faults in its own keys where they
// stand; faults anywhere inside its kind come at the place after the kind
// (node_kind_json.hpp). Identifiers are not compared: two nodes of one id
// both read (the document reader repairs duplicates).
//
// Writing (`write_node` is `Node::serialize`) goes through any sink of the
// JSON writer: pretty or compact text in declaration order, or an in-memory
// value with its keys sorted. "id" and "kind" are always written, every other
// key only when it differs from its default: a hidden node writes "visible":
// false, an absent optional record writes nothing (never null).
//
// What is written must read back, so the writer refuses two things the
// readers would: a number that is not finite (JSON has no form for it) and
// nesting deeper than the readers' limit of 127 arrays and objects counted
// from the writer's root. Either fails the whole write with a message naming
// the innermost object concerned (and, for a number, the key holding it):
// "object #7 cannot be written: its `opacity` holds a number that is not
// finite". Text already written is then to be discarded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/node.hpp"
#include "tarnolite/json/fwd.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::node {

// ---- reading

// `Node::deserialize`.
[[nodiscard]] tarnolite_json::Result<Node> read_node(tarnolite_json::ValueRef v);
// A node in a shared handle of its own.
[[nodiscard]] tarnolite_json::Result<NodePtr> read_shared_node(tarnolite_json::ValueRef v);
// The child-list reader: a JSON array of nodes ("a sequence" expected), each
// in a handle of its own; the first bad element fails the list.
[[nodiscard]] tarnolite_json::Result<ChildList> read_node_list(tarnolite_json::ValueRef v);
// The optional-node reader: null gives none, anything else a node.
[[nodiscard]] tarnolite_json::Result<std::optional<Node>> read_optional_node(tarnolite_json::ValueRef v);

// `OpacityMask::deserialize`: {"art", "clip", "invert", "disabled", "linked"}
// ("art" required; an absent "clip" or "linked" reads true) or the array of
// the five values.
[[nodiscard]] tarnolite_json::Result<OpacityMask> read_opacity_mask(tarnolite_json::ValueRef v);

// ---- writing, every sink

// `Node::serialize`.
[[nodiscard]] tarnolite_json::Result<void> write_node(tarnolite_json::Writer& w, const Node& node);
// The list as an array of node objects, at the place the caller stands.
[[nodiscard]] tarnolite_json::Result<void> write_node_list(tarnolite_json::Writer& w, const ChildList& list);
// One entry of the record being written: the key, then the list.
[[nodiscard]] tarnolite_json::Result<void> write_node_list_entry(tarnolite_json::Writer& w, std::string_view key,
                                                                 const ChildList& list);
// The mask with all five keys; its art through the node writer.
[[nodiscard]] tarnolite_json::Result<void> write_opacity_mask(tarnolite_json::Writer& w, const OpacityMask& mask);

// ---- whole values and texts

[[nodiscard]] tarnolite_json::Result<nlohmann::json> node_value(const Node& node);
[[nodiscard]] tarnolite_json::Result<std::string> node_text(const Node& node, tarnolite_json::Writer::Layout layout);

// ---- in-memory records built by other writers (`record` an object value)

// Puts (key, the node's value).
[[nodiscard]] tarnolite_json::Result<void> write_node_field(nlohmann::json& record, std::string_view key,
                                                            const Node& node);
// Puts (key, the node's value), or (key, null) when there is no node.
[[nodiscard]] tarnolite_json::Result<void> write_optional_node_field(nlohmann::json& record, std::string_view key,
                                                                     const Node* node);
// Puts ("art", the node's value).
[[nodiscard]] tarnolite_json::Result<void> write_art_field(nlohmann::json& record, const NodePtr& art);

}  // namespace tarnolite_doc::node
