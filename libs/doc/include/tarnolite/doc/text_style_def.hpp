// A named character or paragraph style: a name and the attributes the style
// sets, kept as the JSON members of the style's record (character style or
// paragraph style) without looking inside them. The style commands interpret
// the attributes; the record keeps whatever it is given, empty and repeated
// names included.
//
// The document keeps its two lists under "char_styles" and "para_styles",
// each written only when it holds a definition; the item library under
// "charStyles" and "paraStyles", always written.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnolite/doc/json_value.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc::text {

struct TextStyleDef {
    std::string name;
    // A JSON object, its members in ascending key order. Null stands for the
    // empty object (a definition made in memory without attributes).
    JsonValue attrs;

    // Names equal byte for byte and the same attribute members with equal values.
    bool operator==(const TextStyleDef& other) const;
};

// Where a holder keeps its two lists, and whether it writes an empty one.
struct StyleListKeys {
    std::string_view char_styles;
    std::string_view para_styles;
    bool write_empty = false;
};
inline constexpr StyleListKeys DOCUMENT_STYLE_LISTS{"char_styles", "para_styles", false};
inline constexpr StyleListKeys LIBRARY_STYLE_LISTS{"charStyles", "paraStyles", true};

// One definition: {"name", "attrs"} ("attrs" optional, an object) or
// [name, attrs?]. Found by the record engine's field lists too.
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, TextStyleDef& out);
void write_value(tarnolite_json::Writer& w, const TextStyleDef& def);

// A list of definitions: a JSON array, read whole or not at all.
[[nodiscard]] tarnolite_json::Result<std::vector<TextStyleDef>> read_text_style_defs(tarnolite_json::ValueRef v);
void write_text_style_defs(tarnolite_json::Writer& w, std::span<const TextStyleDef> defs);
// Both lists under the holder's keys, into the object the caller has open.
void write_text_style_lists(tarnolite_json::Writer& w, const StyleListKeys& keys, std::span<const TextStyleDef> chars,
                            std::span<const TextStyleDef> paras);

}  // namespace tarnolite_doc::text
