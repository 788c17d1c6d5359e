#include "tarnolite/doc/char_style_json.hpp"

#include "record_json.hpp"
#include "tarnolite/doc/stroke_json.hpp"

namespace tarnolite_doc::text {

using namespace json_detail;

namespace {

enum CharKey : std::size_t {
    FONT_FAMILY, FONT_STYLE, FONT_VERSION, SIZE, LEADING, TRACKING, KERNING, BASELINE_SHIFT, H_SCALE, V_SCALE,
    ROTATION, FILL, STROKE, STROKE_WIDTH, UNDERLINE, STRIKETHROUGH, ALL_CAPS, FEATURES, STYLE_NAME, OVERPRINT_FILL,
    OVERPRINT_STROKE, STROKE_CAP, STROKE_JOIN, STROKE_MITER_LIMIT, STROKE_DASH, POSITION, SMALL_CAPS, CHAR_ALIGN,
    CHAR_KEY_COUNT,
};

constexpr std::string_view CHAR_KEYS[CHAR_KEY_COUNT] = {
    "font_family", "font_style", "font_version", "size", "leading", "tracking", "kerning", "baseline_shift",
    "h_scale", "v_scale", "rotation", "fill", "stroke", "stroke_width", "underline", "strikethrough", "all_caps",
    "features", "style_name", "overprint_fill", "overprint_stroke", "stroke_cap", "stroke_join",
    "stroke_miter_limit", "stroke_dash", "position", "small_caps", "charAlign",
};
constexpr RecordShape CHAR_STYLE{"CharStyle", CHAR_KEYS, (1u << FONT_FAMILY) | (1u << SIZE) | (1u << FILL)};

constexpr std::string_view METRIC_KEYS[] = {"size", "position"};
constexpr RecordShape METRICS{"ScriptMetrics", METRIC_KEYS, 0b11};

constexpr std::string_view POSITIONS[] = {"normal", "superscript", "subscript"};
constexpr std::string_view ALIGNS[] = {"romanBaseline", "emBoxTop", "emBoxCenter", "emBoxBottom", "icfTop", "icfBottom"};

Result<void> read_char_field(CharStyle& s, std::size_t i, ValueRef v) {
    using tarnolite_json::read_bool;
    using tarnolite_json::read_f64;
    using tarnolite_json::read_string;
    switch (i) {
        case FONT_FAMILY: s.font_family = TARNOLITE_TRY(read_string(v)); break;
        case FONT_STYLE: s.font_style = TARNOLITE_TRY(read_string(v)); break;
        case FONT_VERSION: s.font_version = TARNOLITE_TRY(read_opt_string(v)); break;
        case SIZE: s.size = TARNOLITE_TRY(read_f64(v)); break;
        case LEADING: s.leading = TARNOLITE_TRY(read_opt_f64(v)); break;
        case TRACKING: s.tracking = TARNOLITE_TRY(read_f64(v)); break;
        case KERNING: s.kerning = TARNOLITE_TRY(read_opt_f64(v)); break;
        case BASELINE_SHIFT: s.baseline_shift = TARNOLITE_TRY(read_f64(v)); break;
        case H_SCALE: s.h_scale = TARNOLITE_TRY(read_f64(v)); break;
        case V_SCALE: s.v_scale = TARNOLITE_TRY(read_f64(v)); break;
        case ROTATION: s.rotation = TARNOLITE_TRY(read_f64(v)); break;
        case FILL: s.fill = TARNOLITE_TRY(tarnolite_color::Paint::deserialize(v)); break;
        case STROKE: s.stroke = TARNOLITE_TRY(tarnolite_color::Paint::deserialize(v)); break;
        case STROKE_WIDTH: s.stroke_width = TARNOLITE_TRY(read_f64(v)); break;
        case UNDERLINE: s.underline = TARNOLITE_TRY(read_bool(v)); break;
        case STRIKETHROUGH: s.strikethrough = TARNOLITE_TRY(read_bool(v)); break;
        case ALL_CAPS: s.all_caps = TARNOLITE_TRY(read_bool(v)); break;
        case FEATURES: s.features = TARNOLITE_TRY(tarnolite_json::read_vec<std::string>(v, read_string)); break;
        case STYLE_NAME: s.style_name = TARNOLITE_TRY(read_opt_string(v)); break;
        case OVERPRINT_FILL: s.overprint_fill = TARNOLITE_TRY(read_bool(v)); break;
        case OVERPRINT_STROKE: s.overprint_stroke = TARNOLITE_TRY(read_bool(v)); break;
        case STROKE_CAP: s.stroke_cap = TARNOLITE_TRY(appearance::read_line_cap(v)); break;
        case STROKE_JOIN: s.stroke_join = TARNOLITE_TRY(appearance::read_line_join(v)); break;
        case STROKE_MITER_LIMIT: s.stroke_miter_limit = TARNOLITE_TRY(read_f64(v)); break;
        case STROKE_DASH: s.stroke_dash = TARNOLITE_TRY(appearance::read_optional_dash(v)); break;
        case POSITION: s.position = TARNOLITE_TRY(read_char_position(v)); break;
        case SMALL_CAPS: s.small_caps = TARNOLITE_TRY(read_opt_f64(v)); break;
        default: s.char_align = TARNOLITE_TRY(read_char_align(v)); break;
    }
    return {};
}

}  // namespace

Result<CharStyle> read_char_style(ValueRef v) {
    CharStyle s;
    TARNOLITE_TRY(read_record_fields(v, CHAR_STYLE, [&](std::size_t i, ValueRef e) { return read_char_field(s, i, e); }));
    return s;
}

void write_char_style(Writer& w, const CharStyle& s) {
    const CharStyle defaults;
    auto key = [&w](CharKey k) { w.key(CHAR_KEYS[k]); };
    auto opt_string = [&](CharKey k, const std::optional<std::string>& v) {
        if (!v) return;
        key(k);
        w.string(*v);
    };
    auto opt_f64 = [&](CharKey k, const std::optional<double>& v) {
        if (!v) return;
        key(k);
        w.f64(*v);
    };
    w.begin_object();
    key(FONT_FAMILY);
    w.string(s.font_family);
    key(FONT_STYLE);
    w.string(s.font_style);
    opt_string(FONT_VERSION, s.font_version);
    key(SIZE);
    w.f64(s.size);
    opt_f64(LEADING, s.leading);
    key(TRACKING);
    w.f64(s.tracking);
    opt_f64(KERNING, s.kerning);
    key(BASELINE_SHIFT);
    w.f64(s.baseline_shift);
    key(H_SCALE);
    w.f64(s.h_scale);
    key(V_SCALE);
    w.f64(s.v_scale);
    key(ROTATION);
    w.f64(s.rotation);
    key(FILL);
    s.fill.serialize(w);
    key(STROKE);
    s.stroke.serialize(w);
    key(STROKE_WIDTH);
    w.f64(s.stroke_width);
    key(UNDERLINE);
    w.boolean(s.underline);
    key(STRIKETHROUGH);
    w.boolean(s.strikethrough);
    key(ALL_CAPS);
    w.boolean(s.all_caps);
    if (!s.features.empty()) {
        key(FEATURES);
        w.begin_array();
        for (const auto& f : s.features) w.string(f);
        w.end_array();
    }
    opt_string(STYLE_NAME, s.style_name);
    if (s.overprint_fill) {
        key(OVERPRINT_FILL);
        w.boolean(true);
    }
    if (s.overprint_stroke) {
        key(OVERPRINT_STROKE);
        w.boolean(true);
    }
    if (s.stroke_cap != defaults.stroke_cap) {
        key(STROKE_CAP);
        appearance::write_line_cap(w, s.stroke_cap);
    }
    if (s.stroke_join != defaults.stroke_join) {
        key(STROKE_JOIN);
        appearance::write_line_join(w, s.stroke_join);
    }
    if (!(s.stroke_miter_limit == defaults.stroke_miter_limit)) {
        key(STROKE_MITER_LIMIT);
        w.f64(s.stroke_miter_limit);
    }
    if (s.stroke_dash) {
        key(STROKE_DASH);
        appearance::write_dash(w, *s.stroke_dash);
    }
    if (!s.position.is_normal()) {
        key(POSITION);
        write_char_position(w, s.position);
    }
    opt_f64(SMALL_CAPS, s.small_caps);
    if (s.char_align != defaults.char_align) {
        key(CHAR_ALIGN);
        write_char_align(w, s.char_align);
    }
    w.end_object();
}

Result<ScriptMetrics> read_script_metrics(ValueRef v) {
    ScriptMetrics m;
    TARNOLITE_TRY(read_record_fields(v, METRICS, [&](std::size_t i, ValueRef e) -> Result<void> {
        (i == 0 ? m.size : m.position) = TARNOLITE_TRY(tarnolite_json::read_f64(e));
        return {};
    }));
    return m;
}

void write_script_metrics(Writer& w, const ScriptMetrics& m) {
    w.begin_object();
    w.key("size");
    w.f64(m.size);
    w.key("position");
    w.f64(m.position);
    w.end_object();
}

Result<CharPosition> read_char_position(ValueRef v) {
    const auto tagged = TARNOLITE_TRY(tarnolite_json::read_tagged(v, "kind", "CharPosition", POSITIONS));
    CharPosition p;
    if (tagged.variant == 0) {
        // A normal position ignores every other key; its array form holds the name alone.
        if (tagged.body.is_array()) TARNOLITE_TRY(no_surplus(tagged.body, 0, 0));
        return p;
    }
    const ScriptMetrics m = TARNOLITE_TRY(read_script_metrics(tagged.body));
    if (tagged.variant == 1) {
        p.value = CharPosition::Superscript{m};
    } else {
        p.value = CharPosition::Subscript{m};
    }
    return p;
}

void write_char_position(Writer& w, const CharPosition& p) {
    w.begin_object();
    w.key("kind");
    w.string(POSITIONS[p.value.index()]);
    const ScriptMetrics* m = nullptr;
    if (const auto* sup = std::get_if<CharPosition::Superscript>(&p.value)) m = &sup->metrics;
    if (const auto* sub = std::get_if<CharPosition::Subscript>(&p.value)) m = &sub->metrics;
    if (m) {
        w.key("size");
        w.f64(m->size);
        w.key("position");
        w.f64(m->position);
    }
    w.end_object();
}

Result<CharAlign> read_char_align(ValueRef v) { return read_unit_enum<CharAlign>(v, ALIGNS); }

void write_char_align(Writer& w, CharAlign a) { write_name(w, a, ALIGNS); }

}  // namespace tarnolite_doc::text
