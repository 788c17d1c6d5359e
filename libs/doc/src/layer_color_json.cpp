#include "tarnolite/doc/layer_color_json.hpp"

#include "record_json.hpp"

namespace tarnolite_doc::node {

using namespace json_detail;

namespace {

constexpr std::string_view VARIANTS[] = {"Preset", "Custom"};

Result<std::array<std::uint8_t, 3>> read_rgb(ValueRef v) {
    constexpr std::string_view EXPECTED = "an array of length 3";
    if (!v.is_array()) return std::unexpected(v.invalid_type(EXPECTED));
    std::array<std::uint8_t, 3> rgb{};
    tarnolite_json::SequenceReader elements(v);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<ValueRef> e = elements.next();
        if (!e) return std::unexpected(v.invalid_length(i, EXPECTED));
        rgb[i] = TARNOLITE_TRY(tarnolite_json::read_u8(*e));
    }
    TARNOLITE_TRY(no_surplus(v, elements.consumed(), 3));
    return rgb;
}

}  // namespace

// An externally tagged enumeration whose variants both carry data.
Result<LayerColor> read_layer_color(ValueRef v) {
    if (v.is_string()) {
        const std::string_view name = v.as_string();
        if (tarnolite_json::field_index(name, VARIANTS) == tarnolite_json::NO_FIELD) {
            return std::unexpected(v.unknown_variant(name, VARIANTS));
        }
        return std::unexpected(v.locate(Error::custom("invalid type: unit variant, expected newtype variant")));
    }
    if (!v.is_object()) return std::unexpected(v.invalid_type("string or map"));
    auto members = v.members();
    auto it = members.begin();
    if (it == members.end()) return std::unexpected(v.invalid_value("map with a single key"));
    const tarnolite_json::Member m = *it;
    if (++it != members.end()) return std::unexpected(v.invalid_value("map with a single key"));
    const std::size_t i = tarnolite_json::field_index(m.key, VARIANTS);
    if (i == tarnolite_json::NO_FIELD) return std::unexpected(m.locate_key(Error::unknown_variant(m.key, VARIANTS)));
    if (i == 0) return LayerColor::preset(TARNOLITE_TRY(tarnolite_json::read_u8(m.value)));
    const auto rgb = TARNOLITE_TRY(read_rgb(m.value));
    return LayerColor::custom(rgb[0], rgb[1], rgb[2]);
}

void write_layer_color(Writer& w, const LayerColor& c) {
    w.begin_object();
    if (const auto* custom = std::get_if<LayerColor::Custom>(&c.value)) {
        w.key("Custom");
        w.begin_array();
        for (std::uint8_t x : custom->rgb) w.u64(x);
        w.end_array();
    } else {
        w.key("Preset");
        w.u64(std::get<LayerColor::Preset>(c.value).index);
    }
    w.end_object();
}

}  // namespace tarnolite_doc::node
