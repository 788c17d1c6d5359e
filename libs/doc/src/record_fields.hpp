// The document's own containers as record fields (tarnolite/json/record.hpp):
// for field lists only, so include from .cpp files.
//
// A shared list is read and written as the array it holds, each element
// through its own read_value / write_value (found by argument-dependent
// lookup); a list of elements whose writer can fail is written by a writer
// that can fail. An Owned<T> is null when empty, else its T. Both count as
// empty for Omit::WhenEmpty when they hold nothing.
#pragma once

#include <vector>

#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/doc/node_id.hpp"
#include "tarnolite/doc/owned.hpp"
#include "tarnolite/doc/shared_list.hpp"
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc {

// Identifiers are plain unsigned numbers; free JSON values are kept as read
// (defined with the document record, doc_json.cpp).
namespace node {
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, NodeId& out);
void write_value(tarnolite_json::Writer& w, NodeId id);
}  // namespace node
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, JsonValue& out);
void write_value(tarnolite_json::Writer& w, const JsonValue& v);

template <class T>
tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, SharedList<T>& out) {
    std::vector<T> items;
    TARNOLITE_TRY(tarnolite_json::read_value(v, items));
    out = std::move(items);
    return {};
}

template <class T>
    requires(!tarnolite_json::detail::FallibleWrite<T>)
void write_value(tarnolite_json::Writer& w, const SharedList<T>& list) {
    w.begin_array();
    for (const T& item : list) write_value(w, item);
    w.end_array();
}

template <class T>
    requires tarnolite_json::detail::FallibleWrite<T>
tarnolite_json::Result<void> write_value(tarnolite_json::Writer& w, const SharedList<T>& list) {
    w.begin_array();
    for (const T& item : list) TARNOLITE_TRY(write_value(w, item));
    w.end_array();
    return {};
}

template <class T>
bool is_empty_value(const SharedList<T>& list) {
    return list.empty();
}

template <class T>
tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, Owned<T>& out) {
    if (v.is_null()) {
        out = nullptr;
        return {};
    }
    T value{};
    TARNOLITE_TRY(read_value(v, value));
    out = std::move(value);
    return {};
}

template <class T>
void write_value(tarnolite_json::Writer& w, const Owned<T>& value) {
    if (value) {
        write_value(w, *value);
    } else {
        w.null();
    }
}

template <class T>
bool is_empty_value(const Owned<T>& value) {
    return !value;
}

}  // namespace tarnolite_doc
