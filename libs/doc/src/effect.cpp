#include "tarnolite/doc/effect.hpp"

#include <nlohmann/json.hpp>

#include "tarnolite/doc/appearance_json.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc::appearance {

using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr std::string_view EFFECT_KEYS[] = {"id", "params", "visible"};
constexpr std::size_t E_ID = 0, E_PARAMS = 1, E_VISIBLE = 2;

Result<void> read_effect_field(Effect& e, std::size_t i, ValueRef v) {
    switch (i) {
        case E_ID: e.id = TARNOLITE_TRY(tarnolite_json::read_string(v)); break;
        case E_PARAMS: {
            // Kept exactly as read: numbers keep their kind, objects sort
            // their keys.
            nlohmann::json params;
            v.to_json(params);
            e.params = JsonValue(std::move(params));
            break;
        }
        case E_VISIBLE: e.visible = TARNOLITE_TRY(tarnolite_json::read_bool(v)); break;
        default: break;
    }
    return {};
}

Result<Effect> read_effect(ValueRef v) {
    Effect e;
    if (v.is_object()) {
        const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(
            v, EFFECT_KEYS, [&](std::size_t i, ValueRef value) { return read_effect_field(e, i, value); }));
        if (!seen.test(E_ID)) return std::unexpected(v.missing_field(EFFECT_KEYS[E_ID]));
        return e;
    }
    if (v.is_array()) {
        tarnolite_json::SequenceReader elements(v);
        for (std::size_t i = 0; i < 3; ++i) {
            const auto element = elements.next();
            if (!element) {
                if (i == 0) {
                    return std::unexpected(v.invalid_length(0, tarnolite_json::struct_with_elements("Effect", 3)));
                }
                break;
            }
            TARNOLITE_TRY(read_effect_field(e, i, *element));
        }
        TARNOLITE_TRY(elements.finish());
        return e;
    }
    return std::unexpected(v.invalid_type(tarnolite_json::struct_text("Effect")));
}

}  // namespace

Result<std::vector<Effect>> Effect::deserialize(ValueRef v) { return tarnolite_json::read_vec<Effect>(v, read_effect); }

Result<std::vector<Effect>> read_effects(ValueRef v) { return Effect::deserialize(v); }

void write_effects(Writer& w, const std::vector<Effect>& effects) {
    w.begin_array();
    for (const Effect& e : effects) {
        // Every key always, so that a written entry reads back equal.
        w.begin_object();
        w.key(EFFECT_KEYS[E_ID]);
        w.string(e.id);
        w.key(EFFECT_KEYS[E_PARAMS]);
        w.value(e.params.get());
        w.key(EFFECT_KEYS[E_VISIBLE]);
        w.boolean(e.visible);
        w.end_object();
    }
    w.end_array();
}

nlohmann::json effects_value(const std::vector<Effect>& effects) {
    nlohmann::json out;
    Writer w(out);
    write_effects(w, effects);
    return out;
}

}  // namespace tarnolite_doc::appearance
