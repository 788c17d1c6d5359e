#include "tarnolite/doc/placed_document_json.hpp"

#include "record_json.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/doc/links_json.hpp"

namespace tarnolite_doc::placed_document {

using namespace json_detail;

namespace {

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

Result<tarnolite_geom::Affine> read_xf(ValueRef v) { return read_affine(v); }
void write_xf(Writer& w, const tarnolite_geom::Affine& xf) { write_affine(w, xf); }

// The placement only when it differs from the defaults.
constexpr FieldDef PLACED_FIELDS[] = {
    custom_field<&PlacedDocument::link, &links::read_link_info, &links::write_link_info>("link"),
    field<&PlacedDocument::key>("key"),
    field<&PlacedDocument::bounding>("bounding").optional().omit(Omit::WhenDefault),
    field<&PlacedDocument::width>("width"),
    field<&PlacedDocument::height>("height"),
    custom_field<&PlacedDocument::xf, &read_xf, &write_xf>("xf"),
    custom_field<&PlacedDocument::placement, &links::read_placement_options, &links::write_placement_options>(
        "placement")
        .optional()
        .omit(Omit::WhenDefault),
};
constexpr RecordFields PLACED = record("PlacedDocument", PLACED_FIELDS);

}  // namespace

Result<PlacedDocument> read_placed_document(ValueRef v) { return tarnolite_json::read_record<PlacedDocument>(v, PLACED); }

void write_placed_document_fields(Writer& w, const PlacedDocument& p) { tarnolite_json::write_fields(w, PLACED, p); }

}  // namespace tarnolite_doc::placed_document
