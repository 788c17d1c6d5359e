#include "tarnolite/doc/text_json.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "record_json.hpp"
#include "tarnolite/doc/char_style_json.hpp"
#include "tarnolite/doc/para_style_json.hpp"
#include "tarnolite/geom/path_json.hpp"

namespace tarnolite_doc::text {

using namespace json_detail;
using tarnolite_geom::path::read_path;
using tarnolite_geom::path::write_path;

namespace {

enum TextKey : std::size_t {
    VERTICAL, KIND, XF, RUNS, PARA, PARAS, AREA, PATH_EFFECT, PATH_ALIGN, PATH_SPACING, WRAP, TEXT_KEY_COUNT,
};
constexpr std::string_view TEXT_KEYS[TEXT_KEY_COUNT] = {
    "vertical", "kind", "xf", "runs", "para", "paras", "area", "pathEffect", "pathAlign", "pathSpacing", "wrap",
};
constexpr RecordShape TEXT_OBJECT{"TextObject", TEXT_KEYS, (1u << KIND) | (1u << XF) | (1u << RUNS)};

constexpr std::string_view TEXT_KINDS[] = {"point", "area", "onpath"};
constexpr std::string_view AREA_KIND_KEYS[] = {"frame"};
constexpr RecordShape AREA_KIND{"variant TextKind::Area", AREA_KIND_KEYS, 0b1};
constexpr std::string_view ON_PATH_KEYS[] = {"path", "start", "end"};
constexpr RecordShape ON_PATH{"variant TextKind::OnPath", ON_PATH_KEYS, 0b11};

constexpr std::string_view RUN_KEYS[] = {"text", "style", "inline"};
constexpr RecordShape RUN{"TextRun", RUN_KEYS, 0b11};
constexpr std::string_view INLINE_KEYS[] = {"symbol", "scale", "baseline_shift"};
constexpr RecordShape INLINE{"InlineArt", INLINE_KEYS, 0b1};

enum AreaKey : std::size_t { ROWS, COLUMNS, GUTTER, INSET, FIRST_BASELINE, FIRST_BASELINE_MIN, VERTICAL_ALIGN, FIT };
constexpr std::string_view AREA_KEYS[] = {"rows",           "columns",          "gutter",        "inset",
                                          "firstBaseline", "firstBaselineMin", "verticalAlign", "fit"};
constexpr RecordShape AREA_OPTIONS{"AreaOptions", AREA_KEYS, 0};
constexpr std::string_view FIRST_BASELINES[] = {"ascent", "capHeight", "xHeight", "leading", "fixed"};
constexpr std::string_view VERTICAL_ALIGNS[] = {"top", "center", "bottom", "justify"};
constexpr std::string_view AREA_FITS[] = {"none", "autoHeight", "shrinkText"};
constexpr std::string_view MIN_PERCENT_KEYS[] = {"minPercent"};

constexpr std::string_view PATH_EFFECTS[] = {"rainbow", "skew", "3dRibbon", "stairStep", "gravity"};
constexpr std::string_view PATH_ALIGNS[] = {"ascender", "descender", "center", "baseline"};

constexpr std::string_view WRAP_KEYS[] = {"offset", "invert"};
constexpr RecordShape TEXT_WRAP{"TextWrap", WRAP_KEYS, 0};

Result<InlineArt> read_inline_record(ValueRef v) {
    InlineArt art;
    TARNOLITE_TRY(read_record_fields(v, INLINE, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: art.symbol = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case 1: art.scale = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
            default: art.baseline_shift = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
        }
        return {};
    }));
    return art;
}

Result<TextRun> read_run(ValueRef v) {
    TextRun run;
    TARNOLITE_TRY(read_record_fields(v, RUN, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: run.text = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            case 1: run.style = TARNOLITE_TRY(read_char_style(e)); break;
            default: run.inline_art = TARNOLITE_TRY(read_inline_art(e)); break;
        }
        return {};
    }));
    return run;
}

void write_run(Writer& w, const TextRun& run) {
    w.begin_object();
    w.key("text");
    w.string(run.text);
    w.key("style");
    write_char_style(w, run.style);
    if (run.inline_art) {
        w.key("inline");
        w.begin_object();
        w.key("symbol");
        w.string(run.inline_art->symbol);
        w.key("scale");
        w.f64(run.inline_art->scale);
        w.key("baseline_shift");
        w.f64(run.inline_art->baseline_shift);
        w.end_object();
    }
    w.end_object();
}

