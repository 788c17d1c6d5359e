#include "tarnolite/doc/effect.hpp"

#include <nlohmann/json.hpp>

#include "tarnolite/doc/appearance_json.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::appearance {

using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

// Parameters are kept exactly as read: numbers keep their kind, objects sort
// their keys. Every key is always written, so that an entry reads back equal.
Result<JsonValue> read_params(ValueRef v) {
    nlohmann::json params;
    v.to_json(params);
    return JsonValue(std::move(params));
}
void write_params(Writer& w, const JsonValue& params) { w.value(params.get()); }

constexpr tarnolite_json::FieldDef EFFECT_FIELDS[] = {
    tarnolite_json::field<&Effect::id>("id"),
    tarnolite_json::custom_field<&Effect::params, &read_params, &write_params>("params").optional(),
    tarnolite_json::field<&Effect::visible>("visible").optional(),
};
constexpr tarnolite_json::RecordFields EFFECT{"Effect", EFFECT_FIELDS};

Result<Effect> read_effect(ValueRef v) { return tarnolite_json::read_record<Effect>(v, EFFECT); }

}  // namespace

Result<std::vector<Effect>> Effect::deserialize(ValueRef v) { return tarnolite_json::read_vec<Effect>(v, read_effect); }

Result<std::vector<Effect>> read_effects(ValueRef v) { return Effect::deserialize(v); }

void write_effects(Writer& w, const std::vector<Effect>& effects) {
    w.begin_array();
    for (const Effect& e : effects) tarnolite_json::write_record(w, EFFECT, e);
    w.end_array();
}

nlohmann::json effects_value(const std::vector<Effect>& effects) {
    nlohmann::json out;
    Writer w(out);
    write_effects(w, effects);
    return out;
}

}  // namespace tarnolite_doc::appearance
