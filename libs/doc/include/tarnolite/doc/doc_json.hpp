// The JSON form of the document record inside the native document file, and
// of the settings and list records it holds.
//
// Text writers write every record's keys in declared order; the in-memory
// value writer holds them key-sorted. The reader works in one pass over the
// parsed text, refuses a repeated key, fills absent fields with their
// defaults and keeps every top-level entry it does not know, written back
// at the place of `extra_keys`.
//
// The node trees (layers, symbol and pattern art) go through the node JSON
// (node_json.hpp), graphic styles through their own form (graphic_style.hpp).
//
// Writing fails where the node writer refuses a tree that would not read back
// (a number that is not finite, nesting beyond the readers' limit). Reading
// repairs a layer tree in which two objects share an identifier: the first
// in pre-order keeps it, the later ones get fresh identifiers from the
// document's counter, and a warning says so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/json/fwd.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::doc_json {

// Node identifiers and their collections.
void write_ids(tarnolite_json::Writer& w, const std::vector<node::NodeId>& ids);
tarnolite_json::Result<node::NodeId> read_id(tarnolite_json::ValueRef v);
tarnolite_json::Result<std::vector<node::NodeId>> read_ids(tarnolite_json::ValueRef v);

// Gives every node of the layer trees that repeats an earlier node's
// identifier (pre-order) a fresh one; one warning per repeated identifier,
// in first-seen order. Fails only when the counter has no identifiers left.
[[nodiscard]] tarnolite_json::Result<std::vector<std::string>> repair_duplicate_ids(Document& doc);

}  // namespace tarnolite_doc::doc_json

namespace tarnolite_doc {

// The warnings of a read (repairs made) are added to `warnings`; the forms
// without it drop them.
[[nodiscard]] tarnolite_json::Result<Document> read_document(tarnolite_json::ValueRef v,
                                                             std::vector<std::string>& warnings);
[[nodiscard]] tarnolite_json::Result<Document> read_document(tarnolite_json::ValueRef v);
// Parses the text and reads the document object it holds.
[[nodiscard]] tarnolite_json::Result<Document> read_document_text(std::string_view text,
                                                                  std::vector<std::string>& warnings);
[[nodiscard]] tarnolite_json::Result<Document> read_document_text(std::string_view text);
[[nodiscard]] tarnolite_json::Result<void> write_document(tarnolite_json::Writer& w, const Document& doc);
[[nodiscard]] tarnolite_json::Result<std::string> document_text(const Document& doc,
                                                                tarnolite_json::Writer::Layout layout);
[[nodiscard]] tarnolite_json::Result<nlohmann::json> document_value(const Document& doc);

}  // namespace tarnolite_doc
