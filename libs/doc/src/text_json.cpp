#include "tarnolite/doc/text_json.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "record_json.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/doc/char_style_json.hpp"
#include "tarnolite/doc/para_style_json.hpp"
#include "tarnolite/geom/path_json.hpp"

namespace tarnolite_doc::text {

using namespace json_detail;
using tarnolite_geom::path::read_path;
using tarnolite_geom::path::write_path;

namespace {

using tarnolite_json::FieldDef;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::enum_field;
using tarnolite_json::field;
using tarnolite_json::optional_field;

constexpr std::string_view TEXT_KINDS[] = {"point", "area", "onpath"};
constexpr std::string_view FIRST_BASELINES[] = {"ascent", "capHeight", "xHeight", "leading", "fixed"};
constexpr std::string_view VERTICAL_ALIGNS[] = {"top", "center", "bottom", "justify"};
constexpr std::string_view AREA_FITS[] = {"none", "autoHeight", "shrinkText"};
constexpr std::string_view MIN_PERCENT_KEYS[] = {"minPercent"};
constexpr std::string_view WRAP_KEYS[] = {"offset", "invert"};

constexpr std::string_view PATH_EFFECTS[] = {"rainbow", "skew", "3dRibbon", "stairStep", "gravity"};
constexpr std::string_view PATH_ALIGNS[] = {"ascender", "descender", "center", "baseline"};

Result<tarnolite_geom::Affine> read_xf(ValueRef v) { return read_affine(v); }
Result<std::uint64_t> read_count(ValueRef v) { return tarnolite_json::read_usize(v); }

constexpr FieldDef AREA_KIND_FIELDS[] = {
    custom_field<&TextKind::Area::frame, &read_path, &write_path>("frame"),
};
constexpr RecordFields AREA_KIND = doc_record("variant TextKind::Area", AREA_KIND_FIELDS);

constexpr FieldDef ON_PATH_FIELDS[] = {
    custom_field<&TextKind::OnPath::path, &read_path, &write_path>("path"),
    field<&TextKind::OnPath::start>("start"),
    field<&TextKind::OnPath::end>("end").optional().omit(Omit::WhenEmpty),
};
constexpr RecordFields ON_PATH = doc_record("variant TextKind::OnPath", ON_PATH_FIELDS);

constexpr FieldDef INLINE_FIELDS[] = {
    field<&InlineArt::symbol>("symbol"),
    field<&InlineArt::scale>("scale").optional(),
    field<&InlineArt::baseline_shift>("baseline_shift").optional(),
};
constexpr RecordFields INLINE = doc_record("InlineArt", INLINE_FIELDS);

Result<InlineArt> read_inline_record(ValueRef v) { return tarnolite_json::read_record<InlineArt>(v, INLINE); }
void write_inline_record(Writer& w, const InlineArt& art) { tarnolite_json::write_record(w, INLINE, art); }

constexpr FieldDef RUN_FIELDS[] = {
    field<&TextRun::text>("text"),
    custom_field<&TextRun::style, &read_char_style, &write_char_style>("style"),
    optional_field<&TextRun::inline_art, &read_inline_record, &write_inline_record>("inline"),
};
constexpr RecordFields RUN = doc_record("TextRun", RUN_FIELDS);

Result<TextRun> read_run(ValueRef v) { return tarnolite_json::read_record<TextRun>(v, RUN); }

void write_run(Writer& w, const TextRun& run) { tarnolite_json::write_record(w, RUN, run); }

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

// Every option is written but the fit, which only when it is not "none".
constexpr FieldDef AREA_FIELDS[] = {
    custom_field<&AreaOptions::rows, &read_count, nullptr>("rows").optional(),
    custom_field<&AreaOptions::columns, &read_count, nullptr>("columns").optional(),
    field<&AreaOptions::gutter>("gutter").optional(),
    field<&AreaOptions::inset>("inset").optional(),
    enum_field<&AreaOptions::first_baseline, FIRST_BASELINES>("firstBaseline").optional(),
    field<&AreaOptions::first_baseline_min>("firstBaselineMin").optional(),
    enum_field<&AreaOptions::vertical_align, VERTICAL_ALIGNS>("verticalAlign").optional(),
    custom_field<&AreaOptions::fit, &read_area_fit, &write_area_fit>("fit").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields AREA_OPTIONS = doc_record("AreaOptions", AREA_FIELDS);

constexpr FieldDef WRAP_FIELDS[] = {
    field<&TextWrap::offset>("offset").optional(),
    field<&TextWrap::invert>("invert").optional(),
};
constexpr RecordFields TEXT_WRAP = doc_record("TextWrap", WRAP_FIELDS);

// The kind, placement, runs and paragraph style always; the rest only when
// away from their defaults. Negative zero spacing compares equal to 0 and is
// left out; a NaN never is.
constexpr FieldDef TEXT_FIELDS[] = {
    field<&TextObject::vertical>("vertical").optional().omit(Omit::WhenDefault),
    custom_field<&TextObject::kind, &read_text_kind, &write_text_kind>("kind"),
    custom_field<&TextObject::xf, &read_xf, &write_affine>("xf"),
    custom_field<&TextObject::runs, &read_text_runs, &write_text_runs>("runs"),
    custom_field<&TextObject::para, &read_para_style, &write_para_style>("para").optional(),
    custom_field<&TextObject::paras, &read_para_styles, &write_para_styles>("paras").optional().omit(Omit::WhenEmpty),
    custom_field<&TextObject::area, &read_area_options, &write_area_options>("area").optional().omit(Omit::WhenDefault),
    enum_field<&TextObject::path_effect, PATH_EFFECTS>("pathEffect").optional().omit(Omit::WhenDefault),
    enum_field<&TextObject::path_align, PATH_ALIGNS>("pathAlign").optional().omit(Omit::WhenDefault),
    field<&TextObject::path_spacing>("pathSpacing").optional().omit(Omit::WhenDefault),
    custom_field<&TextObject::wrap, &read_wrap_shapes, &write_wrap_shapes>("wrap").optional().omit(Omit::WhenEmpty),
};
constexpr RecordFields TEXT_OBJECT = doc_record("TextObject", TEXT_FIELDS);

}  // namespace

Result<TextObject> read_text_object(ValueRef v) { return tarnolite_json::read_record<TextObject>(v, TEXT_OBJECT); }

void write_text_object_fields(Writer& w, const TextObject& t) { tarnolite_json::write_fields(w, TEXT_OBJECT, t); }

Result<TextKind> read_text_kind(ValueRef v) {
    const auto tagged = TARNOLITE_TRY(tarnolite_json::read_tagged(v, "kind", "TextKind", TEXT_KINDS));
    TextKind kind;
    switch (tagged.variant) {
        case 0:
            // Point text has no fields: an object's other keys are ignored, an
            // array holds the name alone.
            if (tagged.body.is_array()) TARNOLITE_TRY(no_surplus(tagged.body, 0, 0));
            break;
        case 1: kind.value = TARNOLITE_TRY(tarnolite_json::read_record<TextKind::Area>(tagged.body, AREA_KIND)); break;
        default:
            kind.value = TARNOLITE_TRY(tarnolite_json::read_record<TextKind::OnPath>(tagged.body, ON_PATH));
            break;
    }
    return kind;
}

void write_text_kind(Writer& w, const TextKind& kind) {
    w.begin_object();
    w.key("kind");
    w.string(TEXT_KINDS[kind.value.index()]);
    if (const auto* area = std::get_if<TextKind::Area>(&kind.value)) {
        tarnolite_json::write_fields(w, AREA_KIND, *area);
    } else if (const auto* on = std::get_if<TextKind::OnPath>(&kind.value)) {
        tarnolite_json::write_fields(w, ON_PATH, *on);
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

Result<AreaOptions> read_area_options(ValueRef v) { return tarnolite_json::read_record<AreaOptions>(v, AREA_OPTIONS); }

void write_area_options(Writer& w, const AreaOptions& a) { tarnolite_json::write_record(w, AREA_OPTIONS, a); }

Result<PathEffect> read_path_effect(ValueRef v) { return read_unit_enum<PathEffect>(v, PATH_EFFECTS); }
Result<PathAlign> read_path_align(ValueRef v) { return read_unit_enum<PathAlign>(v, PATH_ALIGNS); }

Result<TextWrap> read_text_wrap(ValueRef v) { return tarnolite_json::read_record<TextWrap>(v, TEXT_WRAP); }

void write_text_wrap(Writer& w, const TextWrap& wrap) { tarnolite_json::write_record(w, TEXT_WRAP, wrap); }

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
