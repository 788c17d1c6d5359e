// Helpers for the appearance and stroke tests: reading JSON from each source
// (text, buffered content, in-memory value) and writing to each sink.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::testing {

enum class Source { Text, Buffered, Memory };

inline const char* source_name(Source s) {
    switch (s) {
        case Source::Text: return "text";
        case Source::Buffered: return "buffered";
        case Source::Memory: return "memory";
    }
    return "";
}

// Reads `text` with `read` (ValueRef -> Result<T>) from the chosen source.
template <class F>
auto read_json(std::string_view text, F&& read, Source source = Source::Buffered) {
    using R = decltype(read(std::declval<tarnolite_json::ValueRef>()));
    if (source == Source::Memory) {
        nlohmann::json value;
        const auto parsed = tarnolite_json::parse_value(text, value);
        EXPECT_TRUE(parsed) << text;
        return R(read(tarnolite_json::ValueRef(value)));
    }
    auto tree = tarnolite_json::Tree::parse(text);
    EXPECT_TRUE(tree) << text;
    const tarnolite_json::ValueRef root = tree->root();
    return R(read(source == Source::Buffered ? root.as_buffered() : root));
}

// The failure text (without position) of a read that must fail.
template <class R>
std::string error_text(const R& result) {
    if (result) return "<no error>";
    return result.error().text();
}

// Writes with `write` (Writer& -> void) into a compact or pretty text.
template <class F>
std::string write_text(F&& write, tarnolite_json::Writer::Layout layout = tarnolite_json::Writer::Layout::Compact) {
    std::string out;
    tarnolite_json::Writer w(out, layout);
    write(w);
    return out;
}

template <class F>
nlohmann::json write_memory(F&& write) {
    nlohmann::json out;
    tarnolite_json::Writer w(out);
    write(w);
    return out;
}

}  // namespace tarnolite_doc::testing