// "shrinkText" carries its minimum percentage as a struct variant's fields.
Result<AreaFit::ShrinkText> read_shrink_text(ValueRef v) {
    AreaFit::ShrinkText s;
    if (v.is_object()) {
        TARNOLITE_TRY(tarnolite_json::walk_fields(v, MIN_PERCENT_KEYS, [&](std::size_t, ValueRef e) -> Result<void> {
            s.min_percent = TARNOLITE_TRY(tarnolite_json::read_f64(e));
            return {};
        }));
        return s;
    }
    // An in-memory value holds the variant's fields as an object only.
    if (v.is_array() && (v.buffered() || v.from_tree())) {
        tarnolite_json::SequenceReader elements(v);
        if (const auto e = elements.next()) s.min_percent = TARNOLITE_TRY(tarnolite_json::read_f64(*e));
        TARNOLITE_TRY(no_surplus(v, elements.consumed(), 1));
        return s;
    }
    return std::unexpected(v.invalid_type("struct variant"));
}

Result<AreaFit> read_area_fit(ValueRef v) {
    AreaFit fit;
    std::size_t variant = 0;
    if (v.is_string()) {
        const std::string_view name = v.as_string();
        variant = tarnolite_json::field_index(name, AREA_FITS);
        if (variant == tarnolite_json::NO_FIELD) return std::unexpected(v.unknown_variant(name, AREA_FITS));
        if (variant == 2) {
            return std::unexpected(v.locate(Error::custom("invalid type: unit variant, expected struct variant")));
        }
    } else if (v.is_object()) {
        auto members = v.members();
        auto it = members.begin();
        if (it == members.end()) return std::unexpected(v.invalid_value("map with a single key"));
        const tarnolite_json::Member m = *it;
        if (++it != members.end()) return std::unexpected(v.invalid_value("map with a single key"));
        variant = tarnolite_json::field_index(m.key, AREA_FITS);
        if (variant == tarnolite_json::NO_FIELD) {
            return std::unexpected(m.locate_key(Error::unknown_variant(m.key, AREA_FITS)));
        }
        if (variant == 2) {
            fit.value = TARNOLITE_TRY(read_shrink_text(m.value));
            return fit;
        }
        TARNOLITE_TRY(tarnolite_json::read_unit(m.value));
    } else {
        return std::unexpected(v.invalid_type("string or map"));
    }
    if (variant == 1) fit.value = AreaFit::AutoHeight{};
    return fit;
}

void write_area_fit(Writer& w, const AreaFit& fit) {
    if (const auto* s = std::get_if<AreaFit::ShrinkText>(&fit.value)) {
        w.begin_object();
        w.key("shrinkText");
        w.begin_object();
        w.key("minPercent");
        w.f64(s->min_percent);
        w.end_object();
        w.end_object();
        return;
    }
    w.string(AREA_FITS[fit.value.index()]);
}

Result<WrapShape> read_wrap_shape(ValueRef v) {
    static constexpr std::string_view PATH_KEY[] = {"path"};
    if (!v.is_object()) return std::unexpected(v.invalid_type(tarnolite_json::struct_text("WrapShape")));
    WrapShape shape;
    // The path is read first; the wrap settings beside it only once it is known.
    const auto seen = TARNOLITE_TRY(tarnolite_json::walk_fields(v, PATH_KEY, [&](std::size_t, ValueRef e) -> Result<void> {
        shape.path = TARNOLITE_TRY(read_path(e));
        return {};
    }));
    if (!seen.test(0)) return std::unexpected(v.missing_field("path"));
    TARNOLITE_TRY(tarnolite_json::walk_fields(v, WRAP_KEYS, [&](std::size_t i, ValueRef e) -> Result<void> {
        if (i == 0) {
            shape.offset = TARNOLITE_TRY(tarnolite_json::read_f64(e));
        } else {
            shape.invert = TARNOLITE_TRY(tarnolite_json::read_bool(e));
        }
        return {};
    }));
    return shape;
}

}  // namespace

