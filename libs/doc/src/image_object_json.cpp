#include "tarnolite/doc/image_object_json.hpp"

#include "record_json.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/doc/links_json.hpp"

namespace tarnolite_doc::node {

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
void write_link(Writer& w, const std::optional<links::LinkInfo>& link) { links::write_link_info(w, *link); }

// The link only when there is one, the placement only when it differs from
// the defaults.
constexpr FieldDef IMAGE_FIELDS[] = {
    field<&ImageObject::key>("key"),
    field<&ImageObject::width>("width"),
    field<&ImageObject::height>("height"),
    custom_field<&ImageObject::xf, &read_xf, &write_xf>("xf"),
    custom_field<&ImageObject::link, &links::de_link, &write_link>("link").optional().omit(Omit::WhenEmpty),
    custom_field<&ImageObject::placement, &links::read_placement_options, &links::write_placement_options>(
        "placement")
        .optional()
        .omit(Omit::WhenDefault),
};
constexpr RecordFields IMAGE = record("ImageObject", IMAGE_FIELDS);

}  // namespace

Result<ImageObject> read_image_object(ValueRef v) { return tarnolite_json::read_record<ImageObject>(v, IMAGE); }

void write_image_object_fields(Writer& w, const ImageObject& img) { tarnolite_json::write_fields(w, IMAGE, img); }

}  // namespace tarnolite_doc::node
