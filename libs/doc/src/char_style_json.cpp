#include "tarnolite/doc/char_style_json.hpp"

#include "record_json.hpp"
#include "tarnolite/doc/stroke_json.hpp"
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc::text {

using namespace json_detail;

namespace {

using tarnolite_json::FieldDef;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::enum_field;
using tarnolite_json::field;

constexpr std::string_view POSITIONS[] = {"normal", "superscript", "subscript"};
constexpr std::string_view ALIGNS[] = {"romanBaseline", "emBoxTop", "emBoxCenter", "emBoxBottom", "icfTop", "icfBottom"};

// The font, size, spacing, scaling, fill, outline and decorations always;
// the rest only when set or away from their defaults.
constexpr FieldDef CHAR_FIELDS[] = {
    field<&CharStyle::font_family>("font_family"),
    field<&CharStyle::font_style>("font_style").optional(),
    field<&CharStyle::font_version>("font_version").optional().omit(Omit::WhenEmpty),
    field<&CharStyle::size>("size"),
    field<&CharStyle::leading>("leading").optional().omit(Omit::WhenEmpty),
    field<&CharStyle::tracking>("tracking").optional(),
    field<&CharStyle::kerning>("kerning").optional().omit(Omit::WhenEmpty),
    field<&CharStyle::baseline_shift>("baseline_shift").optional(),
    field<&CharStyle::h_scale>("h_scale").optional(),
    field<&CharStyle::v_scale>("v_scale").optional(),
    field<&CharStyle::rotation>("rotation").optional(),
    field<&CharStyle::fill>("fill"),
    field<&CharStyle::stroke>("stroke").optional(),
    field<&CharStyle::stroke_width>("stroke_width").optional(),
    field<&CharStyle::underline>("underline").optional(),
    field<&CharStyle::strikethrough>("strikethrough").optional(),
    field<&CharStyle::all_caps>("all_caps").optional(),
    field<&CharStyle::features>("features").optional().omit(Omit::WhenEmpty),
    field<&CharStyle::style_name>("style_name").optional().omit(Omit::WhenEmpty),
    field<&CharStyle::overprint_fill>("overprint_fill").optional().omit(Omit::WhenDefault),
    field<&CharStyle::overprint_stroke>("overprint_stroke").optional().omit(Omit::WhenDefault),
    custom_field<&CharStyle::stroke_cap, &appearance::read_line_cap, &appearance::write_line_cap>("stroke_cap")
        .optional()
        .omit(Omit::WhenDefault),
    custom_field<&CharStyle::stroke_join, &appearance::read_line_join, &appearance::write_line_join>("stroke_join")
        .optional()
        .omit(Omit::WhenDefault),
    field<&CharStyle::stroke_miter_limit>("stroke_miter_limit").optional().omit(Omit::WhenDefault),
    tarnolite_json::optional_field<&CharStyle::stroke_dash, &appearance::read_dash, &appearance::write_dash>(
        "stroke_dash"),
    custom_field<&CharStyle::position, &read_char_position, &write_char_position>("position")
        .optional()
        .omit(Omit::WhenDefault),
    field<&CharStyle::small_caps>("small_caps").optional().omit(Omit::WhenEmpty),
    enum_field<&CharStyle::char_align, ALIGNS>("charAlign").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields CHAR_STYLE = doc_record("CharStyle", CHAR_FIELDS);

constexpr FieldDef METRIC_FIELDS[] = {
    field<&ScriptMetrics::size>("size"),
    field<&ScriptMetrics::position>("position"),
};
constexpr RecordFields METRICS = doc_record("ScriptMetrics", METRIC_FIELDS);

}  // namespace

Result<CharStyle> read_char_style(ValueRef v) { return tarnolite_json::read_record<CharStyle>(v, CHAR_STYLE); }

void write_char_style(Writer& w, const CharStyle& s) { tarnolite_json::write_record(w, CHAR_STYLE, s); }

Result<ScriptMetrics> read_script_metrics(ValueRef v) { return tarnolite_json::read_record<ScriptMetrics>(v, METRICS); }

void write_script_metrics(Writer& w, const ScriptMetrics& m) { tarnolite_json::write_record(w, METRICS, m); }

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
    if (m) tarnolite_json::write_fields(w, METRICS, *m);
    w.end_object();
}

Result<CharAlign> read_char_align(ValueRef v) { return read_unit_enum<CharAlign>(v, ALIGNS); }

void write_char_align(Writer& w, CharAlign a) { write_name(w, a, ALIGNS); }

}  // namespace tarnolite_doc::text