Result<TextObject> read_text_object(ValueRef v) {
    TextObject t;
    TARNOLITE_TRY(read_record_fields(v, TEXT_OBJECT, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case VERTICAL: t.vertical = TARNOLITE_TRY(tarnolite_json::read_bool(e)); break;
            case KIND: t.kind = TARNOLITE_TRY(read_text_kind(e)); break;
            case XF: t.xf = TARNOLITE_TRY(read_affine(e)); break;
            case RUNS: t.runs = TARNOLITE_TRY(read_text_runs(e)); break;
            case PARA: t.para = TARNOLITE_TRY(read_para_style(e)); break;
            case PARAS: t.paras = TARNOLITE_TRY(read_para_styles(e)); break;
            case AREA: t.area = TARNOLITE_TRY(read_area_options(e)); break;
            case PATH_EFFECT: t.path_effect = TARNOLITE_TRY(read_path_effect(e)); break;
            case PATH_ALIGN: t.path_align = TARNOLITE_TRY(read_path_align(e)); break;
            case PATH_SPACING: t.path_spacing = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
            default: t.wrap = TARNOLITE_TRY(read_wrap_shapes(e)); break;
        }
        return {};
    }));
    return t;
}

void write_text_object_fields(Writer& w, const TextObject& t) {
    auto key = [&w](TextKey k) { w.key(TEXT_KEYS[k]); };
    if (t.vertical) {
        key(VERTICAL);
        w.boolean(true);
    }
    key(KIND);
    write_text_kind(w, t.kind);
    key(XF);
    write_affine(w, t.xf);
    key(RUNS);
    write_text_runs(w, t.runs);
    key(PARA);
    write_para_style(w, t.para);
    if (!t.paras.empty()) {
        key(PARAS);
        write_para_styles(w, t.paras);
    }
    if (!(t.area == AreaOptions{})) {
        key(AREA);
        write_area_options(w, t.area);
    }
    if (t.path_effect != PathEffect::Rainbow) {
        key(PATH_EFFECT);
        write_name(w, t.path_effect, PATH_EFFECTS);
    }
    if (t.path_align != PathAlign::Baseline) {
        key(PATH_ALIGN);
        write_name(w, t.path_align, PATH_ALIGNS);
    }
    // Negative zero compares equal to 0 and is left out; a NaN never does.
    if (!(t.path_spacing == 0.0)) {
        key(PATH_SPACING);
        w.f64(t.path_spacing);
    }
    if (!t.wrap.empty()) {
        key(WRAP);
        write_wrap_shapes(w, t.wrap);
    }
}

Result<TextKind> read_text_kind(ValueRef v) {
    const auto tagged = TARNOLITE_TRY(tarnolite_json::read_tagged(v, "kind", "TextKind", TEXT_KINDS));
    TextKind kind;
    switch (tagged.variant) {
        case 0:
            // Point text has no fields: an object's other keys are ignored, an
            // array holds the name alone.
            if (tagged.body.is_array()) TARNOLITE_TRY(no_surplus(tagged.body, 0, 0));
            break;
        case 1: {
            TextKind::Area area;
            TARNOLITE_TRY(read_record_fields(tagged.body, AREA_KIND, [&](std::size_t, ValueRef e) -> Result<void> {
                area.frame = TARNOLITE_TRY(read_path(e));
                return {};
            }));
            kind.value = std::move(area);
            break;
        }
        default: {
            TextKind::OnPath on;
            TARNOLITE_TRY(read_record_fields(tagged.body, ON_PATH, [&](std::size_t i, ValueRef e) -> Result<void> {
                switch (i) {
                    case 0: on.path = TARNOLITE_TRY(read_path(e)); break;
                    case 1: on.start = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
                    default: on.end = TARNOLITE_TRY(read_opt_f64(e)); break;
                }
                return {};
            }));
            kind.value = std::move(on);
            break;
        }
    }
    return kind;
}

void write_text_kind(Writer& w, const TextKind& kind) {
    w.begin_object();
    w.key("kind");
    w.string(TEXT_KINDS[kind.value.index()]);
    if (const auto* area = std::get_if<TextKind::Area>(&kind.value)) {
        w.key("frame");
        write_path(w, area->frame);
    } else if (const auto* on = std::get_if<TextKind::OnPath>(&kind.value)) {
        w.key("path");
        write_path(w, on->path);
        w.key("start");
        w.f64(on->start);
        if (on->end) {
            w.key("end");
            w.f64(*on->end);
        }
    }
    w.end_object();
}

Result<std::vector<TextRun>> read_text_runs(ValueRef v) { return tarnolite_json::read_vec<TextRun>(v, read_run); }

