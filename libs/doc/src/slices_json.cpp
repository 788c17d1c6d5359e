#include "tarnolite/doc/slices_json.hpp"

#include "record_fields.hpp"
#include "record_json.hpp"
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc::slices {

using namespace json_detail;

namespace {

using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::enum_field;
using tarnolite_json::field;

constexpr std::string_view SLICE_KINDS[] = {"image", "noImage", "htmlText"};
constexpr std::string_view CELL_ALIGNS[] = {"default", "left", "center", "right"};
constexpr std::string_view CELL_VALIGNS[] = {"default", "top", "middle", "baseline", "bottom"};

constexpr RecordFields record(std::string_view name, std::span<const FieldDef> fields) {
    return {name, fields, Forms::ObjectOrArray, tarnolite_json::Surplus::BySource};
}

// Only what differs from the defaults is written.
constexpr FieldDef OPTION_FIELDS[] = {
    enum_field<&SliceOptions::kind, SLICE_KINDS>("kind").optional().omit(Omit::WhenDefault),
    field<&SliceOptions::name>("name").optional().omit(Omit::WhenEmpty),
    field<&SliceOptions::url>("url").optional().omit(Omit::WhenEmpty),
    field<&SliceOptions::target>("target").optional().omit(Omit::WhenEmpty),
    field<&SliceOptions::message>("message").optional().omit(Omit::WhenEmpty),
    field<&SliceOptions::alt>("alt").optional().omit(Omit::WhenEmpty),
    field<&SliceOptions::text>("text").optional().omit(Omit::WhenEmpty),
    field<&SliceOptions::background>("background").optional().omit(Omit::WhenEmpty),
    enum_field<&SliceOptions::h_align, CELL_ALIGNS>("hAlign").optional().omit(Omit::WhenDefault),
    enum_field<&SliceOptions::v_align, CELL_VALIGNS>("vAlign").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields OPTIONS = record("SliceOptions", OPTION_FIELDS);

Result<SliceOptions> read_options(ValueRef v) { return read_slice_options(v); }
void write_options(Writer& w, const SliceOptions& o) { write_slice_options(w, o); }
void write_bounds(Writer& w, const tarnolite_geom::Rect& r) { write_rect(w, r); }

constexpr FieldDef SLICE_FIELDS[] = {
    field<&Slice::id>("id"),
    custom_field<&Slice::rect, &read_rect, &write_bounds>("rect"),
    custom_field<&Slice::options, &read_options, &write_options>("options").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields SLICE = record("Slice", SLICE_FIELDS);

}  // namespace

Result<SliceOptions> read_slice_options(ValueRef v) { return tarnolite_json::read_record<SliceOptions>(v, OPTIONS); }

void write_slice_options(Writer& w, const SliceOptions& o) { tarnolite_json::write_record(w, OPTIONS, o); }

Result<Slice> read_slice(ValueRef v) { return tarnolite_json::read_record<Slice>(v, SLICE); }

void write_slice(Writer& w, const Slice& s) { tarnolite_json::write_record(w, SLICE, s); }

}  // namespace tarnolite_doc::slices
