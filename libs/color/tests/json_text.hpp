// Test helpers: a record through the three writers and the readers.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tarnolite/json/error.hpp"
#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_color::testing {

template <class T>
std::string compact_text(const T& record) {
    std::string out;
    tarnolite_json::Writer w(out, tarnolite_json::Writer::Layout::Compact);
    record.serialize(w);
    return out;
}

template <class T>
std::string pretty_text(const T& record) {
    std::string out;
    tarnolite_json::Writer w(out, tarnolite_json::Writer::Layout::Pretty);
    record.serialize(w);
    return out;
}

template <class T>
nlohmann::json to_value(const T& record) {
    nlohmann::json out;
    tarnolite_json::Writer w(out);
    record.serialize(w);
    return out;
}

// The in-memory value printed: keys sorted, 32-bit numbers widened.
template <class T>
std::string value_text(const T& record) {
    return tarnolite_json::to_compact_text(to_value(record));
}

// Reads `text` with T::deserialize; the error's message on failure.
template <class T>
tarnolite_json::Result<T> from_text(std::string_view text) {
    tarnolite_json::Result<tarnolite_json::Tree> tree = tarnolite_json::Tree::parse(text);
    if (!tree) return std::unexpected(tree.error());
    return T::deserialize(tree->root());
}

template <class T>
tarnolite_json::Result<T> from_value_text(std::string_view text) {
    nlohmann::json value;
    if (auto parsed = tarnolite_json::parse_value(text, value); !parsed) return std::unexpected(parsed.error());
    return T::deserialize(tarnolite_json::ValueRef(value));
}

template <class T>
std::string error_of(std::string_view text) {
    const tarnolite_json::Result<T> r = from_text<T>(text);
    return r ? std::string("(no error)") : r.error().message();
}

}  // namespace tarnolite_color::testing
