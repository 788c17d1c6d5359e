#include "tarnolite/doc/perspective_json.hpp"

#include "record_json.hpp"
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc::perspective {

using namespace json_detail;

namespace {


Result<std::array<double, 9>> read_projection(ValueRef v) {
    constexpr std::string_view EXPECTED = "an array of length 9";
    if (!v.is_array()) return std::unexpected(v.invalid_type(EXPECTED));
    std::array<double, 9> out{};
    tarnolite_json::SequenceReader elements(v);
    for (std::size_t i = 0; i < 9; ++i) {
        const std::optional<ValueRef> e = elements.next();
        if (!e) return std::unexpected(v.invalid_length(i, EXPECTED));
        out[i] = TARNOLITE_TRY(tarnolite_json::read_f64(*e));
    }
    TARNOLITE_TRY(no_surplus(v, elements.consumed(), 9));
    return out;
}

Result<std::optional<std::array<double, 9>>> read_optional_projection(ValueRef v) { return read_opt(v, read_projection); }
void write_projection(Writer& w, const std::optional<std::array<double, 9>>& projection) {
    w.begin_array();
    for (double x : *projection) w.f64(x);
    w.end_array();
}

using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::enum_field;
using tarnolite_json::field;

constexpr RecordFields record(std::string_view name, std::span<const FieldDef> fields) {
    return {name, fields, Forms::ObjectOrArray, tarnolite_json::Surplus::BySource};
}

// Only what is set is written; a depth that is not a number counts as not 0.
// The flat-editing state is never stored.
constexpr FieldDef ATTACHMENT_FIELDS[] = {
    field<&PerspectiveAttachment::plane>("plane").optional().omit(Omit::WhenEmpty),
    field<&PerspectiveAttachment::depth>("depth").optional().omit(Omit::WhenDefault),
    custom_field<&PerspectiveAttachment::projection, &read_optional_projection, &write_projection>("projection")
        .optional()
        .omit(Omit::WhenEmpty),
};
constexpr RecordFields ATTACHMENT = record("PerspectiveAttachment", ATTACHMENT_FIELDS);

}  // namespace

Result<PerspectiveAttachment> read_perspective_attachment(ValueRef v) {
    return tarnolite_json::read_record<PerspectiveAttachment>(v, ATTACHMENT);
}

void write_perspective_attachment(Writer& w, const PerspectiveAttachment& a) {
    tarnolite_json::write_record(w, ATTACHMENT, a);
}

}  // namespace tarnolite_doc::perspective
