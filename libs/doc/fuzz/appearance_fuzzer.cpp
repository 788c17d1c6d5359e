// Any bytes read as an appearance give an appearance or an error, never a
// crash or a hang; an appearance that reads is written, and what is written
// reads back and writes the same text again (writing is a fixed point after
// one round). Read both from text and, buffered, from the same value in
// memory, as the records that hold an appearance read it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/doc/appearance_json.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace {

using tarnolite_doc::appearance::Appearance;

// The compact text of `a`, or nothing when it has no text that reads back
// (a number without a JSON form, say a 32-bit opacity that overflowed).
std::optional<std::string> written(const Appearance& a) {
    std::string out;
    tarnolite_json::Writer w(out, tarnolite_json::Writer::Layout::Compact);
    tarnolite_doc::appearance::write_appearance(w, a);
    if (w.non_finite_count() != 0 || w.max_depth() > tarnolite_json::MAX_DEPTH) return std::nullopt;
    return out;
}

void round_trip(const Appearance& a) {
    const auto text = written(a);
    if (!text) return;
    const auto tree = tarnolite_json::Tree::parse(*text);
    TARNOLITE_CHECK(tree.has_value());
    const auto again = tarnolite_doc::appearance::read_appearance(tree->root());
    TARNOLITE_CHECK(again.has_value());
    const auto rewritten = written(*again);
    TARNOLITE_CHECK(rewritten.has_value() && *rewritten == *text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto tree = tarnolite_json::Tree::parse(text);
    if (!tree) return 0;
    if (const auto a = tarnolite_doc::appearance::read_appearance(tree->root())) round_trip(*a);

    nlohmann::json value;
    if (!tarnolite_json::parse_value(text, value)) return 0;
    if (const auto a = tarnolite_doc::appearance::read_appearance(tarnolite_json::ValueRef(value))) round_trip(*a);
    return 0;
}
