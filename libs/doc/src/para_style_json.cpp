#include "tarnolite/doc/para_style_json.hpp"

#include "record_json.hpp"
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

constexpr std::string_view JUSTIFY_NAMES[] = {"Auto",        "Left",          "Center",       "Right",
                                              "JustifyLeft", "JustifyCenter", "JustifyRight", "JustifyAll"};
constexpr std::string_view COMPOSER_NAMES[] = {"singleLine", "everyLine"};
constexpr std::string_view DIRECTION_NAMES[] = {"leftToRight", "rightToLeft"};
constexpr std::string_view LEADING_NAMES[] = {"romanBaseline", "emBoxTop"};
constexpr std::string_view MOJIKUMI_NAMES[] = {"none", "lineEndHalf"};
constexpr std::string_view KINSOKU_NAMES[] = {"none", "hard", "soft"};
constexpr std::string_view BURASAGARI_NAMES[] = {"none", "standard", "forced"};
constexpr std::string_view TAB_ALIGNS[] = {"left", "center", "right", "decimal"};

// The file form writes automatic alignment as the alignment it takes for the
// paragraph's direction, with the flag "justify_auto" beside it; the flag
// wins over whatever alignment stands beside it when read.
struct ParaReading {
    bool justify_auto = false;
};

Result<void> read_justify(ValueRef v, ParaStyle& p) {
    p.justify = TARNOLITE_TRY(read_unit_enum<Justify>(v, JUSTIFY_NAMES));
    return {};
}
void write_justify(Writer& w, const ParaStyle& p) {
    Justify justify = p.justify;
    if (justify == Justify::Auto) {
        justify = p.direction == ParaDirection::RightToLeft ? Justify::Right : Justify::Left;
    }
    write_name(w, justify, JUSTIFY_NAMES);
}
Result<void> read_justify_auto(ValueRef v, ParaStyle&, ParaReading& reading) {
    reading.justify_auto = TARNOLITE_TRY(tarnolite_json::read_bool(v));
    return {};
}
void write_justify_auto(Writer& w, const ParaStyle&) { w.boolean(true); }
bool not_auto(const ParaStyle& p) { return p.justify != Justify::Auto; }

Result<ParaDirection> read_direction(ValueRef v) { return read_unit_enum<ParaDirection>(v, DIRECTION_NAMES); }
void write_direction(Writer& w, const ParaDirection& d) { write_name(w, d, DIRECTION_NAMES); }

// Only what differs from the defaults beyond the indents, spacing and
// hyphenation.
constexpr FieldDef PARA_FIELDS[] = {
    tarnolite_json::computed_field<ParaStyle, &read_justify, &write_justify>("justify"),
    tarnolite_json::computed_field<ParaStyle, &read_justify_auto, &write_justify_auto, &not_auto>("justify_auto"),
    field<&ParaStyle::left_indent>("left_indent").optional(),
    field<&ParaStyle::right_indent>("right_indent").optional(),
    field<&ParaStyle::first_line_indent>("first_line_indent").optional(),
    field<&ParaStyle::space_before>("space_before").optional(),
    field<&ParaStyle::space_after>("space_after").optional(),
    field<&ParaStyle::hyphenate>("hyphenate").optional(),
    enum_field<&ParaStyle::composer, COMPOSER_NAMES>("composer").optional().omit(Omit::WhenDefault),
    custom_field<&ParaStyle::tabs, &read_tab_stops, &write_tab_stops>("tabs").optional().omit(Omit::WhenEmpty),
    field<&ParaStyle::style_name>("style_name").optional().omit(Omit::WhenEmpty),
    enum_field<&ParaStyle::mojikumi, MOJIKUMI_NAMES>("mojikumi").optional().omit(Omit::WhenDefault),
    tarnolite_json::optional_field<&ParaStyle::direction, &read_direction, &write_direction>("direction"),
    enum_field<&ParaStyle::leading_model, LEADING_NAMES>("leading_model").optional().omit(Omit::WhenDefault),
    enum_field<&ParaStyle::burasagari, BURASAGARI_NAMES>("burasagari").optional().omit(Omit::WhenDefault),
    enum_field<&ParaStyle::kinsoku, KINSOKU_NAMES>("kinsoku").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields PARA_FILE = doc_record("ParaStyleFile", PARA_FIELDS);

void write_align_on(Writer& w, const char32_t& c) { w.string(utf8_of(c)); }

constexpr FieldDef TAB_FIELDS[] = {
    field<&TabStop::position>("position"),
    enum_field<&TabStop::align, TAB_ALIGNS>("align").optional(),
    field<&TabStop::leader>("leader").optional().omit(Omit::WhenEmpty),
    custom_field<&TabStop::align_on, &read_char, &write_align_on>("alignOn").optional(),
};
constexpr RecordFields TAB_STOP = doc_record("TabStop", TAB_FIELDS);

Result<TabStop> read_tab_stop(ValueRef v) { return tarnolite_json::read_record<TabStop>(v, TAB_STOP); }

}  // namespace

Result<ParaStyle> read_para_style(ValueRef v) {
    ParaReading reading;
    ParaStyle p = TARNOLITE_TRY(tarnolite_json::read_record<ParaStyle>(v, PARA_FILE, reading));
    if (reading.justify_auto) p.justify = Justify::Auto;
    return p;
}

void write_para_style(Writer& w, const ParaStyle& p) { tarnolite_json::write_record(w, PARA_FILE, p); }

Result<std::vector<ParaStyle>> read_para_styles(ValueRef v) { return tarnolite_json::read_vec<ParaStyle>(v, read_para_style); }

void write_para_styles(Writer& w, const std::vector<ParaStyle>& styles) {
    w.begin_array();
    for (const auto& p : styles) write_para_style(w, p);
    w.end_array();
}

Result<std::vector<TabStop>> read_tab_stops(ValueRef v) { return tarnolite_json::read_vec<TabStop>(v, read_tab_stop); }

void write_tab_stops(Writer& w, const std::vector<TabStop>& tabs) {
    w.begin_array();
    for (const auto& t : tabs) tarnolite_json::write_record(w, TAB_STOP, t);
    w.end_array();
}

}  // namespace tarnolite_doc::text
