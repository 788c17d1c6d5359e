#include <nlohmann/json.hpp>

#include "tarnolite/doc/text_style_def.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::text {

using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

// Any members, kept sorted by key; a repeated key in an in-memory value has
// already kept its later member.
Result<JsonValue> read_attrs(ValueRef v) {
    if (!v.is_object()) return std::unexpected(v.invalid_type("a map"));
    nlohmann::json out;
    v.to_json(out);
    return JsonValue(std::move(out));
}

void write_attrs(Writer& w, const JsonValue& attrs) {
    if (attrs.is_null()) {
        w.begin_object();
        w.end_object();
        return;
    }
    w.value(attrs.get());
}

constexpr tarnolite_json::FieldDef FIELDS[] = {
    tarnolite_json::field<&TextStyleDef::name>("name"),
    tarnolite_json::custom_field<&TextStyleDef::attrs, &read_attrs, &write_attrs>("attrs",
                                                                                   tarnolite_json::Presence::Optional),
};
constexpr tarnolite_json::RecordFields TEXT_STYLE_DEF{"TextStyleDef", FIELDS};

}  // namespace

bool TextStyleDef::operator==(const TextStyleDef& other) const {
    if (name != other.name) return false;
    if (attrs.is_empty_object() && other.attrs.is_empty_object()) return true;
    return attrs == other.attrs;
}

Result<void> read_value(ValueRef v, TextStyleDef& out) {
    out = TARNOLITE_TRY(tarnolite_json::read_record<TextStyleDef>(v, TEXT_STYLE_DEF));
    if (out.attrs.is_null()) out.attrs = JsonValue(nlohmann::json::object());
    return {};
}

void write_value(Writer& w, const TextStyleDef& def) { tarnolite_json::write_record(w, TEXT_STYLE_DEF, def); }

Result<std::vector<TextStyleDef>> read_text_style_defs(ValueRef v) {
    return tarnolite_json::read_vec<TextStyleDef>(v, [](ValueRef e) -> Result<TextStyleDef> {
        TextStyleDef def;
        TARNOLITE_TRY(read_value(e, def));
        return def;
    });
}

void write_text_style_defs(Writer& w, std::span<const TextStyleDef> defs) {
    w.begin_array();
    for (const auto& def : defs) write_value(w, def);
    w.end_array();
}

void write_text_style_lists(Writer& w, const StyleListKeys& keys, std::span<const TextStyleDef> chars,
                            std::span<const TextStyleDef> paras) {
    if (keys.write_empty || !chars.empty()) {
        w.key(keys.char_styles);
        write_text_style_defs(w, chars);
    }
    if (keys.write_empty || !paras.empty()) {
        w.key(keys.para_styles);
        write_text_style_defs(w, paras);
    }
}

}  // namespace tarnolite_doc::text