void write_text_runs(Writer& w, const std::vector<TextRun>& runs) {
    w.begin_array();
    for (const auto& run : runs) write_run(w, run);
    w.end_array();
}

Result<std::optional<InlineArt>> read_inline_art(ValueRef v) { return read_opt(v, read_inline_record); }

Result<nlohmann::json> runs_value(const std::vector<TextRun>& runs) {
    nlohmann::json out;
    Writer w(out);
    w.begin_array();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::uint64_t before = w.non_finite_count();
        write_run(w, runs[i]);
        if (w.non_finite_count() != before) {
            return std::unexpected(
                Error::custom(fmt::format("run {} cannot be written: it holds a number that is not finite", i)));
        }
    }
    w.end_array();
    return out;
}

Result<AreaOptions> read_area_options(ValueRef v) {
    AreaOptions a;
    TARNOLITE_TRY(read_record_fields(v, AREA_OPTIONS, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case ROWS: a.rows = TARNOLITE_TRY(tarnolite_json::read_usize(e)); break;
            case COLUMNS: a.columns = TARNOLITE_TRY(tarnolite_json::read_usize(e)); break;
            case GUTTER: a.gutter = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
            case INSET: a.inset = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
            case FIRST_BASELINE: a.first_baseline = TARNOLITE_TRY(read_unit_enum<FirstBaseline>(e, FIRST_BASELINES)); break;
            case FIRST_BASELINE_MIN: a.first_baseline_min = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
            case VERTICAL_ALIGN: a.vertical_align = TARNOLITE_TRY(read_unit_enum<VerticalAlign>(e, VERTICAL_ALIGNS)); break;
            default: a.fit = TARNOLITE_TRY(read_area_fit(e)); break;
        }
        return {};
    }));
    return a;
}

void write_area_options(Writer& w, const AreaOptions& a) {
    w.begin_object();
    w.key(AREA_KEYS[ROWS]);
    w.u64(a.rows);
    w.key(AREA_KEYS[COLUMNS]);
    w.u64(a.columns);
    w.key(AREA_KEYS[GUTTER]);
    w.f64(a.gutter);
    w.key(AREA_KEYS[INSET]);
    w.f64(a.inset);
    w.key(AREA_KEYS[FIRST_BASELINE]);
    write_name(w, a.first_baseline, FIRST_BASELINES);
    w.key(AREA_KEYS[FIRST_BASELINE_MIN]);
    w.f64(a.first_baseline_min);
    w.key(AREA_KEYS[VERTICAL_ALIGN]);
    write_name(w, a.vertical_align, VERTICAL_ALIGNS);
    if (a.fit.value.index() != 0) {
        w.key(AREA_KEYS[FIT]);
        write_area_fit(w, a.fit);
    }
    w.end_object();
}

Result<PathEffect> read_path_effect(ValueRef v) { return read_unit_enum<PathEffect>(v, PATH_EFFECTS); }
Result<PathAlign> read_path_align(ValueRef v) { return read_unit_enum<PathAlign>(v, PATH_ALIGNS); }

Result<TextWrap> read_text_wrap(ValueRef v) {
    TextWrap wrap;
    TARNOLITE_TRY(read_record_fields(v, TEXT_WRAP, [&](std::size_t i, ValueRef e) -> Result<void> {
        if (i == 0) {
            wrap.offset = TARNOLITE_TRY(tarnolite_json::read_f64(e));
        } else {
            wrap.invert = TARNOLITE_TRY(tarnolite_json::read_bool(e));
        }
        return {};
    }));
    return wrap;
}

void write_text_wrap(Writer& w, const TextWrap& wrap) {
    w.begin_object();
    w.key("offset");
    w.f64(wrap.offset);
    w.key("invert");
    w.boolean(wrap.invert);
    w.end_object();
}

Result<std::vector<WrapShape>> read_wrap_shapes(ValueRef v) {
    return tarnolite_json::read_vec<WrapShape>(v, read_wrap_shape);
}

void write_wrap_shapes(Writer& w, const std::vector<WrapShape>& shapes) {
    w.begin_array();
    for (const auto& s : shapes) {
        w.begin_object();
        w.key("path");
        write_path(w, s.path);
        w.key("offset");
        w.f64(s.offset);
        w.key("invert");
        w.boolean(s.invert);
        w.end_object();
    }
    w.end_array();
}

}  // namespace tarnolite_doc::text
