// The JSON form of the document record inside the native document file, and
// of the settings and list records it holds.
//
// Text writers write every record's keys in declared order; the in-memory
// value writer holds them key-sorted. The reader works in one pass over the
// parsed text, refuses a repeated key, fills absent fields with their
// defaults and keeps every top-level entry it does not know, written back
// at the place of `extra_keys`.
//
// The node trees (layers, symbol and pattern art) and the appearances of
// graphic styles are written and read through codecs that the node record
// and appearance readers and writers install. The codecs in place until then
// handle a skeleton form only: a node's identifier, name, kind tag and
// children; an appearance's fill and stroke items with their paints and
// stroke widths.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/appearance.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/json/fwd.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::doc_json {

struct Codecs {
    tarnolite_json::Result<node::Node> (*read_node)(tarnolite_json::ValueRef v) = nullptr;
    void (*write_node)(tarnolite_json::Writer& w, const node::Node& n) = nullptr;
    tarnolite_json::Result<appearance::Appearance> (*read_appearance)(tarnolite_json::ValueRef v) = nullptr;
    void (*write_appearance)(tarnolite_json::Writer& w, const appearance::Appearance& a) = nullptr;
};

// Replaces the codecs given (null members keep the current ones). Called once
// at start-up, before documents are read or written.
void install_codecs(const Codecs& codecs);
const Codecs& codecs();

// Node identifiers and their collections.
void write_ids(tarnolite_json::Writer& w, const std::vector<node::NodeId>& ids);
tarnolite_json::Result<node::NodeId> read_id(tarnolite_json::ValueRef v);
tarnolite_json::Result<std::vector<node::NodeId>> read_ids(tarnolite_json::ValueRef v);

}  // namespace tarnolite_doc::doc_json

namespace tarnolite_doc {

[[nodiscard]] tarnolite_json::Result<Document> read_document(tarnolite_json::ValueRef v);
// Parses the text and reads the document object it holds.
[[nodiscard]] tarnolite_json::Result<Document> read_document_text(std::string_view text);
void write_document(tarnolite_json::Writer& w, const Document& doc);
std::string document_text(const Document& doc, tarnolite_json::Writer::Layout layout);
nlohmann::json document_value(const Document& doc);

}  // namespace tarnolite_doc
