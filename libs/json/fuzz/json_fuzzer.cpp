// Any bytes give a tree or an error, never a crash or a hang; a text that
// parses into a value prints and parses back to an equal value, and the tree
// and the value parser agree on acceptance.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/json/equality.hpp"
#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto tree = tarnolite_json::Tree::parse(text);
    nlohmann::json value;
    auto parsed = tarnolite_json::parse_value(text, value);
    TARNOLITE_CHECK(tree.has_value() == parsed.has_value());
    if (!parsed) return 0;

    nlohmann::json from_tree;
    tree->root().to_json(from_tree);
    TARNOLITE_CHECK(tarnolite_json::json_equal(from_tree, value));
    using Layout = tarnolite_json::Writer::Layout;
    for (Layout layout : {Layout::Compact, Layout::Pretty}) {
        std::string out;
        tarnolite_json::Writer writer(out, layout);
        writer.value(value);
        nlohmann::json again;
        TARNOLITE_CHECK(tarnolite_json::parse_value(out, again).has_value());
        TARNOLITE_CHECK(tarnolite_json::json_equal(again, value));
    }
    return 0;
}
