// The JSON form of a node's kind: one object tagged by "type" with the
// kind's lower-case tag ("layer", "group", "path", "compound", "text",
// "image", "symbolinstance", "blend", "envelope", "mesh", "repeat",
// "placeddocument"), the payload's keys beside it; or, on reading, an array
// whose first element is the tag and whose further elements are the payload's
// fields in declaration order.
//
// Reading takes the whole kind value first and reads its payload from that
// buffered content, so everything under a kind follows the buffered rules: a
// variant index (0 to 11) is accepted in place of a nested tag, and surplus
// array elements are counted against the record's fields. A kind read
// straight from document text takes only a name as its tag, and a failure in
// its payload is reported at the place just after the kind value (after the
// node's closing brace when the kind is its last key), the whole kind having
// been read by then.
//
// Writing puts "type" first and then the payload's keys in declaration order,
// each under its own omission rule; container kinds write their child lists
// whole, through the node writer.
#pragma once

#include <array>
#include <string_view>

#include "tarnolite/doc/node_kind.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::node {

// The twelve tags in variant order.
extern const std::array<std::string_view, 12> KIND_TAGS;

// `NodeKind::deserialize`.
[[nodiscard]] tarnolite_json::Result<NodeKind> read_node_kind(tarnolite_json::ValueRef v);
// `NodeKind::serialize`: fails only where writing a child node fails.
[[nodiscard]] tarnolite_json::Result<void> write_node_kind(tarnolite_json::Writer& w, const NodeKind& kind);

}  // namespace tarnolite_doc::node
