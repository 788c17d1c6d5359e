// Any bytes read as a node give a node or an error, never a crash or a hang;
// a node that reads is written, and what is written reads back and writes the
// same text again (writing is a fixed point after one round).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/doc/node_json.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto tree = tarnolite_json::Tree::parse(text);
    if (!tree) return 0;
    const auto node = tarnolite_doc::node::read_node(tree->root());
    if (!node) return 0;
    const auto written = tarnolite_doc::node::node_text(*node, tarnolite_json::Writer::Layout::Compact);
    if (!written) return 0;  // refused (too deep once rewritten): not a crash
    const auto again_tree = tarnolite_json::Tree::parse(*written);
    TARNOLITE_CHECK(again_tree.has_value());
    const auto again = tarnolite_doc::node::read_node(again_tree->root());
    TARNOLITE_CHECK(again.has_value());
    const auto rewritten = tarnolite_doc::node::node_text(*again, tarnolite_json::Writer::Layout::Compact);
    TARNOLITE_CHECK(rewritten.has_value() && *rewritten == *written);
    return 0;
}
