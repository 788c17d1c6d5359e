#include "tarnolite/doc/blend_spec_json.hpp"

#include "record_json.hpp"
#include "tarnolite/geom/path_json.hpp"

namespace tarnolite_doc::live {

using namespace json_detail;

namespace {

constexpr std::string_view SPEC_KEYS[] = {"spacing", "orientation", "spine", "keyAnchors", "starts"};
constexpr RecordShape SPEC{"BlendSpec", SPEC_KEYS, 0};
constexpr std::string_view SPACINGS[] = {"smoothColor", "steps", "distance"};
constexpr std::string_view ORIENTATIONS[] = {"alignToPage", "alignToPath"};

}  // namespace

// Spacing is an externally tagged enumeration: a bare name for the variant
// without data, a one-key object for the others.
Result<BlendSpacing> read_blend_spacing(ValueRef v) {
    BlendSpacing out;
    if (v.is_string()) {
        const std::string_view name = v.as_string();
        const std::size_t i = tarnolite_json::field_index(name, SPACINGS);
        if (i == tarnolite_json::NO_FIELD) return std::unexpected(v.unknown_variant(name, SPACINGS));
        if (i != 0) return std::unexpected(v.locate(Error::custom("invalid type: unit variant, expected newtype variant")));
        return out;
    }
    if (!v.is_object()) return std::unexpected(v.invalid_type("string or map"));
    auto members = v.members();
    auto it = members.begin();
    if (it == members.end()) return std::unexpected(v.invalid_value("map with a single key"));
    const tarnolite_json::Member m = *it;
    if (++it != members.end()) return std::unexpected(v.invalid_value("map with a single key"));
    const std::size_t i = tarnolite_json::field_index(m.key, SPACINGS);
    if (i == tarnolite_json::NO_FIELD) return std::unexpected(m.locate_key(Error::unknown_variant(m.key, SPACINGS)));
    switch (i) {
        case 0: TARNOLITE_TRY(tarnolite_json::read_unit(m.value)); break;
        case 1: out.value = BlendSpacing::Steps{TARNOLITE_TRY(tarnolite_json::read_u32(m.value))}; break;
        default: out.value = BlendSpacing::Distance{TARNOLITE_TRY(tarnolite_json::read_f64(m.value))}; break;
    }
    return out;
}

void write_blend_spacing(Writer& w, const BlendSpacing& s) {
    if (const auto* steps = std::get_if<BlendSpacing::Steps>(&s.value)) {
        w.begin_object();
        w.key("steps");
        w.u64(steps->n);
        w.end_object();
    } else if (const auto* d = std::get_if<BlendSpacing::Distance>(&s.value)) {
        w.begin_object();
        w.key("distance");
        w.f64(d->d);
        w.end_object();
    } else {
        w.string("smoothColor");
    }
}

Result<BlendSpec> read_blend_spec(ValueRef v) {
    BlendSpec spec;
    TARNOLITE_TRY(read_record_fields(v, SPEC, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: spec.spacing = TARNOLITE_TRY(read_blend_spacing(e)); break;
            case 1: spec.orientation = TARNOLITE_TRY(read_unit_enum<BlendOrientation>(e, ORIENTATIONS)); break;
            case 2: spec.spine = TARNOLITE_TRY(read_opt(e, tarnolite_geom::path::read_path)); break;
            case 3: spec.key_anchors = TARNOLITE_TRY(tarnolite_json::read_vec<std::uint32_t>(e, tarnolite_json::read_u32)); break;
            default: spec.starts = TARNOLITE_TRY(tarnolite_json::read_vec<std::optional<std::uint32_t>>(e, read_opt_u32)); break;
        }
        return {};
    }));
    return spec;
}

void write_blend_spec(Writer& w, const BlendSpec& spec) {
    w.begin_object();
    w.key("spacing");
    write_blend_spacing(w, spec.spacing);
    w.key("orientation");
    write_name(w, spec.orientation, ORIENTATIONS);
    if (spec.spine) {
        w.key("spine");
        tarnolite_geom::path::write_path(w, *spec.spine);
    }
    if (!spec.key_anchors.empty()) {
        w.key("keyAnchors");
        w.begin_array();
        for (std::uint32_t k : spec.key_anchors) w.u64(k);
        w.end_array();
    }
    if (!spec.starts.empty()) {
        w.key("starts");
        w.begin_array();
        for (const auto& s : spec.starts) {
            if (s) {
                w.u64(*s);
            } else {
                w.null();
            }
        }
        w.end_array();
    }
    w.end_object();
}

}  // namespace tarnolite_doc::live
