#include "tarnolite/color/swatch.hpp"

#include <array>

#include "json_record.hpp"

namespace tarnolite_color::swatch {

using json_detail::RecordShape;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr std::array<std::string_view, 4> SWATCH_KEYS{"name", "paint", "global", "spot"};
constexpr RecordShape SWATCH_SHAPE{"Swatch", SWATCH_KEYS, 0b0011};

constexpr std::array<std::string_view, 2> GROUP_KEYS{"name", "swatches"};
constexpr RecordShape GROUP_SHAPE{"SwatchGroup", GROUP_KEYS, 0b11};

}  // namespace

void Swatch::serialize(Writer& w) const {
    w.begin_object();
    w.key(SWATCH_KEYS[0]);
    w.string(name);
    w.key(SWATCH_KEYS[1]);
    paint.serialize(w);
    w.key(SWATCH_KEYS[2]);
    w.boolean(global);
    w.key(SWATCH_KEYS[3]);
    w.boolean(spot);
    w.end_object();
}

Result<Swatch> Swatch::deserialize(ValueRef v) {
    Swatch s;
    TARNOLITE_TRY(
        json_detail::read_record_fields(v, SWATCH_SHAPE, [&](std::size_t i, ValueRef value) -> Result<void> {
            switch (i) {
            case 0: s.name = TARNOLITE_TRY(tarnolite_json::read_string(value)); break;
            case 1: s.paint = TARNOLITE_TRY(Paint::deserialize(value)); break;
            case 2: s.global = TARNOLITE_TRY(tarnolite_json::read_bool(value)); break;
            default: s.spot = TARNOLITE_TRY(tarnolite_json::read_bool(value)); break;
            }
            return {};
        }));
    return s;
}

void SwatchGroup::serialize(Writer& w) const {
    w.begin_object();
    w.key(GROUP_KEYS[0]);
    w.string(name);
    w.key(GROUP_KEYS[1]);
    w.begin_array();
    for (const Swatch& s : swatches) s.serialize(w);
    w.end_array();
    w.end_object();
}

Result<SwatchGroup> SwatchGroup::deserialize(ValueRef v) {
    SwatchGroup g;
    TARNOLITE_TRY(
        json_detail::read_record_fields(v, GROUP_SHAPE, [&](std::size_t i, ValueRef value) -> Result<void> {
            if (i == 0) {
                g.name = TARNOLITE_TRY(tarnolite_json::read_string(value));
            } else {
                g.swatches = TARNOLITE_TRY(tarnolite_json::read_vec<Swatch>(value, &Swatch::deserialize));
            }
            return {};
        }));
    return g;
}

void write_value(Writer& w, const Swatch& swatch) { swatch.serialize(w); }

Result<void> read_value(ValueRef v, Swatch& out) {
    out = TARNOLITE_TRY(Swatch::deserialize(v));
    return {};
}

void write_value(Writer& w, const SwatchGroup& group) { group.serialize(w); }

Result<void> read_value(ValueRef v, SwatchGroup& out) {
    out = TARNOLITE_TRY(SwatchGroup::deserialize(v));
    return {};
}

}  // namespace tarnolite_color::swatch
